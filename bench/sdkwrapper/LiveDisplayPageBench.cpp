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
#include <cstring>
#include <vector>

#include "WrapperParamBench.h"

namespace {

using namespace wrapperbench;

constexpr int kChannels = 256;
constexpr std::size_t kRecordBytes = 1696;
constexpr uint32_t kCommand = 573;
constexpr std::size_t kWorkerBuffer = 4 << 20;  // the device parameter worker's answer buffer
constexpr int kRounds = 21;
constexpr int kExchangesPerRound = 3;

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
    static devsim::CDevSim* sim = StartDevice([](devsim::CDevSim& s) {
        std::vector<std::vector<uint8_t>> records;
        for (int c = 0; c < kChannels; ++c) records.push_back(LiveRecord(c));
        s.Params().SetRecords(uint16_t(kCommand), records);
    });
    return *sim;
}

std::size_t g_answerBytes = 0;

// Seconds for the exchanges through the page; negative when one failed.
double WrapperRound()
{
    static void* device = LoginWrapperDevice(Device().Port());
    if (device == nullptr) return -1;
    static std::vector<char> answer(kWorkerBuffer);
    return Timed(kExchangesPerRound, [] {
        if (!WrapperQuerySave(device, kCommand, answer)) return false;
        g_answerBytes = std::strlen(answer.data());
        return true;
    });
}

// Seconds for the same exchanges on the SDK alone: the records straight back.
double BaselineRound()
{
    static void* connection = ConnectSdk(Device().Port());
    if (connection == nullptr) return -1;
    return Timed(kExchangesPerRound, [] { return BareQuerySave(connection, kCommand, kRecordBytes, kChannels); });
}

// The two take turns; each figure is the median, in milliseconds per query and save.
const Figures& Measured()
{
    static const Figures figures = Medians(kRounds, kExchangesPerRound, &WrapperRound, &BaselineRound);
    return figures;
}

void param_live_display_256(benchmark::State& state)
{
    ReportFigure(state, [] { return Measured().measured; }, "an exchange failed");
    state.SetLabel("ms per query and save of 256 live display records; goal: at most 2 times the baseline");
}

void param_live_display_256_baseline(benchmark::State& state)
{
    ReportFigure(state, [] { return Measured().baseline; }, "an exchange failed");
}

void param_live_display_256_answer_kib(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().measured < 0) state.SkipWithError("an exchange failed");
        state.counters["figure"] = double(g_answerBytes) / 1024;
    }
    state.SetLabel("KiB of the answer of 256 live display records; must stay below the worker's buffer");
}

void param_live_display_256_answer_kib_baseline(benchmark::State& state)
{
    ReportFigure(state, [] { return double(kWorkerBuffer) / 1024; }, nullptr);
}

}  // namespace

BENCHMARK(param_live_display_256)->Iterations(1)->UseRealTime();
BENCHMARK(param_live_display_256_baseline)->Iterations(1)->UseRealTime();
BENCHMARK(param_live_display_256_answer_kib)->Iterations(1)->UseRealTime();
BENCHMARK(param_live_display_256_answer_kib_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
