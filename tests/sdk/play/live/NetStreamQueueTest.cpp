// Input queue of the live instance: caps, the drop policy, continuity and control frames.
// Without a view nothing is decoded, so what is queued can be counted.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "LiveTestSupport.h"
#include "SyncEvent.h"
#include "live/NetStreamPlay.h"

using livetest::Frame;

namespace {

int Input(CNetStreamPlay& play, const std::vector<uint8_t>& frame)
{
    return play.InputNetFrame(reinterpret_cast<const __VN_FRAME_S__*>(frame.data()), int(frame.size()));
}

// The frame numbers and types queued, from the head, through the decode step's source.
std::vector<std::pair<char, uint32_t>> Drain(CNetStreamPlay& play, std::vector<bool>* decodeOnly = nullptr)
{
    std::vector<std::pair<char, uint32_t>> out;
    for (;;) {
        __VN_FRAME_S__* f = nullptr;
        play.GetFrame(f);
        if (f == nullptr) {
            return out;
        }
        out.emplace_back(char(f->FrameType), f->FrameNo);
        if (decodeOnly != nullptr) {
            decodeOnly->push_back(f->DecodeOnly != 0);
        }
        std::free(f);
    }
}

// Frame n of a stream with a key frame every `gop` frames (or 'V' where `vEvery` says).
char TypeOf(uint32_t n, uint32_t gop, uint32_t vEvery = 0)
{
    if (n % gop == 0) {
        return 'I';
    }
    if (vEvery != 0 && n % vEvery == 0) {
        return 'V';
    }
    return 'P';
}

} // namespace

TEST(NetStreamQueue, FullQueueIsHalvedAndStartsAtAKeyFrame)
{
    CNetStreamPlay play;
    ASSERT_EQ(play.StartPlay(), 0);
    for (uint32_t n = 0; n < 250; ++n) {
        Input(play, Frame(TypeOf(n, 25), n, n * 40000));
    }
    EXPECT_EQ(play.GetNetPlayBufNum(), 250);
    Input(play, Frame('P', 250, 250 * 40000));
    // 125 oldest removed; the head, frame 125, is a key frame; the new frame is appended.
    EXPECT_EQ(play.GetNetPlayBufNum(), 126);
    auto drained = Drain(play);
    ASSERT_FALSE(drained.empty());
    EXPECT_EQ(drained.front(), std::make_pair('I', 125u));
    EXPECT_EQ(drained.back(), std::make_pair('P', 250u));
    play.StopPlay();
}

TEST(NetStreamQueue, DroppingToAVFramePutsItsKeyFrameBackAsDecodeOnly)
{
    CNetStreamPlay play;
    // Key frames every 100, 'V' frames every 10 in between: after removing 125 frames and
    // the 'P' frames up to the next 'V' (130), the newest removed key frame (100) goes back
    // in front of it, marked decode-only.
    for (uint32_t n = 0; n < 250; ++n) {
        Input(play, Frame(TypeOf(n, 100, 10), n, n * 40000));
    }
    Input(play, Frame('P', 250, 250 * 40000));
    std::vector<bool> decodeOnly;
    auto drained = Drain(play, &decodeOnly);
    ASSERT_GE(drained.size(), 2u);
    EXPECT_EQ(drained[0], std::make_pair('I', 100u));
    EXPECT_TRUE(decodeOnly[0]);
    EXPECT_EQ(drained[1], std::make_pair('V', 130u));
    EXPECT_FALSE(decodeOnly[1]);
}

TEST(NetStreamQueue, MoreThan200QueuedAnswersMinusOneButKeepsTheFrame)
{
    CNetStreamPlay play;
    for (uint32_t n = 0; n < 201; ++n) {
        EXPECT_EQ(Input(play, Frame(n == 0 ? 'I' : 'P', n, n * 40000)), 0) << n;
    }
    EXPECT_EQ(Input(play, Frame('P', 201, 201 * 40000)), -1);
    EXPECT_EQ(play.GetNetPlayBufNum(), 202);
}

TEST(NetStreamQueue, APGapDropsFramesUntilTheNextKeyFrame)
{
    CNetStreamPlay play;
    EXPECT_EQ(Input(play, Frame('I', 1, 0)), 0);
    EXPECT_EQ(Input(play, Frame('P', 2, 40000)), 0);
    EXPECT_EQ(Input(play, Frame('P', 4, 80000)), 0);  // 3 was lost
    EXPECT_EQ(Input(play, Frame('P', 5, 120000)), 0); // still broken
    EXPECT_EQ(Input(play, Frame('A', 5, 120000, 320)), 0); // audio is not part of the chain
    EXPECT_EQ(Input(play, Frame('I', 6, 160000)), 0);
    EXPECT_EQ(Input(play, Frame('P', 7, 200000)), 0);
    EXPECT_EQ(play.GetNetPlayBufNum(), 5);
    auto drained = Drain(play);
    EXPECT_EQ(drained, (std::vector<std::pair<char, uint32_t>>{{'I', 1}, {'P', 2}, {'I', 6}, {'P', 7}}));
}

TEST(NetStreamQueue, ControlFramesMoveTheDropPointOrOnlyClearTheMarker)
{
    CNetStreamPlay play;
    const uint64_t t0 = 1700000000000000ull;
    Input(play, Frame('I', 1, 0, 16, t0 + 1000000)); // played time is now t0 + 1 s
    EXPECT_EQ(play.GetCurPlayedTime(), t0 + 1000000);

    // Control frame 1: only the marker; an older frame is still taken.
    auto control = Frame('I', 1, 0, 0);
    EXPECT_EQ(Input(play, control), 0);
    EXPECT_EQ(Input(play, Frame('I', 2, 0, 16, t0 + 500000)), 0);
    EXPECT_EQ(play.GetNetPlayBufNum(), 2);

    // Control frame 0: frames before the time now shown are dropped until one passes.
    auto jump = Frame('I', 0, 0, 0);
    EXPECT_EQ(play.InputNetFrame(reinterpret_cast<const __VN_FRAME_S__*>(jump.data()), 0), 0);
    EXPECT_EQ(Input(play, Frame('I', 3, 0, 16, t0 + 100000)), 0);  // dropped
    EXPECT_EQ(play.GetNetPlayBufNum(), 2);
    EXPECT_EQ(Input(play, Frame('I', 4, 0, 16, t0 + 2000000)), 0); // passes, clears the skip
    EXPECT_EQ(Input(play, Frame('I', 5, 0, 16, t0 + 100000)), 0);  // taken again
    EXPECT_EQ(play.GetNetPlayBufNum(), 4);
}

TEST(NetStreamQueue, CushionIsClampedToItsRange)
{
    const struct {
        int asked;
        int kept;
    } cases[] = {{-5, 100}, {20, 100}, {100, 100}, {250, 250}, {5000, 5000}, {6000, 5000}, {100000, 5000}};
    for (const auto& c : cases) {
        CNetStreamPlay play;
        EXPECT_EQ(play.SetCushionRange(1, c.asked), 0);
        EXPECT_EQ(play.CushionMs(), c.kept) << c.asked;
    }
}

TEST(NetStreamQueue, CushionAndBufferSettings)
{
    CNetStreamPlay play;
    // The real-time flag goes with the cushion.
    EXPECT_EQ(play.SetPlayMode(16, 0), -1); // real time: no speed to change
    EXPECT_EQ(play.SetCushionRange(1, 20), 0);
    EXPECT_EQ(play.SetPlayMode(16, 0), 0);
    EXPECT_EQ(play.SetNetPlayBufNum(100), 0); // smaller than the cap: ignored
    for (uint32_t n = 0; n < 260; ++n) {
        Input(play, Frame(n % 25 == 0 ? 'I' : 'P', n, n * 40000));
    }
    EXPECT_LT(play.GetNetPlayBufNum(), 250);
    play.ClearFrameBuffer();
    EXPECT_EQ(play.GetNetPlayBufNum(), 0);
    EXPECT_EQ(play.SetNetPlayBufNum(400), 0);
    for (uint32_t n = 0; n < 300; ++n) {
        Input(play, Frame(n == 0 ? 'I' : 'P', n + 1000, n * 40000));
    }
    EXPECT_EQ(play.GetNetPlayBufNum(), 300);
}

namespace {

// Decodes like the fake decoder, but holds frame 1 until the test lets it go.
struct HeldDecoder {
    livetest::FakeDecoder inner;
    CSyncEvent entered{false, false};
    CSyncEvent release{false, false};

    static int Decode(const __VN_FRAME_S__* frame, void* picture, void* user, int flag)
    {
        auto* self = static_cast<HeldDecoder*>(user);
        if (frame->FrameNo == 1) {
            self->entered.Set();
            self->release.Wait(10000);
        }
        return livetest::FakeDecoder::Decode(frame, picture, &self->inner, flag);
    }
};

} // namespace

TEST(NetStreamQueue, ClearFrameBufferDiscardsThePictureBeingDecoded)
{
    livetest::HookedPlay hooked;
    HeldDecoder decoder;
    hooked.play.DecodeWrapper().SetUserDecodeFunction(&HeldDecoder::Decode, &decoder);
    ASSERT_EQ(hooked.play.StartPlay(), 0);
    hooked.FeedStream(3);
    ASSERT_TRUE(decoder.entered.Wait(5000));
    EXPECT_EQ(hooked.play.ClearFrameBuffer(), 0);
    EXPECT_EQ(hooked.play.GetNetPlayBufNum(), 0);
    decoder.release.Set();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(hooked.shown.Count(), 0u) << "the picture of a cleared frame was shown";

    // The stream goes on from the next key frame.
    auto key = Frame('I', 10, 400000);
    hooked.play.InputNetFrame(reinterpret_cast<const __VN_FRAME_S__*>(key.data()), int(key.size()));
    ASSERT_TRUE(hooked.shown.WaitFor(1));
    EXPECT_EQ(hooked.shown.Snapshot().front().frameNo, 10u);
    hooked.play.StopPlay();
}

TEST(NetStreamQueue, EndMarkerEndsThePlayWithOneMessageAfterTheLastPicture)
{
    livetest::HookedPlay hooked(0);
    struct Ends {
        std::atomic<int> count{0};
        std::atomic<std::size_t> shownAtEnd{0};
        livetest::ShownRecorder* shown = nullptr;
    } ends;
    ends.shown = &hooked.shown;
    hooked.play.SetCallbackMessageEx(
        [](unsigned int message, void* user) {
            auto* self = static_cast<Ends*>(user);
            if (message == VNPLAY_MSG_PLAY_END && self->count++ == 0) {
                self->shownAtEnd = self->shown->Count();
            }
        },
        &ends);
    ASSERT_EQ(hooked.play.StartPlay(), 0);
    hooked.FeedStream(6);
    EXPECT_EQ(hooked.play.InputNetFrame(nullptr, 0), 0);
    EXPECT_TRUE(livetest::WaitUntil([&] { return ends.count.load() > 0; }));
    EXPECT_TRUE(hooked.shown.WaitFor(6));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ends.count.load(), 1);
    EXPECT_GE(ends.shownAtEnd.load(), 4u) << "the end comes once the queue is worked down";
    hooked.play.StopPlay();
}
