// A parameter page's round trip against the network SDK's own exchange:
//  - param_main_encode_256: vn_query_param of the main-stream encoding page (570) on a
//    simulated device with 256 channels, then vn_set_param of the answer it gave, against
//    VNNetQueryParam of the same 256 records with VNNetSetParam of them straight back
//    (goal: at most 1.5 times; the JSON work must stay below the exchange itself).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DevSim.h"
#include "VNNet.h"
#include "vn_sdk_wrapper.h"

namespace {

constexpr int kChannels = 256;
constexpr std::size_t kRecordBytes = 132;
constexpr uint32_t kCommand = 570;
constexpr int kRounds = 41;
constexpr int kExchangesPerRound = 5;
using Clock = std::chrono::steady_clock;

devsim::CDevSim& Device()
{
    static devsim::CDevSim* sim = [] {
        devsim::DevSimConfig config;
        config.udp = false;
        auto* s = new devsim::CDevSim(config);
        if (!s->Start(0)) return static_cast<devsim::CDevSim*>(nullptr);
        std::vector<std::vector<uint8_t>> records;
        for (int c = 0; c < kChannels; ++c) {
            std::vector<uint8_t> r(kRecordBytes);
            for (std::size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(c * 7 + i * 13);
            const uint32_t size = kRecordBytes;
            std::memcpy(r.data(), &size, 4);
            r[117] = 0;  // as the page writes it back
            records.push_back(r);
        }
        s->Params().SetRecords(uint16_t(kCommand), records);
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

// The wrapper's device, logged in once.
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

// A connection of the network SDK alone, logged in once.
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

// Seconds for the exchanges through the page; negative when one failed.
double WrapperRound()
{
    void* device = WrapperDevice();
    if (device == nullptr) return -1;
    static std::vector<char> answer(4 << 20);
    const auto t0 = Clock::now();
    for (int i = 0; i < kExchangesPerRound; ++i) {
        if (vn_query_param(device, R"({"message":570,"type":1000})", answer.data(), int(answer.size())) != 0) return -1;
        if (vn_set_param(device, R"({"message":570,"type":2000})", answer.data()) != 0) return -1;
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void OnRecord(void* record, void* user)
{
    auto* out = static_cast<std::vector<uint8_t>*>(user);
    const auto* bytes = static_cast<const uint8_t*>(record);
    out->insert(out->end(), bytes, bytes + kRecordBytes);
}

// Seconds for the same exchanges on the SDK alone: the records straight back.
double BaselineRound()
{
    void* connection = SdkConnection();
    if (connection == nullptr) return -1;
    const auto t0 = Clock::now();
    for (int i = 0; i < kExchangesPerRound; ++i) {
        uint32_t mask[9];
        mask[0] = 36;
        std::fill(mask + 1, mask + 9, 0xFFFFFFFFu);
        std::vector<uint8_t> records;
        records.reserve(kChannels * kRecordBytes);
        VNNetQueryParamParam query{};
        query.type = kCommand;
        query.request = mask;
        query.elementSize = kRecordBytes;
        query.elementCallback = &OnRecord;
        query.userData = &records;
        if (VNNetQueryParam(connection, &query) != 1 || records.size() != kChannels * kRecordBytes) return -1;
        VNNetSetParamParam set{};
        set.type = kCommand;
        set.list = records.data();
        set.count = kChannels;
        if (VNNetSetParam(connection, &set) != 1) return -1;
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Figures {
    double wrapper = 0, baseline = 0;
};

// The two take turns, the first of each pair alternating; each figure is the median, in
// milliseconds per query and save.
const Figures& Measured()
{
    static const Figures figures = [] {
        std::vector<double> w, b;
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2 == 0) {
                w.push_back(WrapperRound());
                b.push_back(BaselineRound());
            } else {
                b.push_back(BaselineRound());
                w.push_back(WrapperRound());
            }
        }
        if (std::count_if(w.begin(), w.end(), [](double s) { return s < 0; }) != 0 ||
            std::count_if(b.begin(), b.end(), [](double s) { return s < 0; }) != 0) {
            return Figures{-1, -1};
        }
        std::sort(w.begin(), w.end());
        std::sort(b.begin(), b.end());
        return Figures{w[w.size() / 2] * 1e3 / kExchangesPerRound, b[b.size() / 2] * 1e3 / kExchangesPerRound};
    }();
    return figures;
}

void param_main_encode_256(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().wrapper < 0) state.SkipWithError("an exchange failed");
        state.counters["figure"] = Measured().wrapper;
    }
    state.SetLabel("ms per query and save of 256 encode records; goal: at most 1.5 times the baseline");
}

void param_main_encode_256_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().baseline < 0) state.SkipWithError("an exchange failed");
        state.counters["figure"] = Measured().baseline;
    }
}

}  // namespace

BENCHMARK(param_main_encode_256)->Iterations(1)->UseRealTime();
BENCHMARK(param_main_encode_256_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
