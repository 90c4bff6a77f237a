// A parameter page's round trip against the network SDK's own exchange:
//  - param_main_encode_256: vn_query_param of the main-stream encoding page (570) on a
//    simulated device with 256 channels, then vn_set_param of the answer it gave, against
//    VNNetQueryParam of the same 256 records with VNNetSetParam of them straight back
//    (goal: at most 1.5 times; the JSON work must stay below the exchange itself).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "WrapperParamBench.h"

namespace {

using namespace wrapperbench;

constexpr int kChannels = 256;
constexpr std::size_t kRecordBytes = 132;
constexpr uint32_t kCommand = 570;
constexpr int kRounds = 41;
constexpr int kExchangesPerRound = 5;

devsim::CDevSim& Device()
{
    static devsim::CDevSim* sim = StartDevice([](devsim::CDevSim& s) {
        std::vector<std::vector<uint8_t>> records;
        for (int c = 0; c < kChannels; ++c) {
            std::vector<uint8_t> r(kRecordBytes);
            for (std::size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(c * 7 + i * 13);
            const uint32_t size = kRecordBytes;
            std::memcpy(r.data(), &size, 4);
            r[117] = 0;  // as the page writes it back
            records.push_back(r);
        }
        s.Params().SetRecords(uint16_t(kCommand), records);
    });
    return *sim;
}

// Seconds for the exchanges through the page; negative when one failed.
double WrapperRound()
{
    static void* device = LoginWrapperDevice(Device().Port());
    if (device == nullptr) return -1;
    static std::vector<char> answer(4 << 20);
    return Timed(kExchangesPerRound, [] { return WrapperQuerySave(device, kCommand, answer); });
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

void param_main_encode_256(benchmark::State& state)
{
    ReportFigure(state, [] { return Measured().measured; }, "an exchange failed");
    state.SetLabel("ms per query and save of 256 encode records; goal: at most 1.5 times the baseline");
}

void param_main_encode_256_baseline(benchmark::State& state)
{
    ReportFigure(state, [] { return Measured().baseline; }, "an exchange failed");
}

}  // namespace

BENCHMARK(param_main_encode_256)->Iterations(1)->UseRealTime();
BENCHMARK(param_main_encode_256_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
