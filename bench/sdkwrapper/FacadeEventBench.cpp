// Session statuses through the device facade against bare Qt event posting:
//  - facade_session_events: wall time for eight threads posting 10,000 preview statuses
//    each through vnDev::sessionCallback (registry look-up and post under the session
//    mutex) to one receiver on the main thread, until the receiver has them all, against
//    the same threads posting the same events with QCoreApplication::postEvent alone
//    (goal: at most 1.5 times).
//  - facade_session_latency: the median time from the post to its delivery, in
//    microseconds, for the same two runs.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "devBase.h"
#include "vnDev.h"

namespace {

constexpr int kThreads = 8;
constexpr int kEventsPerThread = 10000;
constexpr int kRounds = 5;
using Clock = std::chrono::steady_clock;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Counts the statuses and keeps each one's delay from the post time carried in its text.
class Receiver : public QObject
{
public:
    std::vector<int64_t> latencies;
    int delivered = 0;

protected:
    void customEvent(QEvent* event) override
    {
        auto* e = static_cast<QDevDataEvent*>(event);
        const char* t = e->data() != nullptr ? std::strstr(e->data(), "\"t\": ") : nullptr;
        if (t != nullptr) latencies.push_back(NowNs() - std::strtoll(t + 5, nullptr, 10));
        ++delivered;
    }
};

struct Run {
    double ms = 0;
    double medianUs = 0;
};

template <typename Post>
Run Measure(Receiver& receiver, Post post)
{
    receiver.latencies.reserve(std::size_t(kThreads) * kEventsPerThread);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            char text[96];
            for (int n = 0; n < kEventsPerThread; ++n) {
                std::snprintf(text, sizeof text, "{\"status\": \"network frame arrieved\", \"t\": %lld}",
                              static_cast<long long>(NowNs()));
                post(text, &receiver);
            }
        });
    }
    const auto start = Clock::now();
    go = true;
    while (receiver.delivered < kThreads * kEventsPerThread) QCoreApplication::sendPostedEvents(&receiver, 0);
    const auto end = Clock::now();
    for (auto& t : threads) t.join();
    Run run;
    run.ms = std::chrono::duration<double, std::milli>(end - start).count();
    std::nth_element(receiver.latencies.begin(), receiver.latencies.begin() + receiver.latencies.size() / 2,
                     receiver.latencies.end());
    run.medianUs = double(receiver.latencies[receiver.latencies.size() / 2]) / 1000.0;
    return run;
}

int g_user = 0;

Run FacadeRun()
{
    // A preview's record, registered as a started preview's would be.
    Receiver receiver;
    SessionRecord record{&receiver, &g_user, nullptr, VNEvent::Preview, nullptr};
    {
        std::unique_lock<WriterFirstLock> lock(devBase::m_mutex);
        devBase::m_previews.insert(&record, &record);
    }
    const Run run = Measure(receiver, [&record](const char* json, Receiver*) { vnDev::sessionCallback(json, &record); });
    std::unique_lock<WriterFirstLock> lock(devBase::m_mutex);
    devBase::m_previews.remove(&record);
    return run;
}

Run BaselineRun()
{
    Receiver receiver;
    return Measure(receiver, [](const char* json, Receiver* target) {
        QCoreApplication::postEvent(target, new QDevDataEvent(VNEvent::Preview, json, &g_user));
    });
}

struct Figures {
    Run facade;
    Run baseline;
};

const Figures& Results()
{
    static const Figures figures = [] {
        std::vector<Run> f, b;
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2 == 0) {
                f.push_back(FacadeRun());
                b.push_back(BaselineRun());
            } else {
                b.push_back(BaselineRun());
                f.push_back(FacadeRun());
            }
        }
        auto best = [](std::vector<Run>& runs) {
            return *std::min_element(runs.begin(), runs.end(), [](const Run& x, const Run& y) { return x.ms < y.ms; });
        };
        return Figures{best(f), best(b)};
    }();
    return figures;
}

void facade_session_events(benchmark::State& state)
{
    for (auto _ : state) state.counters["figure"] = Results().facade.ms;
    state.SetLabel("ms for 8 x 10,000 statuses; goal: at most 1.5 times the baseline");
}

void facade_session_events_baseline(benchmark::State& state)
{
    for (auto _ : state) state.counters["figure"] = Results().baseline.ms;
}

void facade_session_latency(benchmark::State& state)
{
    for (auto _ : state) state.counters["figure"] = Results().facade.medianUs;
    state.SetLabel("median us from post to delivery");
}

void facade_session_latency_baseline(benchmark::State& state)
{
    for (auto _ : state) state.counters["figure"] = Results().baseline.medianUs;
}

BENCHMARK(facade_session_events)->Iterations(1)->UseRealTime();
BENCHMARK(facade_session_events_baseline)->Iterations(1)->UseRealTime();
BENCHMARK(facade_session_latency)->Iterations(1)->UseRealTime();
BENCHMARK(facade_session_latency_baseline)->Iterations(1)->UseRealTime();

}  // namespace
