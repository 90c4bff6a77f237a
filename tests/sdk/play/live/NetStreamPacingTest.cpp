// Pacing of the live instance: the interval rules as a table, and pictures released on
// time end to end through a decode hook and a render hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "LiveTestSupport.h"
#include "VNPlay.h"
#include "live/NetStreamPlay.h"

using livetest::FakeDecoder;
using livetest::Frame;
using livetest::ShownRecorder;

// Checks when the live instance releases pictures, first as plain arithmetic and then against the
// clock. The table calls the static interval function directly with microsecond timestamps, so it
// needs no instance or thread. The tests after it start real instances, feed them frames in bursts
// and judge the result by what the render hook recorded or by the messages sent. Since pictures
// come out while the test runs, each check first waits for a count or sleeps for several frame
// intervals before it reads. The shortage state is static and shared between instances.
TEST(NetStreamPacing, IntervalRules)
{
    using In = CNetStreamPlay::PacingInput;
    // Well above zero because the timestamps are unsigned: the backwards rows use base - 40000,
    // which must not wrap.
    const uint64_t base = 10'000'000;
    // With a cushion of 200, a last field 450 ms past base shortens 40000 to 30000 (3/4), 350 ms
    // to 34000 and 250 ms to 38000, while 150 ms is under the cushion and leaves 40000. Mode 5
    // multiplies by four (160000) and mode 19 divides by sixteen (2500).
    struct Case {
        const char* name;
        // Filled by position, so reordering the members of PacingInput changes what every row
        // means.
        In in;
        int64_t expected;
    } cases[] = {
        {"25 fps", {base + 40000, base, false, false, 1, false, false, 0, false, 0}, 40000},
        {"equal pts give 25 fps", {base, base, false, false, 1, false, false, 0, false, 0}, 40000},
        {"gap over 1.2 s", {base + 1300000, base, false, false, 1, false, false, 0, false, 0}, 40000},
        {"gap of 1.2 s kept", {base + 1200000, base, false, false, 1, false, false, 0, false, 0}, 1200000},
        {"key to key gap in mode 1", {base + 5000000, base, true, true, 1, false, false, 0, false, 0}, 40000},
        {"key to key gap in another mode", {base + 5000000, base, true, true, 3, false, false, 0, false, 0}, 5000000},
        {"backwards without reverse", {base - 40000, base, false, false, 1, false, false, 0, false, 0}, 40000},
        {"reverse", {base - 40000, base, false, false, 1, true, false, 0, false, 0}, 40000},
        {"cushion 200, 450 ms buffered", {base + 40000, base, false, false, 1, false, true, 200, true, base + 450000}, 30000},
        {"cushion 200, 350 ms buffered", {base + 40000, base, false, false, 1, false, true, 200, true, base + 350000}, 34000},
        {"cushion 200, 250 ms buffered", {base + 40000, base, false, false, 1, false, true, 200, true, base + 250000}, 38000},
        {"cushion 200, 150 ms buffered", {base + 40000, base, false, false, 1, false, true, 200, true, base + 150000}, 40000},
        {"slow 1/4", {base + 40000, base, false, false, 5, false, false, 0, false, 0}, 160000},
        {"fast 16x", {base + 40000, base, false, false, 19, false, false, 0, false, 0}, 2500},
        {"mode 20 keeps the interval", {base + 40000, base, false, false, 20, false, false, 0, false, 0}, 40000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CNetStreamPlay::PacingInterval(c.in), c.expected) << c.name;
    }
}

namespace {

// The median keeps one late wakeup from deciding the result, as it would with a mean. Fewer than
// two shots after `from` leave no gap and give 0, which fails the caller's lower bound.
double MedianGapMs(const std::vector<ShownRecorder::Shot>& shots, std::size_t from)
{
    std::vector<double> gaps;
    for (std::size_t i = from + 1; i < shots.size(); ++i) {
        gaps.push_back(std::chrono::duration<double, std::milli>(shots[i].at - shots[i - 1].at).count());
    }
    std::sort(gaps.begin(), gaps.end());
    // For 20 shots there are 19 gaps, and index 9 is the exact middle; an even number of gaps
    // gives the upper of the two middle ones.
    return gaps.empty() ? 0 : gaps[gaps.size() / 2];
}

} // namespace

TEST(NetStreamPacing, PicturesOf25FpsAreShownAbout40MsApart)
{
    livetest::HookedPlay hooked;
    CNetStreamPlay& play = hooked.play;
    ShownRecorder& shown = hooked.shown;
    ASSERT_EQ(play.StartPlay(), 0);

    // All 20 frames at once: the first is shown at once, the rest paced by their Pts, faster
    // while more than the cushion is buffered, never faster than 3/4 of 40 ms.
    hooked.FeedStream(20);
    ASSERT_TRUE(shown.WaitFor(20));
    auto shots = shown.Snapshot();
    for (std::size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i].frameNo, i + 1) << "pictures in stream order";
    }
    const double median = MedianGapMs(shots, 0);
    // Paced gaps lie between 30 and 40 ms, so the bounds leave room for scheduling jitter yet
    // still catch pictures released in a burst.
    EXPECT_GT(median, 20.0);
    EXPECT_LT(median, 60.0);
    play.StopPlay();
}

TEST(NetStreamPacing, StopWaitsForStepsAndNothingIsShownAfterwards)
{
    livetest::HookedPlay hooked;
    CNetStreamPlay& play = hooked.play;
    ShownRecorder& shown = hooked.shown;
    ASSERT_EQ(play.StartPlay(), 0);
    // At 30 ms or more per picture, 50 frames last well over a second, so the queue is still
    // loaded when the stop comes after the third.
    hooked.FeedStream(50);
    ASSERT_TRUE(shown.WaitFor(3));
    ASSERT_EQ(play.StopPlay(), 0);
    const std::size_t atStop = shown.Count();
    // Five frame intervals, long enough for a step that outlived StopPlay to show up in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(shown.Count(), atStop);

    // Stop then start: mode 1, played time 0, an empty queue.
    EXPECT_EQ(play.GetPlayMode(), 1);
    EXPECT_EQ(play.GetCurPlayedTime(), 0u);
    EXPECT_EQ(play.GetNetPlayBufNum(), 0);
    ASSERT_EQ(play.StartPlay(), 0);
    EXPECT_EQ(play.SetPlayMode(3, 0), 0); // pause
    EXPECT_EQ(play.GetPlayMode(), 3);
    play.StopPlay();
}

TEST(NetStreamPacing, DecoderShortageIsReportedOnceForAllInstances)
{
    struct Messages {
        // Atomic because messages may arrive from playing threads; both instances add to this one
        // counter.
        std::atomic<int> lack{0};
        static void On(unsigned int message, void* user)
        {
            if (message == VNPLAY_MSG_LACK_RESOURCE) {
                static_cast<Messages*>(user)->lack++;
            }
        }
    } messages;
    CNetStreamPlay::ClearFlag(1);
    CNetStreamPlay a, b;
    FakeDecoder failing;
    failing.result = -2;
    for (CNetStreamPlay* p : {&a, &b}) {
        p->SetCallbackMessageEx(&Messages::On, &messages);
        p->DecodeWrapper().SetUserDecodeFunction(&FakeDecoder::Decode, &failing);
        // An empty callback is enough: without somewhere to deliver pictures nothing is decoded,
        // and the failing decoder would never be called.
        PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
        p->RegisterPictureCallback(&param);
        p->StartPlay();
    }
    // Both instances get the same numbers, starting with a key frame, and the pause between rounds
    // gives each decoder time to fail repeatedly, so a single message is a real result.
    for (uint32_t n = 1; n <= 5; ++n) {
        for (CNetStreamPlay* p : {&a, &b}) {
            auto f = Frame(n == 1 ? 'I' : 'P', n, n * 40000);
            p->InputNetFrame(reinterpret_cast<const __VN_FRAME_S__*>(f.data()), int(f.size()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(messages.lack.load(), 1);
    // Has to be read before the stops below, which bring the count back to 0.
    EXPECT_GT(CNetStreamPlay::LackResource(), 0);
    a.StopPlay();
    b.StopPlay();
    // The last instance to stop clears the shortage.
    EXPECT_EQ(CNetStreamPlay::LackResource(), 0);
}

TEST(NetStreamPacing, PauseHoldsThePictureAndSingleStepShowsOneMore)
{
    livetest::HookedPlay hooked;
    CNetStreamPlay& play = hooked.play;
    ShownRecorder& shown = hooked.shown;
    ASSERT_EQ(play.StartPlay(), 0);
    hooked.FeedStream(30);
    ASSERT_TRUE(shown.WaitFor(2));
    ASSERT_EQ(play.SetPlayMode(CNetStreamPlay::kModePause, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // a step under way may finish
    const std::size_t paused = shown.Count();
    // Over seven frame intervals, with most of the 30 frames still queued, so a pause that leaked
    // would change the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(shown.Count(), paused) << "nothing new while paused";

    ASSERT_EQ(play.SetPlayMode(CNetStreamPlay::kModeStep, 0), 0);
    ASSERT_TRUE(shown.WaitFor(paused + 1));
    // Time for a second picture to appear if the step did not fall back to pause by itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(shown.Count(), paused + 1) << "one picture per step";
    EXPECT_EQ(play.GetPlayMode(), CNetStreamPlay::kModePause);

    ASSERT_EQ(play.SetPlayMode(CNetStreamPlay::kModeNormal, 0), 0);
    // Reaching 30, with the numbers below running from 1 without a break, shows that pause and
    // step neither lost nor repeated a picture.
    EXPECT_TRUE(shown.WaitFor(30));
    auto shots = shown.Snapshot();
    for (std::size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i].frameNo, i + 1);
    }
    play.StopPlay();
}
