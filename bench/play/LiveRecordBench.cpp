// Recording inside a live instance:
//  - live_record_cpu_per_frame: one kind-2 instance fed 1080p H.264 at 25 fps, decoding and
//    handing every picture to a render hook that draws nothing, while it records the stream
//    to an MP4 file in $TMPDIR (or /tmp); process CPU time per frame fed, against the same
//    instance without recording (goal: at most 1.1 times).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "TestMedia.h"
#include "VNPlay.h"
#include "ProcessCpu.h"

namespace media = vn::testmedia;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFrames = 150;

const std::vector<media::Frame>& Frames1080()
{
    static const std::vector<media::Frame> frames = [] {
        VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr);
        media::StreamSpec spec;
        spec.width = 1920;
        spec.height = 1080;
        spec.frames = kFrames;
        return media::VideoFrames(spec);
    }();
    return frames;
}

std::string Folder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp");
}

// Plays the frames at 25 fps through one instance, recording to `path` unless it is empty.
// Returns the CPU seconds the process spent.
double PlayAtPace(const std::string& path)
{
    const auto& frames = Frames1080();
    void* play = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
    VNPlayHookTable hooks{};
    hooks.render = [](void*, void*) { return 1; };
    VNPlayRegisterManyCallbacks(play, &hooks);
    PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
    VNPlayRegisterPictureCallback(play, &param);
    VNPlayStartPlay(play);
    if (!path.empty()) {
        VNFILE_INFO_EX info{};
        info.path = path.c_str();
        VNPlayStartlocalrecordFileEx(play, &info);
    }
    const double cpu0 = ProcessCpuSeconds();
    const auto start = Clock::now();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * i));
        VNPlayInputNetFrame(play, frames[i].data(), int(frames[i].size()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!path.empty()) {
        unsigned long long s = 0, e = 0;
        VNPlayStoplocalrecord(play, &s, &e);
    }
    const double cpu = ProcessCpuSeconds() - cpu0;
    VNPlayStopPlay(play);
    VNPlayDestroyPlayInstance(play);
    return cpu;
}

void live_record_cpu_per_frame(benchmark::State& state)
{
    const std::string path = Folder() + "/vn-bench-live-record-" + std::to_string(::getpid()) + ".mp4";
    for (auto _ : state) {
        const double cpu = PlayAtPace(path);
        state.counters["figure"] = cpu * 1e3 / kFrames;
    }
    std::remove(path.c_str());
    state.SetLabel("CPU ms per frame while recording to MP4; goal: ratio <= 1.1");
}

void live_record_cpu_per_frame_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        const double cpu = PlayAtPace(std::string());
        state.counters["figure"] = cpu * 1e3 / kFrames;
    }
    state.SetLabel("CPU ms per frame, the same play without recording");
}

} // namespace

BENCHMARK(live_record_cpu_per_frame_baseline)->Iterations(3)->UseRealTime();
BENCHMARK(live_record_cpu_per_frame)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
