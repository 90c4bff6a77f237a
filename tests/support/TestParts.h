// The parts of a grouped test program (see vn_add_gtest): each part is the tests of the
// sources it lists. `--part=NAME` runs only that part's tests, as the part's own program did:
// each part runs in a process of its own, so that state one part leaves in the process (a
// database worker, a client home, a library's settings) never reaches another.
#pragma once

#include <gtest/gtest.h>

#include "TestPartTable.h"

// Takes --part=NAME out of the arguments; an XML report named by folder ("xml:DIR/") is named
// after the part. Call before InitGoogleTest.
void vnTakeTestPart(int& argc, char** argv);
// Narrows the test filter to the part's tests. Call after InitGoogleTest. Returns false,
// having said why, for a part this program does not hold.
bool vnSelectTestPart();

namespace vntest {

// Registers a global test environment of the source FILE that is set up only when a test of a
// part holding FILE runs: a grouped program links the environments of all its parts, and one
// part's (a database worker, a library's start-up) must not reach another's tests.
::testing::Environment* AddPartEnvironment(::testing::Environment* environment, const char* file);

}  // namespace vntest

// Use in place of ::testing::AddGlobalTestEnvironment.
#define VN_ADD_TEST_ENVIRONMENT(environment) ::vntest::AddPartEnvironment((environment), __FILE__)

#define VN_TEST_CONCAT_(a, b) a##b
#define VN_TEST_CONCAT(a, b) VN_TEST_CONCAT_(a, b)
// Registers the environment from namespace scope, in a variable named by a counter, so that
// sources compiled together in one unit may each register theirs.
#define VN_TEST_ENVIRONMENT(environment)                                                        \
    [[maybe_unused]] const ::testing::Environment* const VN_TEST_CONCAT(vnTestEnvironment,      \
                                                                        __COUNTER__) =          \
        VN_ADD_TEST_ENVIRONMENT(environment)
