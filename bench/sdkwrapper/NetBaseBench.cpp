// The network base page against the network SDK's own exchanges:
//  - net_base: vn_query_param of the network base page (511: the base, IPv6 and RTSP records)
//    on a simulated device that uses IPv6, then vn_set_param of the answer it gave (the RTSP,
//    base and IPv6 records written back), against the six bare exchanges of the same records:
//    VNNetQueryParamEx of 511, 600 and 548, then VNNetSetParam of 548, 511 and 600 (goal: at
//    most 1.5 times; reported, not asserted).

#include <benchmark/benchmark.h>

#include <vector>

#include "SimNetBaseRecords.h"
#include "WrapperParamBench.h"

namespace {

using namespace wrapperbench;

constexpr int kRounds = 41;
constexpr int kExchangesPerRound = 10;

devsim::CDevSim& Device()
{
    static devsim::CDevSim* sim =
        StartDevice([](devsim::CDevSim& s) { devsim::SimSetNetBase(s.Params(), devsim::SimNetBase()); });
    return *sim;
}

// Seconds for the rounds through the page; negative when one failed.
double WrapperRound()
{
    static void* device = LoginWrapperDevice(Device().Port());
    if (device == nullptr) return -1;
    static std::vector<char> answer(64 << 10);
    return Timed(kExchangesPerRound, [] { return WrapperQuerySave(device, 511, answer); });
}

// The same three records read one by one and written straight back, RTSP first.
double BaselineRound()
{
    static void* connection = ConnectSdk(Device().Port());
    if (connection == nullptr) return -1;
    struct Command {
        uint32_t type;
        std::size_t bytes;
    };
    const Command reads[] = {{devsim::kSimNetBase, devsim::kSimNetBaseBytes},
                             {devsim::kSimIpv6, devsim::kSimIpv6Bytes},
                             {devsim::kSimRtsp, devsim::kSimRtspBytes}};
    std::vector<uint8_t> records[3];
    return Timed(kExchangesPerRound, [&] {
        for (int r = 0; r < 3; ++r) {
            records[r] = devsim::SimSizedRecord(reads[r].bytes);
            VNNetQueryParamParamEx query{};
            query.type = reads[r].type;
            query.recordBuffer = records[r].data();
            query.recordSize = uint32_t(reads[r].bytes);
            if (VNNetQueryParamEx(connection, &query) != 1) return false;
        }
        for (int r : {2, 0, 1}) {
            VNNetSetParamParam set{};
            set.type = reads[r].type;
            set.record = records[r].data();
            if (VNNetSetParam(connection, &set) != 1) return false;
        }
        return true;
    });
}

// The two take turns; each figure is the median, in milliseconds per query and save.
const Figures& NetBaseFigures()
{
    static const Figures figures = Medians(kRounds, kExchangesPerRound, &WrapperRound, &BaselineRound);
    return figures;
}

void net_base(benchmark::State& state)
{
    ReportFigure(state, [] { return NetBaseFigures().measured; }, "an exchange failed", [](benchmark::State& s) {
        if (NetBaseFigures().baseline > 0) s.counters["ratio"] = NetBaseFigures().measured / NetBaseFigures().baseline;
    });
    state.SetLabel("ms per query and save of the three records; goal: at most 1.5 times the baseline");
}

void net_base_baseline(benchmark::State& state)
{
    ReportFigure(state, [] { return NetBaseFigures().baseline; }, "an exchange failed");
}

}  // namespace

BENCHMARK(net_base)->Iterations(1)->UseRealTime();
BENCHMARK(net_base_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
