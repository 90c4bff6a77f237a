// A preview whose stream dies (a stall of four ticks, or the RTCP BYE at the end of the
// file) reports 204 and opens anew (201, 202) with frame numbers from 1, while the device
// stays logged in; a camera that no longer answers SOAP is logged in again first. Stopped
// previews stay silent, and a device that stops lets no preview start or outlive it.

#include <algorithm>
#include <atomic>
#include <memory>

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

TEST_F(OnvifPreviewTest, AStallOrTheEndOfTheFileRestartsThePreviewAndTheDeviceStaysOnline)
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
        // On a loaded machine the first open may close before its first picture and open anew
        // (201, 204, 201, 202): the restart this test checks is the one after the stall or the
        // end of the file, counted from what had happened before it.
        const std::vector<int> before = preview.Statuses();
        const int closedBefore = int(std::count(before.begin(), before.end(), VNNetMsgPreviewStreamClosed));
        const int openedBefore = int(std::count(before.begin(), before.end(), VNNetMsgPreviewOpenStreamSuccess));
        if (cause == Cause::Stall) {
            rtsp.SetStalled("/live", true);
            ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewStreamClosed, closedBefore + 1));
            rtsp.SetStalled("/live", false);
        } else {
            ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewStreamClosed, closedBefore + 1));
        }
        const int reopened = openedBefore + 1;
        ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewOpenStreamSuccess, reopened));
        ASSERT_TRUE(preview.WaitFor([reopened](const std::vector<PreviewEvent>& events) {
            return NumbersAfterOpen(events, reopened).size() >= 5;
        }));
        RORirurUtopPreview(handle, number);

        std::vector<int> statuses = preview.Statuses();
        statuses.erase(statuses.begin(), statuses.begin() + std::min<std::size_t>(statuses.size(), 2 * closedBefore));
        const std::vector<int> expected = {VNNetMsgPreviewOpenStream, VNNetMsgPreviewOpenStreamSuccess,
                                           VNNetMsgPreviewStreamClosed, VNNetMsgPreviewOpenStream,
                                           VNNetMsgPreviewOpenStreamSuccess};
        ASSERT_GE(statuses.size(), expected.size());
        EXPECT_EQ(std::vector<int>(statuses.begin(), statuses.begin() + 5), expected);
        EXPECT_EQ(device.Codes(), (std::vector<int>{VNNetMsgConnectStart, VNNetMsgLoginSuccess}));
        EXPECT_EQ(m_sim->ZoneSets(), 1);
        const std::vector<uint32_t> again = NumbersAfterOpen(preview.Events(), reopened);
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

TEST_F(OnvifPreviewTest, NoPreviewStartsOnceTheDeviceIsStopping)
{
    m_rtsp.AddMount(Mount("/live", Codec::H264, 20));
    ASSERT_TRUE(m_rtsp.Start()) << m_rtsp.Error();
    StatusRecorder device;
    void* handle = Online(device, {m_rtsp.Url("/live")});
    std::shared_ptr<ClVNDevice> session = static_cast<ClVNDevice*>(handle)->shared_from_this();
    // Previews start on another thread while the device stops: each one either is refused
    // or is stopped with the device.
    std::atomic<bool> stopping{false};
    std::vector<std::unique_ptr<PreviewRecorder>> recorders(60);
    for (auto& r : recorders) {
        r = std::make_unique<PreviewRecorder>();
    }
    std::atomic<int> started{0};
    std::thread starter([&] {
        for (auto& r : recorders) {
            VNNetPreviewParam param = r->Param();
            started += session->start_video(param) >= 1 ? 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(stopping.load() ? 1 : 5));
        }
    });
    while (started.load() < 3) {
        std::this_thread::yield();
    }
    stopping = true;
    StopAll();
    starter.join();
    PreviewRecorder late;
    VNNetPreviewParam param = late.Param();
    EXPECT_EQ(session->start_video(param), -1);
    EXPECT_EQ(session->StreamCount(), 0u);
    EXPECT_TRUE(WaitUntil([&] { return m_rtsp.ConnectionsOpen() == 0; }));
    std::vector<std::size_t> atStop;
    for (const auto& r : recorders) {
        atStop.push_back(r->Count());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(m_rtsp.ConnectionsOpen(), 0);
    for (std::size_t i = 0; i < recorders.size(); ++i) {
        EXPECT_EQ(recorders[i]->Count(), atStop[i]) << "preview " << i << " outlived its device";
    }
    EXPECT_EQ(late.Count(), 0u);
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
