// Shared main of the test programs without Qt: GoogleMock, and the part a grouped program runs.
#include <gmock/gmock.h>

#include "TestParts.h"

int main(int argc, char** argv)
{
    vnTakeTestPart(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    if (!vnSelectTestPart()) {
        return 2;
    }
    return RUN_ALL_TESTS();
}
