/*
 * Lets a test run a preview against a simulated device in the same process and compare what
 * arrives with what was sent. The fixture shortens the shared timers, starts the simulator with a
 * stream source, logs a connection in and opens previews whose callbacks land in a Subscriber.
 * Those callbacks append to one event list under a mutex and wake the test thread, which waits on
 * counts and then reads copies. The order is StartDevice, Connect, StartPreview; TearDown stops
 * the connection before the simulator and resets the timers last.
 */
#ifndef VN_TESTS_NET_PREVIEW_TEST_SUPPORT_H
#define VN_TESTS_NET_PREVIEW_TEST_SUPPORT_H

// Helpers of the preview tests: scaled preview timers, synthetic streams for the simulator,
// and a subscriber that records its statuses and frames in order.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ConnectionTestSupport.h"
#include "DevSim.h"
#include "NetTuning.h"
#include "TestMedia.h"
#include "VNNet.h"
#include "Watchdog.h"

namespace nettest {

inline void UsePreviewTimers()
{
    // Runs first so that the preview values below stand whatever it sets. The tuning object is
    // shared, so whoever calls this must call Tuning().Reset() afterwards, as TearDown does.
    UseShortTimers();
    vnnet::NetTuning& t = vnnet::Tuning();
    t.previewRecvTimeoutMs = 600;
    t.previewRetryWaitMs = 60;
    t.previewRefusalWaitMs = 120;
    t.previewLoginPollMs = 10;
}

// One key frame of three packets, then `pictures - 1` predicted frames of one packet, with
// an audio frame after every second picture; `stepUs` apart.
inline devsim::SimStreamSource SyntheticSource(int pictures = 60, uint64_t stepUs = 5000, bool paced = true)
{
    // With the defaults this gives 60 pictures and 30 audio frames, 90 in all, whose times span 59
    // * 5000 us = 295 ms.
    devsim::SimStreamSource source;
    source.paced = paced;
    uint64_t t = vn::testmedia::kDefaultFirstTimeUs;
    for (int i = 0; i < pictures; ++i, t += stepUs) {
        // Sizes after the key frame cycle through 300, 340, ... 540 bytes, so neighbouring
        // predicted frames differ in length.
        const std::size_t size = i == 0 ? 3500 : 300 + std::size_t(i % 7) * 40;
        std::vector<uint8_t> payload(size);
        // The picture index shifts the whole pattern, so the payload tells neighbouring pictures
        // apart; values wrap at 256.
        for (std::size_t k = 0; k < size; ++k) payload[k] = uint8_t(k * 31 + i);
        auto frame = vn::testmedia::MakeVideoFrame(i == 0 ? VN_FRAME_I : VN_FRAME_P, VN_VCODEC_H264, uint32_t(i + 1),
                                                   t, 320, 240, payload.data(), payload.size());
        source.frames.push_back(frame.bytes());
        // Odd indexes carry sound: after picture number 2 (i = 1) comes audio number 1 with the
        // same time stamp and 320 bytes of value 1.
        if (i % 2 == 1) {
            std::vector<uint8_t> audio(320, uint8_t(i));
            auto a = vn::testmedia::MakeAudioFrame(VN_ACODEC_G711A, uint32_t(i), t, audio.data(), audio.size(), 320);
            source.frames.push_back(a.bytes());
        }
    }
    return source;
}

// A frame as sent, with the reference mark the session may add cleared.
inline std::vector<uint8_t> WithoutMark(std::vector<uint8_t> frame)
{
    // The mark is the lowest bit of byte 7. The frame is taken by value, so the caller's copy
    // keeps its mark; one shorter than 8 bytes comes back unchanged.
    if (frame.size() > 7) frame[7] &= uint8_t(~1u);
    return frame;
}

// One callback, either a frame or a status: a frame has status 0, and a status has no bytes.
struct PreviewEvent {
    bool frame;
    uint32_t status;
    std::vector<uint8_t> bytes;
};

// Records what one subscription receives (any thread).
class Subscriber {
public:
    static void OnData(void* frame, uint32_t size, void* user)
    {
        auto* self = static_cast<Subscriber*>(user);
        if (self->m_stopped) self->m_late = true;
        // Called before the lock is taken, so the hook may use FrameCount() or Count() without
        // deadlock; the frame being delivered is not counted yet.
        if (self->onFrame) self->onFrame();
        const uint8_t* p = static_cast<const uint8_t*>(frame);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // Without keepBytes only the first 40 bytes are stored, which saves memory in long runs
        // but leaves too little to compare whole frames.
        self->m_events.push_back({true, 0, self->keepBytes ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>(p, p + 40)});
        ++self->m_frames;
        self->m_changed.notify_all();
    }
    static void OnStatus(void* status, void* user)
    {
        auto* self = static_cast<Subscriber*>(user);
        if (self->m_stopped) self->m_late = true;
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // The status code is the pointer's own value; nothing is read through it.
        self->m_events.push_back({false, uint32_t(reinterpret_cast<uintptr_t>(status)), {}});
        self->m_changed.notify_all();
    }

    VNNetPreviewParam Request(uint32_t channel = 0, uint32_t protocol = 0, bool autoReconnect = true)
    {
        VNNetPreviewParam p{};
        p.channel = channel;
        p.protocol = protocol;
        p.autoReconnect = autoReconnect ? 1 : 0;
        p.dataCallback = &Subscriber::OnData;
        p.statusCallback = &Subscriber::OnStatus;
        // The callbacks reach this object through a raw pointer, so it must outlive the preview.
        p.userData = this;
        return p;
    }

    bool WaitFrames(std::size_t count, int timeoutMs = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Counts every frame since construction, not since this call; false means the time ran
        // out.
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_frames >= count; });
    }
    bool WaitStatus(uint32_t code, std::size_t count = 1, int timeoutMs = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate runs with the mutex held, hence CountLocked: Count would lock the same
        // mutex again.
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return CountLocked(code) >= count; });
    }
    std::size_t Count(uint32_t code)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return CountLocked(code);
    }
    std::vector<uint32_t> Statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<uint32_t> out;
        for (const auto& e : m_events) if (!e.frame) out.push_back(e.status);
        return out;
    }
    std::vector<std::vector<uint8_t>> Frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::vector<uint8_t>> out;
        for (const auto& e : m_events) if (e.frame) out.push_back(e.bytes);
        return out;
    }
    std::vector<PreviewEvent> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A copy, so the test can walk the events while callbacks go on adding more.
        return m_events;
    }
    std::size_t FrameCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    // From now on every callback counts as late (call it right after the stop returned).
    void MarkStopped() { m_stopped = true; }
    bool LateCallback() const { return m_late; }

    // Read by the callbacks without the lock, like onFrame: set both before the preview starts.
    bool keepBytes = true;
    std::function<void()> onFrame;

private:
    // The caller must hold m_mutex.
    std::size_t CountLocked(uint32_t code) const
    {
        std::size_t n = 0;
        for (const auto& e : m_events) n += (!e.frame && e.status == code) ? 1 : 0;
        return n;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<PreviewEvent> m_events;
    std::size_t m_frames = 0;
    // Atomic because the callbacks test it before they take the mutex.
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_late{false};
};

// Index of `frames` as a contiguous run inside `sent` (marks cleared), or -1.
inline long FindRun(const std::vector<std::vector<uint8_t>>& sent, const std::vector<std::vector<uint8_t>>& frames)
{
    // No frames match trivially at 0, so a test that needs some must check for that itself.
    if (frames.empty()) return 0;
    // Adding on the left avoids an unsigned underflow when more frames came than were sent. With 5
    // sent and 2 received, starts 0 to 3 are tried; a run that wraps from the end of `sent` to its
    // beginning gives -1.
    for (std::size_t start = 0; start + frames.size() <= sent.size(); ++start) {
        bool all = true;
        for (std::size_t i = 0; i < frames.size() && all; ++i) {
            all = WithoutMark(frames[i]) == WithoutMark(sent[start + i]);
        }
        if (all) return long(start);
    }
    return -1;
}

// Waits for a condition that other threads make true.
inline bool Eventually(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // time-out of 0. It runs on the calling thread about every 5 ms and must itself be safe
    // against the threads that change it.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

using vntest::Watchdog;

// A simulated device with a stream source, a connection logged in to it, and previews.
class PreviewFixture : public ::testing::Test {
protected:
    void SetUp() override { UsePreviewTimers(); }
    void TearDown() override
    {
        VNNetConnectionStop(&m_connection);
        if (m_sim) m_sim->Stop();
        vnnet::Tuning().Reset();
    }

    void StartDevice(devsim::DevSimConfig config = devsim::DevSimConfig(),
                     devsim::SimStreamSource source = SyntheticSource())
    {
        // Replaces whatever limit the caller's config held.
        config.recordFramesMax = 5000;
        m_sim.reset(new devsim::CDevSim(config));
        m_sim->SetStreamSource(std::move(source));
        // A failed ASSERT leaves only this helper, not the test body that called it.
        ASSERT_TRUE(m_sim->Start());
    }
    void Connect(bool waitLogin = true)
    {
        // Needs StartDevice first, since the port comes from the running simulator.
        VNNetConnectionParam p = Request(m_recorder, "admin", "123456", m_sim->Port());
        m_connection = VNNetConnectionStartEx(&p);
        ASSERT_NE(m_connection, nullptr);
        // With waitLogin false the test goes on while the login may still be under way.
        if (waitLogin) {
            ASSERT_TRUE(m_recorder.WaitFor(VNNetMsgLoginSuccess));
        }
    }
    // Opens a preview for `s` with its request of the given channel and protocol.
    void* StartPreview(Subscriber& s, uint32_t channel = 0, uint32_t protocol = 0, bool autoReconnect = true)
    {
        const VNNetPreviewParam p = s.Request(channel, protocol, autoReconnect);
        // The fixture doesn't keep this handle. A Subscriber local to the test body is destroyed
        // before TearDown runs, so the test must stop the preview itself.
        return VNNetStartPreview(m_connection, &p);
    }

    std::unique_ptr<devsim::CDevSim> m_sim;
    Recorder m_recorder;
    void* m_connection = nullptr;
};

}  // namespace nettest

#endif
