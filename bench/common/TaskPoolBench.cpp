// Handing a short task to the pool (a warm, reused worker) against starting a std::thread
// for the same task. "task_dispatch" times the call that hands the task over (goal: at
// most a fifth of the thread start); "task_round_trip" times hand-over until the task has
// run, which adds the wake-up of two threads to both sides.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "SyncEvent.h"
#include "TaskPool.h"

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

} // namespace

BENCHMARK(task_dispatch)->UseManualTime();
BENCHMARK(task_dispatch_baseline)->UseManualTime();
BENCHMARK(task_round_trip)->UseRealTime();
BENCHMARK(task_round_trip_baseline)->UseRealTime();
BENCHMARK_MAIN();
