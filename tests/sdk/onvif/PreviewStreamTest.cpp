// An ONVIF camera's preview end to end: the camera simulator hands out stream URIs of
// GStreamer's RTSP server (Digest, interleaved TCP only), and the SDK delivers its access
// units and audio frames with the frame head on the I/O thread.

#include <algorithm>
#include <set>

#include "AnnexBUnits.h"
#include "PreviewTestSupport.h"

using namespace onviftest;
using vn::rtspsim::AudioCodec;
using vn::testmedia::Codec;

namespace {

// The access units the server was given, as the SDK must deliver them.
std::vector<std::vector<uint8_t>> ServedUnits(Codec codec, int seconds, bool slices)
{
    vn::testmedia::StreamSpec spec;
    spec.codec = codec;
    spec.frames = seconds * int(vn::testmedia::kFrameRate);
    spec.multiSlice = slices;
    std::vector<std::vector<uint8_t>> units;
    for (const auto& f : vn::testmedia::VideoFrames(spec)) {
        units.emplace_back(f.payload(), f.payload() + f.payloadSize());
    }
    return units;
}

} // namespace

TEST_F(OnvifPreviewTest, DeliversTheServedAccessUnitsAndAudioWithTheirHeads)
{
    struct Case {
        const char* name;
        Codec codec;
        AudioCodec audio;
        bool setsOnlyInSdp;
        bool slices;
    };
    const Case cases[] = {
        {"H.264 in-band with A-law", Codec::H264, AudioCodec::Alaw, false, false},
        {"H.264 parameter sets only in the SDP", Codec::H264, AudioCodec::None, true, false},
        {"H.264 multi-slice with AAC", Codec::H264, AudioCodec::Aac, false, true},
        {"H.265", Codec::H265, AudioCodec::None, false, false},
    };
    constexpr int kSeconds = 6;
    m_rtsp.SetDigestUser(kUser, kPassword);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        m_rtsp.AddMount(Mount("/m" + std::to_string(i), c.codec, kSeconds, c.audio, c.setsOnlyInSdp, c.slices));
    }
    ASSERT_TRUE(m_rtsp.Start()) << m_rtsp.Error();
    std::vector<std::string> uris;
    for (std::size_t i = 0; i < 3; ++i) {
        uris.push_back(m_rtsp.Url("/m" + std::to_string(i)));
    }
    StatusRecorder device;
    StatusRecorder other; // the second camera's, kept until its session is stopped
    void* handle = Online(device, uris);
    const std::thread::id io = IoThreadId();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        if (i == 3) {
            // The fourth mount through a second camera whose main stream it is.
            StopAll();
            m_handles.clear();
            m_sim.reset();
            handle = Online(other, {m_rtsp.Url("/m3")});
        }
        PreviewRecorder preview;
        VNNetPreviewParam param = preview.Param(uint8_t(i < 3 ? i : 0));
        const int number = RORirurUtartPreview(handle, &param);
        ASSERT_GE(number, 1);
        const std::size_t wanted = 50;
        ASSERT_TRUE(preview.WaitVideoFrames(wanted));
        RORirurUtopPreview(handle, number);

        const std::vector<int> statuses = preview.Statuses();
        ASSERT_GE(statuses.size(), 2u);
        EXPECT_EQ(statuses[0], VNNetMsgPreviewOpenStream);
        // On a loaded machine the first setup may time out: the session reports the stream
        // closed and opens it again. Before the success only those two may come, never a failure.
        const auto success = std::find(statuses.begin(), statuses.end(), int(VNNetMsgPreviewOpenStreamSuccess));
        ASSERT_NE(success, statuses.end());
        for (auto it = statuses.begin(); it != success; ++it) {
            EXPECT_TRUE(*it == VNNetMsgPreviewOpenStream || *it == VNNetMsgPreviewStreamClosed) << *it;
        }
        for (const PreviewEvent& e : preview.Events()) {
            EXPECT_EQ(e.thread, io);
        }

        const auto video = [&] {
            std::vector<PreviewEvent> v;
            for (const PreviewEvent& e : preview.Frames()) {
                if (e.head.FrameType != 'A') {
                    v.push_back(e);
                }
            }
            return v;
        }();
        const auto served = ServedUnits(c.codec, kSeconds, c.slices);
        ASSERT_EQ(video[0].head.FrameType, 'I');
        for (std::size_t n = 0; n < wanted; ++n) {
            const __VN_FRAME_S__& h = video[n].head;
            EXPECT_EQ(std::memcmp(h.Magic, "VNFm", 4), 0);
            EXPECT_EQ(h.EncodeType, c.codec == Codec::H264 ? 1 : 7);
            EXPECT_EQ(h.FrameNo, n + 1);
            EXPECT_EQ(h.VideoHead.Width, 320);
            EXPECT_EQ(h.VideoHead.Height, 240);
            EXPECT_EQ(h.VideoHead.FrameRate, 25);
            EXPECT_EQ(h.FrameSize, video[n].payload.size());
            EXPECT_EQ(h.FrameType, n % 25 == 0 ? 'I' : 'P') << n;
            EXPECT_TRUE(Units(video[n].payload) == Units(served[n])) << "frame " << n;
        }
        const auto audio = preview.Frames('A');
        if (c.audio == AudioCodec::None) {
            EXPECT_TRUE(audio.empty());
        } else {
            ASSERT_FALSE(audio.empty());
            for (const PreviewEvent& a : audio) {
                EXPECT_EQ(a.head.EncodeType, c.audio == AudioCodec::Alaw ? 1 : 10);
                EXPECT_EQ(a.head.AudioHead.SampleRate, 8000u);
                EXPECT_EQ(a.head.AudioHead.Channels, 1);
                EXPECT_EQ(a.head.AudioHead.BitsPerSample, 16);
                EXPECT_EQ(a.head.AudioHead.PackLen, a.payload.size());
                EXPECT_EQ(a.head.FrameSize, a.payload.size());
            }
            if (c.audio == AudioCodec::Alaw) {
                EXPECT_EQ(audio[0].payload.size() % 160, 0u);
            } else {
                // Raw AAC frames: no AU header section (16-bit length 16) in front.
                EXPECT_FALSE(audio[0].payload.size() > 2 && audio[0].payload[0] == 0 && audio[0].payload[1] == 16);
            }
        }
    }

    for (const std::string& transport : m_rtsp.SetupTransports()) {
        EXPECT_NE(transport.find("RTP/AVP/TCP"), std::string::npos) << transport;
        EXPECT_NE(transport.find("interleaved="), std::string::npos) << transport;
    }
    EXPECT_FALSE(m_rtsp.AcceptedAuthorizations().empty());
    for (const std::string& auth : m_rtsp.AcceptedAuthorizations()) {
        EXPECT_EQ(auth.rfind("Digest ", 0), 0u) << auth;
    }
}

TEST_F(OnvifPreviewTest, KeepsTheSessionAliveAfterTwentyProductiveTicks)
{
    m_rtsp.AddMount(Mount("/live", Codec::H264, 10));
    ASSERT_TRUE(m_rtsp.Start()) << m_rtsp.Error();
    StatusRecorder device;
    void* handle = Online(device, {m_rtsp.Url("/live")});
    PreviewRecorder preview;
    VNNetPreviewParam param = preview.Param();
    const int number = RORirurUtartPreview(handle, &param);
    ASSERT_GE(number, 1);
    // 20 ticks of 100 ms with frames: a keep-alive goes out after about 2 s of playing.
    ASSERT_TRUE(preview.WaitVideoFrames(50));
    ASSERT_TRUE(WaitUntil([&] { return m_rtsp.CountAnswered("SET_PARAMETER") >= 1; }));
    RORirurUtopPreview(handle, number);
}

TEST_F(OnvifPreviewTest, StartNumbersRiseByOneAcrossDevicesAndRefusedStartsGiveMinusOne)
{
    m_rtsp.AddMount(Mount("/live", Codec::H264, 10));
    ASSERT_TRUE(m_rtsp.Start()) << m_rtsp.Error();
    ASSERT_TRUE(StartSim(CameraWithStreams({m_rtsp.Url("/live"), m_rtsp.Url("/live")})));
    StatusRecorder first;
    StatusRecorder second;
    PreviewRecorder preview;
    VNNetPreviewParam param = preview.Param();
    void* a = Connect(first);
    // Before the device is logged in.
    EXPECT_EQ(RORirurUtartPreview(a, &param), -1);
    void* b = Connect(second);
    ASSERT_TRUE(first.WaitCode(VNNetMsgLoginSuccess));
    ASSERT_TRUE(second.WaitCode(VNNetMsgLoginSuccess));

    int bogus = 0;
    EXPECT_EQ(RORirurUtartPreview(nullptr, &param), -1);
    EXPECT_EQ(RORirurUtartPreview(&bogus, &param), -1);
    EXPECT_EQ(RORirurUtartPreview(a, nullptr), -1);
    VNNetPreviewParam beyond = preview.Param(2); // two profiles, two URIs
    EXPECT_EQ(RORirurUtartPreview(a, &beyond), -1);
    RORirurUtopPreview(&bogus, 1);
    RORirurUtopPreview(a, 999999);

    PreviewRecorder pa;
    PreviewRecorder pb;
    VNNetPreviewParam paramA = pa.Param();
    VNNetPreviewParam paramB = pb.Param(1);
    const int n1 = RORirurUtartPreview(a, &paramA);
    const int n2 = RORirurUtartPreview(b, &paramB);
    const int n3 = RORirurUtartPreview(a, &paramB);
    ASSERT_GE(n1, 1);
    EXPECT_EQ(n2, n1 + 1);
    EXPECT_EQ(n3, n2 + 1);
    ASSERT_TRUE(pa.WaitVideoFrames(5));
    ASSERT_TRUE(pb.WaitVideoFrames(5));
    RORirurUtopPreview(a, n1);
    RORirurUtopPreview(b, n2);
    // The device stops with the third preview still running.
    StopAll();
    EXPECT_EQ(static_cast<ClVNDevice*>(a), a); // the handle value is only compared
    EXPECT_TRUE(preview.Events().empty());
}
