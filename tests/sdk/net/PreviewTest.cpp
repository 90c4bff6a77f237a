// Live preview through the exported entry points against the simulated device: shared
// sessions, TCP and UDP openings (plain and SRP devices), silence and reconnection,
// refusals, bad packets, bit rate, and stops while frames flow.

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>
#include <thread>

#include "DevSim.h"
#include "PreviewTestSupport.h"
#include "VNNet.h"

using namespace nettest;

namespace {

class PreviewTest : public PreviewFixture {};

TEST_F(PreviewTest, NullArgumentsAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber s;
    VNNetPreviewParam p = s.Request();
    EXPECT_EQ(VNNetStartPreview(nullptr, &p), nullptr);
    EXPECT_EQ(VNNetStartPreview(m_connection, nullptr), nullptr);
    void* none = nullptr;
    VNNetStopPreview(m_connection, &none);
    VNNetStopPreview(m_connection, nullptr);
    VNNetStopPreview(nullptr, &none);
    EXPECT_EQ(VNNetGetPreviewBitRate(nullptr, &p), 0u);
    EXPECT_EQ(VNNetGetPreviewBitRate(m_connection, nullptr), 0u);
    // A handle that is no subscription of this connection is ignored, and cleared.
    void* bogus = &p;
    VNNetStopPreview(m_connection, &bogus);
    EXPECT_EQ(bogus, nullptr);
}

TEST_F(PreviewTest, TwoCallersShareOneStreamAndTheLateOneStartsAtAKeyFrame)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber first, second;
    void* h1 = StartPreview(first, 1);
    ASSERT_NE(h1, nullptr);
    ASSERT_TRUE(first.WaitFrames(6));
    void* h2 = StartPreview(second, 1);
    ASSERT_NE(h2, nullptr);
    EXPECT_NE(h1, h2);
    ASSERT_TRUE(second.WaitFrames(20));

    EXPECT_EQ(m_sim->PreviewOpenCount(), 1);
    EXPECT_EQ(m_sim->StreamCount(), 1u);
    const auto keyRequests = m_sim->Requests(87);
    ASSERT_EQ(keyRequests.size(), 1u);
    ASSERT_EQ(keyRequests[0].body.size(), 8u);
    EXPECT_EQ(keyRequests[0].body[0], 1);  // channel 1

    // The opening named the channel and the login id.
    const auto openings = m_sim->Requests(71);
    ASSERT_EQ(openings.size(), 1u);
    ASSERT_EQ(openings[0].body.size(), 12u);
    uint32_t channel, loginId;
    std::memcpy(&channel, openings[0].body.data(), 4);
    std::memcpy(&loginId, openings[0].body.data() + 8, 4);
    EXPECT_EQ(channel, 1u);
    EXPECT_EQ(loginId, devsim::DevSimConfig().loginId);

    // The first caller saw the opening; the second got 202 and 209 before its first frame,
    // and that frame is a key frame.
    const auto s1 = first.Statuses();
    ASSERT_GE(s1.size(), 3u);
    EXPECT_EQ(std::vector<uint32_t>(s1.begin(), s1.begin() + 3),
              (std::vector<uint32_t>{VNNetMsgPreviewOpenStream, VNNetMsgPreviewOpenStreamSuccess,
                                     VNNetMsgPreviewNetworkFrameArrive}));
    const auto events = second.Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_FALSE(events[0].frame);
    EXPECT_EQ(events[0].status, uint32_t(VNNetMsgPreviewOpenStreamSuccess));
    EXPECT_FALSE(events[1].frame);
    EXPECT_EQ(events[1].status, uint32_t(VNNetMsgPreviewNetworkFrameArrive));
    ASSERT_TRUE(events[2].frame);
    EXPECT_EQ(events[2].bytes[4], VN_FRAME_I);

    // Both received exactly what the device sent, in order, three-packet key frames included.
    // (What was delivered is read before what was sent, which then holds all of it.)
    const auto a = first.Frames();
    const auto b = second.Frames();
    const auto sent = m_sim->SentFrames(0);
    EXPECT_EQ(FindRun(sent, a), 0);
    EXPECT_GE(FindRun(sent, b), 1);
    EXPECT_GT(a[0].size(), 2u * 1400u);
    EXPECT_EQ(a[0][4], VN_FRAME_I);

    // The repeated key frame came with a 'V' frame further on, so it is marked as a reference.
    ASSERT_GE(b.size(), 2u);
    EXPECT_EQ(b[1][4], VN_FRAME_V);
    EXPECT_EQ(b[0][7] & 1, 1);

    // Stopping one keeps the stream for the other; stopping both ends it.
    VNNetStopPreview(m_connection, &h1);
    EXPECT_EQ(h1, nullptr);
    first.MarkStopped();
    const std::size_t before = second.FrameCount();
    ASSERT_TRUE(second.WaitFrames(before + 10));
    EXPECT_EQ(m_sim->ActiveStreamCount(), 1);
    VNNetStopPreview(m_connection, &h2);
    second.MarkStopped();
    EXPECT_TRUE(Eventually([&] { return m_sim->ActiveStreamCount() == 0; }));
    EXPECT_FALSE(first.LateCallback());
    EXPECT_FALSE(second.LateCallback());
}

TEST_F(PreviewTest, DifferentStreamsGetSessionsOfTheirOwn)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber a, b;
    VNNetPreviewParam pa = a.Request(0);
    VNNetPreviewParam pb = b.Request(0);
    pb.streamType = 1;
    void* ha = VNNetStartPreview(m_connection, &pa);
    void* hb = VNNetStartPreview(m_connection, &pb);
    ASSERT_TRUE(a.WaitFrames(3));
    ASSERT_TRUE(b.WaitFrames(3));
    EXPECT_EQ(m_sim->PreviewOpenCount(), 2);
    EXPECT_TRUE(m_sim->Requests(87).empty());
    VNNetStopPreview(m_connection, &ha);
    VNNetStopPreview(m_connection, &hb);
}

struct OpeningCase {
    const char* name;
    uint32_t protocol;
    bool srp;
};

void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

class PreviewOpeningTest : public PreviewTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(PreviewOpeningTest, FramesArriveAsSent)
{
    devsim::DevSimConfig config;
    config.srp = GetParam().srp;
    ASSERT_NO_FATAL_FAILURE(StartDevice(config));
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber s;
    void* h = StartPreview(s, 2, GetParam().protocol);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(s.WaitFrames(40));
    const auto frames = s.Frames();  // before what was sent, which then holds all of it
    EXPECT_EQ(FindRun(m_sim->SentFrames(0), frames), 0);
    EXPECT_EQ(m_sim->LastOpeningEnveloped(), GetParam().srp);
    if (GetParam().srp) {
        EXPECT_GE(m_sim->SrpSuccessCount(), 2);  // command link and session socket
    }
    if (GetParam().protocol == 1) {
        EXPECT_EQ(m_sim->UdpHelloCount(), 1);
        EXPECT_EQ(m_sim->PreviewOpenCount(), 0);
        const auto requests = m_sim->Requests(82);
        ASSERT_EQ(requests.size(), 1u);
        ASSERT_EQ(requests[0].body.size(), 72u);
        EXPECT_EQ(std::memcmp(requests[0].body.data(), "VNSIM-UDP", 9), 0);  // the hello's token
        EXPECT_EQ(requests[0].body[64], 2);                                   // channel
    } else {
        EXPECT_EQ(m_sim->PreviewOpenCount(), 1);
        EXPECT_EQ(m_sim->UdpHelloCount(), 0);
    }
    EXPECT_GT(VNNetGetPreviewBitRate(m_connection, h), 0u);
    VNNetStopPreview(m_connection, &h);
    EXPECT_TRUE(Eventually([&] { return m_sim->ActiveStreamCount() == 0; }));
    if (GetParam().protocol == 1) {
        // The stream the device named is closed on the command link.
        ASSERT_TRUE(Eventually([&] { return m_sim->Requests(83).size() == 1; }));
        const auto close = m_sim->Requests(83)[0];
        ASSERT_EQ(close.body.size(), 4u);
        uint32_t id;
        std::memcpy(&id, close.body.data(), 4);
        EXPECT_EQ(id, 0x101u);
    }
}

INSTANTIATE_TEST_SUITE_P(Openings, PreviewOpeningTest,
                         ::testing::Values(OpeningCase{"Tcp", 0, false}, OpeningCase{"Udp", 1, false},
                                           OpeningCase{"TcpSrp", 0, true}, OpeningCase{"UdpSrp", 1, true}),
                         [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

TEST_F(PreviewTest, LargeSlotPacketsAndLargeFramesAreRebuilt)
{
    devsim::SimStreamSource source = SyntheticSource(20);
    source.largeSlots = true;
    // One frame of about 300 KB: several buffer growth steps.
    std::vector<uint8_t> big(300000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
    auto frame = vn::testmedia::MakeVideoFrame(VN_FRAME_P, VN_VCODEC_H264, 99, vn::testmedia::kDefaultFirstTimeUs + 2000,
                                               320, 240, big.data(), big.size());
    source.frames.insert(source.frames.begin() + 1, frame.bytes());
    ASSERT_NO_FATAL_FAILURE(StartDevice(devsim::DevSimConfig(), source));
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber s;
    void* h = StartPreview(s);
    ASSERT_TRUE(s.WaitFrames(30));
    const auto frames = s.Frames();
    EXPECT_EQ(FindRun(m_sim->SentFrames(0), frames), 0);
    EXPECT_EQ(frames[1].size(), big.size() + 40);
    VNNetStopPreview(m_connection, &h);
}

// Frames with the numbers, types and sizes given, 5 ms apart.
struct Crafted {
    char type;
    uint32_t number;
    std::size_t bytes;      // head included
    uint32_t frameSize;     // what the head says
};

devsim::SimStreamSource CraftedSource(const std::vector<Crafted>& list)
{
    devsim::SimStreamSource source;
    source.keepNumbers = true;
    uint64_t t = vn::testmedia::kDefaultFirstTimeUs;
    for (const auto& c : list) {
        std::vector<uint8_t> payload(c.bytes - 40, uint8_t(c.number));
        auto f = vn::testmedia::MakeVideoFrame(uint8_t(c.type), VN_VCODEC_H264, c.number, t, 320, 240, payload.data(),
                                               payload.size());
        f.head()->FrameSize = c.frameSize;
        source.frames.push_back(f.bytes());
        t += 5000;
    }
    return source;
}

TEST_F(PreviewTest, KeyFrameFollowedByALaterVFrameIsMarkedAsReference)
{
    // 100 'I' then 103 'V': marked; 200 'I' then 201 'V': too close; 300 'I' then 301 'P': not a 'V'.
    StartDevice(devsim::DevSimConfig(), CraftedSource({{'I', 100, 500, 460}, {'V', 103, 300, 260},
                                                       {'I', 200, 500, 460}, {'V', 201, 300, 260},
                                                       {'I', 300, 500, 460}, {'P', 301, 300, 260}}));
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber s;
    void* h = StartPreview(s);
    ASSERT_TRUE(s.WaitFrames(12));
    VNNetStopPreview(m_connection, &h);
    std::map<uint32_t, int> marks;
    for (const auto& f : s.Frames()) {
        uint32_t number;
        std::memcpy(&number, f.data() + 8, 4);
        if (f[4] == VN_FRAME_I) marks[number] = f[7] & 1;
    }
    EXPECT_EQ(marks[100], 1);
    EXPECT_EQ(marks[200], 0);
    EXPECT_EQ(marks[300], 0);
}

TEST_F(PreviewTest, WholeFrameCheckAndKeyFrameGating)
{
    // 11: two packets (1,400 and 100 bytes) whose head says 1,460 payload bytes: delivered
    // with 1,500. 13 says more payload than it carries: dropped, and so is 14 ('P') until
    // 15 ('V') brings a picture that needs no earlier one.
    StartDevice(devsim::DevSimConfig(), CraftedSource({{'I', 10, 400, 360}, {'P', 11, 1500, 1460},
                                                       {'P', 12, 300, 260}, {'P', 13, 300, 900},
                                                       {'P', 14, 300, 260}, {'V', 15, 300, 260},
                                                       {'P', 16, 300, 260}}));
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber s;
    void* h = StartPreview(s);
    ASSERT_TRUE(s.WaitFrames(10));
    VNNetStopPreview(m_connection, &h);
    std::vector<uint32_t> numbers;
    for (const auto& f : s.Frames()) {
        uint32_t number;
        std::memcpy(&number, f.data() + 8, 4);
        numbers.push_back(number);
        if (number == 11) {
            EXPECT_EQ(f.size(), 1500u);
        }
    }
    ASSERT_GE(numbers.size(), 6u);
    EXPECT_EQ(std::vector<uint32_t>(numbers.begin(), numbers.begin() + 6), (std::vector<uint32_t>{10, 11, 12, 15, 16, 10}));
}

TEST_F(PreviewTest, WaitsForTheLoginFirst)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    m_sim->SetSilent(true);
    ASSERT_NO_FATAL_FAILURE(Connect(false));
    Subscriber s;
    void* h = StartPreview(s);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(s.WaitStatus(VNNetMsgPreviewWaitLogin));
    m_sim->SetSilent(false);
    ASSERT_TRUE(s.WaitFrames(3));
    const auto statuses = s.Statuses();
    EXPECT_EQ(statuses.front(), uint32_t(VNNetMsgPreviewWaitLogin));
    EXPECT_EQ(s.Count(VNNetMsgPreviewOpenStream), 1u);
    VNNetStopPreview(m_connection, &h);
}

TEST_F(PreviewTest, SilenceClosesTheStreamAndAutoReconnectReopensIt)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber s;
    void* h = StartPreview(s);
    ASSERT_TRUE(s.WaitFrames(5));
    m_sim->Faults().stall = true;
    ASSERT_TRUE(s.WaitStatus(VNNetMsgPreviewStreamClosed));
    ASSERT_TRUE(s.WaitStatus(VNNetMsgPreviewOpenStreamSuccess, 2));
    EXPECT_GE(m_sim->PreviewOpenCount(), 2);
    m_sim->Faults().stall = false;
    const std::size_t before = s.FrameCount();
    ASSERT_TRUE(s.WaitFrames(before + 5));
    // After the reopening frames flow again and 209 comes once more. (A slow machine may
    // see the stalled reopened stream time out once more before the device resumes.)
    EXPECT_GE(s.Count(VNNetMsgPreviewNetworkFrameArrive), 2u);
    EXPECT_EQ(s.Count(VNNetMsgPreviewOpenStreamSuccess), m_sim->PreviewOpenCount());
    VNNetStopPreview(m_connection, &h);
}

TEST_F(PreviewTest, WithoutAutoReconnectALostStreamStaysClosed)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber s;
    void* h = StartPreview(s, 0, 0, false);
    ASSERT_TRUE(s.WaitFrames(5));
    m_sim->DropStreams();
    ASSERT_TRUE(s.WaitStatus(VNNetMsgPreviewStreamClosed));
    // A new caller of the same stream gets a new session rather than the ended one.
    Subscriber t;
    void* h2 = StartPreview(t, 0, 0, false);
    ASSERT_TRUE(t.WaitFrames(3));
    EXPECT_EQ(m_sim->PreviewOpenCount(), 2);
    EXPECT_EQ(s.Count(VNNetMsgPreviewOpenStream), 1u);
    VNNetStopPreview(m_connection, &h);
    VNNetStopPreview(m_connection, &h2);
}

struct RefusalCase {
    const char* name;
    uint32_t protocol;
    uint16_t type;
    uint16_t ack;
    uint32_t status;  // 0: none before 203
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PreviewRefusalTest : public PreviewTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PreviewRefusalTest, RefusalIsReportedBeforeTheFailure)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    m_sim->Script(GetParam().type, 0, GetParam().ack, {});
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber s;
    void* h = StartPreview(s, 0, GetParam().protocol, false);
    ASSERT_TRUE(s.WaitStatus(VNNetMsgPreviewOpenStreamFail));
    std::vector<uint32_t> expected{VNNetMsgPreviewOpenStream};
    if (GetParam().status != 0) expected.push_back(GetParam().status);
    expected.push_back(VNNetMsgPreviewOpenStreamFail);
    VNNetStopPreview(m_connection, &h);
    EXPECT_EQ(s.Statuses(), expected);
    EXPECT_EQ(m_sim->ActiveStreamCount(), 0);
    EXPECT_TRUE(m_sim->Requests(83).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PreviewRefusalTest,
    ::testing::Values(RefusalCase{"Busy65", 0, 71, 65, VNNetMsgPreviewMaxPrevNumErr},
                      RefusalCase{"Bandwidth68", 0, 71, 68, VNNetMsgNoBandWidth},
                      RefusalCase{"NoRight50", 0, 71, 50, VNNetMsgNoPreviewAuth},
                      RefusalCase{"NoRight408", 0, 71, 408, VNNetMsgNoPreviewAuth},
                      RefusalCase{"Playback322", 0, 71, 322, VNNetMsgRecordPlayDevicePlayback},
                      RefusalCase{"Activate409", 0, 71, 409, VNMetMsgPreviewActivateFaile},
                      RefusalCase{"Other77", 0, 71, 77, 0},
                      RefusalCase{"UdpBusy65", 1, 82, 65, VNNetMsgPreviewMaxPrevNumErr},
                      RefusalCase{"UdpBandwidth68", 1, 82, 68, 0}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(PreviewTest, RefusedOpeningIsRetriedWithAutoReconnect)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    m_sim->Script(71, 0, 65, {});
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber s;
    void* h = StartPreview(s);
    ASSERT_TRUE(s.WaitStatus(VNNetMsgPreviewOpenStreamFail, 2));
    EXPECT_GE(s.Count(VNNetMsgPreviewMaxPrevNumErr), 2u);
    VNNetStopPreview(m_connection, &h);
}

TEST_F(PreviewTest, DamagedPacketsNeverPassAsFrames)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_sim->Faults().dropEvery = 7;
    m_sim->Faults().garbage = 12;
    Subscriber s;
    void* h = StartPreview(s);
    ASSERT_TRUE(Eventually([&] { return m_sim->Faults().garbage == 0; }));
    m_sim->Faults().dropEvery = 0;
    const std::size_t before = s.FrameCount();
    ASSERT_TRUE(s.WaitFrames(before + 10));
    // Every delivered frame is one the device sent whole.
    std::vector<std::vector<uint8_t>> sent;
    for (std::size_t i = 0; i < m_sim->StreamCount(); ++i) {
        for (auto& f : m_sim->SentFrames(i)) sent.push_back(WithoutMark(f));
    }
    for (const auto& frame : s.Frames()) {
        EXPECT_NE(std::find(sent.begin(), sent.end(), WithoutMark(frame)), sent.end());
    }
    VNNetStopPreview(m_connection, &h);
}

TEST_F(PreviewTest, StreamClosedInTheMiddleOfAFrameIsReopened)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber s;
    void* h = StartPreview(s);
    ASSERT_TRUE(s.WaitFrames(5));
    m_sim->Faults().cutMidFrame = true;
    ASSERT_TRUE(s.WaitStatus(VNNetMsgPreviewStreamClosed));
    ASSERT_TRUE(s.WaitStatus(VNNetMsgPreviewNetworkFrameArrive, 2));
    VNNetStopPreview(m_connection, &h);
    // What arrived is what was sent whole: the first stream's frames, then the second's.
    const auto frames = s.Frames();
    const auto first = m_sim->SentFrames(0);
    const auto second = m_sim->SentFrames(1);
    std::size_t i = 0;
    while (i < frames.size() && i < first.size() && WithoutMark(frames[i]) == WithoutMark(first[i])) ++i;
    EXPECT_EQ(FindRun(second, std::vector<std::vector<uint8_t>>(frames.begin() + long(i), frames.end())), 0);
}

TEST_F(PreviewTest, ConnectionLossEndsTheStream)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber s;
    void* h = StartPreview(s);
    ASSERT_TRUE(s.WaitFrames(5));
    m_sim->DropLinks();
    ASSERT_TRUE(s.WaitStatus(VNNetMsgPreviewStreamClosed));
    // The connection logs in again and the preview follows it.
    ASSERT_TRUE(s.WaitStatus(VNNetMsgPreviewNetworkFrameArrive, 2));
    VNNetStopPreview(m_connection, &h);
}

TEST_F(PreviewTest, StatusesAndLostFramesAreLoggedUnderThePreviewSwitch)
{
    const std::string path = ::testing::TempDir() + "preview_log_" + std::to_string(getpid()) + ".txt";
    std::remove(path.c_str());
    VNNetInitLogParam log{};
    std::snprintf(log.logPath, sizeof log.logPath, "%s", path.c_str());
    log.enablePreviewStatus = 1;
    VNNetInitLog(&log);
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    m_sim->Faults().dropEvery = 5;
    ASSERT_NO_FATAL_FAILURE(Connect());
    Subscriber s;
    void* h = StartPreview(s, 3);
    ASSERT_TRUE(s.WaitFrames(20));
    VNNetStopPreview(m_connection, &h);
    VNNetRelease();
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    EXPECT_NE(text.find("protocol=0, channel=3, type=0, content=0, timepos:0, autoreconnect=1 "
                        "VNNetMsgPreviewOpenStreamSuccess\n"),
              std::string::npos);
    EXPECT_NE(text.find("======lost frame: preview="), std::string::npos);
}

TEST_F(PreviewTest, StopFromAnotherThreadWhileFramesFlow)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice(devsim::DevSimConfig(), SyntheticSource(60, 1000, false)));
    ASSERT_NO_FATAL_FAILURE(Connect());
    for (int round = 0; round < 100; ++round) {
        Subscriber s;
        s.keepBytes = false;
        void* h = StartPreview(s, uint32_t(round % 2), uint32_t(round % 3 == 2 ? 1 : 0));
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(s.WaitFrames(1 + round % 5)) << "round " << round;
        std::thread stopper([&] {
            VNNetStopPreview(m_connection, &h);
            s.MarkStopped();
        });
        stopper.join();
        EXPECT_EQ(h, nullptr);
        EXPECT_FALSE(s.LateCallback()) << "round " << round;
    }
}

// Bytes a frame takes on the wire: its 1,400-byte slots, each behind a 12-byte packet head.
uint64_t WireBytes(const std::vector<uint8_t>& frame)
{
    return frame.size() + 12 * ((frame.size() + 1399) / 1400);
}

TEST_F(PreviewTest, BitRateIsTheReceivedBytesInBitsPerSecond)
{
    // The stream must outlive the measurement while the device holds it back.
    vnnet::Tuning().previewRecvTimeoutMs = 10000;
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Open just after a second begins: the opening and the reading then fall into the same
    // wall-clock second or the next one, and the rate is divided by one second.
    const std::time_t before = std::time(nullptr);
    while (std::time(nullptr) == before) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::time_t opened = std::time(nullptr);
    Subscriber s;
    s.keepBytes = false;
    void* h = StartPreview(s);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(s.WaitFrames(10));
    m_sim->Faults().stall = true;
    // Everything sent has arrived once every frame but the last (which waits for the next
    // frame's head) has been delivered, and the device sends no more.
    std::size_t sent = 0;
    ASSERT_TRUE(Eventually([&] {
        sent = m_sim->SentFrames(0).size();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return sent != 0 && m_sim->SentFrames(0).size() == sent && s.FrameCount() + 1 == sent;
    }));
    uint64_t bytes = 0;
    for (const auto& frame : m_sim->SentFrames(0)) bytes += WireBytes(frame);
    const uint64_t rate = VNNetGetPreviewBitRate(m_connection, h);
    const std::time_t read = std::time(nullptr);
    if (read - opened <= 1) {
        EXPECT_EQ(rate, bytes * 8);
    } else {
        // A slow run: the divisor is one of the whole seconds that may have passed.
        bool matches = false;
        for (std::time_t d = 1; d <= read - opened; ++d) matches = matches || rate == bytes * 8 / uint64_t(d);
        EXPECT_TRUE(matches) << rate << " bits/s for " << bytes << " bytes in " << (read - opened) << " s";
    }
    // Reading restarts the count: nothing arrived since.
    EXPECT_EQ(VNNetGetPreviewBitRate(m_connection, h), 0u);
    m_sim->Faults().stall = false;
    VNNetStopPreview(m_connection, &h);
}

}  // namespace
