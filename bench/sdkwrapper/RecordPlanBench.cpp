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

#include <cstring>
#include <vector>

#include "ParamWeekSlots.h"
#include "WrapperParamBench.h"

namespace {

using namespace wrapperbench;

constexpr int kChannels = 256;
constexpr std::size_t kRecordBytes = 2268;
constexpr uint32_t kCommand = 520;
constexpr int kRounds = 21;
constexpr int kExchangesPerRound = 3;
constexpr std::size_t kWorkerBufferBytes = 4 << 20;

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
    static devsim::CDevSim* sim = StartDevice([](devsim::CDevSim& s) {
        std::vector<std::vector<uint8_t>> records;
        for (int c = 0; c < kChannels; ++c) records.push_back(Schedule(c));
        s.Params().SetRecords(uint16_t(kCommand), records);
    });
    return *sim;
}

std::size_t g_answerBytes = 0;

// Seconds for the exchanges through the page; negative when one failed (an answer past the
// worker's buffer fails with it).
double WrapperRound()
{
    static void* device = LoginWrapperDevice(Device().Port());
    if (device == nullptr) return -1;
    static std::vector<char> answer(kWorkerBufferBytes);
    const double seconds = Timed(kExchangesPerRound, [] { return WrapperQuerySave(device, kCommand, answer); });
    if (seconds >= 0) g_answerBytes = std::strlen(answer.data());
    return seconds;
}

double BaselineRound()
{
    static void* connection = ConnectSdk(Device().Port());
    if (connection == nullptr) return -1;
    return Timed(kExchangesPerRound, [] { return BareQuerySave(connection, kCommand, kRecordBytes, kChannels); });
}

// The two take turns; each figure is the median, in milliseconds per round's unit.
const Figures& PlanFigures()
{
    static const Figures figures = Medians(kRounds, kExchangesPerRound, &WrapperRound, &BaselineRound);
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
    static const Figures figures = Medians(kSlotRounds, kPassesPerRound, &KitRound, &PlainRound);
    return figures;
}

void rec_plan_256(benchmark::State& state)
{
    ReportFigure(state, [] { return PlanFigures().measured; }, "an exchange failed or the answer did not fit 4 MiB",
                 [](benchmark::State& s) { s.counters["answer_bytes"] = double(g_answerBytes); });
    state.SetLabel("ms per query and save of 256 schedule records; goal: at most 1.5 times the baseline");
}

void rec_plan_256_baseline(benchmark::State& state)
{
    ReportFigure(state, [] { return PlanFigures().baseline; }, "an exchange failed");
}

void week_slots_256(benchmark::State& state)
{
    ReportFigure(state, [] { return SlotFigures().measured; }, nullptr);
    state.SetLabel("ms per 256 channels x 7 days x 8 kinds read and written back; goal: at most 3 times the baseline");
}

void week_slots_256_baseline(benchmark::State& state)
{
    ReportFigure(state, [] { return SlotFigures().baseline; }, nullptr);
}

}  // namespace

BENCHMARK(rec_plan_256)->Iterations(1)->UseRealTime();
BENCHMARK(rec_plan_256_baseline)->Iterations(1)->UseRealTime();
BENCHMARK(week_slots_256)->Iterations(1)->UseRealTime();
BENCHMARK(week_slots_256_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
