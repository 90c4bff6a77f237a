#ifndef VN_TESTS_NET_RECORD_PLAY_TEST_SUPPORT_H
#define VN_TESTS_NET_RECORD_PLAY_TEST_SUPPORT_H

// Helpers of the playback tests: short playback timers, a simulated device holding a
// recording, and a consumer that records its frames, end marks and statuses in order and
// answers frames as the test tells it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "ConnectionTestSupport.h"
#include "DevSim.h"
#include "NetTuning.h"
#include "PreviewTestSupport.h"
#include "SimRecordingStore.h"
#include "TestMedia.h"
#include "VNNet.h"

namespace nettest {

// 2026-11-05 10:00:00 UTC.
constexpr uint64_t kRecordingBeginUs = 1793872800000000ull;
constexpr uint64_t kSecondUs = 1000000;

inline void UsePlaybackTimers()
{
    UseShortTimers();
    vnnet::NetTuning& t = vnnet::Tuning();
    t.recordPlayRecvTimeoutMs = 400;
    t.recordPlayRetryWaitMs = 50;
    t.recordPlayLoginPollMs = 10;
}

inline uint64_t FrameTimeUs(const std::vector<uint8_t>& frame)
{
    return devsim::CSimRecordingStore::FrameTimeUs(frame);
}

struct PlayEvent {
    enum Kind { Frame, End, Status } kind;
    uint32_t status = 0;
    std::vector<uint8_t> bytes;
};

// Records what a playback hands out (any thread).
class PlaybackConsumer {
public:
    static int OnData(void* frame, uint32_t size, void* user)
    {
        auto* self = static_cast<PlaybackConsumer*>(user);
        if (self->m_stopped) self->m_late = true;
        const uint8_t* p = static_cast<const uint8_t*>(frame);
        int answer;
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            if (frame == nullptr) {
                self->m_events.push_back({PlayEvent::End, 0, {}});
            } else {
                // A start mark comes with size 0 and its 40 bytes.
                self->m_events.push_back({PlayEvent::Frame, 0, std::vector<uint8_t>(p, p + (size == 0 ? 40 : size))});
                ++self->m_frames;
            }
            self->m_changed.notify_all();
            answer = self->answer;
        }
        if (self->onData) return self->onData(frame) ? 1 : 0;
        return answer;
    }
    static void OnStatus(uint32_t status, void* user)
    {
        auto* self = static_cast<PlaybackConsumer*>(user);
        if (self->m_stopped) self->m_late = true;
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_events.push_back({PlayEvent::Status, status, {}});
            self->m_changed.notify_all();
        }
        if (self->onStatus) self->onStatus(status);
    }

    VNNetRecordPlayParam Request(uint32_t channel, uint64_t beginUs, uint64_t endUs)
    {
        VNNetRecordPlayParam p{};
        p.channel = channel;
        p.recordType = 1;
        p.begin = ToDateTime(beginUs);
        p.end = ToDateTime(endUs);
        p.dataCallback = &PlaybackConsumer::OnData;
        p.statusCallback = &PlaybackConsumer::OnStatus;
        p.userData = this;
        return p;
    }

    bool Wait(const std::function<bool()>& condition, int timeoutMs = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), condition);
    }
    bool WaitFrames(std::size_t count) { return Wait([&] { return m_frames >= count; }); }
    bool WaitStatus(uint32_t code, std::size_t count = 1)
    {
        return Wait([&] { return CountLocked(code) >= count; });
    }
    bool WaitEnd() { return Wait([&] { return !m_events.empty() && HasEndLocked(); }); }

    std::vector<uint32_t> Statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<uint32_t> out;
        for (const auto& e : m_events) {
            if (e.kind == PlayEvent::Status) out.push_back(e.status);
        }
        return out;
    }
    // Frames (not start marks) in order of arrival, and the start marks.
    std::vector<std::vector<uint8_t>> Frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::vector<uint8_t>> out;
        for (const auto& e : m_events) {
            if (e.kind == PlayEvent::Frame && e.bytes.size() > 40) out.push_back(e.bytes);
        }
        return out;
    }
    std::vector<std::vector<uint8_t>> Marks()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::vector<uint8_t>> out;
        for (const auto& e : m_events) {
            if (e.kind == PlayEvent::Frame && e.bytes.size() == 40) out.push_back(e.bytes);
        }
        return out;
    }
    std::vector<PlayEvent> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::size_t Count(uint32_t code)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return CountLocked(code);
    }
    std::size_t FrameCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    void MarkStopped() { m_stopped = true; }
    bool LateCallback() const { return m_late; }

    int answer = 1;                               // what frames are answered (guarded by the mutex)
    std::function<bool(const void* frame)> onData;  // set before the start: answers instead
    std::function<void(uint32_t status)> onStatus;  // set before the start: told each status

private:
    std::size_t CountLocked(uint32_t code) const
    {
        std::size_t n = 0;
        for (const auto& e : m_events) n += e.kind == PlayEvent::Status && e.status == code ? 1 : 0;
        return n;
    }
    bool HasEndLocked() const
    {
        for (const auto& e : m_events) {
            if (e.kind == PlayEvent::End) return true;
        }
        return false;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<PlayEvent> m_events;
    std::size_t m_frames = 0;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_late{false};
};

// A simulated device holding a recording on channel 0 (4 s of H.264 with G.711, a key frame
// every 10 pictures, every third picture after it a 'V' frame), and a connection logged in.
class PlaybackFixture : public ::testing::Test {
protected:
    void SetUp() override { UsePlaybackTimers(); }
    void TearDown() override
    {
        VNNetStopRecordPlay(&m_play);
        VNNetConnectionStop(&m_connection);
        if (m_sim) m_sim->Stop();
        vnnet::Tuning().Reset();
    }

    void StartDevice(bool srp = false, vn::testmedia::Codec codec = vn::testmedia::Codec::H264)
    {
        devsim::SimRecordingSpec spec;
        spec.codec = codec;
        spec.seconds = 4;
        spec.gop = 10;
        spec.vFrameEvery = 3;
        StartDeviceWith(spec, srp);
    }
    // A device holding this recording on channel 0, from kRecordingBeginUs.
    void StartDeviceWith(devsim::SimRecordingSpec spec, bool srp = false)
    {
        devsim::DevSimConfig config;
        config.srp = srp;
        m_sim.reset(new devsim::CDevSim(config));
        spec.beginUs = kRecordingBeginUs;
        m_sim->RecordingStore().AddTestMedia(0, spec);
        // Unpaced unless a test sets a pace: these tests look at frames, not at their timing.
        m_sim->Playback().SetSpeed(0);
        ASSERT_TRUE(m_sim->Start());
        VNNetConnectionParam p = Request(m_recorder, "admin", "123456", m_sim->Port());
        m_connection = VNNetConnectionStartEx(&p);
        ASSERT_NE(m_connection, nullptr);
        ASSERT_TRUE(m_recorder.WaitFor(VNNetMsgLoginSuccess));
    }
    std::vector<std::vector<uint8_t>> Stored(uint64_t fromUs, uint64_t toUs = UINT64_MAX)
    {
        return m_sim->RecordingStore().FramesFrom(0, fromUs, toUs);
    }
    // Every `step`-th stored key frame from `fromUs` backwards: what reverse play sends.
    std::vector<std::vector<uint8_t>> ReverseKeys(uint64_t fromUs, std::size_t step)
    {
        std::vector<std::vector<uint8_t>> keys;
        for (const auto& f : Stored(0, fromUs)) {
            if (f[4] == 'I') keys.push_back(f);
        }
        std::reverse(keys.begin(), keys.end());
        std::vector<std::vector<uint8_t>> out;
        for (std::size_t i = 0; i < keys.size(); i += step) out.push_back(keys[i]);
        return out;
    }
    std::vector<uint8_t> SpanBytes(uint64_t beginUs, uint64_t endUs)
    {
        const DateTime span[2] = {ToDateTime(beginUs), ToDateTime(endUs)};
        const auto* p = reinterpret_cast<const uint8_t*>(span);
        return std::vector<uint8_t>(p, p + sizeof span);
    }

    std::unique_ptr<devsim::CDevSim> m_sim;
    Recorder m_recorder;
    void* m_connection = nullptr;
    void* m_play = nullptr;
    PlaybackConsumer m_consumer;
};

}  // namespace nettest

#endif
