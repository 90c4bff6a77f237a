// The live display page's round trip against the network SDK's own exchange:
//  - param_live_display_256: vn_query_param of the live display page (573) on a simulated
//    device with 256 channels of 1696-byte records whose names and text rows are full (CJK
//    text, so the answer escapes it: about 1 MB of JSON), then vn_set_param of the answer it
//    gave, against VNNetQueryParam of the same 256 records with VNNetSetParam of them
//    straight back (goal: at most 2 times).
//  - param_live_display_256_answer_kib: the answer's size, which must stay below the
//    parameter worker's 4 MiB answer buffer; its baseline is that buffer.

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
constexpr std::size_t kRecordBytes = 1696;
constexpr uint32_t kCommand = 573;
constexpr std::size_t kWorkerBuffer = 4 << 20;  // the device parameter worker's answer buffer
constexpr int kRounds = 21;
constexpr int kExchangesPerRound = 3;
using Clock = std::chrono::steady_clock;

// Fills a text field with whole three-byte characters (the rest zero, as a save writes it).
void Fill(std::vector<uint8_t>& r, std::size_t at, std::size_t width, int seed)
{
    std::fill(r.begin() + long(at), r.begin() + long(at + width), uint8_t(0));
    for (std::size_t i = 0; i + 3 <= width - 1; i += 3) {
        const unsigned code = 0x4E00 + unsigned(seed * 97 + i) % 0x5000;
        r[at + i] = uint8_t(0xE0 | code >> 12);
        r[at + i + 1] = uint8_t(0x80 | (code >> 6 & 0x3F));
        r[at + i + 2] = uint8_t(0x80 | (code & 0x3F));
    }
}

std::vector<uint8_t> LiveRecord(int channel)
{
    std::vector<uint8_t> r(kRecordBytes);
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(channel * 7 + i * 13);
    const uint32_t size = kRecordBytes, selector = channel < 32 ? 1u << channel : uint32_t(channel - 65536);
    std::memcpy(r.data(), &size, 4);
    std::memcpy(r.data() + 4, &selector, 4);
    Fill(r, 16, 40, channel);
    Fill(r, 72, 128, channel + 1);
    Fill(r, 216, 40, channel + 2);
    for (std::size_t k = 0; k < 11; ++k) Fill(r, 264 + 64 * k, 64, channel + 3 + int(k));
    for (std::size_t k = 0; k < 9; ++k) Fill(r, 976 + 64 * k, 64, channel + 20 + int(k));
    return r;
}

devsim::CDevSim& Device()
{
    static devsim::CDevSim* sim = [] {
        devsim::DevSimConfig config;
        config.udp = false;
        auto* s = new devsim::CDevSim(config);
        if (!s->Start(0)) return static_cast<devsim::CDevSim*>(nullptr);
        std::vector<std::vector<uint8_t>> records;
        for (int c = 0; c < kChannels; ++c) records.push_back(LiveRecord(c));
        s->Params().SetRecords(uint16_t(kCommand), records);
        return s;
    }();
    return *sim;
}

std::atomic<bool> g_wrapperIn{false};
std::size_t g_answerBytes = 0;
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
    static std::vector<char> answer(kWorkerBuffer);
    const auto t0 = Clock::now();
    for (int i = 0; i < kExchangesPerRound; ++i) {
        if (vn_query_param(device, R"({"message":573,"type":1000})", answer.data(), int(answer.size())) != 0) return -1;
        g_answerBytes = std::strlen(answer.data());
        if (vn_set_param(device, R"({"message":573,"type":2000})", answer.data()) != 0) return -1;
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

void param_live_display_256(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().wrapper < 0) state.SkipWithError("an exchange failed");
        state.counters["figure"] = Measured().wrapper;
    }
    state.SetLabel("ms per query and save of 256 live display records; goal: at most 2 times the baseline");
}

void param_live_display_256_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().baseline < 0) state.SkipWithError("an exchange failed");
        state.counters["figure"] = Measured().baseline;
    }
}

void param_live_display_256_answer_kib(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().wrapper < 0) state.SkipWithError("an exchange failed");
        state.counters["figure"] = double(g_answerBytes) / 1024;
    }
    state.SetLabel("KiB of the answer of 256 live display records; must stay below the worker's buffer");
}

void param_live_display_256_answer_kib_baseline(benchmark::State& state)
{
    for (auto _ : state) state.counters["figure"] = double(kWorkerBuffer) / 1024;
}

}  // namespace

BENCHMARK(param_live_display_256)->Iterations(1)->UseRealTime();
BENCHMARK(param_live_display_256_baseline)->Iterations(1)->UseRealTime();
BENCHMARK(param_live_display_256_answer_kib)->Iterations(1)->UseRealTime();
BENCHMARK(param_live_display_256_answer_kib_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
