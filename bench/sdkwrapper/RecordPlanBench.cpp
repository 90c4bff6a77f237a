// The recording schedule page and the week slot schedule under load:
//  - rec_plan_256: vn_query_param of the recording schedule page (520) on a simulated device
//    with 256 channels of 2268-byte records, then vn_set_param of the answer it gave, against
//    VNNetQueryParam of the same records with VNNetSetParam of them straight back (goal: at
//    most 1.5 times). The answer must fit the parameter worker's 4 MiB buffer; its size is
//    reported as "answer_bytes".
//  - week_slots_256: the slot bytes of 256 records turned into the masks of 7 days × 8 kinds
//    and written back, through the record kit's week slot schedule, against a plain loop over
//    the slot bytes (goal: at most 3 times).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "DevSim.h"
#include "ParamWeekSlots.h"
#include "VNNet.h"
#include "vn_sdk_wrapper.h"

namespace {

constexpr int kChannels = 256;
constexpr std::size_t kRecordBytes = 2268;
constexpr uint32_t kCommand = 520;
constexpr int kRounds = 21;
constexpr int kExchangesPerRound = 3;
constexpr std::size_t kWorkerBufferBytes = 4 << 20;
using Clock = std::chrono::steady_clock;

std::vector<uint8_t> Schedule(int channel)
{
    std::vector<uint8_t> r(kRecordBytes);
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(channel * 7 + i * 13);
    const uint32_t size = kRecordBytes;
    std::memcpy(r.data(), &size, 4);
    r[136] = 1;  // as the page writes it back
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
        for (int c = 0; c < kChannels; ++c) records.push_back(Schedule(c));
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

std::size_t g_answerBytes = 0;

// Seconds for the exchanges through the page; negative when one failed (an answer past the
// worker's buffer fails with it).
double WrapperRound()
{
    void* device = WrapperDevice();
    if (device == nullptr) return -1;
    static std::vector<char> answer(kWorkerBufferBytes);
    const auto t0 = Clock::now();
    for (int i = 0; i < kExchangesPerRound; ++i) {
        if (vn_query_param(device, R"({"message":520,"type":1000})", answer.data(), int(answer.size())) != 0) return -1;
        if (vn_set_param(device, R"({"message":520,"type":2000})", answer.data()) != 0) return -1;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    g_answerBytes = std::strlen(answer.data());
    return seconds;
}

void OnRecord(void* record, void* user)
{
    auto* out = static_cast<std::vector<uint8_t>*>(user);
    const auto* bytes = static_cast<const uint8_t*>(record);
    out->insert(out->end(), bytes, bytes + kRecordBytes);
}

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
    double measured = 0, baseline = 0;
};

// The two take turns, the first of each pair alternating; each figure is the median, in
// milliseconds per round's unit.
template <typename Measured, typename Baseline>
Figures Alternate(int rounds, double perUnit, Measured measured, Baseline baseline)
{
    std::vector<double> m, b;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            m.push_back(measured());
            b.push_back(baseline());
        } else {
            b.push_back(baseline());
            m.push_back(measured());
        }
    }
    const auto failed = [](double s) { return s < 0; };
    if (std::any_of(m.begin(), m.end(), failed) || std::any_of(b.begin(), b.end(), failed)) return Figures{-1, -1};
    std::sort(m.begin(), m.end());
    std::sort(b.begin(), b.end());
    return Figures{m[m.size() / 2] * 1e3 / perUnit, b[b.size() / 2] * 1e3 / perUnit};
}

const Figures& PlanFigures()
{
    static const Figures figures = Alternate(kRounds, kExchangesPerRound, &WrapperRound, &BaselineRound);
    return figures;
}

// ---- Week slots --------------------------------------------------------------------------

constexpr vnparam::ParamWeekSlots kSlots{348, 1};
constexpr int kSlotRounds = 41;
constexpr int kPassesPerRound = 20;

std::vector<std::vector<uint8_t>>& SlotRecords()
{
    static std::vector<std::vector<uint8_t>> records = [] {
        std::vector<std::vector<uint8_t>> out;
        for (int c = 0; c < kChannels; ++c) out.push_back(Schedule(c));
        return out;
    }();
    return records;
}

uint64_t g_sink = 0;

// Every kind and day through the kit's reader and its bit replacement, as the pages do.
double KitRound()
{
    auto& records = SlotRecords();
    uint64_t sum = 0;
    const auto t0 = Clock::now();
    for (int pass = 0; pass < kPassesPerRound; ++pass) {
        for (auto& r : records) {
            for (int kind = 0; kind < 8; ++kind) {
                for (int day = 0; day < vnparam::ParamWeekSlots::kDays; ++day) {
                    const uint64_t m = kSlots.mask(r.data(), r.size(), day, 1u << kind);
                    sum += m;
                    kSlots.replace(r.data(), r.size(), day, m, 1u << kind);
                }
            }
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    g_sink += sum;
    return seconds;
}

// The same masks and slot bytes by a plain loop over the bytes.
double PlainRound()
{
    auto& records = SlotRecords();
    uint64_t sum = 0;
    const auto t0 = Clock::now();
    for (int pass = 0; pass < kPassesPerRound; ++pass) {
        for (auto& r : records) {
            for (int day = 0; day < 7; ++day) {
                uint8_t* slots = r.data() + 348 + 48 * day;
                uint64_t masks[8] = {};
                for (int k = 0; k < 48; ++k) {
                    for (int kind = 0; kind < 8; ++kind) masks[kind] |= uint64_t((slots[k] >> kind) & 1) << k;
                }
                for (int k = 0; k < 48; ++k) {
                    uint8_t b = 0;
                    for (int kind = 0; kind < 8; ++kind) b = uint8_t(b | ((masks[kind] >> k) & 1) << kind);
                    slots[k] = b;
                }
                for (uint64_t m : masks) sum += m;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    g_sink += sum;
    return seconds;
}

const Figures& SlotFigures()
{
    static const Figures figures = Alternate(kSlotRounds, kPassesPerRound, &KitRound, &PlainRound);
    return figures;
}

void rec_plan_256(benchmark::State& state)
{
    for (auto _ : state) {
        if (PlanFigures().measured < 0) state.SkipWithError("an exchange failed or the answer did not fit 4 MiB");
        state.counters["figure"] = PlanFigures().measured;
        state.counters["answer_bytes"] = double(g_answerBytes);
    }
    state.SetLabel("ms per query and save of 256 schedule records; goal: at most 1.5 times the baseline");
}

void rec_plan_256_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        if (PlanFigures().baseline < 0) state.SkipWithError("an exchange failed");
        state.counters["figure"] = PlanFigures().baseline;
    }
}

void week_slots_256(benchmark::State& state)
{
    for (auto _ : state) state.counters["figure"] = SlotFigures().measured;
    state.SetLabel("ms per 256 channels x 7 days x 8 kinds read and written back; goal: at most 3 times the baseline");
}

void week_slots_256_baseline(benchmark::State& state)
{
    for (auto _ : state) state.counters["figure"] = SlotFigures().baseline;
}

}  // namespace

BENCHMARK(rec_plan_256)->Iterations(1)->UseRealTime();
BENCHMARK(rec_plan_256_baseline)->Iterations(1)->UseRealTime();
BENCHMARK(week_slots_256)->Iterations(1)->UseRealTime();
BENCHMARK(week_slots_256_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
