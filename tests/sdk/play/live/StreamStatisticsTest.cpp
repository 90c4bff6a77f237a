// Frame rate and bit rate of a live instance: the one-second windows with a clock the test
// drives, then the figures an instance reports for a stream fed at 25 frames per second.
#include <gtest/gtest.h>

#include <thread>

#include "LiveTestSupport.h"
#include "VNPlay.h"
#include "live/NetStreamPlay.h"
#include "live/StreamStatistics.h"

using livetest::Frame;

namespace {

constexpr uint32_t kFrameBytes = 1000; // header and payload
constexpr uint32_t kFps = 25;
constexpr uint32_t kBitRate = kFrameBytes * 8 * kFps;

__VN_FRAME_S__ Head(char type, uint32_t frameNo)
{
    const auto bytes = Frame(type, frameNo, uint64_t(frameNo) * 40000, kFrameBytes - VN_FRAME_HEAD_SIZE);
    __VN_FRAME_S__ head;
    std::memcpy(&head, bytes.data(), sizeof head);
    return head;
}

} // namespace

TEST(StreamStatistics, OneSecondWindowsGiveFramesAndBitsPerSecond)
{
    CStreamStatistics received;
    CStreamStatistics shown;
    for (uint32_t n = 0; n <= 60; ++n) { // 2.4 s at 25 fps
        const uint64_t now = 5000 + uint64_t(n) * 40;
        received.Count(now, kFrameBytes);
        shown.CountShown(now, Head(n % 25 == 0 ? 'I' : 'P', n + 1));
        shown.CountShown(now + 10, Head('P', n + 1)); // the same picture shown again
    }
    for (const CStreamStatistics* s : {&received, &shown}) {
        EXPECT_GE(s->Frames(), kFps - 1);
        EXPECT_LE(s->Frames(), kFps + 2);
        EXPECT_GT(s->BitRate(), kBitRate * 9 / 10);
        EXPECT_LT(s->BitRate(), kBitRate * 11 / 10);
    }
    VNPlayFrameInfo info{};
    shown.Fill(&info, false);
    EXPECT_EQ(info.width, 16u);
    EXPECT_EQ(info.height, 16u);
    EXPECT_EQ(info.codec, 2u);
    received.Fill(&info, true);
    EXPECT_EQ(info.frames, received.Frames());
    EXPECT_EQ(info.width, 0u) << "the received figures carry no picture size";
}

TEST(StreamStatistics, NothingIsPublishedBeforeAWindowEnds)
{
    CStreamStatistics s;
    for (uint32_t n = 0; n < 20; ++n) {
        s.Count(1000 + uint64_t(n) * 40, kFrameBytes);
    }
    EXPECT_EQ(s.Frames(), 0u);
    EXPECT_EQ(s.BitRate(), 0u);
}

TEST(StreamStatistics, LiveInstanceReportsTheRatesOfTheStreamItPlays)
{
    livetest::HookedPlay hooked(0); // real time: every picture shown as it comes
    CNetStreamPlay& play = hooked.play;
    ASSERT_EQ(play.StartPlay(), 0);
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t n = 0; n < 40; ++n) {
        auto f = Frame(n == 0 ? 'I' : 'P', n + 1, uint64_t(n) * 40000, kFrameBytes - VN_FRAME_HEAD_SIZE);
        play.InputNetFrame(reinterpret_cast<const __VN_FRAME_S__*>(f.data()), int(f.size()));
        std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * (n + 1)));
    }
    ASSERT_TRUE(hooked.shown.WaitFor(40));

    // Wide bounds: a loaded machine shifts frames between windows, a wrong rule is off by far more.
    VNPlayFrameInfo net{};
    ASSERT_EQ(play.GetNetFrameInfo(&net), 0);
    VNPlayFrameInfo shown{};
    ASSERT_EQ(play.GetFrameInfo(&shown), 0);
    for (uint32_t frames : {net.frames, shown.frames, uint32_t(play.GetFrameRate())}) {
        EXPECT_GE(frames, 18u);
        EXPECT_LE(frames, 32u);
    }
    for (uint32_t bitRate : {net.bitRate, shown.bitRate, uint32_t(play.GetBitRate())}) {
        EXPECT_GT(bitRate, kBitRate * 7 / 10);
        EXPECT_LT(bitRate, kBitRate * 13 / 10);
    }
    EXPECT_EQ(shown.width, 16u);
    play.StopPlay();
}
