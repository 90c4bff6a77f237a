// The whole road of a recording: the simulator plays its recording store, the playback
// session rebuilds the frames and a kind-1 player instance bound to a video widget decodes
// and draws them, steering the device with the player's flow control (a refused frame
// stops the data, the player's message 1 asks for more). Needs an X server with OpenGL
// (Xvfb).

#include "VideoViewProbe.h"
#include "GlAvailable.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <vector>

#include "RecordPlayTestSupport.h"
#include "VNNet.h"
#include "VNPlay.h"
#include "live/NetFrameQueue.h"
#include "TestParts.h"

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

// Feeds a player from a playback as the client does: a frame the player refuses (-1, its
// queue above its high-water mark) is answered 0, which stops the device's data; message 1
// asks for more. The player still queues a frame it refuses, and the frames the device sent
// before the stop reached it keep coming: each of them is refused and queued too.
struct PlayerFeed {
    void* play = nullptr;
    std::atomic<void*> session{nullptr};
    std::atomic<int> maxQueued{0};
    std::atomic<int> refused{0};
    std::atomic<int> ends{0};
    std::atomic<int> maxQueuedWhenTaken{0};  // the queue after a frame the player took
    std::atomic<int> longestRefusedRun{0};   // refused frames in a row
    int refusedInARow = 0;                   // on the session's data thread only
    std::function<void(uint32_t)> onStatus;  // set before the start: told each status

    static void Raise(std::atomic<int>& high, int value)
    {
        int seen = high;
        while (value > seen && !high.compare_exchange_weak(seen, value)) {
        }
    }
    static int OnData(void* frame, uint32_t size, void* user)
    {
        auto* self = static_cast<PlayerFeed*>(user);
        const int result = VNPlayInputNetFrame(self->play, frame, frame == nullptr ? 0 : int(size));
        // Only this thread adds to the queue, so it held at least this many right after the
        // frame went in.
        const int queued = VNPlayGetNetPlayBufNum(self->play);
        Raise(self->maxQueued, queued);
        if (result == -1) {
            ++self->refused;
            Raise(self->longestRefusedRun, ++self->refusedInARow);
        } else {
            self->refusedInARow = 0;
            Raise(self->maxQueuedWhenTaken, queued);
        }
        return result == -1 ? 0 : 1;
    }
    static void OnStatus(uint32_t status, void* user)
    {
        auto* self = static_cast<PlayerFeed*>(user);
        if (self->onStatus) self->onStatus(status);
    }
    static void OnMessage(unsigned int message, void* user)
    {
        auto* self = static_cast<PlayerFeed*>(user);
        if (message == VNPLAY_MSG_NET_FILE_RESUME) VNNetReqRecordData(self->session);
        if (message == VNPLAY_MSG_PLAY_END) ++self->ends;
    }
};

class RecordPlayViewTest : public nettest::PlaybackFixture {
protected:
    void SetUp() override
    {
        if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
        PlaybackFixture::SetUp();
        devsim::SimRecordingSpec spec;
        spec.seconds = 6;
        spec.gop = 25;
        spec.audio = true;
        StartDeviceWith(spec);
        m_sim->Playback().SetSpeed(8);
        for (const auto& f : Stored(0)) {
            if (f[4] != 'A') m_videoTimes.insert(nettest::FrameTimeUs(f));
        }
        m_host.resize(320, 240);
        m_host.show();
        m_feed.play = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_FILE);
        ASSERT_NE(m_feed.play, nullptr);
        m_log.play = m_feed.play;
        ASSERT_EQ(VNPlaySetPlayWnd(m_feed.play, &m_host), 0);
        ASSERT_EQ(VNPlaySetCallbackMessageEx(m_feed.play, &PlayerFeed::OnMessage, &m_feed), 0);
        ASSERT_EQ(VNPlayRegisterSdkwrapperDrawCallback(m_feed.play, &vntest::PaintLog::OnDraw, &m_log), 0);
        ASSERT_EQ(VNPlayStartPlay(m_feed.play), 0);
    }
    void TearDown() override
    {
        VNNetStopRecordPlay(&m_play);
        if (m_feed.play != nullptr) {
            VNPlayStopPlay(m_feed.play);
            VNPlayDestroyPlayInstance(m_feed.play);
        }
        PlaybackFixture::TearDown();
    }
    void Start(VNNetRecordPlayParam request)
    {
        request.dataCallback = &PlayerFeed::OnData;
        request.statusCallback = &PlayerFeed::OnStatus;
        request.userData = &m_feed;
        m_play = VNNetStartRecordPlayEx(m_connection, &request);
        ASSERT_NE(m_play, nullptr);
        m_feed.session = m_play;
    }
    // Runs the event loop until the player reports the end of the stream (a loaded machine
    // only makes it take longer).
    bool RunToTheEnd(int limitMs = 30000)
    {
        return vntest::Pump([this] { return m_feed.ends != 0; }, limitMs);
    }
    // The end is reported from the player's thread, which may be ahead of the view's paints
    // on a loaded machine: the event loop runs until the view painted `count` pictures.
    std::vector<unsigned long long> PaintedAtLeast(std::size_t count)
    {
        vntest::Pump([&] { return m_log.Times().size() >= count; }, 10000);
        return m_log.Times();
    }

    // The pictures painted go forward in time but for one replay after each reopening of the
    // stream: the session opens again at the last key frame it handed on, the device plays
    // from the key frame at or before that time, and the player, which still holds or has
    // shown the pictures from there on, gets them a second time. So a step back is accepted
    // once per reopening, to no earlier than the key frame that reopening went back to.
    void ExpectForwardButForReopenings(const std::vector<unsigned long long>& times)
    {
        const auto openings = m_sim->Playback().Openings();
        std::size_t next = 1;  // the first reopening no step back was put down to yet
        for (std::size_t i = 1; i < times.size(); ++i) {
            if (times[i] > times[i - 1]) continue;
            while (next < openings.size() && ResumedAtUs(openings[next]) > times[i]) ++next;
            EXPECT_LT(next, openings.size()) << "picture " << times[i] << " painted after " << times[i - 1]
                                             << " without a reopening that went back to it (" << openings.size()
                                             << " openings)";
            ++next;
        }
    }
    // The time of the first picture a reopened stream brings: the key frame at or before the
    // begin the opening asked for.
    unsigned long long ResumedAtUs(const devsim::SimPlaybackOpening& opening)
    {
        const uint64_t beginUs = devsim::CSimRecordingStore::ToTimeUs(opening.begin);
        const auto frames = Stored(beginUs, beginUs);
        return frames.empty() ? beginUs : nettest::FrameTimeUs(frames.front());
    }

    QWidget m_host;
    vntest::PaintLog m_log;
    PlayerFeed m_feed;
    std::set<unsigned long long> m_videoTimes;
};

TEST_F(RecordPlayViewTest, PicturesComeInOrderUnderTheQueuesFlowControl)
{
    Start(m_consumer.Request(0, nettest::kRecordingBeginUs, nettest::kRecordingBeginUs + 6 * nettest::kSecondUs));
    ASSERT_TRUE(RunToTheEnd());

    const auto times = PaintedAtLeast(m_videoTimes.size() / 2);
    ASSERT_GE(times.size(), m_videoTimes.size() / 2);
    // With the tests' short receive time-out a loaded machine may have the session give up
    // on a slow device and reopen the stream.
    ExpectForwardButForReopenings(times);
    for (const unsigned long long t : times) EXPECT_EQ(m_videoTimes.count(t), 1u) << t;
    // The device is faster than the player: it was stopped and asked again. The player took
    // frames up to its high-water mark and refused every one beyond it, so the queue grew
    // past the mark only by refused frames, those already on their way when the stop went
    // out (how many depends on how fast the device's stop comes round on a loaded machine).
    constexpr int kHighWater = CNetFrameQueue::kQueueHighWater;
    EXPECT_GT(m_feed.refused, 0);
    EXPECT_GE(m_sim->Playback().DataStopCount(), 1);
    EXPECT_GE(m_sim->Playback().DataRequestCount(), 2);
    EXPECT_LE(m_feed.maxQueuedWhenTaken, kHighWater + 1);
    EXPECT_LE(m_feed.maxQueued, kHighWater + 1 + m_feed.longestRefusedRun);
}

// The device drops the stream a second and a half in: the session reopens it at the last key
// frame it handed on, the player shows the pictures from there a second time and plays on to
// the end of the recording.
TEST_F(RecordPlayViewTest, AStreamLostOnTheWayPlaysOnFromTheLastKeyFrame)
{
    const uint64_t lossUs = nettest::kRecordingBeginUs + 3 * nettest::kSecondUs / 2;
    uint32_t framesBeforeTheLoss = 0;
    for (const auto& f : Stored(0)) framesBeforeTheLoss += nettest::FrameTimeUs(f) < lossUs ? 1 : 0;
    m_sim->Playback().SetDropAfterFrames(framesBeforeTheLoss);
    // Only the first stream is dropped: the reopened one runs to the end.
    m_feed.onStatus = [this](uint32_t status) {
        if (status == VNNetMsgRecordPlayNetworkFrameArrive) m_sim->Playback().SetDropAfterFrames(0);
    };
    Start(m_consumer.Request(0, nettest::kRecordingBeginUs, nettest::kRecordingBeginUs + 6 * nettest::kSecondUs));
    ASSERT_TRUE(RunToTheEnd());

    const auto openings = m_sim->Playback().Openings();
    ASSERT_GE(openings.size(), 2u);
    EXPECT_TRUE(std::any_of(openings.begin() + 1, openings.end(), [&](const devsim::SimPlaybackOpening& o) {
        return ResumedAtUs(o) > nettest::kRecordingBeginUs;
    })) << "no reopening resumed past the start";
    // The end is reported from the player's thread, ahead of the view's last paint.
    const unsigned long long lastUs = *m_videoTimes.rbegin();
    vntest::Pump([&] { return !m_log.Times().empty() && m_log.Times().back() == lastUs; });
    const auto times = m_log.Times();
    ASSERT_FALSE(times.empty());
    ExpectForwardButForReopenings(times);
    for (const unsigned long long t : times) EXPECT_EQ(m_videoTimes.count(t), 1u) << t;
    EXPECT_EQ(times.back(), lastUs) << "the last picture was not shown";
}

TEST_F(RecordPlayViewTest, ReverseCodeWithReverseModePlaysBackwards)
{
    ASSERT_EQ(VNPlaySetPlayMode(m_feed.play, 50, 0), 0);
    VNNetRecordPlayParam request =
        m_consumer.Request(0, nettest::kRecordingBeginUs + 5 * nettest::kSecondUs,
                           nettest::kRecordingBeginUs + 6 * nettest::kSecondUs);
    request.control = 20;
    Start(request);
    ASSERT_TRUE(RunToTheEnd());

    const auto times = PaintedAtLeast(3);
    ASSERT_GE(times.size(), 3u);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_LT(times[i], times[i - 1]);
    for (const unsigned long long t : times) EXPECT_EQ(m_videoTimes.count(t), 1u) << t;
}

}  // namespace
