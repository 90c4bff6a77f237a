// A test program that links the shared ONVIF SDK and fails on purpose: ctest expects it to
// exit with a non-zero status, which an exit hook in the SDK would hide.

#include <gtest/gtest.h>

#include "VNOnvif.h"

TEST(OnvifExitStatusProbe, FailsOnPurpose)
{
    EXPECT_EQ(VNOnvifInit(), 0);
    ADD_FAILURE() << "this failure must reach the exit status";
}
