// The machine's sound output and input through QtMultimedia. Without a sound device (as on
// most build machines) opening fails at once and the tests that need a device are skipped;
// with one (for example a sound server with a null sink) the buffers must flow and stop.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "AudioSink.h"
#include "AudioSource.h"
#include "AudioTestFrames.h"
#include "audio/AppleAudioPlay.h"

using namespace std::chrono_literals;

namespace {

vn::audio::AudioFormat TalkFormat()
{
    vn::audio::AudioFormat format;
    format.sampleRate = 8000;
    format.channels = 1;
    format.bitsPerSample = 16;
    format.bufferBytes = 960;
    format.bufferCount = 20;
    return format;
}

struct DoneLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> ids;
};

} // namespace

TEST(SystemAudioSink, RefusesFormatsNoDeviceTakes)
{
    auto sink = vn::audio::CreateSystemAudioSink();
    vn::audio::AudioFormat bad = TalkFormat();
    bad.channels = 0;
    EXPECT_FALSE(sink->Open(bad, [](int) {}));
    bad = TalkFormat();
    bad.bitsPerSample = 12;
    EXPECT_FALSE(sink->Open(bad, [](int) {}));
    // Nothing open: these do nothing.
    const uint8_t bytes[4] = {};
    sink->Enqueue(0, bytes, sizeof bytes, false);
    sink->SetVolume(0.5);
    sink->Close();
}

TEST(SystemAudioSink, PlaysQueuedBuffersInOrderAndStops)
{
    auto sink = vn::audio::CreateSystemAudioSink();
    DoneLog log;
    if (!sink->Open(TalkFormat(), [&log](int id) {
            std::lock_guard<std::mutex> lock(log.mutex);
            log.ids.push_back(id);
            log.changed.notify_all();
        })) {
        GTEST_SKIP() << "no sound output device";
    }
    sink->SetVolume(0.0);
    std::vector<uint8_t> silence(960, 0);
    for (int id = 0; id < 4; ++id) {
        sink->Enqueue(id, silence.data(), silence.size(), id == 0);
    }
    {
        std::unique_lock<std::mutex> lock(log.mutex);
        ASSERT_TRUE(log.changed.wait_for(lock, 10s, [&log] { return log.ids.size() >= 4; }));
        EXPECT_EQ(log.ids, (std::vector<int>{0, 1, 2, 3}));
    }
    sink->Enqueue(9, silence.data(), silence.size(), false);
    sink->Close();
    const std::size_t afterClose = [&log] {
        std::lock_guard<std::mutex> lock(log.mutex);
        return log.ids.size();
    }();
    std::this_thread::sleep_for(100ms);
    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_EQ(log.ids.size(), afterClose) << "no buffer comes back after Close";
}

TEST(SystemAudioSource, CapturesOrReportsNoDevice)
{
    auto source = vn::audio::CreateSystemAudioSource();
    DoneLog log;
    std::size_t bytes = 0;
    if (!source->Open(TalkFormat(), [&](const uint8_t*, std::size_t n) {
            std::lock_guard<std::mutex> lock(log.mutex);
            bytes += n;
            EXPECT_LE(n, 960u);
            log.changed.notify_all();
        })) {
        GTEST_SKIP() << "no sound input device";
    }
    {
        std::unique_lock<std::mutex> lock(log.mutex);
        EXPECT_TRUE(log.changed.wait_for(lock, 10s, [&] { return bytes >= 1920; }));
    }
    source->Close();
}

// The output object on the machine's device, frames arriving from a thread of their own:
// with a device the queue opens and plays, without one everything is accepted silently.
TEST(SystemAudioOutput, PlaysFramesFromAFeederThread)
{
    AppleAudioPlay play;
    play.Activate();
    play.SetVolume(0);
    std::thread feeder([&play]() {
        for (int i = 0; i < 30; ++i) {
            const auto frame = audiotest::G711Frame(2, 480, true);
            EXPECT_EQ(play.UpdateInside(audiotest::Head(frame), frame.size()), 0);
            std::this_thread::sleep_for(20ms);
        }
    });
    feeder.join();
    const bool played = play.HasQueue();
    play.Deactivate();
    EXPECT_FALSE(play.HasQueue());
    if (!played) {
        GTEST_SKIP() << "no sound output device";
    }
}
