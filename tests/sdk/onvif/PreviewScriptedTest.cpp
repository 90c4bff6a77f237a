// Preview against a scripted RTSP camera, for what a real server does not send: refused,
// unanswered, cut, oversize or malformed answers, 401 storms, SDP without media or with
// unpadded parameter sets, a failing SETUP, a reserved H.265 unit type, an RTCP BYE while
// media still flows; and the encoder settings query that decides the stream's first steps.

#include <atomic>
#include <functional>

#include "AnnexBUnits.h"
#include "PreviewTestSupport.h"
#include "ScriptedRtspPeer.h"
#include "VNBase64.h"

using namespace onviftest;
using vn::rtspsim::ScriptedRtspPeer;

namespace {

// Drives the preview client with hand-written RTSP answers and packets, and checks the statuses,
// frames and requests that follow. A test scripts a ScriptedRtspPeer, starts it, logs a device in
// with the peer's URL as stream address and starts a preview; the peer then logs the client's
// requests while PreviewRecorder collects statuses and frames. Media travels inside the RTSP
// connection, either queued to follow PLAY or sent live from a pump thread.
const std::string kH265Sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=Scripted\r\nt=0 0\r\n"
                             "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H265/90000\r\na=control:trackID=0\r\n";

// RTP packets on channel 0, one NAL unit each, the last of each access unit marked.
void AddAccessUnit(ScriptedRtspPeer& peer, const std::vector<Bytes>& units, uint16_t& sequence, uint32_t timestamp)
{
    // The marker bit on the last unit ends the picture. The sequence number is taken by reference
    // so that it runs on without a gap from one access unit to the next.
    for (std::size_t i = 0; i < units.size(); ++i) {
        peer.AddAfterPlay(ScriptedRtspPeer::Interleaved(
            0, ScriptedRtspPeer::Rtp(96, sequence++, timestamp, i + 1 == units.size(), units[i])));
    }
}

} // namespace

TEST_F(OnvifPreviewTest, RefusedUnansweredOrMalformedAnswersCloseTheStreamAndItOpensAgain)
{
    // Each DESCRIBE gets this same challenge, also the one that carries credentials. The client
    // may answer it once and must then give up, hence two requests in the table below.
    const std::string challenge = "RTSP/1.0 401 Unauthorized\r\nCSeq: $CSEQ\r\n"
                                  "WWW-Authenticate: Digest realm=\"cam\", nonce=\"n1\"\r\n\r\n";
    struct Case {
        const char* name;
        std::function<void(ScriptedRtspPeer&)> script;
        int describesAtClose; // DESCRIBE requests the first client sent
    };
    // An empty raw answer stands for a camera that stays silent. The lambda of the 401 case holds
    // challenge by reference, which works because the scripts run inside this function.
    const Case cases[] = {
        {"DESCRIBE refused", [](ScriptedRtspPeer& p) { p.SetStatus("DESCRIBE", 404); }, 1},
        {"SDP without m=", [](ScriptedRtspPeer& p) { p.SetSdp("v=0\r\ns=none\r\nt=0 0\r\n"); }, 1},
        {"PLAY refused", [](ScriptedRtspPeer& p) { p.SetStatus("PLAY", 454); }, 1},
        {"DESCRIBE never answered", [](ScriptedRtspPeer& p) { p.SetRawAnswer("DESCRIBE", ""); }, 1},
        {"PLAY never answered", [](ScriptedRtspPeer& p) { p.SetRawAnswer("PLAY", ""); }, 1},
        {"401 to every DESCRIBE", [&](ScriptedRtspPeer& p) { p.SetRawAnswer("DESCRIBE", challenge); }, 2},
        {"SDP cut short",
         [](ScriptedRtspPeer& p) {
             // Promises 5000 body bytes and delivers the 5 of "v=0" and its line end.
             p.SetRawAnswer("DESCRIBE", "RTSP/1.0 200 OK\r\nCSeq: $CSEQ\r\nContent-Length: 5000\r\n\r\nv=0\r\n");
         },
         1},
        {"SDP over 1 MiB",
         [](ScriptedRtspPeer& p) { p.SetSdp(ScriptedRtspPeer::DefaultSdp() + std::string(1048577, 'x')); }, 1},
        {"status line not RTSP", [](ScriptedRtspPeer& p) { p.SetRawAnswer("DESCRIBE", "RTSP/1.0 2x0 OK\r\n\r\n"); },
         1},
        {"head without end",
         [](ScriptedRtspPeer& p) { p.SetRawAnswer("DESCRIBE", "RTSP/1.0 200 OK\r\nX: " + std::string(70000, 'a')); },
         1},
        {"SETUP answer without a colon",
         [](ScriptedRtspPeer& p) { p.SetRawAnswer("SETUP", "RTSP/1.0 200 OK\r\nCSeq $CSEQ\r\n\r\n"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer for each case keeps its request log, and so the DESCRIBE count, free of
        // earlier cases.
        ScriptedRtspPeer peer;
        c.script(peer);
        ASSERT_TRUE(peer.Start());
        StatusRecorder device;
        void* handle = Online(device, {peer.Url()});
        PreviewRecorder preview;
        const int number = StartInto(handle, preview);
        ASSERT_GE(number, 1);
        ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewStreamClosed));
        // Counted right after the close and before waiting for the second open, because the new
        // attempt sends a DESCRIBE of its own.
        int describes = 0;
        for (const auto& r : peer.Requests()) {
            describes += r.method == "DESCRIBE" ? 1 : 0;
        }
        EXPECT_EQ(describes, c.describesAtClose);
        // The camera's SOAP service answers: the stream alone opens again.
        ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewOpenStream, 2));
        RORirurUtopPreview(handle, number);
        const std::vector<int> statuses = preview.Statuses();
        // Two opens and a close have been waited for, so three entries exist. No 202 may stand
        // between them, not even where only PLAY failed.
        EXPECT_EQ(std::vector<int>(statuses.begin(), statuses.begin() + 3),
                  (std::vector<int>{VNNetMsgPreviewOpenStream, VNNetMsgPreviewStreamClosed, VNNetMsgPreviewOpenStream}));
        EXPECT_TRUE(preview.Frames().empty());
        EXPECT_EQ(device.Codes(), (std::vector<int>{VNNetMsgConnectStart, VNNetMsgLoginSuccess}));
        // The device has to stop and its handle be dropped before the next case logs in anew.
        StopAll();
        m_handles.clear();
    }
}

TEST_F(OnvifPreviewTest, ALargeSdpWithUnpaddedParameterSetsPlays)
{
    vn::testmedia::StreamSpec spec;
    spec.frames = 1;
    const auto source = vn::testmedia::VideoFrames(spec);
    const std::vector<Bytes> units = Units(source[0].payload(), source[0].payloadSize());
    std::string sets;
    std::vector<Bytes> slices;
    for (const Bytes& u : units) {
        // The low five bits of an H.264 unit's first byte are its type: 7 is the SPS, 8 the PPS, 5
        // a slice of an IDR picture.
        const int type = u[0] & 0x1f;
        if (type == 7 || type == 8) {
            // Four characters for every started group of three bytes, plus the terminating zero:
            // 10 bytes need 12 / 3 * 4 + 1 = 17.
            std::vector<char> text((u.size() + 2) / 3 * 4 + 1);
            CVNBase64::base64_bits_to_64(text.data(), u.data(), u.size());
            std::string unpadded(text.data());
            // Strips the '=' padding: 10 bytes encode to 16 characters ending in "==", of which 14
            // stay.
            unpadded.erase(unpadded.find_last_not_of('=') + 1);
            sets += (sets.empty() ? "" : ",") + unpadded;
        } else if (type == 5) {
            slices.push_back(u);
        }
    }
    ASSERT_FALSE(slices.empty());
    std::string sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=Large\r\nt=0 0\r\n";
    // Each note adds 218 bytes, so the loop ends below 900218, under the 1 MiB at which the cases
    // above expect a refusal. The m= line comes last, so the whole text must be read to find the
    // media.
    while (sdp.size() < 900000) {
        sdp += "a=x-vendor-note:" + std::string(200, 'n') + "\r\n";
    }
    sdp += "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 packetization-mode=1;sprop-parameter-sets=" +
           sets + "\r\na=control:trackID=0\r\n";
    ScriptedRtspPeer peer;
    peer.SetSdp(sdp);
    uint16_t sequence = 1;
    // Only the slices go out as RTP. The parameter sets are in the SDP alone, so the picture
    // decodes only if the client takes them from there.
    AddAccessUnit(peer, slices, sequence, 3600);
    AddAccessUnit(peer, slices, sequence, 7200);
    ASSERT_TRUE(peer.Start());
    StatusRecorder device;
    void* handle = Online(device, {peer.Url()});
    PreviewRecorder preview;
    const int number = StartInto(handle, preview);
    ASSERT_TRUE(preview.WaitVideoFrames(1));
    RORirurUtopPreview(handle, number);
    const PreviewEvent first = preview.Frames().front();
    EXPECT_EQ(first.head.FrameType, 'I');
    EXPECT_EQ(first.head.VideoHead.Width, 320);
    EXPECT_EQ(first.head.VideoHead.Height, 240);
    // Low five bits again: the first unit of the delivered frame has to be an SPS that was never
    // sent as a packet.
    EXPECT_EQ(Units(first.payload).front()[0] & 0x1f, 7); // the SDP's SPS leads the picture
}

TEST_F(OnvifPreviewTest, AByeClosesWhileMediaFlowsAStallOnlyWhenItStopsAndAStopTearsDown)
{
    vn::testmedia::StreamSpec spec;
    spec.frames = 500;
    const auto source = vn::testmedia::VideoFrames(spec);
    ScriptedRtspPeer peer;
    peer.SetSdp("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=Pumped\r\nt=0 0\r\n"
                "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:trackID=0\r\n");
    ASSERT_TRUE(peer.Start());
    StatusRecorder device;
    void* handle = Online(device, {peer.Url()});
    PreviewRecorder preview;

    // Pictures go out as RTP every 20 ms while `flowing` holds; the liveness tick is 100 ms.
    std::atomic<bool> flowing{true};
    std::atomic<bool> done{false};
    // Written by the pump thread and read by the test thread to measure how long the stream had
    // been silent when it closed.
    std::atomic<int64_t> lastSentMs{0};
    const auto nowMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    std::thread pump([&] {
        uint16_t sequence = 1;
        // The index wraps round, so the pictures never run out however long the test takes;
        // sequence is not reset and overflows from 65535 to 0, as RTP expects.
        for (std::size_t i = 0; !done.load(); i = (i + 1) % source.size()) {
            if (flowing.load()) {
                const auto units = Units(source[i].payload(), source[i].payloadSize());
                for (std::size_t u = 0; u < units.size(); ++u) {
                    // The result is ignored here: between two sessions there may be no client to
                    // send to.
                    peer.Send(ScriptedRtspPeer::Interleaved(
                        0, ScriptedRtspPeer::Rtp(96, sequence++, uint32_t(3600 * (i + 1)), u + 1 == units.size(), units[u])));
                }
                lastSentMs = nowMs();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // A failed ASSERT returns from the test early, and destroying a thread that is still joinable
    // ends the process. Declared after the pump and its flags, this object is destroyed before
    // them; it sets done first, or join would wait forever.
    struct Joined {
        std::atomic<bool>& done;
        std::thread& pump;
        ~Joined()
        {
            done = true;
            pump.join();
        }
    } joined{done, pump};

    // Counts over the peer's whole life, so the three sessions of this test bring it to 1, 2 and
    // 3.
    const auto teardowns = [&] {
        int n = 0;
        for (const auto& r : peer.Requests()) {
            n += r.method == "TEARDOWN" ? 1 : 0;
        }
        return n;
    };
    const int number = StartInto(handle, preview);
    ASSERT_TRUE(preview.WaitVideoFrames(30));
    // Media flows, so only the BYE can close the stream.
    EXPECT_EQ(preview.Statuses(), (std::vector<int>{VNNetMsgPreviewOpenStream, VNNetMsgPreviewOpenStreamSuccess}));
    // An RTCP BYE on channel 1, beside the media on channel 0: 0x81 is version 2 with one source,
    // 203 the packet type, length 1 means one more 32-bit word, and the last four bytes are the
    // source's identifier.
    ASSERT_TRUE(peer.Send(ScriptedRtspPeer::Interleaved(1, {0x81, 203, 0x00, 0x01, 0x12, 0x34, 0xab, 0xcd})));
    ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewStreamClosed));
    // Polled, since the status can be reported before the peer has logged the request.
    ASSERT_TRUE(WaitUntil([&] { return teardowns() == 1; }));

    // The stream opens again at once (it played); then the pictures stop without a BYE.
    ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewOpenStreamSuccess, 2));
    // Only frames after the second 202 count. Ten of them show that the new session really plays
    // before its pictures are cut off.
    ASSERT_TRUE(preview.WaitFor([](const std::vector<PreviewEvent>& events) {
        int opened = 0;
        int frames = 0;
        for (const PreviewEvent& e : events) {
            opened += !e.frame && e.status == VNNetMsgPreviewOpenStreamSuccess ? 1 : 0;
            frames += e.frame && opened == 2 ? 1 : 0;
        }
        return frames >= 10;
    }));
    flowing = false;
    ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewStreamClosed, 2));
    const int64_t silentMs = nowMs() - lastSentMs.load();
    // The last picture may fall just before a tick, so four silent ticks span little more than
    // three periods: at 100 ms a tick, at least 300 ms.
    EXPECT_GE(silentMs, 3 * 1000 / int64_t(kStreamTimeScale)) << "closed before the fourth silent tick";
    ASSERT_TRUE(WaitUntil([&] { return teardowns() == 2; }));

    // A stop tears the playing session down.
    flowing = true;
    ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewOpenStreamSuccess, 3));
    RORirurUtopPreview(handle, number);
    EXPECT_TRUE(WaitUntil([&] { return teardowns() == 3; }));
    EXPECT_EQ(device.Codes(), (std::vector<int>{VNNetMsgConnectStart, VNNetMsgLoginSuccess}));
}

TEST_F(OnvifPreviewTest, AFailedSetupSkipsItsTrackAndTheOthersPlay)
{
    ScriptedRtspPeer peer;
    peer.SetSetupStatus(0, 500); // the video track
    uint16_t sequence = 1;
    for (int i = 0; i < 4; ++i) {
        // The audio track uses channel 2 although the video's SETUP failed. Payload type 8 is
        // A-law, and 160 bytes are 20 ms at 8 kHz, so the timestamp advances by 160.
        peer.AddAfterPlay(ScriptedRtspPeer::Interleaved(
            2, ScriptedRtspPeer::Rtp(8, sequence++, uint32_t(160 * i), false, Bytes(160, 0xd5))));
    }
    ASSERT_TRUE(peer.Start());
    StatusRecorder device;
    void* handle = Online(device, {peer.Url()});
    PreviewRecorder preview;
    const int number = StartInto(handle, preview);
    ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewOpenStreamSuccess));
    // Six events are the statuses 201 and 202 and the four audio packets, one frame each.
    ASSERT_TRUE(preview.WaitFor([](const std::vector<PreviewEvent>& events) { return events.size() >= 6; }));
    RORirurUtopPreview(handle, number);
    std::vector<std::string> methods;
    for (const auto& r : peer.Requests()) {
        methods.push_back(r.method);
    }
    // The second SETUP and the PLAY show that the 500 for the first track did not end the session.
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
    // An H.265 unit holds its type in bits 1 to 6 of the first byte, so 24 << 1 = 48; the second
    // byte, 1, means layer 0 and the lowest temporal level.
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
        // Writes a frame as its type letter and number and a status as its code, so a single
        // comparison covers the order of both.
        seen.push_back(e.frame ? std::string(1, char(e.head.FrameType)) + std::to_string(e.head.FrameNo)
                               : std::to_string(e.status));
    }
    // The picture after the 203 is number 2: the reserved unit used up no frame number.
    EXPECT_EQ(seen, (std::vector<std::string>{"201", "202", "I1", "203", "P2"}));
    const auto frames = preview.Frames();
    // The second frame has to hold exactly its own units, with nothing of the reserved one mixed
    // in.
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
    // Stream type 2 selects the third profile, whose address ends in /mobile.
    const int number = StartInto(handle, mobile, 2);
    ASSERT_TRUE(mobile.WaitStatus(VNNetMsgPreviewOpenStreamSuccess));
    RORirurUtopPreview(handle, number);
    std::vector<std::string> urls;
    for (const auto& r : peer.Requests()) {
        urls.push_back(r.url);
    }
    ASSERT_FALSE(urls.empty());
    // The first request already has to name the mobile stream; a later one could hide a wrong
    // first choice.
    EXPECT_EQ(urls[0], peer.Url("/mobile"));

    // The camera refuses the settings query: the first start says so with 203.
    m_sim->SetFault("Media.GetVideoEncoderConfigurationOptions", onvifsim::Fault::ReceiverFault);
    PreviewRecorder refused;
    const int second = StartInto(handle, refused);
    ASSERT_GE(second, 1);
    ASSERT_TRUE(refused.WaitStatus(VNNetMsgPreviewOpenStreamFail));
    RORirurUtopPreview(handle, second);
    // 203 stands alone, without a 201: the start failed at the query, before any stream was
    // opened.
    EXPECT_EQ(refused.Statuses(), std::vector<int>{VNNetMsgPreviewOpenStreamFail});
}
