// Median lateness of 1,000 timers of the timer manager against sleeping until the same
// deadlines. Deadlines are 5 ms apart, wider than the manager's 2 ms fire-ahead window, so
// each timer is woken for on its own. Goal: no worse than 1.5 times the baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "SysMMTimerMngr.h"

namespace {

// With 5 ms between deadlines, the last of the 1,000 falls 4,995 ms after the first, so one pass
// takes about five seconds.
constexpr int kTimers = 1000;
constexpr unsigned kSpacingMs = 5;

using Clock = std::chrono::system_clock;

struct Shot {
    unsigned long long dueMs;
    Clock::time_point fired;
    // Null in every shot but the one with the latest deadline, whose callback wakes the waiting
    // benchmark.
    CSyncEvent* last;
};

int Fire(void* p)
{
    auto* shot = static_cast<Shot*>(p);
    // The time is stored before the event is set, so the woken thread finds it written.
    shot->fired = Clock::now();
    if (shot->last != nullptr) {
        shot->last->Set();
    }
    return 0;
}

double MedianLatenessUs(const std::vector<Shot>& shots)
{
    std::vector<double> late;
    for (const Shot& s : shots) {
        const auto due = Clock::time_point(std::chrono::milliseconds(s.dueMs));
        late.push_back(std::chrono::duration<double, std::micro>(s.fired - due).count());
    }
    // Only the middle element has to be in place: index 500 of 1,000, the upper of the two middle
    // values. The list must not be empty.
    std::nth_element(late.begin(), late.begin() + late.size() / 2, late.end());
    return late[late.size() / 2];
}

void timer_lateness(benchmark::State& state)
{
    for (auto _ : state) {
        CSysMMTimerMngr timers;
        CSyncEvent allDone(true, false);
        // Full size from the start, because each callback gets a pointer to its element and the
        // vector must not reallocate.
        std::vector<Shot> shots(kTimers);
        const unsigned long long start = CSysMMTimerMngr::NowMilliseconds() + 50;
        for (int i = 0; i < kTimers; ++i) {
            shots[i] = Shot{start + i * kSpacingMs, {}, i == kTimers - 1 ? &allDone : nullptr};
            timers.AddTimer(shots[i].dueMs, &Fire, &shots[i]);
        }
        allDone.Wait(CSyncEvent::kInfinite);
        state.counters["figure"] = MedianLatenessUs(shots);
    }
    state.SetLabel("median lateness in us; goal: ratio <= 1.5");
}

void timer_lateness_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Shot> shots(kTimers);
        const unsigned long long start = CSysMMTimerMngr::NowMilliseconds() + 50;
        for (int i = 0; i < kTimers; ++i) {
            shots[i].dueMs = start + i * kSpacingMs;
            // A deadline already passed returns at once, so a long oversleep also shows in the
            // shots after it.
            std::this_thread::sleep_until(Clock::time_point(std::chrono::milliseconds(shots[i].dueMs)));
            shots[i].fired = Clock::now();
        }
        state.counters["figure"] = MedianLatenessUs(shots);
    }
}

} // namespace

BENCHMARK(timer_lateness)->Iterations(1)->UseRealTime();
BENCHMARK(timer_lateness_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
