#ifndef VN_BENCH_WRAPPER_PARAM_BENCH_H
#define VN_BENCH_WRAPPER_PARAM_BENCH_H

// What the parameter page benchmarks of the SDK wrapper share: a simulated device filled once,
// the wrapper's device and a bare SDK connection logged in to it once, timed runs of
// exchanges, the bare query and save of a table of records that the pages are measured
// against, medians of rounds taken in turns, and the report of a figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "AlternateRounds.h"
#include "DevSim.h"
#include "NetLoginWait.h"
#include "VNNet.h"
#include "vn_sdk_wrapper.h"

namespace wrapperbench {

using Clock = std::chrono::steady_clock;

// A device simulated over TCP only, started on a free port and filled by `fill`; null when it
// did not start.
template <typename Fill>
devsim::CDevSim* StartDevice(Fill fill)
{
    devsim::DevSimConfig config;
    config.udp = false;
    auto* sim = new devsim::CDevSim(config);
    if (!sim->Start(0)) return nullptr;
    fill(*sim);
    return sim;
}

// A wrapper device logged in as admin to 127.0.0.1:port, or null when it did not say
// "success" within 20 s. The flag it waits on outlives the device, as the device lives on.
inline void* LoginWrapperDevice(uint16_t port)
{
    auto* in = new std::atomic<bool>(false);
    void* device = vn_create_device();
    const std::string login = "{\"ip or id\": \"127.0.0.1\", \"media port\": " + std::to_string(port) +
                              ", \"user\": \"admin\", \"password\": \"123456\"}";
    const auto onJson = [](const char* json, void* user) {
        if (std::string(json).find("\"success\"") != std::string::npos) *static_cast<std::atomic<bool>*>(user) = true;
    };
    vn_device_login(device, login.c_str(), onJson, nullptr, in);
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!in->load() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return in->load() ? device : nullptr;
}

// A connection of the network SDK alone logged in to 127.0.0.1:port, or null. Its status
// callback's counter outlives it, as the connection lives on.
inline void* ConnectSdk(uint16_t port)
{
    return (new NetLoginWait)->Connect(port);
}

// Seconds for `count` runs of `exchange`; negative as soon as one returns false.
template <typename Exchange>
double Timed(int count, Exchange exchange)
{
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (!exchange()) return -1;
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The page's query of `message` through the wrapper into `answer`, then the save of that
// answer; false when either failed.
inline bool WrapperQuerySave(void* device, int message, std::vector<char>& answer)
{
    const std::string query = "{\"message\":" + std::to_string(message) + ",\"type\":1000}";
    const std::string save = "{\"message\":" + std::to_string(message) + ",\"type\":2000}";
    if (vn_query_param(device, query.c_str(), answer.data(), int(answer.size())) != 0) return false;
    return vn_set_param(device, save.c_str(), answer.data()) == 0;
}

// The SDK's own query of every channel's record of `command`, written straight back; false
// when either failed or not every channel answered.
inline bool BareQuerySave(void* connection, uint32_t command, std::size_t recordBytes, int channels)
{
    struct Collected {
        std::vector<uint8_t> bytes;
        std::size_t recordBytes;
    } records{{}, recordBytes};
    records.bytes.reserve(std::size_t(channels) * recordBytes);
    uint32_t mask[9];
    mask[0] = 36;
    std::fill(mask + 1, mask + 9, 0xFFFFFFFFu);
    VNNetQueryParamParam query{};
    query.type = command;
    query.request = mask;
    query.elementSize = uint32_t(recordBytes);
    query.elementCallback = [](void* record, void* user) {
        auto* out = static_cast<Collected*>(user);
        const auto* bytes = static_cast<const uint8_t*>(record);
        out->bytes.insert(out->bytes.end(), bytes, bytes + out->recordBytes);
    };
    query.userData = &records;
    if (VNNetQueryParam(connection, &query) != 1 || records.bytes.size() != std::size_t(channels) * recordBytes) {
        return false;
    }
    VNNetSetParamParam set{};
    set.type = command;
    set.list = records.bytes.data();
    set.count = uint32_t(channels);
    return VNNetSetParam(connection, &set) == 1;
}

struct Figures {
    double measured = 0, baseline = 0;
};

// `rounds` rounds of the measured path and its baseline taken in turns, each returning
// seconds (negative on failure); the medians in milliseconds per `perRound` units, or both
// -1 when any round failed.
template <typename Measured, typename Baseline>
Figures Medians(int rounds, double perRound, Measured measured, Baseline baseline)
{
    std::vector<double> m, b;
    AlternateRounds(rounds, [&] { m.push_back(measured()); }, [&] { b.push_back(baseline()); });
    const auto failed = [](double s) { return s < 0; };
    if (std::any_of(m.begin(), m.end(), failed) || std::any_of(b.begin(), b.end(), failed)) return Figures{-1, -1};
    std::sort(m.begin(), m.end());
    std::sort(b.begin(), b.end());
    return Figures{m[m.size() / 2] * 1e3 / perRound, b[b.size() / 2] * 1e3 / perRound};
}

// Reports the value of `figure` (called inside the benchmark's loop, so that the first
// benchmark measures) as the counter "figure"; a negative value skips with `failure`
// unless that is null. `more` may add counters of its own.
template <typename Figure, typename More>
void ReportFigure(benchmark::State& state, Figure figure, const char* failure, More more)
{
    for (auto _ : state) {
        const double value = figure();
        if (failure != nullptr && value < 0) state.SkipWithError(failure);
        state.counters["figure"] = value;
        more(state);
    }
}

template <typename Figure>
void ReportFigure(benchmark::State& state, Figure figure, const char* failure)
{
    ReportFigure(state, figure, failure, [](benchmark::State&) {});
}

}  // namespace wrapperbench

#endif
