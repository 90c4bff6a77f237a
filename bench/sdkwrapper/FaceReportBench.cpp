// The face report session's decoding:
//  - face_report_decode: a 20-record version-4 snapshot report (four payloads each: a
//    20 kB picture, an 8 kB face, a 1 kB feature and an 80 kB background) into its face
//    document, with the work area and the document reused as the session does, against Base64-encoding the
//    same 80 payloads with QByteArray::toBase64 (goal: at most 1.5 times; reported, not
//    asserted).

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <vector>

#include "face_snapshot_report.h"

namespace {

constexpr int kRecords = 20;
constexpr int kRounds = 41;
constexpr uint32_t kRecordHeader = 72;
const int32_t kSizes[4] = {20000, 8000, 1024, 80000};
using Clock = std::chrono::steady_clock;

void Put(std::vector<char>& out, std::size_t at, uint32_t v, int width)
{
    for (int i = 0; i < width; ++i) out[at + std::size_t(i)] = char(uint8_t(v >> (8 * i)));
}

struct Report {
    std::vector<char> bytes;
    std::vector<std::pair<std::size_t, int>> payloads;  // offset and size
};

const Report& TheReport()
{
    static const Report report = [] {
        Report r;
        r.bytes.assign(12, 0);
        Put(r.bytes, 0, 12, 4);
        Put(r.bytes, 4, kRecords, 4);
        Put(r.bytes, 8, 4, 2);
        uint32_t x = 12345;
        for (int i = 0; i < kRecords; ++i) {
            const std::size_t at = r.bytes.size();
            r.bytes.resize(at + kRecordHeader, 0);
            Put(r.bytes, at, kRecordHeader, 4);
            Put(r.bytes, at + 4, uint32_t(i % 4), 4);
            Put(r.bytes, at + 8, uint32_t(kSizes[0]), 4);
            Put(r.bytes, at + 12, uint32_t(kSizes[1]), 4);
            Put(r.bytes, at + 16, uint32_t(i + 1), 4);
            for (std::size_t date : {36u, 44u}) {
                Put(r.bytes, at + date, 26, 2);
                r.bytes[at + date + 2] = 12;
                r.bytes[at + date + 3] = 15;
                r.bytes[at + date + 4] = 1;
            }
            r.bytes[at + 56] = 90;
            Put(r.bytes, at + 64, uint32_t(kSizes[2]), 4);
            Put(r.bytes, at + 68, uint32_t(kSizes[3]), 4);
            for (int32_t size : kSizes) {
                r.payloads.emplace_back(r.bytes.size(), size);
                for (int32_t k = 0; k < size; ++k) {
                    x = x * 1664525u + 1013904223u;
                    r.bytes.push_back(char(x >> 24));
                }
            }
        }
        return r;
    }();
    return report;
}

std::size_t g_sink = 0;
face_snapshot_report::work_area g_area;
std::vector<face_snapshot_report::document> g_documents;

double Measured()
{
    const Report& r = TheReport();
    const auto t0 = Clock::now();
    face_snapshot_report::decode(r.bytes.data(), int(r.bytes.size()), g_area, g_documents);
    g_sink += g_documents.empty() ? 0 : g_documents[0].text.size();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Baseline()
{
    const Report& r = TheReport();
    const auto t0 = Clock::now();
    for (const auto& p : r.payloads) g_sink += QByteArray::fromRawData(r.bytes.data() + p.first, p.second).toBase64().size();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Figures {
    double measured = 0, baseline = 0;
};

// The two take turns, the first of each pair alternating; each figure is the median in ms.
const Figures& ReportFigures()
{
    static const Figures figures = [] {
        std::vector<double> m, b;
        Measured();  // the work area's first allocation is not part of a reused decode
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

void face_report_decode(benchmark::State& state)
{
    for (auto _ : state) {
        state.counters["figure"] = ReportFigures().measured;
        if (ReportFigures().baseline > 0) state.counters["ratio"] = ReportFigures().measured / ReportFigures().baseline;
    }
    benchmark::DoNotOptimize(g_sink);
    state.SetLabel("ms to decode a 20-record version-4 report; goal: at most 1.5 times toBase64 of its payloads");
}

void face_report_decode_baseline(benchmark::State& state)
{
    for (auto _ : state) state.counters["figure"] = ReportFigures().baseline;
}

}  // namespace

BENCHMARK(face_report_decode)->Iterations(1)->UseRealTime();
BENCHMARK(face_report_decode_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
