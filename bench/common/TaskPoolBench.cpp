// Handing a short task to the pool (a warm, reused worker) against starting a std::thread
// for the same task. "task_dispatch" times the call that hands the task over (goal: at
// most a fifth of the thread start); "task_round_trip" times hand-over until the task has
// run, which adds the wake-up of two threads to both sides.
//
// The workers' spin after each task, under the load of 64 live channels at 25 fps where each
// frame is a decode task that hands a render task over as it ends (as the player's steps
// do), channel phases spread at random with a fixed seed:
//  - task_spin_cpu: process CPU time per second of load with a 20 us spin, against the
//    same load with no spin (baseline). The tasks do no work of their own, so the figure is
//    the pool's own cost.
//  - task_spin_handover: median time from handing the render task over to its start, with
//    the 20 us spin against without (p95 beside it).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "SyncEvent.h"
#include "TaskPool.h"
#include "ProcessCpu.h"

namespace {

using Clock = std::chrono::steady_clock;

long SignalDone(void* p)
{
    static_cast<CSyncEvent*>(p)->Set();
    return 0;
}

// The task signals before its worker is back in the idle list; waiting for that makes every
// dispatch a hand-over to a warm worker.
void WaitForIdleWorker()
{
    while (CTaskPool::Process().IdleCount() == 0) {
        std::this_thread::yield();
    }
}

void task_dispatch(benchmark::State& state)
{
    CSyncEvent done(false, false);
    sl_task_add(&SignalDone, &done);
    done.Wait(CSyncEvent::kInfinite);
    for (auto _ : state) {
        WaitForIdleWorker();
        const auto t0 = Clock::now();
        sl_task_add(&SignalDone, &done);
        const auto t1 = Clock::now();
        done.Wait(CSyncEvent::kInfinite);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetLabel("goal: ratio <= 0.2");
}

void task_dispatch_baseline(benchmark::State& state)
{
    CSyncEvent done(false, false);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::thread t([&] { done.Set(); });
        const auto t1 = Clock::now();
        done.Wait(CSyncEvent::kInfinite);
        t.join();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

void task_round_trip(benchmark::State& state)
{
    CSyncEvent done(false, false);
    for (auto _ : state) {
        WaitForIdleWorker();
        sl_task_add(&SignalDone, &done);
        done.Wait(CSyncEvent::kInfinite);
    }
}

void task_round_trip_baseline(benchmark::State& state)
{
    CSyncEvent done(false, false);
    for (auto _ : state) {
        std::thread t([&] { done.Set(); });
        done.Wait(CSyncEvent::kInfinite);
        t.join();
    }
}

// The spin compared; the pool's own setting, kSpinTime, follows from this comparison.
constexpr std::chrono::microseconds kSpinUnderTest{20};
constexpr int kChannels = 64;
constexpr int kFps = 25;
constexpr int kWarmUpFrames = kFps;   // not measured: the pool grows to its working size
constexpr int kMeasuredFrames = 4 * kFps;

struct LoadResult {
    double cpuMsPerSecond = 0;
    double handoverMedianUs = 0;
    double handoverP95Us = 0;
};

struct Job {
    CTaskPool* pool = nullptr;
    std::atomic<int>* rendered = nullptr;
    Clock::time_point handedAt;
    double handoverUs = 0;
};

long RenderJob(void* p)
{
    auto* job = static_cast<Job*>(p);
    job->handoverUs = std::chrono::duration<double, std::micro>(Clock::now() - job->handedAt).count();
    job->rendered->fetch_add(1, std::memory_order_release);
    return 0;
}

long DecodeJob(void* p)
{
    auto* job = static_cast<Job*>(p);
    job->handedAt = Clock::now();
    if (job->pool->Add(&RenderJob, job) != 0) {
        job->rendered->fetch_add(1, std::memory_order_release);
    }
    return 0;
}

LoadResult RunChannels(std::chrono::microseconds spin)
{
    CTaskPool pool(CTaskPool::kDefaultIdleTime, {}, spin);
    constexpr int kFrames = kWarmUpFrames + kMeasuredFrames;
    const auto frameTime = std::chrono::microseconds(1000000 / kFps);
    std::vector<Job> jobs(std::size_t(kChannels) * kFrames);
    std::atomic<int> rendered{0};

    struct Arrival {
        Clock::duration at;
        Job* job;
    };
    std::vector<Arrival> arrivals;
    std::mt19937 random(1);
    std::uniform_int_distribution<long> phaseUs(0, frameTime.count() - 1);
    for (int c = 0; c < kChannels; ++c) {
        const auto phase = std::chrono::microseconds(phaseUs(random));
        for (int n = 0; n < kFrames; ++n) {
            Job* job = &jobs[std::size_t(n) * kChannels + c];
            job->pool = &pool;
            job->rendered = &rendered;
            arrivals.push_back({phase + n * frameTime, job});
        }
    }
    std::sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.at < b.at; });

    const auto start = Clock::now();
    const auto measureFrom = start + kWarmUpFrames * frameTime;
    double cpu0 = 0;
    Clock::time_point wall0;
    bool measuring = false;
    for (const Arrival& a : arrivals) {
        std::this_thread::sleep_until(start + a.at);
        if (!measuring && start + a.at >= measureFrom) {
            measuring = true;
            cpu0 = ProcessCpuSeconds();
            wall0 = Clock::now();
        }
        if (pool.Add(&DecodeJob, a.job) != 0) {
            rendered.fetch_add(1);
        }
    }
    while (rendered.load(std::memory_order_acquire) < int(jobs.size())) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double cpu = ProcessCpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();

    std::vector<double> handover;
    for (std::size_t i = std::size_t(kWarmUpFrames) * kChannels; i < jobs.size(); ++i) {
        handover.push_back(jobs[i].handoverUs);
    }
    std::sort(handover.begin(), handover.end());
    LoadResult r;
    r.cpuMsPerSecond = cpu * 1e3 / wall;
    r.handoverMedianUs = handover[handover.size() / 2];
    r.handoverP95Us = handover[handover.size() * 95 / 100];
    return r;
}

// Each setting runs once; its CPU and hand-over figures come from the same run.
const LoadResult& ChannelLoad(std::chrono::microseconds spin)
{
    static std::map<long, LoadResult> results;
    auto it = results.find(long(spin.count()));
    if (it == results.end()) {
        it = results.emplace(long(spin.count()), RunChannels(spin)).first;
    }
    return it->second;
}

void SpinCpu(benchmark::State& state, std::chrono::microseconds spin)
{
    for (auto _ : state) {
        const LoadResult& r = ChannelLoad(spin);
        state.counters["figure"] = r.cpuMsPerSecond;
    }
}

void SpinHandover(benchmark::State& state, std::chrono::microseconds spin)
{
    for (auto _ : state) {
        const LoadResult& r = ChannelLoad(spin);
        state.counters["figure"] = r.handoverMedianUs;
        state.counters["p95_us"] = r.handoverP95Us;
    }
}

void task_spin_cpu(benchmark::State& state)
{
    SpinCpu(state, kSpinUnderTest);
    state.SetLabel("CPU ms per s, 64 channels x 25 fps x 2 tasks, 20 us spin against none");
}

void task_spin_cpu_baseline(benchmark::State& state)
{
    SpinCpu(state, std::chrono::microseconds(0));
}

void task_spin_handover(benchmark::State& state)
{
    SpinHandover(state, kSpinUnderTest);
    state.SetLabel("median us from hand-over to start, 20 us spin against none");
}

void task_spin_handover_baseline(benchmark::State& state)
{
    SpinHandover(state, std::chrono::microseconds(0));
}

} // namespace

BENCHMARK(task_dispatch)->UseManualTime();
BENCHMARK(task_dispatch_baseline)->UseManualTime();
BENCHMARK(task_round_trip)->UseRealTime();
BENCHMARK(task_round_trip_baseline)->UseRealTime();
BENCHMARK(task_spin_cpu)->Iterations(1)->UseRealTime();
BENCHMARK(task_spin_cpu_baseline)->Iterations(1)->UseRealTime();
BENCHMARK(task_spin_handover)->Iterations(1)->UseRealTime();
BENCHMARK(task_spin_handover_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
