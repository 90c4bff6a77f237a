#ifndef VN_TEST_PLAY_LIBRARY_ENVIRONMENT_H
#define VN_TEST_PLAY_LIBRARY_ENVIRONMENT_H

#include <gtest/gtest.h>

#include "VNPlay.h"

namespace vntest {

// Starts the player library once for a test program, as the client does at start-up.
class PlayLibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override { VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr); }
    void TearDown() override { VNPlayDeinitPlayLib(); }
};

} // namespace vntest

#endif
