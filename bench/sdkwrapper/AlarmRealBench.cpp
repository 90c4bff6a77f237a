// The alarm pages' 32-bit reals in their answers:
//  - alarm_rounded_reals: 10,000 f32 values rounded to four decimals and written by the
//    pages' compact JSON writer (one array), against snprintf("%.4f") of the same values into
//    one buffer (goal: at most 3 times; reported, not asserted).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "AlarmConvert.h"
#include "ParamJsonText.h"

namespace {

constexpr int kValues = 10000;
constexpr int kRounds = 41;
using Clock = std::chrono::steady_clock;

const std::vector<float>& Values()
{
    static const std::vector<float> values = [] {
        std::vector<float> v;
        v.reserve(kValues);
        uint32_t x = 12345;
        for (int i = 0; i < kValues; ++i) {
            x = x * 1664525u + 1013904223u;
            v.push_back(float(int32_t(x >> 8) % 2000000) / 1000.0f);
        }
        return v;
    }();
    return values;
}

std::size_t g_sink = 0;

double Measured()
{
    const auto t0 = Clock::now();
    Json::Value array(Json::arrayValue);
    for (float v : Values()) array.append(vnparam::AlarmConvert::rounded(v));
    g_sink += vnparam::ParamJsonText::answer(array).size();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Baseline()
{
    const auto t0 = Clock::now();
    std::string out;
    out.reserve(std::size_t(kValues) * 16);
    char buffer[64];
    for (float v : Values()) {
        const int n = std::snprintf(buffer, sizeof buffer, "%.4f,", double(v));
        out.append(buffer, std::size_t(n));
    }
    g_sink += out.size();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Figures {
    double measured = 0, baseline = 0;
};

// The two take turns, the first of each pair alternating; each figure is the median in ms.
const Figures& RealFigures()
{
    static const Figures figures = [] {
        std::vector<double> m, b;
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2 == 0) {
                m.push_back(Measured());
                b.push_back(Baseline());
            } else {
                b.push_back(Baseline());
                m.push_back(Measured());
            }
        }
        std::sort(m.begin(), m.end());
        std::sort(b.begin(), b.end());
        return Figures{m[m.size() / 2] * 1e3, b[b.size() / 2] * 1e3};
    }();
    return figures;
}

void alarm_rounded_reals(benchmark::State& state)
{
    for (auto _ : state) {
        state.counters["figure"] = RealFigures().measured;
        if (RealFigures().baseline > 0) state.counters["ratio"] = RealFigures().measured / RealFigures().baseline;
    }
    benchmark::DoNotOptimize(g_sink);
    state.SetLabel("ms for 10,000 rounded reals written as JSON; goal: at most 3 times snprintf(\"%.4f\")");
}

void alarm_rounded_reals_baseline(benchmark::State& state)
{
    for (auto _ : state) state.counters["figure"] = RealFigures().baseline;
}

}  // namespace

BENCHMARK(alarm_rounded_reals)->Iterations(1)->UseRealTime();
BENCHMARK(alarm_rounded_reals_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
