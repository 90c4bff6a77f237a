// The network base page against the network SDK's own exchanges:
//  - net_base: vn_query_param of the network base page (511: the base, IPv6 and RTSP records)
//    on a simulated device that uses IPv6, then vn_set_param of the answer it gave (the RTSP,
//    base and IPv6 records written back), against the six bare exchanges of the same records:
//    VNNetQueryParamEx of 511, 600 and 548, then VNNetSetParam of 548, 511 and 600 (goal: at
//    most 1.5 times; reported, not asserted).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DevSim.h"
#include "SimNetBaseRecords.h"
#include "VNNet.h"
#include "vn_sdk_wrapper.h"

namespace {

constexpr int kRounds = 41;
constexpr int kExchangesPerRound = 10;
using Clock = std::chrono::steady_clock;

devsim::CDevSim& Device()
{
    static devsim::CDevSim* sim = [] {
        devsim::DevSimConfig config;
        config.udp = false;
        auto* s = new devsim::CDevSim(config);
        if (!s->Start(0)) return static_cast<devsim::CDevSim*>(nullptr);
        devsim::SimSetNetBase(s->Params(), devsim::SimNetBase());
        return s;
    }();
    return *sim;
}

std::atomic<bool> g_wrapperIn{false};
std::atomic<bool> g_sdkIn{false};

void OnJson(const char* json, void*)
{
    if (std::string(json).find("\"success\"") != std::string::npos) g_wrapperIn = true;
}

void OnCode(void* status, void*)
{
    if (reinterpret_cast<uintptr_t>(status) == VNNetMsgLoginSuccess) g_sdkIn = true;
}

bool Wait(const std::atomic<bool>& flag)
{
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!flag.load() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag.load();
}

void* WrapperDevice()
{
    static void* device = [] {
        void* d = vn_create_device();
        const std::string login = "{\"ip or id\": \"127.0.0.1\", \"media port\": " + std::to_string(Device().Port()) +
                                  ", \"user\": \"admin\", \"password\": \"123456\"}";
        vn_device_login(d, login.c_str(), &OnJson, nullptr, nullptr);
        return Wait(g_wrapperIn) ? d : nullptr;
    }();
    return device;
}

void* SdkConnection()
{
    static void* connection = [] {
        VNNetConnectionParam p{};
        p.address = "127.0.0.1";
        p.port = Device().Port();
        p.user = "admin";
        p.password = "123456";
        p.statusCallback = &OnCode;
        void* c = VNNetConnectionStartEx(&p);
        return c != nullptr && Wait(g_sdkIn) ? c : nullptr;
    }();
    return connection;
}

// Seconds for the rounds through the page; negative when one failed.
double WrapperRound()
{
    void* device = WrapperDevice();
    if (device == nullptr) return -1;
    static std::vector<char> answer(64 << 10);
    const auto t0 = Clock::now();
    for (int i = 0; i < kExchangesPerRound; ++i) {
        if (vn_query_param(device, R"({"message":511,"type":1000})", answer.data(), int(answer.size())) != 0) return -1;
        if (vn_set_param(device, R"({"message":511,"type":2000})", answer.data()) != 0) return -1;
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The same three records read one by one and written straight back, RTSP first.
double BaselineRound()
{
    void* connection = SdkConnection();
    if (connection == nullptr) return -1;
    struct Command {
        uint32_t type;
        std::size_t bytes;
    };
    const Command reads[] = {{devsim::kSimNetBase, devsim::kSimNetBaseBytes},
                             {devsim::kSimIpv6, devsim::kSimIpv6Bytes},
                             {devsim::kSimRtsp, devsim::kSimRtspBytes}};
    std::vector<uint8_t> records[3];
    const auto t0 = Clock::now();
    for (int i = 0; i < kExchangesPerRound; ++i) {
        for (int r = 0; r < 3; ++r) {
            records[r] = devsim::SimSizedRecord(reads[r].bytes);
            VNNetQueryParamParamEx query{};
            query.type = reads[r].type;
            query.recordBuffer = records[r].data();
            query.recordSize = uint32_t(reads[r].bytes);
            if (VNNetQueryParamEx(connection, &query) != 1) return -1;
        }
        for (int r : {2, 0, 1}) {
            VNNetSetParamParam set{};
            set.type = reads[r].type;
            set.record = records[r].data();
            if (VNNetSetParam(connection, &set) != 1) return -1;
        }
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Figures {
    double measured = 0, baseline = 0;
};

// The two take turns, the first of each pair alternating; each figure is the median, in
// milliseconds per query and save.
const Figures& NetBaseFigures()
{
    static const Figures figures = [] {
        std::vector<double> m, b;
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2 == 0) {
                m.push_back(WrapperRound());
                b.push_back(BaselineRound());
            } else {
                b.push_back(BaselineRound());
                m.push_back(WrapperRound());
            }
        }
        const auto failed = [](double s) { return s < 0; };
        if (std::any_of(m.begin(), m.end(), failed) || std::any_of(b.begin(), b.end(), failed)) return Figures{-1, -1};
        std::sort(m.begin(), m.end());
        std::sort(b.begin(), b.end());
        return Figures{m[m.size() / 2] * 1e3 / kExchangesPerRound, b[b.size() / 2] * 1e3 / kExchangesPerRound};
    }();
    return figures;
}

void net_base(benchmark::State& state)
{
    for (auto _ : state) {
        if (NetBaseFigures().measured < 0) state.SkipWithError("an exchange failed");
        state.counters["figure"] = NetBaseFigures().measured;
        if (NetBaseFigures().baseline > 0) state.counters["ratio"] = NetBaseFigures().measured / NetBaseFigures().baseline;
    }
    state.SetLabel("ms per query and save of the three records; goal: at most 1.5 times the baseline");
}

void net_base_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        if (NetBaseFigures().baseline < 0) state.SkipWithError("an exchange failed");
        state.counters["figure"] = NetBaseFigures().baseline;
    }
}

}  // namespace

BENCHMARK(net_base)->Iterations(1)->UseRealTime();
BENCHMARK(net_base_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
