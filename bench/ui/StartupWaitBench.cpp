// CPU time of a 4 s start-up wait whose services become ready after 1 s. The baseline is
// the loop that calls processEvents(AllEvents, 100) until the same condition holds: with no
// events pending it returns at once and spins a core. Goal: at most 0.05 times the baseline.
#include "StartupWait.h"
#include "ProcessCpu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

namespace {

constexpr int kReadyAtMs = 1000;

double cpuMs()
{
    return ProcessCpuSeconds() * 1e3;
}

void run(benchmark::State& state, bool spin)
{
    double totalCpuMs = 0;
    for (auto _ : state) {
        bool ready = false;
        QTimer::singleShot(kReadyAtMs, [&ready] { ready = true; });
        const double before = cpuMs();
        if (spin) {
            QElapsedTimer elapsed;
            elapsed.start();
            for (;;) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
                const qint64 passed = elapsed.elapsed();
                if ((passed > StartupWait::kMinimumMs && ready) || passed >= StartupWait::kCapMs) break;
            }
        } else {
            StartupWait wait;
            QTimer::singleShot(kReadyAtMs + 1, &wait, &StartupWait::recheck);
            benchmark::DoNotOptimize(wait.wait([&ready] { return ready; }));
        }
        totalCpuMs += cpuMs() - before;
    }
    state.counters["figure"] = totalCpuMs / double(state.iterations());
}

void startup_wait_cpu(benchmark::State& state)
{
    run(state, false);
}

void startup_wait_cpu_baseline(benchmark::State& state)
{
    run(state, true);
}

BENCHMARK(startup_wait_cpu)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(startup_wait_cpu_baseline)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
