/*
 * Collects the environments passed to AddPartEnvironment and runs their SetUp in registration
 * order on the first SetUpPartEnvironmentsOnce call.
 */
#include "PartEnvironments.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestParts.h"

namespace {

std::vector<::testing::Environment*>& environments()
{
    // Being local to the function, the list is constructed on first use, even by a registration
    // during static initialisation.
    static std::vector<::testing::Environment*> registered;
    return registered;
}

}  // namespace

::testing::Environment* vntest::AddPartEnvironment(::testing::Environment* environment, const char*)
{
    environments().push_back(environment);
    return environment;
}

void vnbench::SetUpPartEnvironmentsOnce()
{
    // The initialiser of a static runs a single time, so an environment added after the first call
    // is not set up.
    static const bool ready = [] {
        for (::testing::Environment* environment : environments()) environment->SetUp();
        return true;
    }();
    (void)ready;
}
