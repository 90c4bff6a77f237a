// Preview against a scripted RTSP camera, for what a real server does not send: refused
// or unanswered requests, SDP without media, a failing SETUP, a reserved H.265 unit type; and the
// encoder settings query that decides the stream's first steps.

#include "AnnexBUnits.h"
#include "PreviewTestSupport.h"
#include "ScriptedRtspPeer.h"

using namespace onviftest;
using vn::rtspsim::ScriptedRtspPeer;

namespace {

const std::string kH265Sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=Scripted\r\nt=0 0\r\n"
                             "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H265/90000\r\na=control:trackID=0\r\n";

// RTP packets on channel 0, one NAL unit each, the last of each access unit marked.
void AddAccessUnit(ScriptedRtspPeer& peer, const std::vector<Bytes>& units, uint16_t& sequence, uint32_t timestamp)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        peer.AddAfterPlay(ScriptedRtspPeer::Interleaved(
            0, ScriptedRtspPeer::Rtp(96, sequence++, timestamp, i + 1 == units.size(), units[i])));
    }
}

} // namespace

TEST_F(OnvifPreviewTest, RefusedOrUnansweredRequestsAndAnSdpWithoutMediaCloseTheStream)
{
    struct Case {
        const char* name;
        void (*script)(ScriptedRtspPeer&);
    };
    const Case cases[] = {
        {"DESCRIBE refused", [](ScriptedRtspPeer& p) { p.SetStatus("DESCRIBE", 404); }},
        {"SDP without m=", [](ScriptedRtspPeer& p) { p.SetSdp("v=0\r\ns=none\r\nt=0 0\r\n"); }},
        {"PLAY refused", [](ScriptedRtspPeer& p) { p.SetStatus("PLAY", 454); }},
        {"DESCRIBE never answered", [](ScriptedRtspPeer& p) { p.SetRawAnswer("DESCRIBE", ""); }},
        {"PLAY never answered", [](ScriptedRtspPeer& p) { p.SetRawAnswer("PLAY", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRtspPeer peer;
        c.script(peer);
        ASSERT_TRUE(peer.Start());
        StatusRecorder device;
        void* handle = Online(device, {peer.Url()});
        PreviewRecorder preview;
        const int number = StartInto(handle, preview);
        ASSERT_GE(number, 1);
        ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewStreamClosed));
        ASSERT_TRUE(device.WaitCode(VNNetMsgConnectFail));
        RORirurUtopPreview(handle, number);
        const std::vector<int> statuses = preview.Statuses();
        EXPECT_EQ(std::vector<int>(statuses.begin(), statuses.begin() + 2),
                  (std::vector<int>{VNNetMsgPreviewOpenStream, VNNetMsgPreviewStreamClosed}));
        EXPECT_TRUE(preview.Frames().empty());
        StopAll();
        m_handles.clear();
    }
}

TEST_F(OnvifPreviewTest, AFailedSetupSkipsItsTrackAndTheOthersPlay)
{
    ScriptedRtspPeer peer;
    peer.SetSetupStatus(0, 500); // the video track
    uint16_t sequence = 1;
    for (int i = 0; i < 4; ++i) {
        peer.AddAfterPlay(ScriptedRtspPeer::Interleaved(
            2, ScriptedRtspPeer::Rtp(8, sequence++, uint32_t(160 * i), false, Bytes(160, 0xd5))));
    }
    ASSERT_TRUE(peer.Start());
    StatusRecorder device;
    void* handle = Online(device, {peer.Url()});
    PreviewRecorder preview;
    const int number = StartInto(handle, preview);
    ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewOpenStreamSuccess));
    ASSERT_TRUE(preview.WaitFor([](const std::vector<PreviewEvent>& events) { return events.size() >= 6; }));
    RORirurUtopPreview(handle, number);
    std::vector<std::string> methods;
    for (const auto& r : peer.Requests()) {
        methods.push_back(r.method);
    }
    EXPECT_EQ(std::vector<std::string>(methods.begin(), methods.begin() + 4),
              (std::vector<std::string>{"DESCRIBE", "SETUP", "SETUP", "PLAY"}));
    const auto audio = preview.Frames('A');
    ASSERT_EQ(audio.size(), 4u);
    EXPECT_EQ(audio[0].head.EncodeType, 1);
    EXPECT_EQ(audio[0].payload, Bytes(160, 0xd5));
}

TEST_F(OnvifPreviewTest, AReservedH265UnitTypeGives203AndTheStreamGoesOn)
{
    vn::testmedia::StreamSpec spec;
    spec.codec = vn::testmedia::Codec::H265;
    spec.frames = 3;
    const auto source = vn::testmedia::VideoFrames(spec);
    ScriptedRtspPeer peer;
    peer.SetSdp(kH265Sdp);
    uint16_t sequence = 1;
    AddAccessUnit(peer, Units(source[0].payload(), source[0].payloadSize()), sequence, 3600);
    AddAccessUnit(peer, {Bytes{uint8_t(24 << 1), 0x01, 0xaa}}, sequence, 7200); // reserved type 24
    AddAccessUnit(peer, Units(source[1].payload(), source[1].payloadSize()), sequence, 10800);
    ASSERT_TRUE(peer.Start());
    StatusRecorder device;
    void* handle = Online(device, {peer.Url()});
    PreviewRecorder preview;
    const int number = StartInto(handle, preview);
    ASSERT_TRUE(preview.WaitVideoFrames(2));
    RORirurUtopPreview(handle, number);
    std::vector<std::string> seen;
    for (const PreviewEvent& e : preview.Events()) {
        seen.push_back(e.frame ? std::string(1, char(e.head.FrameType)) + std::to_string(e.head.FrameNo)
                               : std::to_string(e.status));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"201", "202", "I1", "203", "P2"}));
    const auto frames = preview.Frames();
    EXPECT_EQ(Units(frames[1].payload), Units(source[1].payload(), source[1].payloadSize()));
}

TEST_F(OnvifPreviewTest, EncoderSettingsComeFromTheStreamTypesProfileAndAFailedFirstQueryGives203)
{
    ScriptedRtspPeer peer;
    peer.SetSdp(kH265Sdp);
    ASSERT_TRUE(peer.Start());
    // Three profiles; the mobile stream reads the third by the sub-stream rules and opens.
    StatusRecorder device;
    void* handle = Online(device, {peer.Url("/main"), peer.Url("/sub"), peer.Url("/mobile")});
    PreviewRecorder mobile;
    const int number = StartInto(handle, mobile, 2);
    ASSERT_TRUE(mobile.WaitStatus(VNNetMsgPreviewOpenStreamSuccess));
    RORirurUtopPreview(handle, number);
    std::vector<std::string> urls;
    for (const auto& r : peer.Requests()) {
        urls.push_back(r.url);
    }
    ASSERT_FALSE(urls.empty());
    EXPECT_EQ(urls[0], peer.Url("/mobile"));

    // The camera refuses the settings query: the first start says so with 203.
    m_sim->SetFault("Media.GetVideoEncoderConfigurationOptions", onvifsim::Fault::ReceiverFault);
    PreviewRecorder refused;
    const int second = StartInto(handle, refused);
    ASSERT_GE(second, 1);
    ASSERT_TRUE(refused.WaitStatus(VNNetMsgPreviewOpenStreamFail));
    RORirurUtopPreview(handle, second);
    EXPECT_EQ(refused.Statuses(), std::vector<int>{VNNetMsgPreviewOpenStreamFail});
}
