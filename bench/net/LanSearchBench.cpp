// Range search of 254 addresses with three simulated devices answering: blocks shared by at
// most 32 tasks against one task per block (the baseline). Goal: at most 1.1 times the
// baseline's wall time. The capped run also searches a /16 (65,536 addresses, 6,554
// blocks) with a 1 ms receive time and reports how many search tasks and process threads
// ran at once.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <dirent.h>
#include <memory>
#include <thread>
#include <vector>

#include "LanTestSupport.h"
#include "NetTuning.h"
#include "SimLanDevice.h"
#include "VNNet.h"
#include "VNNetSearchTask.h"

using namespace vnnet;

namespace {

int ThreadCount()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') ++count;
        }
        closedir(dir);
    }
    return count;
}

// One range search of 127.0.0.1 to 127.0.0.254 with devices at .10, .100 and .200; the
// wall time in seconds, or a negative value when the search did not end or missed one.
double SearchRange(uint32_t cap)
{
    std::vector<std::unique_ptr<devsim::CSimLanDevice>> devices;
    uint16_t port = 0;
    for (const int last : {10, 100, 200}) {
        devsim::SimLanConfig config;
        config.bindAddress = "127.0.0." + std::to_string(last);
        config.ip = config.bindAddress;
        config.mac = "bench-" + std::to_string(last);
        config.port = port;
        devices.push_back(std::make_unique<devsim::CSimLanDevice>(config));
        if (!devices.back()->Start()) return -1;
        port = devices.back()->Port();
    }
    Tuning().Reset();
    Tuning().lanSearchPort = port;
    Tuning().lanSearchMaxTasks = cap;
    lantest::SearchCollector found;
    const VNNetSearchDevParam param = found.Param(0, "127.0.0.1", "127.0.0.254");
    const auto start = std::chrono::steady_clock::now();
    VNNetSearchDevPoint2Point(&param);
    const bool done = found.WaitDone(60000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto& d : devices) d->Stop();
    Tuning().Reset();
    return done && found.records.size() == 3 ? seconds : -1;
}

void RangeSearch(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = SearchRange(kLanSearchMaxTasks);
        if (seconds < 0) {
            state.SkipWithError("the range search did not find its three devices");
            return;
        }
        state.SetIterationTime(seconds);
    }
    // A /16 with nobody answering: the task and thread high-water marks.
    Tuning().lanSearchPort = 9;
    Tuning().lanSearchRecvTimeoutMs = 1;
    VNNetSearchTask::ResetPeak();
    const int before = ThreadCount();
    std::atomic<int> threadPeak{before};
    std::atomic<bool> sampling{true};
    std::thread sampler([&] {
        while (sampling) {
            const int now = ThreadCount();
            if (now > threadPeak) threadPeak = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    lantest::SearchCollector found;
    const VNNetSearchDevParam param = found.Param(0, "127.2.0.0", "127.2.255.255");
    const auto start = std::chrono::steady_clock::now();
    VNNetSearchDevPoint2Point(&param);
    found.WaitDone(600000);
    const double slash16 = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sampling = false;
    sampler.join();
    Tuning().Reset();
    state.counters["slash16_task_peak"] = double(VNNetSearchTask::PeakRunning());
    state.counters["slash16_process_threads_peak"] = double(threadPeak.load());
    state.counters["slash16_seconds"] = slash16;
    std::fprintf(stderr, "/16 range search: at most %u search tasks and %d process threads at once (%d before, %.1f s)\n",
                 VNNetSearchTask::PeakRunning(), threadPeak.load(), before, slash16);
    state.SetLabel("goal: at most 1.1 times the baseline (one task per block)");
}

void RangeSearch_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = SearchRange(0);
        if (seconds < 0) {
            state.SkipWithError("the range search did not find its three devices");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

}  // namespace

BENCHMARK(RangeSearch)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(RangeSearch_baseline)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
