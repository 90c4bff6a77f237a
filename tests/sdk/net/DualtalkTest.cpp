// Two-way talk against the simulated device: the opening each set of flags sends, frames
// going out and coming back, keep-alives in half duplex only, the busy refusal, and what
// happens to frames handed in before the talk is open or after its sender failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "ConnectionTestSupport.h"
#include "DevDualtalk.h"
#include "DevSim.h"
#include "NetTuning.h"
#include "PreviewTestSupport.h"
#include "VNNet.h"

namespace {

using nettest::Eventually;

// What a talk's callbacks received.
struct TalkWatch {
    std::mutex mutex;
    std::vector<int32_t> statuses;
    std::vector<std::vector<uint8_t>> frames;

    static void OnData(void* frame, uint32_t size, void* user)
    {
        auto* self = static_cast<TalkWatch*>(user);
        const auto* bytes = static_cast<const uint8_t*>(frame);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->frames.emplace_back(bytes, bytes + size);
    }
    static void OnStatus(int32_t code, void* user)
    {
        auto* self = static_cast<TalkWatch*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->statuses.push_back(code);
    }
    std::vector<int32_t> Statuses()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return statuses;
    }
    std::vector<std::vector<uint8_t>> Frames()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }
};

// An audio frame: the 40-byte head and `payload` bytes of a pattern of `seed`.
std::vector<uint8_t> AudioFrame(uint32_t number, uint32_t payload, uint8_t seed)
{
    std::vector<uint8_t> frame(VN_FRAME_HEAD_SIZE + payload);
    VNFrameHead head{};
    std::memcpy(head.Magic, VN_FRAME_MAGIC, 4);
    head.FrameType = VN_FRAME_A;
    head.FrameNo = number;
    head.FrameSize = payload;
    std::memcpy(frame.data(), &head, sizeof head);
    for (uint32_t i = 0; i < payload; ++i) frame[VN_FRAME_HEAD_SIZE + i] = uint8_t(seed + i * 7);
    return frame;
}

class DualtalkTest : public nettest::SimulatedDeviceTest {
protected:
    void SetUp() override
    {
        SimulatedDeviceTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LogIn());
    }
    void TearDown() override
    {
        VNNetStopDualtalk(&talk);
        sim->Talk().SetHoldOpenings(false);
        SimulatedDeviceTest::TearDown();
    }

    void Start(uint8_t channelTalk, uint8_t fullDuplex, uint8_t analogue, uint32_t channel = 0)
    {
        VNNetDualtalkParam param{};
        param.dataCallback = &TalkWatch::OnData;
        param.statusCallback = &TalkWatch::OnStatus;
        param.userData = &watch;
        param.channelTalk = channelTalk;
        param.fullDuplex = fullDuplex;
        param.analogAudio = analogue;
        param.channel = channel;
        talk = VNNetStartDualtalk(handle, &param);
        ASSERT_NE(talk, nullptr);
    }
    // Hands a frame in until the talk takes it (it is open once it does).
    bool QueueOnceOpen(const std::vector<uint8_t>& frame)
    {
        auto* session = static_cast<vnnet::DevSession*>(talk);
        return Eventually([&] { return session->QueueMessage(frame); });
    }

    TalkWatch watch;
    void* talk = nullptr;
};

TEST_F(DualtalkTest, FlagsChooseTheOpening)
{
    struct Case {
        uint8_t channelTalk, fullDuplex, analogue;
        uint16_t type;
    };
    const Case cases[] = {
        {0, 0, 0, 141}, {0, 1, 0, 141}, {1, 0, 0, 142}, {1, 1, 0, 143}, {0, 0, 1, 145}, {1, 1, 1, 145}, {1, 0, 1, 145},
    };
    const uint32_t loginId = devsim::DevSimConfig().loginId;
    for (const Case& c : cases) {
        const std::size_t before = sim->Requests(c.type).size();
        Start(c.channelTalk, c.fullDuplex, c.analogue, 9);
        ASSERT_TRUE(Eventually([&] { return sim->Requests(c.type).size() == before + 1; })) << c.type;
        VNNetStopDualtalk(&talk);
        const devsim::SimMessage opening = sim->Requests(c.type).back();
        EXPECT_EQ(opening.head.subType, 0);
        if (c.type == 141) {
            ASSERT_EQ(opening.body.size(), 4u);
            EXPECT_EQ(devsim::SimGet<uint32_t>(opening.body, 0), loginId);
        } else {
            ASSERT_EQ(opening.body.size(), 16u) << c.type;
            EXPECT_EQ(devsim::SimGet<uint32_t>(opening.body, 0), 16u);
            EXPECT_EQ(devsim::SimGet<uint32_t>(opening.body, 4), loginId);
            EXPECT_EQ(devsim::SimGet<uint32_t>(opening.body, 8), 9u);
            EXPECT_EQ(devsim::SimGet<uint32_t>(opening.body, 12), 0u);
        }
    }
    // Every talk ended with its closing report, and stopped talks report nothing more.
    const std::vector<int32_t> statuses = watch.Statuses();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), VNNetMsgDualtalkClosed), long(std::size(cases)));
}

TEST_F(DualtalkTest, FramesGoOutAndTheDeviceSoundComesBackWhileFramesBeforeTheAnswerAreDropped)
{
    sim->Talk().SetHoldOpenings(true);
    Start(1, 1, 0, 2);
    ASSERT_TRUE(Eventually([&] { return sim->SeenCount(143, 0) == 1; }));
    const std::vector<uint8_t> early = AudioFrame(1, 300, 1);
    VNNetSendDualtalkData(talk, early.data());  // the device has not answered yet
    sim->Talk().SetHoldOpenings(false);

    // Frames of one and of several packets (1,400-byte pieces) come back whole.
    const std::vector<std::vector<uint8_t>> sent = {AudioFrame(2, 968, 2), AudioFrame(3, 4000, 3),
                                                    AudioFrame(4, 1360, 4)};
    ASSERT_TRUE(QueueOnceOpen(sent[0]));
    for (std::size_t i = 1; i < sent.size(); ++i) VNNetSendDualtalkData(talk, sent[i].data());
    ASSERT_TRUE(Eventually([&] { return watch.Frames().size() == sent.size(); }));
    EXPECT_EQ(sim->Talk().Frames(), sent) << "the early frame never left";
    EXPECT_EQ(watch.Frames(), sent);
    EXPECT_TRUE(watch.Statuses().empty());
}

TEST_F(DualtalkTest, KeepAlivesGoOutOnlyInHalfDuplex)
{
    vnnet::Tuning().talkKeepAliveMs = 40;
    sim->Talk().SetKeepAlivePeriodMs(40);

    // Half duplex: keep-alives both ways, and the device's frames are not delivered.
    Start(1, 0, 0);
    ASSERT_TRUE(Eventually([&] { return sim->Talk().KeepAlivesReceived() >= 3; }));
    ASSERT_TRUE(Eventually([&] { return sim->Talk().KeepAlivesSent() >= 3; }));
    ASSERT_TRUE(QueueOnceOpen(AudioFrame(1, 100, 1)));
    ASSERT_TRUE(Eventually([&] { return sim->Talk().Frames().size() == 1; }));
    VNNetStopDualtalk(&talk);
    EXPECT_TRUE(watch.Frames().empty());

    // Full duplex and device talk: none, however long the talk stays idle.
    for (const uint8_t channelTalk : {1, 0}) {
        // A keep-alive of the talk stopped just before may still be on its way: count from
        // when none has come for a few periods.
        int before = -1;
        while (before != sim->Talk().KeepAlivesReceived()) {
            before = sim->Talk().KeepAlivesReceived();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        Start(channelTalk, 1, 0);
        ASSERT_TRUE(QueueOnceOpen(AudioFrame(1, 100, 1)));
        ASSERT_TRUE(Eventually([&] { return !watch.Frames().empty(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        VNNetStopDualtalk(&talk);
        EXPECT_EQ(sim->Talk().KeepAlivesReceived(), before) << int(channelTalk);
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.frames.clear();
    }
}

TEST_F(DualtalkTest, ABusyDeviceGivesBusyThenClosed)
{
    sim->Talk().SetBusy(true);
    Start(0, 0, 0);
    ASSERT_TRUE(Eventually([&] { return watch.Statuses().size() == 2; }));
    EXPECT_EQ(watch.Statuses(), (std::vector<int32_t>{int32_t(VNNetEDualtalkBusy), VNNetMsgDualtalkClosed}));
    EXPECT_FALSE(static_cast<vnnet::DevSession*>(talk)->QueueMessage(AudioFrame(1, 10, 1)));

    // Without a status callback of its own the talk reports through the connection's.
    VNNetStopDualtalk(&talk);
    VNNetDualtalkParam param{};
    param.userData = &recorder;
    talk = VNNetStartDualtalk(handle, &param);
    ASSERT_NE(talk, nullptr);
    EXPECT_TRUE(recorder.WaitFor(VNNetEDualtalkBusy));
    EXPECT_TRUE(recorder.WaitFor(VNNetMsgDualtalkClosed));
}

TEST_F(DualtalkTest, FramesAreRefusedOnceTheSenderFailed)
{
    Start(0, 0, 0);
    ASSERT_TRUE(QueueOnceOpen(AudioFrame(1, 100, 1)));
    ASSERT_TRUE(Eventually([&] { return watch.Frames().size() == 1; }));
    sim->DropLinks();
    ASSERT_TRUE(Eventually([&] { return watch.Statuses() == std::vector<int32_t>{VNNetMsgDualtalkClosed}; }));
    // The sender fails on the dead socket within a few frames; after that nothing queues.
    auto* session = static_cast<vnnet::DevSession*>(talk);
    const std::vector<uint8_t> frame = AudioFrame(2, 1000, 2);
    EXPECT_TRUE(Eventually([&] { return !session->QueueMessage(frame); }));
}

}  // namespace
