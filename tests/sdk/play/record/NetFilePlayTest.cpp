// The remote-playback (kind 1) and decode-only (kind 6) instances: flow control of the
// feeder, the deep queue, play modes without a cushion, reverse play and the end of stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "../live/LiveTestSupport.h"
#include "live/NetStreamPlay.h"
#include "TestParts.h"

using livetest::Frame;

namespace {

VN_TEST_ENVIRONMENT(new livetest::PlayLibraryEnvironment);

int Input(CNetStreamPlay& play, const std::vector<uint8_t>& frame)
{
    return play.InputNetFrame(reinterpret_cast<const __VN_FRAME_S__*>(frame.data()), int(frame.size()));
}

struct Messages {
    std::mutex m;
    std::vector<unsigned> codes;
    std::atomic<int> queuedWhenResumed{-1};
    CNetStreamPlay* play = nullptr;

    static void On(unsigned int code, void* user)
    {
        auto* self = static_cast<Messages*>(user);
        std::lock_guard<std::mutex> lock(self->m);
        self->codes.push_back(code);
    }
    int Count(unsigned code)
    {
        std::lock_guard<std::mutex> lock(m);
        return int(std::count(codes.begin(), codes.end(), code));
    }
};

// A kind-1 or kind-6 instance with the fake decoder and a recorder of pictures shown.
struct KindPlay {
    livetest::FakeDecoder decoder;
    livetest::ShownRecorder shown;
    Messages messages;
    CNetStreamPlay play;

    explicit KindPlay(unsigned kind, bool output = true) : play(kind)
    {
        play.DecodeWrapper().SetUserDecodeFunction(&livetest::FakeDecoder::Decode, &decoder);
        play.SetCallbackMessageEx(&Messages::On, &messages);
        if (output) {
            VNPlayHookTable hooks{};
            hooks.user = &shown;
            hooks.render = &livetest::ShownRecorder::Render;
            play.RegisterManyCallbacks(&hooks);
            play.DecodeWrapper().SetUserDecodeFunction(&livetest::FakeDecoder::Decode, &decoder);
            PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
            play.RegisterPictureCallback(&param);
        }
    }
};

} // namespace

// The feeder is told to wait while more than 200 frames are queued and to go on (message 1)
// once the decode step has worked the queue down to 99.
TEST(NetFilePlay, FlowControlAnswersMinusOneAbove200AndResumesAt99)
{
    KindPlay k(VNPLAY_KIND_NET_FILE);
    std::vector<int> answers;
    for (uint32_t n = 1; n <= 250; ++n) {
        // 1 ms apart, so that paced play works the queue down quickly.
        answers.push_back(Input(k.play, Frame(n % 50 == 1 ? 'I' : 'P', n, uint64_t(n) * 1000)));
    }
    for (uint32_t n = 0; n < 201; ++n) {
        ASSERT_EQ(answers[n], 0) << "call " << n + 1;
    }
    for (uint32_t n = 201; n < 250; ++n) {
        ASSERT_EQ(answers[n], -1) << "call " << n + 1;
    }
    EXPECT_EQ(k.messages.Count(VNPLAY_MSG_NET_FILE_RESUME), 0);
    ASSERT_EQ(k.play.StartPlay(), 0);
    ASSERT_TRUE(livetest::WaitUntil([&] { return k.messages.Count(VNPLAY_MSG_NET_FILE_RESUME) > 0; }, 20000));
    EXPECT_LE(k.play.GetNetPlayBufNum(), 99);
    EXPECT_GE(k.play.GetNetPlayBufNum(), 90) << "told as soon as the level is reached";
    ASSERT_TRUE(livetest::WaitUntil([&] { return k.play.GetNetPlayBufNum() == 0; }, 20000));
    EXPECT_EQ(k.messages.Count(VNPLAY_MSG_NET_FILE_RESUME), 1);
    EXPECT_EQ(Input(k.play, Frame('P', 251, 251000)), 0);
    k.play.StopPlay();
}

TEST(NetFilePlay, DeepQueueHoldsTenThousandFramesBeforeDropping)
{
    for (unsigned kind : {VNPLAY_KIND_NET_FILE, VNPLAY_KIND_DECODE}) {
        SCOPED_TRACE(kind);
        CNetStreamPlay play(kind);
        for (uint32_t n = 0; n < 10000; ++n) {
            Input(play, Frame(n % 25 == 0 ? 'I' : 'P', n + 1, uint64_t(n) * 40000, 4));
        }
        EXPECT_EQ(play.GetNetPlayBufNum(), 10000);
        Input(play, Frame('P', 10001, 10000ull * 40000, 4));
        EXPECT_LE(play.GetNetPlayBufNum(), 5001);
        __VN_FRAME_S__* head = nullptr;
        play.GetFrame(head);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->FrameType, VN_FRAME_I);
        std::free(head);
    }
}

TEST(NetFilePlay, PlayModesNeedNoCushion)
{
    for (unsigned kind : {VNPLAY_KIND_NET_FILE, VNPLAY_KIND_DECODE}) {
        SCOPED_TRACE(kind);
        KindPlay k(kind);
        ASSERT_EQ(k.play.StartPlay(), 0);
        EXPECT_EQ(k.play.SetPlayMode(CNetStreamPlay::kModeFast2, 0), 0);
        EXPECT_EQ(k.play.GetPlayMode(), CNetStreamPlay::kModeFast2);
        k.play.StopPlay();
    }
    CNetStreamPlay live; // the live kind shows pictures as they come until given a cushion
    live.StartPlay();
    EXPECT_EQ(live.SetPlayMode(CNetStreamPlay::kModeFast2, 0), -1);
    live.StopPlay();
}

// Reverse play: the device sends groups of pictures newest first, each in decoding order.
// Every picture is shown, the groups in descending time, without waiting for the jumps back.
TEST(NetFilePlay, ReverseModeShowsGroupsNewestFirst)
{
    KindPlay k(VNPLAY_KIND_NET_FILE);
    ASSERT_EQ(k.play.StartPlay(), 0);
    ASSERT_EQ(k.play.SetPlayMode(CNetStreamPlay::kModeReverse, 0), 0);
    EXPECT_EQ(k.play.GetPlayMode(), CNetStreamPlay::kModeNormal) << "a restart keeps the mode it had";
    uint32_t no = 1;
    for (int gop = 3; gop >= 0; --gop) {
        for (int i = 0; i < 4; ++i) {
            Input(k.play, Frame(i == 0 ? 'I' : 'P', no++, uint64_t(gop * 4 + i) * 40000));
        }
    }
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(k.shown.WaitFor(16, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    auto shots = k.shown.Snapshot();
    std::vector<uint64_t> keyPts;
    for (const auto& s : shots) {
        if ((s.frameNo - 1) % 4 == 0) {
            keyPts.push_back(s.pts);
        }
    }
    EXPECT_EQ(keyPts, (std::vector<uint64_t>{480000, 320000, 160000, 0}));
    k.play.StopPlay();
}

TEST(NetFilePlay, ANullFrameEndsTheStreamWithOneMessage)
{
    KindPlay k(VNPLAY_KIND_NET_FILE);
    ASSERT_EQ(k.play.StartPlay(), 0);
    for (uint32_t n = 1; n <= 5; ++n) {
        Input(k.play, Frame(n == 1 ? 'I' : 'P', n, uint64_t(n) * 40000));
    }
    EXPECT_EQ(k.play.InputNetFrame(nullptr, 0), 0);
    ASSERT_TRUE(livetest::WaitUntil([&] { return k.messages.Count(VNPLAY_MSG_PLAY_END) > 0; }));
    EXPECT_TRUE(k.shown.WaitFor(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(k.messages.Count(VNPLAY_MSG_PLAY_END), 1);
    k.play.StopPlay();
}

// Without a view or picture callback only the decode-only kind decodes; the others only
// remember the time of the frame.
TEST(NetFilePlay, OnlyTheDecodeKindDecodesWithoutAnOutput)
{
    struct Counter {
        livetest::FakeDecoder fake;
        std::atomic<int> calls{0};
        static int Decode(const __VN_FRAME_S__* frame, void* picture, void* user, int flag)
        {
            auto* self = static_cast<Counter*>(user);
            self->calls++;
            return livetest::FakeDecoder::Decode(frame, picture, &self->fake, flag);
        }
    };
    for (unsigned kind : {VNPLAY_KIND_DECODE, VNPLAY_KIND_NET_FILE}) {
        SCOPED_TRACE(kind);
        Counter counter;
        CNetStreamPlay play(kind);
        play.DecodeWrapper().SetUserDecodeFunction(&Counter::Decode, &counter);
        play.StartPlay();
        for (uint32_t n = 1; n <= 3; ++n) {
            Input(play, Frame(n == 1 ? 'I' : 'P', n, uint64_t(n) * 40000));
        }
        if (kind == VNPLAY_KIND_DECODE) {
            EXPECT_TRUE(livetest::WaitUntil([&] { return counter.calls.load() == 3; }));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(counter.calls.load(), 0);
            EXPECT_EQ(play.GetCurPlayedTime(), 1700000000000000ull + 3 * 40000);
        }
        play.StopPlay();
    }
}
