// A preview whose stream dies (a stall of four ticks, or the RTCP BYE at the end of the
// file) reports 204; the device reports 2, logs in again (0, 101) and the preview opens
// anew (201, 202) with frame numbers from 1. Stopped previews stay silent.

#include "PreviewTestSupport.h"

using namespace onviftest;
using vn::testmedia::Codec;

namespace {

// The frame numbers of video frames after the n-th 202.
std::vector<uint32_t> NumbersAfterOpen(const std::vector<PreviewEvent>& events, int nth)
{
    std::vector<uint32_t> numbers;
    int opened = 0;
    for (const PreviewEvent& e : events) {
        if (!e.frame && e.status == VNNetMsgPreviewOpenStreamSuccess) {
            ++opened;
        } else if (e.frame && e.head.FrameType != 'A' && opened == nth) {
            numbers.push_back(e.head.FrameNo);
        }
    }
    return numbers;
}

} // namespace

TEST_F(OnvifPreviewTest, AStallOrTheEndOfTheFileReconnectsTheDeviceAndRestartsThePreview)
{
    enum class Cause { Stall, Bye };
    for (Cause cause : {Cause::Stall, Cause::Bye}) {
        SCOPED_TRACE(cause == Cause::Stall ? "stall" : "end of file");
        vn::rtspsim::RtspSim rtsp;
        rtsp.AddMount(Mount("/live", Codec::H264, cause == Cause::Stall ? 20 : 2));
        ASSERT_TRUE(rtsp.Start()) << rtsp.Error();
        StatusRecorder device;
        void* handle = Online(device, {rtsp.Url("/live")});
        PreviewRecorder preview;
        const int number = StartInto(handle, preview);
        ASSERT_GE(number, 1);
        ASSERT_TRUE(preview.WaitVideoFrames(10));
        if (cause == Cause::Stall) {
            rtsp.SetStalled("/live", true);
            ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewStreamClosed));
            rtsp.SetStalled("/live", false);
        } else {
            ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewStreamClosed));
        }
        ASSERT_TRUE(device.WaitCode(VNNetMsgConnectFail));
        ASSERT_TRUE(device.WaitCode(VNNetMsgLoginSuccess, 2));
        ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewOpenStreamSuccess, 2));
        ASSERT_TRUE(preview.WaitFor([](const std::vector<PreviewEvent>& events) {
            return NumbersAfterOpen(events, 2).size() >= 5;
        }));
        RORirurUtopPreview(handle, number);

        const std::vector<int> statuses = preview.Statuses();
        const std::vector<int> expected = {VNNetMsgPreviewOpenStream, VNNetMsgPreviewOpenStreamSuccess,
                                           VNNetMsgPreviewStreamClosed, VNNetMsgPreviewOpenStream,
                                           VNNetMsgPreviewOpenStreamSuccess};
        ASSERT_GE(statuses.size(), expected.size());
        EXPECT_EQ(std::vector<int>(statuses.begin(), statuses.begin() + 5), expected);
        const std::vector<int> codes = device.Codes();
        EXPECT_EQ(codes, (std::vector<int>{VNNetMsgConnectStart, VNNetMsgLoginSuccess, VNNetMsgConnectFail,
                                           VNNetMsgConnectStart, VNNetMsgLoginSuccess}));
        const std::vector<uint32_t> again = NumbersAfterOpen(preview.Events(), 2);
        for (std::size_t i = 0; i < again.size(); ++i) {
            EXPECT_EQ(again[i], i + 1);
        }
        StopAll();
        m_handles.clear();
        rtsp.Stop();
    }
}

TEST_F(OnvifPreviewTest, NothingFollowsAStopWhilePacketsKeepComing)
{
    m_rtsp.AddMount(Mount("/live", Codec::H264, 20, vn::rtspsim::AudioCodec::Alaw));
    ASSERT_TRUE(m_rtsp.Start()) << m_rtsp.Error();
    StatusRecorder device;
    void* handle = Online(device, {m_rtsp.Url("/live")});
    PreviewRecorder stopped;
    PreviewRecorder running;
    const int first = StartInto(handle, stopped);
    const int second = StartInto(handle, running);
    ASSERT_TRUE(stopped.WaitVideoFrames(10));
    RORirurUtopPreview(handle, first);
    const std::size_t atStop = stopped.Count();
    // The other preview of the same server keeps playing for two seconds.
    const std::size_t before = running.Frames().size();
    ASSERT_TRUE(running.WaitVideoFrames(before + 50));
    EXPECT_EQ(stopped.Count(), atStop);
    EXPECT_EQ(static_cast<ClVNDevice*>(handle)->StreamCount(), 1u);
    (void)second;
    // The device stops with that preview still running; its stream stops with it.
    StopAll();
    const std::size_t atDeviceStop = running.Count();
    EXPECT_TRUE(WaitUntil([&] { return m_rtsp.ConnectionsOpen() == 0; }));
    EXPECT_EQ(running.Count(), atDeviceStop);
}

TEST_F(OnvifPreviewTest, APreviewStoppedWhileWaitingForItsDeviceLeavesNoRegistration)
{
    m_rtsp.AddMount(Mount("/live", Codec::H264, 20));
    ASSERT_TRUE(m_rtsp.Start()) << m_rtsp.Error();
    StatusRecorder device;
    void* handle = Online(device, {m_rtsp.Url("/live")});
    const std::size_t registrations = StreamEvent::RegistrationCount();
    PreviewRecorder preview;
    const int number = StartInto(handle, preview);
    ASSERT_TRUE(preview.WaitVideoFrames(5));
    EXPECT_EQ(StreamEvent::RegistrationCount(), registrations + 1);
    // The camera goes away: the stream closes and waits for the device to come back.
    m_sim->Stop();
    m_rtsp.SetStalled("/live", true);
    ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewStreamClosed));
    ASSERT_TRUE(device.WaitCode(VNNetMsgConnectFail));
    RORirurUtopPreview(handle, number);
    EXPECT_TRUE(WaitUntil([&] { return StreamEvent::RegistrationCount() == registrations; }));
    EXPECT_EQ(static_cast<ClVNDevice*>(handle)->StreamCount(), 0u);
}
