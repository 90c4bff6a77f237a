// Each SDK is released once, whoever asks first, even when two threads ask together.
#include "sdk_release.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Checks that vnwrap::take_release turns a caller's flag on and answers true once per flag, first
// with two calls in a row, then with four threads racing.
TEST(SdkRelease, OnlyTheFirstCallerTakesTheRelease)
{
    bool released = false;
    EXPECT_TRUE(vnwrap::take_release(released));
    EXPECT_TRUE(released);
    EXPECT_FALSE(vnwrap::take_release(released));
}

TEST(SdkRelease, ConcurrentCallersTakeItOnce)
{
    for (int round = 0; round < 50; ++round) {
        bool released = false;
        std::atomic<int> taken{0};
        // These threads use the round's flag and counter by reference, so all are joined before
        // the count is read and the scope ends.
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&] {
                if (vnwrap::take_release(released)) ++taken;
            });
        }
        for (std::thread& t : threads) t.join();
        ASSERT_EQ(taken.load(), 1);
    }
}

}  // namespace
