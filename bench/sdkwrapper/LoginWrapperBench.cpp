// Logins through the wrapper against the network SDK alone:
//  - wrapper_login_64: wall time from the first vn_device_login until all 64 simulated
//    devices said "success" (with the login-success work: the login reply and the report
//    requests), against 64 VNNetConnectionStartEx until all reported 101 (goal: at most
//    1.3 times).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "WrapperParamBench.h"

namespace {

using wrapperbench::ReportFigure;

constexpr int kDevices = 64;
constexpr int kRounds = 16;
using Clock = std::chrono::steady_clock;

// The simulators start on first use and stay up until the program exits, so both rounds log in to
// the same devices and no round pays for starting them.
std::vector<std::unique_ptr<devsim::CDevSim>>& Devices()
{
    static std::vector<std::unique_ptr<devsim::CDevSim>> devices = [] {
        std::vector<std::unique_ptr<devsim::CDevSim>> out;
        for (int i = 0; i < kDevices; ++i) {
            devsim::DevSimConfig config;
            config.udp = false;
            auto sim = std::make_unique<devsim::CDevSim>(config);
            // Only devices that started are kept, so the rounds size their waits by this list and
            // not by kDevices.
            if (sim->Start(0)) out.push_back(std::move(sim));
        }
        return out;
    }();
    return devices;
}

// Shared by both rounds and raised from the login callbacks; each round sets it to zero before its
// first login.
std::atomic<int> g_success{0};

void OnJson(const char* json, void*)
{
    // The quotes are part of the search, so only the whole JSON string counts, not a longer word
    // containing it.
    if (std::string(json).find("\"success\"") != std::string::npos) ++g_success;
}

void OnCode(void* status, void*)
{
    // The pointer carries the status code itself and must not be dereferenced.
    if (reinterpret_cast<uintptr_t>(status) == VNNetMsgLoginSuccess) ++g_success;
}

bool WaitAll(std::size_t count)
{
    // Bounds a round in which some login never succeeds. The 200 us poll can add about that much
    // to a measured time.
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (g_success.load() < int(count) && Clock::now() < end) std::this_thread::sleep_for(std::chrono::microseconds(200));
    // Reads the counter again, so a success that came during the last sleep still counts.
    return g_success.load() >= int(count);
}

// Seconds until every device said "success" through the wrapper.
double WrapperRound()
{
    auto& sims = Devices();
    g_success = 0;
    std::vector<void*> devices(sims.size());
    std::vector<std::string> texts;
    for (auto& sim : sims) {
        // The texts are built before the clock starts, and the vector keeps them alive while their
        // c_str() pointers are in use.
        texts.push_back("{\"ip or id\": \"127.0.0.1\", \"media port\": " + std::to_string(sim->Port()) +
                        ", \"user\": \"admin\", \"password\": \"123456\"}");
    }
    for (auto& d : devices) d = vn_create_device();
    const auto t0 = Clock::now();
    for (std::size_t i = 0; i < sims.size(); ++i) vn_device_login(devices[i], texts[i].c_str(), &OnJson, nullptr, nullptr);
    const bool all = WaitAll(sims.size());
    // Taken before the devices are destroyed, so teardown stays out of the figure.
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    for (void* d : devices) vn_destroy_device(d);
    return all ? seconds : -1.0;
}

// Seconds until every connection reported 101.
double BaselineRound()
{
    auto& sims = Devices();
    g_success = 0;
    std::vector<void*> connections(sims.size());
    // Sized up front, so the addresses passed to VNNetConnectionStartEx stay valid until the round
    // ends.
    std::vector<VNNetConnectionParam> params(sims.size());
    for (std::size_t i = 0; i < sims.size(); ++i) {
        VNNetConnectionParam& p = params[i];
        p = VNNetConnectionParam{};
        p.address = "127.0.0.1";
        p.port = sims[i]->Port();
        p.user = "admin";
        p.password = "123456";
        p.autoReconnect = 1;
        p.alarmSubscribe = 1;
        p.statusCallback = &OnCode;
    }
    const auto t0 = Clock::now();
    for (std::size_t i = 0; i < sims.size(); ++i) connections[i] = VNNetConnectionStartEx(&params[i]);
    const bool all = WaitAll(sims.size());
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    for (void*& c : connections) VNNetConnectionStop(&c);
    return all ? seconds : -1.0;
}

// The two take turns, the first of each pair alternating; each figure is the median.
struct Figures {
    // Both in milliseconds.
    double wrapper = 0, baseline = 0;
};

const Figures& Measured()
{
    // Runs once; both benchmarks then read the same pair of medians.
    static const Figures figures = [] {
        std::vector<double> w, b;
        AlternateRounds(kRounds, [&] { w.push_back(WrapperRound()); }, [&] { b.push_back(BaselineRound()); });
        std::sort(w.begin(), w.end());
        std::sort(b.begin(), b.end());
        // With 16 samples, index 8 is the ninth smallest, the upper of the two middle values; 0.05
        // s becomes 50 ms.
        return Figures{w[w.size() / 2] * 1e3, b[b.size() / 2] * 1e3};
    }();
    return figures;
}

void wrapper_login_64(benchmark::State& state)
{
    ReportFigure(state, [] { return Measured().wrapper; }, "not every device logged in");
    state.SetLabel("ms until all said success; goal: at most 1.3 times the baseline");
}

void wrapper_login_64_baseline(benchmark::State& state)
{
    ReportFigure(state, [] { return Measured().baseline; }, "not every device logged in");
}

}  // namespace

// One iteration is enough, because Measured() repeats the rounds itself and keeps the result.
BENCHMARK(wrapper_login_64)->Iterations(1)->UseRealTime();
BENCHMARK(wrapper_login_64_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
