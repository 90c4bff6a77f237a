// The readers of what an RTSP server sends: response heads, the '$' interleave, RTP
// headers, session descriptions, RTCP, and the URL rules (user-info never reused).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InterleaveDemux.h"
#include "RtcpReport.h"
#include "RtpPacket.h"
#include "RtspResponse.h"
#include "RtspUrl.h"
#include "SdpDescription.h"

using namespace vnonvif;

namespace {

std::vector<uint8_t> BytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

RtspResponse::Parse ReadText(const std::string& text, RtspResponse& out, std::size_t& consumed)
{
    const std::vector<uint8_t> bytes = BytesOf(text);
    return RtspResponse::Read(bytes.data(), bytes.size(), out, consumed);
}

} // namespace

TEST(RtspResponseTest, ReadsStatusHeadersAndBodyAndRefusesBadHeads)
{
    RtspResponse r;
    std::size_t consumed = 0;
    const std::string ok = "RTSP/1.0 200 OK\r\nCSeq: 3\r\ncontent-length: 4\r\nWWW-Authenticate: Basic a\r\n"
                           "WWW-Authenticate: Digest realm=\"x\"\r\n\r\nv=0\nextra";
    ASSERT_EQ(ReadText(ok, r, consumed), RtspResponse::Parse::Done);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.reason, "OK");
    EXPECT_EQ(r.CSeq(), 3);
    EXPECT_EQ(r.body, "v=0\n");
    EXPECT_EQ(consumed, ok.size() - 5);
    EXPECT_EQ(r.Headers("www-authenticate").size(), 2u);

    struct Case {
        const char* name;
        std::string text;
        RtspResponse::Parse expected;
    };
    const Case cases[] = {
        {"head not yet complete", "RTSP/1.0 200 OK\r\nCSeq: 1\r\n", RtspResponse::Parse::NeedMore},
        {"body not yet complete", "RTSP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", RtspResponse::Parse::NeedMore},
        {"negative length", "RTSP/1.0 200 OK\r\nContent-Length: -1\r\n\r\n", RtspResponse::Parse::Bad},
        {"length not a number", "RTSP/1.0 200 OK\r\nContent-Length: 1x\r\n\r\n", RtspResponse::Parse::Bad},
        {"huge length", "RTSP/1.0 200 OK\r\nContent-Length: 99999999999\r\n\r\n", RtspResponse::Parse::Bad},
        {"length over the cap", "RTSP/1.0 200 OK\r\nContent-Length: 1048577\r\n\r\n", RtspResponse::Parse::Bad},
        {"body of 1 MiB", "RTSP/1.0 200 OK\r\nContent-Length: 1048576\r\n\r\n" + std::string(1048576, 'v'),
         RtspResponse::Parse::Done},
        {"body of 1 MiB, cut", "RTSP/1.0 200 OK\r\nContent-Length: 1048576\r\n\r\n" + std::string(70000, 'v'),
         RtspResponse::Parse::NeedMore},
        {"two different lengths", "RTSP/1.0 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
         RtspResponse::Parse::Bad},
        {"not RTSP", "HTTP/1.1 200 OK\r\n\r\n", RtspResponse::Parse::Bad},
        {"status not numeric", "RTSP/1.0 2x0 OK\r\n\r\n", RtspResponse::Parse::Bad},
        {"header without colon", "RTSP/1.0 200 OK\r\nbroken\r\n\r\n", RtspResponse::Parse::Bad},
        {"head beyond 64 KiB", "RTSP/1.0 200 OK\r\nX: " + std::string(70000, 'a'), RtspResponse::Parse::Bad},
    };
    for (const Case& c : cases) {
        RtspResponse out;
        EXPECT_EQ(ReadText(c.text, out, consumed), c.expected) << c.name;
    }
}

TEST(InterleaveDemuxTest, SplitsResponsesAndPacketsFedInAnyPieces)
{
    std::string wire = "RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Length: 2\r\n\r\nab";
    wire += std::string("$\x00\x00\x03", 4) + "xyz";
    wire += "junk";
    wire += std::string("$\x01\x00\x00", 4);
    wire += "RTSP/1.0 404 Not Found\r\nCSeq: 2\r\n\r\n";
    const std::vector<uint8_t> bytes = BytesOf(wire);
    for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(7), bytes.size()}) {
        std::vector<std::string> seen;
        InterleaveDemux demux([&](RtspResponse&& r) { seen.push_back("R" + std::to_string(r.status) + r.body); },
                              [&](uint8_t ch, const uint8_t* d, std::size_t n) {
                                  seen.push_back("$" + std::to_string(ch) + std::string(reinterpret_cast<const char*>(d), n));
                              });
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            ASSERT_TRUE(demux.Feed(bytes.data() + at, std::min(piece, bytes.size() - at)));
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"R200ab", "$0xyz", "$1", "R404"})) << piece;
        EXPECT_EQ(demux.SkippedBytes(), 4u);
    }
    // A malformed head breaks the connection for good.
    InterleaveDemux demux([](RtspResponse&&) {}, [](uint8_t, const uint8_t*, std::size_t) {});
    const std::vector<uint8_t> bad = BytesOf("RTSP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n");
    EXPECT_FALSE(demux.Feed(bad.data(), bad.size()));
    EXPECT_TRUE(demux.Broken());
}

TEST(RtpPacketTest, StepsOverCsrcExtensionAndPaddingAndRefusesWhatRunsPastTheEnd)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> packet;
        bool valid;
        std::size_t payloadOffset;
        std::size_t payloadSize;
    };
    const std::vector<uint8_t> fixed = {0x80, 0xe0, 0x01, 0x02, 0, 0, 0x10, 0, 0xaa, 0xbb, 0xcc, 0xdd};
    auto with = [&](uint8_t first, std::vector<uint8_t> rest) {
        std::vector<uint8_t> p = fixed;
        p[0] = first;
        p.insert(p.end(), rest.begin(), rest.end());
        return p;
    };
    const Case cases[] = {
        {"plain", with(0x80, {1, 2, 3}), true, 12, 3},
        {"two CSRC", with(0x82, {0, 0, 0, 1, 0, 0, 0, 2, 9}), true, 20, 1},
        {"extension of one word", with(0x90, {0xbe, 0xde, 0, 1, 1, 2, 3, 4, 7, 8}), true, 20, 2},
        {"padding of two", with(0xa0, {5, 6, 0, 2}), true, 12, 2},
        {"CSRC beyond the packet", with(0x8f, {1, 2}), false, 0, 0},
        {"extension beyond the packet", with(0x90, {0, 0, 0, 9}), false, 0, 0},
        {"padding beyond the packet", with(0xa0, {1, 40}), false, 0, 0},
        {"padding of zero", with(0xa0, {1, 0}), false, 0, 0},
        {"version 1", with(0x40, {1}), false, 0, 0},
        {"short", std::vector<uint8_t>(fixed.begin(), fixed.begin() + 11), false, 0, 0},
    };
    for (const Case& c : cases) {
        RtpPacket p;
        ASSERT_EQ(RtpPacket::Read(c.packet.data(), c.packet.size(), p), c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(p.payload - c.packet.data(), long(c.payloadOffset)) << c.name;
            EXPECT_EQ(p.payloadSize, c.payloadSize) << c.name;
            EXPECT_TRUE(p.marker);
            EXPECT_EQ(p.payloadType, 96);
            EXPECT_EQ(p.sequence, 0x0102);
            EXPECT_EQ(p.timestamp, 0x1000u);
            EXPECT_EQ(p.ssrc, 0xaabbccddu);
        }
    }
}

TEST(SdpDescriptionTest, ReadsTracksParameterSetsAndCapsTheSections)
{
    const std::string sdp =
        "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=Session\r\na=control:rtsp://127.0.0.1:8554/test/\r\n"
        "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
        "a=fmtp:96 packetization-mode=1;sprop-parameter-sets=Z0LAHtkA,aM4=;profile-level-id=42C01E\r\n"
        "a=framerate:25\r\na=x-dimensions:320,240\r\na=control:stream=0\r\n"
        "m=audio 0 RTP/AVP 8\r\na=control:stream=1\r\n"
        "m=audio 0 RTP/AVP 97\r\na=rtpmap:97 MPEG4-GENERIC/8000/1\r\n"
        "a=fmtp:97 streamtype=5;sizeLength=13;indexLength=3;indexDeltaLength=3\r\n";
    SdpDescription d;
    ASSERT_TRUE(d.Parse(sdp));
    EXPECT_EQ(d.control, "rtsp://127.0.0.1:8554/test/");
    ASSERT_EQ(d.media.size(), 3u);
    EXPECT_EQ(d.media[0].medium, "video");
    EXPECT_EQ(d.media[0].codec, "H264");
    EXPECT_EQ(d.media[0].clockRate, 90000);
    EXPECT_EQ(d.media[0].frameRate, 25);
    EXPECT_EQ(d.media[0].width, 320);
    EXPECT_EQ(d.media[0].height, 240);
    EXPECT_EQ(d.media[0].control, "stream=0");
    const auto sets = SdpDescription::ParameterSets(d.media[0]);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0], (std::vector<uint8_t>{0x67, 0x42, 0xc0, 0x1e, 0xd9, 0x00}));
    EXPECT_EQ(sets[1], (std::vector<uint8_t>{0x68, 0xce}));
    EXPECT_EQ(d.media[1].codec, "PCMA"); // static payload type 8
    EXPECT_EQ(d.media[1].clockRate, 8000);
    EXPECT_EQ(d.media[2].codec, "MPEG4-GENERIC");
    EXPECT_EQ(d.media[2].fmtp.at("sizelength"), "13");
    EXPECT_EQ(RtspUrl::Resolve(d.control, d.media[0].control), "rtsp://127.0.0.1:8554/test/stream=0");

    SdpDescription none;
    EXPECT_FALSE(none.Parse("v=0\r\ns=x\r\na=control:*\r\n"));

    std::string many = "v=0\r\n";
    for (int i = 0; i < 5000; ++i) {
        many += "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n";
    }
    SdpDescription capped;
    ASSERT_TRUE(capped.Parse(many));
    EXPECT_EQ(capped.media.size(), SdpDescription::kMaxMedia);
    EXPECT_EQ(capped.ignoredMedia, 5000 - SdpDescription::kMaxMedia);

    SdpMedia bad;
    bad.fmtp["sprop-parameter-sets"] = "Z0L@HtkA,aM4=,=abc,a,aM4,aM==x";
    const auto valid = SdpDescription::ParameterSets(bad);
    ASSERT_EQ(valid.size(), 2u); // "aM4=" and the same set without its padding
    EXPECT_EQ(valid[0], (std::vector<uint8_t>{0x68, 0xce}));
    EXPECT_EQ(valid[1], (std::vector<uint8_t>{0x68, 0xce}));
}

TEST(SdpDescriptionTest, Base64WithOrWithoutPadding)
{
    struct Case {
        const char* text;
        bool valid;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"Z0LAHtkA", true, {0x67, 0x42, 0xc0, 0x1e, 0xd9, 0x00}},
        {"Z0LAHtk=", true, {0x67, 0x42, 0xc0, 0x1e, 0xd9}},
        {"Z0LAHtk", true, {0x67, 0x42, 0xc0, 0x1e, 0xd9}},
        {"Z0LAHg==", true, {0x67, 0x42, 0xc0, 0x1e}},
        {"Z0LAHg", true, {0x67, 0x42, 0xc0, 0x1e}},
        {"Z0LAH", false, {}},       // one character over a whole group
        {"Z0LAHg=", false, {}},     // padding cut short
        {"Z0LA=Hg=", false, {}},    // padding inside
        {"", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        EXPECT_EQ(SdpDescription::DecodeBase64(c.text, out), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(out, c.bytes) << c.text;
        }
    }
}

TEST(RtspUrlTest, TakesUserInfoOutOfRequestsAndResolvesControls)
{
    RtspUrl u;
    ASSERT_TRUE(u.Parse("rtsp://admin:se%cret@cam.local:8554/Streaming/Channels/101?x=1"));
    EXPECT_EQ(u.host, "cam.local");
    EXPECT_EQ(u.port, 8554u);
    EXPECT_EQ(u.user, "admin");
    EXPECT_EQ(u.password, "se%cret");
    EXPECT_EQ(u.url, "rtsp://cam.local:8554/Streaming/Channels/101?x=1");
    ASSERT_TRUE(u.Parse("rtsp://[::1]/live"));
    EXPECT_EQ(u.host, "::1");
    EXPECT_EQ(u.port, 554u);
    for (const char* bad : {"http://x/", "rtsp://", "rtsp://host:0/", "rtsp://host:70000/", "rtsp://host:8a/",
                            "rtsp://[::1/"}) {
        EXPECT_FALSE(u.Parse(bad)) << bad;
    }
    // What the log may show.
    EXPECT_EQ(RtspUrl::WithoutUserInfo("rtsp://admin:pw@10.0.0.5:554/live?a=b@c"), "rtsp://10.0.0.5:554/live?a=b@c");
    EXPECT_EQ(RtspUrl::WithoutUserInfo("http://u@host/snap.jpg"), "http://host/snap.jpg");
    EXPECT_EQ(RtspUrl::WithoutUserInfo("rtsp://host/p@th"), "rtsp://host/p@th");
    EXPECT_EQ(RtspUrl::Resolve("rtsp://h/a", "*"), "rtsp://h/a");
    EXPECT_EQ(RtspUrl::Resolve("rtsp://h/a", "track1"), "rtsp://h/a/track1");
    EXPECT_EQ(RtspUrl::Resolve("rtsp://h/a/", "track1"), "rtsp://h/a/track1");
    EXPECT_EQ(RtspUrl::Resolve("rtsp://h/a", "rtsp://other/t"), "rtsp://other/t");
}

TEST(RtcpReportTest, ReadsSenderReportAndByeAndWritesAReceiverReport)
{
    // SR (sender 0x11223344, NTP 0x00010002.00030004) followed by a BYE.
    const std::vector<uint8_t> compound = {0x80, 200, 0, 6,    0x11, 0x22, 0x33, 0x44, 0, 1, 0, 2, 0, 3, 0, 4,
                                           0,    0,   0, 0,    0,    0,    0,    0,    0, 0, 0, 0,
                                           0x81, 203, 0, 1,    0x11, 0x22, 0x33, 0x44};
    RtcpReport::Received got;
    ASSERT_TRUE(RtcpReport::Read(compound.data(), compound.size(), got));
    EXPECT_TRUE(got.senderReport);
    EXPECT_TRUE(got.bye);
    EXPECT_EQ(got.senderSsrc, 0x11223344u);
    EXPECT_EQ(got.ntpMiddle, 0x00020003u);

    RtcpReport::Received cut;
    EXPECT_FALSE(RtcpReport::Read(compound.data(), 20, cut)); // first packet runs past the end

    RtcpReport::Reception r;
    r.ourSsrc = 1;
    r.sourceSsrc = 0x11223344;
    r.extendedHighestSequence = 0x00010005;
    r.lastSr = 0x00020003;
    const std::vector<uint8_t> rr = RtcpReport::ReceiverReport(r);
    ASSERT_EQ(rr.size(), 32u);
    EXPECT_EQ(rr[0], 0x81);
    EXPECT_EQ(rr[1], 201);
    EXPECT_EQ(rr[3], 7);
    EXPECT_EQ(std::vector<uint8_t>(rr.begin() + 8, rr.begin() + 12), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(std::vector<uint8_t>(rr.begin() + 24, rr.begin() + 28), (std::vector<uint8_t>{0, 2, 0, 3}));
}
