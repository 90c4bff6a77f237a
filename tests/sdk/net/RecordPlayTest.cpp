// Remote playback against the simulator's recording store: the frames from the begin time,
// flow control, reposition with its pause, reverse play, refusals, the resume after a lost
// socket, heartbeats while idle, and the start and stop of the session itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <iterator>
#include <string>
#include <utility>
#include <thread>

#include "DevConnection.h"
#include "DevRecordPlay.h"
#include "RecordPlayTestSupport.h"

using namespace nettest;

namespace {

using Codec = vn::testmedia::Codec;

class RecordPlayTest : public PlaybackFixture {};

// Plain and SRP devices (which the session handshakes with on its own socket), H.264 and
// H.265 recordings.
class RecordPlayDeviceTest : public PlaybackFixture, public ::testing::WithParamInterface<std::pair<bool, Codec>> {};

INSTANTIATE_TEST_SUITE_P(Devices, RecordPlayDeviceTest,
                         ::testing::Values(std::make_pair(false, Codec::H264), std::make_pair(true, Codec::H265)),
                         [](const auto& info) { return std::string(info.param.first ? "SrpH265" : "PlainH264"); });

TEST_P(RecordPlayDeviceTest, FramesFromTheBeginTimeAreTheStoresOwn)
{
    StartDevice(GetParam().first, GetParam().second);
    const uint64_t begin = kRecordingBeginUs + 1 * kSecondUs;
    const uint64_t end = kRecordingBeginUs + 3 * kSecondUs;
    const VNNetRecordPlayParam request = m_consumer.Request(0, begin, end);
    m_play = VNNetStartRecordPlayEx(m_connection, &request);
    ASSERT_NE(m_play, nullptr);
    ASSERT_TRUE(m_consumer.WaitEnd());

    const auto expected = Stored(begin, end + kSecondUs - 1);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(m_consumer.Frames(), expected);
    // A wait for the login may come first.
    auto statuses = m_consumer.Statuses();
    statuses.erase(std::remove(statuses.begin(), statuses.end(), VNNetMsgRecordPlayWaitLogin), statuses.end());
    EXPECT_EQ(statuses, (std::vector<uint32_t>{VNNetMsgRecordPlayOpenStream, VNNetMsgRecordPlayOpenStreamSuccess,
                                               VNNetMsgRecordPlayNetworkFrameArrive, VNNetMsgRecordPlayNoData}));
    const auto openings = m_sim->Playback().Openings();
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_TRUE(openings[0].flowControl);
    EXPECT_EQ(openings[0].begin.hour, 10);
    EXPECT_EQ(openings[0].begin.second, 1);
    EXPECT_EQ(openings[0].loginId, devsim::DevSimConfig().loginId);

    VNNetStopRecordPlay(&m_play);
    EXPECT_EQ(m_play, nullptr);
    m_consumer.MarkStopped();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(m_consumer.LateCallback());
}

// The consumer refuses a frame: one data stop; the frames still on their way are refused
// too and send nothing more, and a data request from within the data callback is skipped.
// The consumer's later request is one data request, and the data goes on from there.
TEST_F(RecordPlayTest, RefusedFrameStopsTheDataOnceAndARequestResumesIt)
{
    StartDevice();
    m_sim->Playback().SetSpeed(4);  // a frame every 10 ms
    std::atomic<bool> refusing{false};
    std::atomic<int> refusals{0};
    std::atomic<void*> handle{nullptr};
    m_consumer.onData = [&](const void* frame) {
        if (frame == nullptr) return true;
        if (m_consumer.FrameCount() == 10) {
            refusing = true;
            // Slow to answer: meanwhile more frames are sent.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!refusing) return true;
        ++refusals;
        VNNetReqRecordData(handle);
        return false;
    };
    const uint64_t end = kRecordingBeginUs + 2 * kSecondUs;
    const VNNetRecordPlayParam request = m_consumer.Request(0, kRecordingBeginUs, end);
    m_play = VNNetStartRecordPlayEx(m_connection, &request);
    ASSERT_NE(m_play, nullptr);
    handle = m_play;
    ASSERT_TRUE(Eventually([&] { return m_sim->Playback().DataStopCount() == 1 && refusals >= 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_sim->Playback().DataStopCount(), 1);
    EXPECT_EQ(m_sim->Playback().DataRequestCount(), 1);  // the one of the opening

    refusing = false;
    VNNetReqRecordData(m_play);
    ASSERT_TRUE(m_consumer.WaitEnd());
    EXPECT_EQ(m_sim->Playback().DataRequestCount(), 2);
    EXPECT_EQ(m_sim->Playback().DataStopCount(), 1);
    // Refused frames were handed out too: every frame came once, in order.
    EXPECT_EQ(m_consumer.Frames(), Stored(kRecordingBeginUs, end + kSecondUs - 1));
}

// The device confirms a reposition with packet type 1 or 7; forward (123) or into reverse
// play (124 with a reverse code).
struct ReposCase {
    uint8_t confirm;
    int code;  // -1: forward
};

class RecordPlayReposTest : public PlaybackFixture, public ::testing::WithParamInterface<ReposCase> {};

INSTANTIATE_TEST_SUITE_P(Confirmations, RecordPlayReposTest, ::testing::Values(ReposCase{1, -1}, ReposCase{7, 21}),
                         [](const auto& info) {
                             return "Type" + std::to_string(int(info.param.confirm)) +
                                    (info.param.code < 0 ? "Forward" : "Reverse");
                         });

TEST_P(RecordPlayReposTest, ReturnsOnConfirmationAndHoldsFramesUntilReplay)
{
    const ReposCase c = GetParam();
    StartDevice();
    m_sim->Playback().SetConfirmType(c.confirm);
    m_sim->Playback().SetSpeed(4);
    const VNNetRecordPlayParam request = m_consumer.Request(0, kRecordingBeginUs, kRecordingBeginUs + 3 * kSecondUs);
    m_play = VNNetStartRecordPlayEx(m_connection, &request);
    ASSERT_NE(m_play, nullptr);
    ASSERT_TRUE(m_consumer.WaitFrames(5));

    const uint64_t target = kRecordingBeginUs + 2 * kSecondUs;
    const DateTime span[2] = {ToDateTime(target), ToDateTime(target + kSecondUs)};
    if (c.code < 0) {
        VNNetReposRecordData(m_play, span);
    } else {
        VNNetReverseRecordData(m_play, span, c.code);
    }
    const std::size_t before = m_consumer.FrameCount();
    const auto requests = m_sim->Requests(c.code < 0 ? vnnet::kMsgTypeRecordRepos : vnnet::kMsgTypeRecordPlayControl);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].head.subType, c.code < 0 ? 0 : c.code);
    EXPECT_EQ(requests[0].body, SpanBytes(target, target + kSecondUs));
    // The receive loop waits for the replay: nothing comes however long the test waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(m_consumer.FrameCount(), before);

    VNNetReplayRecordData(m_play);
    ASSERT_TRUE(m_consumer.WaitEnd());
    const auto frames = m_consumer.Frames();
    const auto expected = c.code < 0 ? Stored(target, target + 2 * kSecondUs - 1) : ReverseKeys(target, 2);
    ASSERT_GE(frames.size(), before + expected.size());
    EXPECT_EQ(std::vector<std::vector<uint8_t>>(frames.begin() + long(before), frames.end()), expected);
}

// Reverse play from the start: the opening asks for the begin's day from 00:00:00, the
// control message with the span follows, its confirmation does not pause, and the key
// frames come backwards from the begin, then the end of the key-frame data.
TEST_F(RecordPlayTest, ReverseCodeOpensAtMidnightAndPlaysKeyFramesBackwards)
{
    StartDevice();
    const uint64_t begin = kRecordingBeginUs + 3 * kSecondUs;
    VNNetRecordPlayParam request = m_consumer.Request(0, begin, begin + kSecondUs);
    request.control = 22;
    m_play = VNNetStartRecordPlayEx(m_connection, &request);
    ASSERT_NE(m_play, nullptr);
    ASSERT_TRUE(m_consumer.WaitStatus(VNNetMsgRecordPlayIFrameEnd));
    ASSERT_TRUE(m_consumer.WaitEnd());

    const auto openings = m_sim->Playback().Openings();
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].begin.day, 5);
    EXPECT_EQ(openings[0].begin.hour + openings[0].begin.minute + openings[0].begin.second, 0);
    const auto controls = m_sim->Requests(vnnet::kMsgTypeRecordPlayControl);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].head.subType, 22);
    EXPECT_EQ(controls[0].body, SpanBytes(begin, begin + kSecondUs));

    // Every third key frame from the begin backwards (code 22 skips two).
    const auto expected = ReverseKeys(begin, 3);
    // Frames of the opening's normal play that came before the switch lie in front.
    const auto frames = m_consumer.Frames();
    ASSERT_GE(frames.size(), expected.size());
    EXPECT_EQ(std::vector<std::vector<uint8_t>>(frames.end() - long(expected.size()), frames.end()), expected);
}

// A control code during play: the device goes on with every second key frame only and
// ends with the end of the key-frame data; the change counts as data requested.
TEST_F(RecordPlayTest, ControlCodeSwitchesToKeyFramesWithoutPause)
{
    StartDevice();
    m_sim->Playback().SetSpeed(4);
    const VNNetRecordPlayParam request = m_consumer.Request(0, kRecordingBeginUs, kRecordingBeginUs + 3 * kSecondUs);
    m_play = VNNetStartRecordPlayEx(m_connection, &request);
    ASSERT_NE(m_play, nullptr);
    ASSERT_TRUE(m_consumer.WaitFrames(3));
    VNNetReqRecordPlayCtrol(m_play, 2);
    ASSERT_TRUE(m_consumer.WaitStatus(VNNetMsgRecordPlayIFrameEnd));
    ASSERT_TRUE(m_consumer.WaitEnd());

    const auto controls = m_sim->Requests(vnnet::kMsgTypeRecordPlayControl);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].head.subType, 2);
    EXPECT_TRUE(controls[0].body.empty());
    // After the switch: key frames only, every second one, to the end of the span.
    const auto frames = m_consumer.Frames();
    std::size_t switched = frames.size();
    while (switched > 0 && frames[switched - 1][4] == 'I') --switched;
    ASSERT_LT(switched, frames.size() - 1);
    const uint64_t firstKeyUs = FrameTimeUs(frames[switched]);
    std::vector<std::vector<uint8_t>> expected;
    std::size_t keys = 0;
    for (const auto& f : Stored(firstKeyUs, kRecordingBeginUs + 4 * kSecondUs - 1)) {
        if (f[4] == 'I' && keys++ % 2 == 0) expected.push_back(f);
    }
    EXPECT_EQ(std::vector<std::vector<uint8_t>>(frames.begin() + long(switched), frames.end()), expected);
    EXPECT_EQ(m_consumer.Count(VNNetMsgRecordPlayClosed), 0u);
}

// Opened with a forward key-frame code, whose message the device does not confirm: a later
// reposition still returns on its own confirmation.
TEST_F(RecordPlayTest, RepositionAfterAKeyFrameOpeningReturns)
{
    StartDevice();
    m_sim->Playback().SetSpeed(4);
    VNNetRecordPlayParam request = m_consumer.Request(0, kRecordingBeginUs, kRecordingBeginUs + 3 * kSecondUs);
    request.control = 1;
    m_play = VNNetStartRecordPlayEx(m_connection, &request);
    ASSERT_NE(m_play, nullptr);
    ASSERT_TRUE(m_consumer.WaitFrames(2));
    const uint64_t target = kRecordingBeginUs + 2 * kSecondUs;
    const DateTime span[2] = {ToDateTime(target), ToDateTime(target + kSecondUs)};
    auto repos = std::async(std::launch::async, [&] { VNNetReposRecordData(m_play, span); });
    const bool returned = repos.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) m_sim->Playback().DropSessions();  // a closed stream ends the wait
    ASSERT_TRUE(returned);
    EXPECT_EQ(m_consumer.Count(VNNetMsgRecordPlayClosed), 0u);
    const std::size_t before = m_consumer.Frames().size();
    VNNetReplayRecordData(m_play);
    ASSERT_TRUE(m_consumer.WaitStatus(VNNetMsgRecordPlayIFrameEnd));
    // Key frames from the new position on.
    const auto frames = m_consumer.Frames();
    ASSERT_GT(frames.size(), before);
    EXPECT_EQ(FrameTimeUs(frames[before]), target);
    EXPECT_TRUE(std::all_of(frames.begin() + long(before), frames.end(), [](const auto& f) { return f[4] == 'I'; }));
}

// A confirmation that neither the opening nor a reposition waits for is ignored: the stream
// goes on to its end.
TEST_F(RecordPlayTest, AConfirmationNobodyAskedForIsIgnored)
{
    StartDevice();
    m_sim->Playback().SetSpeed(4);
    const VNNetRecordPlayParam request = m_consumer.Request(0, kRecordingBeginUs, kRecordingBeginUs + 3 * kSecondUs);
    m_play = VNNetStartRecordPlayEx(m_connection, &request);
    ASSERT_NE(m_play, nullptr);
    // Both packet types that confirm a reposition, one after the other.
    ASSERT_TRUE(m_consumer.WaitFrames(3));
    m_sim->Playback().PushConfirmation(1);
    ASSERT_TRUE(m_consumer.WaitFrames(20)) << "the stream paused at type 1";
    m_sim->Playback().PushConfirmation(7);
    EXPECT_TRUE(m_consumer.WaitEnd()) << "the stream paused";
    EXPECT_EQ(m_consumer.Count(VNNetMsgRecordPlayClosed), 0u);
}

TEST_F(RecordPlayTest, RefusalsReportTheirStatusAndRetryOnlyForTooManyPlaybacks)
{
    StartDevice();
    struct Case {
        uint16_t ack;
        uint32_t status;
        bool retries;
    } cases[] = {{69, VNNetMsgOverMaxPlaybackNum, true}, {50, VNNetMsgNoPlaybackAuth, false},
                 {322, VNNetMsgRecordPlayDevicePlayback, false}, {409, VNMetMsgPreviewActivateFaile, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ack);
        PlaybackConsumer consumer;
        m_sim->Playback().RefuseNext(c.ack);
        const int refusedBefore = m_sim->Playback().RefusedCount();
        const std::size_t openedBefore = m_sim->Playback().Openings().size();
        const VNNetRecordPlayParam request = consumer.Request(0, kRecordingBeginUs, kRecordingBeginUs + kSecondUs);
        void* play = VNNetStartRecordPlayEx(m_connection, &request);
        ASSERT_NE(play, nullptr);
        if (c.retries) {
            ASSERT_TRUE(consumer.WaitStatus(VNNetMsgRecordPlayOpenStreamSuccess));
        } else {
            ASSERT_TRUE(consumer.WaitStatus(VNNetMsgRecordPlayOpenStreamFail));
            // The session has ended: a while later still nothing more was asked.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        VNNetStopRecordPlay(&play);
        const auto statuses = consumer.Statuses();
        ASSERT_GE(statuses.size(), 3u);
        EXPECT_EQ(std::vector<uint32_t>(statuses.begin(), statuses.begin() + 3),
                  (std::vector<uint32_t>{VNNetMsgRecordPlayOpenStream, c.status, VNNetMsgRecordPlayOpenStreamFail}));
        EXPECT_EQ(m_sim->Playback().RefusedCount(), refusedBefore + 1);
        EXPECT_EQ(m_sim->Playback().Openings().size(), openedBefore + (c.retries ? 1u : 0u));
        if (!c.retries) {
            EXPECT_EQ(statuses.size(), 3u);
        }
    }
}

// A lost socket: the session opens again at once, from the time of the last key ('I' or
// 'V') frame it delivered.
TEST_F(RecordPlayTest, LostSocketReopensAtTheLastKeyFrame)
{
    StartDevice();
    m_sim->Playback().SetDropAfterFrames(130);  // past 10:00:02
    const VNNetRecordPlayParam request = m_consumer.Request(0, kRecordingBeginUs, kRecordingBeginUs + 3 * kSecondUs);
    m_play = VNNetStartRecordPlayEx(m_connection, &request);
    ASSERT_NE(m_play, nullptr);
    ASSERT_TRUE(m_consumer.WaitStatus(VNNetMsgRecordPlayClosed));
    m_sim->Playback().SetDropAfterFrames(0);
    ASSERT_TRUE(m_consumer.WaitStatus(VNNetMsgRecordPlayOpenStreamSuccess, 2));
    VNNetStopRecordPlay(&m_play);

    // The frames before the loss, up to the status that reported it.
    uint64_t lastKeyUs = 0;
    for (const auto& e : m_consumer.Events()) {
        if (e.kind == PlayEvent::Status && e.status == VNNetMsgRecordPlayClosed) break;
        if (e.kind == PlayEvent::Frame && (e.bytes[4] == 'I' || e.bytes[4] == 'V')) lastKeyUs = FrameTimeUs(e.bytes);
    }
    ASSERT_GE(lastKeyUs, kRecordingBeginUs + 2 * kSecondUs);
    const auto openings = m_sim->Playback().Openings();
    ASSERT_EQ(openings.size(), 2u);
    EXPECT_EQ(devsim::CSimRecordingStore::ToTimeUs(openings[1].begin), lastKeyUs / kSecondUs * kSecondUs);
}

// A seek made while the stream is opened again after a loss (the opening answered, the
// stream not yet taking messages) is kept: the session goes on from the new place instead
// of the last key frame that the opening went back to.
TEST_F(RecordPlayTest, ASeekDuringTheReopenAfterALossIsKept)
{
    StartDevice();
    m_sim->Playback().SetDropAfterFrames(130);  // past 10:00:02
    const DateTime span[2] = {ToDateTime(kRecordingBeginUs), ToDateTime(kRecordingBeginUs + 4 * kSecondUs)};
    std::atomic<void*> play{nullptr};
    std::atomic<int> opened{0};
    std::atomic<std::size_t> framesAtReopen{0};
    std::atomic<bool> seeked{false};
    m_consumer.onStatus = [&](uint32_t status) {
        if (status == VNNetMsgRecordPlayClosed) m_sim->Playback().SetDropAfterFrames(0);
        if (status == VNNetMsgRecordPlayOpenStreamSuccess && ++opened == 2) {
            framesAtReopen = m_consumer.Frames().size();
            while (play.load() == nullptr) std::this_thread::yield();  // the start has returned
            VNNetReposRecordData(play.load(), span);
            seeked = true;
        }
    };
    const VNNetRecordPlayParam request = m_consumer.Request(0, kRecordingBeginUs, kRecordingBeginUs + 4 * kSecondUs);
    m_play = VNNetStartRecordPlayEx(m_connection, &request);
    ASSERT_NE(m_play, nullptr);
    play = m_play;
    ASSERT_TRUE(m_consumer.Wait([&] { return seeked.load(); }));
    // Frames of the seek's place after those of the reopen's.
    auto rewound = [&] {
        const auto frames = m_consumer.Frames();
        for (std::size_t f = framesAtReopen; f < frames.size(); ++f) {
            if (FrameTimeUs(frames[f]) == kRecordingBeginUs) return true;
        }
        return false;
    };
    for (int i = 0; i < 100 && !rewound(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    VNNetStopRecordPlay(&m_play);
    const auto openings = m_sim->Playback().Openings();
    ASSERT_EQ(openings.size(), 2u);
    EXPECT_GT(devsim::CSimRecordingStore::ToTimeUs(openings[1].begin), kRecordingBeginUs) << "the reopen resumed";
    EXPECT_TRUE(rewound()) << "frames from the seek's place follow the reopen";
}

// At the end of the data nothing is requested: each receive time-out sends a heartbeat
// and the stream stays open; a packet of type 68 reports the lack of bandwidth.
TEST_F(RecordPlayTest, IdleStreamSendsHeartbeats)
{
    StartDevice();
    const VNNetRecordPlayParam request = m_consumer.Request(0, kRecordingBeginUs, kRecordingBeginUs + kSecondUs);
    m_play = VNNetStartRecordPlayEx(m_connection, &request);
    ASSERT_NE(m_play, nullptr);
    ASSERT_TRUE(m_consumer.WaitEnd());
    ASSERT_TRUE(Eventually([&] { return m_sim->SeenCount(32, 0) >= 2; }));
    m_sim->Playback().PushNoBandwidth();
    ASSERT_TRUE(m_consumer.WaitStatus(VNNetMsgNoBandWidth));
    EXPECT_EQ(m_sim->Playback().Openings().size(), 1u);
    EXPECT_EQ(m_consumer.Count(VNNetMsgRecordPlayClosed), 0u);
    EXPECT_EQ(m_sim->Playback().DataRequestCount(), 1);
}

// Data requested but none comes: the request is repeated at the first two receive
// time-outs and the stream closes at the third.
TEST_F(RecordPlayTest, SilenceWhileDataIsRequestedClosesAtTheThirdTimeOut)
{
    StartDevice();
    m_sim->Playback().SetSpeed(0.001);  // the first frame, then silence
    const VNNetRecordPlayParam request = m_consumer.Request(0, kRecordingBeginUs, kRecordingBeginUs + kSecondUs);
    m_play = VNNetStartRecordPlayEx(m_connection, &request);
    ASSERT_NE(m_play, nullptr);
    ASSERT_TRUE(m_consumer.WaitStatus(VNNetMsgRecordPlayNetworkFrameArrive));
    m_sim->Playback().RefuseNext(50);  // the reopening ends the session
    ASSERT_TRUE(m_consumer.WaitStatus(VNNetMsgNoPlaybackAuth));
    EXPECT_EQ(m_sim->Playback().DataRequestCount(), 3);
    // Only the frames of the first instant came: picture and sound.
    EXPECT_EQ(m_consumer.FrameCount(), Stored(kRecordingBeginUs, kRecordingBeginUs).size());
    EXPECT_EQ(m_consumer.Count(VNNetMsgRecordPlayClosed), 1u);
}

// The older request ends after the start-mark flags; the I-frame capture opens with 404
// and asks for no data; a start mark leads the first frame.
TEST_F(RecordPlayTest, OlderRequestsCaptureAndStartMarks)
{
    StartDevice();
    struct Case {
        const char* name;
        void* (*start)(void*, const VNNetRecordPlayParam*);
        bool mark1;
        uint32_t extraSent;
        bool flowControl;
    } cases[] = {{"newer", &VNNetStartRecordPlayEx, false, 77, true},
                 {"older", &VNNetStartRecordPlay, true, 0, true},
                 {"capture", &VNNetStartCaptureIFrame, false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackConsumer consumer;
        VNNetRecordPlayParam request = consumer.Request(0, kRecordingBeginUs, kRecordingBeginUs + kSecondUs);
        request.extra = 77;
        request.startMark0 = c.mark1 ? 0 : 1;
        request.startMark1 = c.mark1 ? 1 : 0;
        const int requestsBefore = m_sim->Playback().DataRequestCount();
        void* play = c.start(m_connection, &request);
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(consumer.WaitEnd());
        VNNetStopRecordPlay(&play);

        const auto opening = m_sim->Playback().Openings().back();
        EXPECT_EQ(opening.extra, c.extraSent);
        EXPECT_EQ(opening.flowControl, c.flowControl);
        EXPECT_EQ(m_sim->Playback().DataRequestCount() - requestsBefore, c.flowControl ? 1 : 0);
        EXPECT_EQ(consumer.Frames(), Stored(kRecordingBeginUs, kRecordingBeginUs + 2 * kSecondUs - 1));
        const auto marks = consumer.Marks();
        ASSERT_EQ(marks.size(), 1u);
        const auto first = consumer.Frames().front();
        std::vector<uint8_t> expected(40, 0);
        std::copy(first.begin(), first.begin() + 8, expected.begin());
        expected[8] = c.mark1 ? 1 : 0;
        EXPECT_EQ(marks[0], expected);
        // The mark comes right after the first frame's status, before the frame.
        const auto events = consumer.Events();
        const auto mark = std::find_if(events.begin(), events.end(), [](const PlayEvent& e) {
            return e.kind == PlayEvent::Frame;
        });
        ASSERT_NE(mark, events.end());
        EXPECT_EQ(mark->bytes.size(), 40u);
        EXPECT_EQ(std::prev(mark)->status, uint32_t(VNNetMsgRecordPlayNetworkFrameArrive));
    }
}

// A session whose task pool refuses its tasks.
class RefusingPlayback : public vnnet::DevRecordPlay {
public:
    RefusingPlayback(vnnet::DevConnection& c, int accepted) : DevRecordPlay(c), m_accepted(accepted) {}

protected:
    int AddTask(long (*function)(void*), void* argument) override
    {
        if (m_accepted-- <= 0) return -1;
        return DevRecordPlay::AddTask(function, argument);
    }

private:
    std::atomic<int> m_accepted;
};

TEST_F(RecordPlayTest, RefusedTasksFailTheStartOrCloseTheStream)
{
    StartDevice();
    auto& connection = *static_cast<vnnet::DevConnection*>(m_connection);
    const VNNetRecordPlayParam request = m_consumer.Request(0, kRecordingBeginUs, kRecordingBeginUs + kSecondUs);
    {
        RefusingPlayback none(connection, 0);
        EXPECT_FALSE(none.StartRecordPlayEx(request, true));
        none.StopRecordPlay();  // returns at once: nothing runs
    }
    // The main task runs but no sender can start: each opened stream closes again.
    RefusingPlayback noSender(connection, 1);
    ASSERT_TRUE(noSender.StartRecordPlayEx(request, true));
    ASSERT_TRUE(m_consumer.WaitStatus(VNNetMsgRecordPlayClosed));
    noSender.StopRecordPlay();
    EXPECT_EQ(m_consumer.FrameCount(), 0u);
}

TEST(RecordPlayControlText, NamesEveryCode)
{
    struct Case {
        uint32_t code;
        const char* text;
    } cases[] = {{0, "normal"},           {1, "I continuous"},          {2, "I skip 1"},  {9, "I skip 8"},
                 {10, "empty"},           {19, "empty"},                {20, "reverse I continuous"},
                 {21, "reverse I skip 1"}, {26, "reverse I skip 6"},    {27, "err msg"}, {0xFFFF, "err msg"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(vnnet::DevRecordPlayBase::get_playback_control_msg(c.code), c.text) << c.code;
    }
}

}  // namespace
