// Logging in 32 simulated cameras at once against logging in one: the time until every
// session has reported 101, and the SOAP requests each camera received, counted at the
// simulator (the label gives the count by 101 and the count once the time push after
// it is done; the session's sequence is 12 requests to log in and 4 for the time push).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ClVNDevice.h"
#include "OnvifSim.h"
#include "VNOnvif.h"

namespace {

using Clock = std::chrono::steady_clock;
// Times many simultaneous logins against a single one and checks how many requests they cost.
// LogIn starts one simulator per camera, opens the connections in a row and sleeps on a Counter
// until the status callbacks have reported as many successes as there are cameras. It then reads
// the simulators' request counts twice, at login and after the time push, before it stops the
// sessions. The two constants serve to end the second wait and to fill the label.
constexpr std::size_t kLoginRequests = 12;
constexpr std::size_t kTimePushRequests = 4;

struct Counter {
    std::mutex lock;
    std::condition_variable cond;
    int loggedIn = 0;

    static void Callback(void* status, void* user)
    {
        // The pointer argument carries the message code itself, not an address, so it is compared
        // as an integer and not dereferenced.
        if (reinterpret_cast<intptr_t>(status) != VNNetMsgLoginSuccess) {
            return;
        }
        auto* self = static_cast<Counter*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        ++self->loggedIn;
        self->cond.notify_all();
    }
};

void LogIn(benchmark::State& state, int cameras)
{
    double loginRequests = 0;
    double requests = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<onvifsim::OnvifSim>> sims;
        for (int i = 0; i < cameras; ++i) {
            sims.push_back(std::make_unique<onvifsim::OnvifSim>());
            if (!sims.back()->Start()) {
                state.SkipWithError("simulator did not start");
                return;
            }
        }
        Counter counter;
        std::vector<void*> handles;
        // The simulators are already running, so their start is not part of the time.
        const auto t0 = Clock::now();
        for (int i = 0; i < cameras; ++i) {
            VNNetConnectionParam param{};
            param.address = "127.0.0.1";
            param.port = sims[std::size_t(i)]->Port();
            param.user = "admin";
            param.password = "admin123";
            param.userData = &counter;
            param.statusCallback = &Counter::Callback;
            handles.push_back(VNOnvifConnectionStart(&param));
        }
        {
            std::unique_lock<std::mutex> lock(counter.lock);
            if (!counter.cond.wait_for(lock, std::chrono::seconds(60), [&] { return counter.loggedIn == cameras; })) {
                state.SkipWithError("not every camera logged in");
                return;
            }
        }
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        // Read after t1, so the counting is not timed. A camera that logged in early may already
        // be in its time push, which can lift the average above 12.
        std::size_t atLogin = 0;
        for (const auto& sim : sims) {
            atLogin += sim->CallCount();
        }
        // Let the time push finish before counting everything.
        for (const auto& sim : sims) {
            // Waits up to 2,000 sleeps of 1 ms per simulator for 12 + 4 = 16 requests; on a
            // timeout the count is taken as it stands.
            for (int i = 0; i < 2000 && sim->CallCount() < kLoginRequests + kTimePushRequests; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        std::size_t total = 0;
        for (const auto& sim : sims) {
            total += sim->CallCount();
        }
        for (void*& handle : handles) {
            VNOnvifConnectionStop(&handle);
        }
        // The sessions hold a pointer to counter and talk to the simulators, both local to this
        // pass, so they should be over before the pass ends.
        ClVNDevice::WaitSessionsEnded(60000);
        // Overwritten in each pass, so the counters and the label show the averages of the last
        // one.
        loginRequests = double(atLogin) / cameras;
        requests = double(total) / cameras;
    }
    state.counters["login_requests"] = loginRequests;
    state.counters["requests"] = requests;
    char label[160];
    std::snprintf(label, sizeof(label),
                  "cameras %d; SOAP requests per camera %.2f (%.2f by 101); sequence %zu + %zu", cameras, requests,
                  loginRequests, kLoginRequests, kTimePushRequests);
    state.SetLabel(label);
}

void login_32_cameras(benchmark::State& state)
{
    LogIn(state, 32);
}

void login_32_cameras_baseline(benchmark::State& state)
{
    LogIn(state, 1);
}

} // namespace

// Manual time takes the login span from SetIterationTime and leaves out starting the simulators,
// the wait for the time push and the stopping.
BENCHMARK(login_32_cameras)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(login_32_cameras_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
