// Time to take one all-channel status report (610) of a 256-channel recorder into the
// channel table, beside a plain copy of the same report. No goal: the figure is printed.
#include "Model_ServiceLocator.h"
#include "VNDevParamWrap.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

constexpr int kChannels = 256;
constexpr int kReportBytes = 2220;

// A report with every field the decoder reads filled with varied bits.
QByteArray makeReport()
{
    QByteArray b(kReportBytes, '\0');
    std::mt19937 rng(42);
    for (int at = 8; at + 4 <= kReportBytes; at += 4) {
        qToLittleEndian<quint32>(rng(), reinterpret_cast<uchar*>(b.data() + at));
    }
    return b;
}

void setUpOnce()
{
    static const bool done = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("vn.device.*=false"));
        Model_ServiceLocator::vn_nLoginType = 1; // the login touches no settings
        return true;
    }();
    (void)done;
}

void all_status_256ch(benchmark::State& state)
{
    setUpOnce();
    VNDevParamWrap wrap;
    QJsonObject login =
        QJsonDocument::fromJson(QByteArray(R"({"ChannelNum": 256, "AnalogChNum": 0, "GetAlarmChns": 1})")).object();
    wrap.init(3, login, 0);
    if (wrap.channelRecordCount() != kChannels) {
        state.SkipWithError("the recorder did not get 256 channel records");
        return;
    }
    QByteArray report = makeReport();
    for (auto _ : state) {
        wrap.inputStrcut(610, report.data(), report.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void all_status_256ch_baseline(benchmark::State& state)
{
    QByteArray report = makeReport();
    DevAllStatusRpt copy;
    for (auto _ : state) {
        std::memcpy(&copy, report.constData(), sizeof copy);
        benchmark::DoNotOptimize(&copy);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(all_status_256ch)->Unit(benchmark::kMicrosecond);
BENCHMARK(all_status_256ch_baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
