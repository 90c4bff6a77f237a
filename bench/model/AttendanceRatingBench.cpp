// The attendance table fed as a device's face engine feeds it.
//
// attendance_batches_6000: 200 chosen persons, a range of 31 days, and 6,000 matched snaps
// listed in time order (each batch of 200 holds one day of everyone) handed to setInfo in 30
// batches of 200; time of the whole feed, each batch re-rating what it touched.
// Baseline: the same 6,000 snaps handed to setInfo in one batch, which files them all and
// runs one rating pass over everyone. Goal: at most 2 times the baseline (re-rating every
// person over every day after each batch comes to about 30).
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <vector>

#include "VNAttendanceTableModel.h"

namespace {

constexpr int kPersons = 200;
constexpr int kDays = 31;
constexpr int kSnaps = 6000;
constexpr int kBatch = 200;
const QDate kFirstDay(2024, 3, 1);

struct Input {
    QList<QJsonObject> persons;
    QList<QDate> dates;
    std::vector<QJsonArray> batches;
    QJsonArray all;

    Input()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        for (int p = 0; p < kPersons; ++p) {
            persons.append(QJsonObject{{"Id", 5000 + p}, {"Name", QStringLiteral("Person %1").arg(p + 1)}, {"GrpId", 1}});
        }
        for (int d = 0; d < kDays; ++d) dates.append(kFirstDay.addDays(d));
        QJsonArray batch;
        for (int i = 0; i < kSnaps; ++i) {
            const int person = i % kPersons;
            const int day = i / kPersons;
            // Arrivals and departures around the duty times, as a device lists them by time.
            const QTime time(7 + (person * 7 + day) % 12, (person * 13 + day * 7) % 60);
            const qint64 start = QDateTime(kFirstDay.addDays(day), time, Qt::UTC).toSecsSinceEpoch();
            const QJsonObject snap{{"UUId", qint64(0x100000000LL) + i}, {"Chn", i % 4},
                                   {"StartTime", start},                {"EndTime", start + 3},
                                   {"MatchedFaceId", 5000 + person},   {"Similarity", 90}};
            batch.append(snap);
            all.append(snap);
            if (batch.size() == kBatch) {
                batches.push_back(batch);
                batch = QJsonArray();
            }
        }
    }
};

const Input& TheInput()
{
    static const Input input;
    return input;
}

void Prepare(VNAttendanceTableModel& model)
{
    const Input& in = TheInput();
    model.setPersonInfo(in.persons, {{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}}}});
    model.updateHeaderData(in.dates);
    model.setInitTime(QTime(8, 30), QTime(17, 30), {6, 7});
    model.clearRows();
}

struct Sums {
    int late = 0;
    int early = 0;
    int absent = 0;
    int missing = 0;
};

// Every person's counters summed, so that both runs show they made the same table.
Sums Checksum(const VNAttendanceTableModel& model)
{
    Sums sums;
    for (int row = 0; row < model.rowCount(); ++row) {
        const VNAttendanceObj* obj = model.getAttendanceForIndex(row);
        if (!obj) {
            ++sums.missing;
            continue;
        }
        sums.late += obj->m_lateCount;
        sums.early += obj->m_leaveEarlyCount;
        sums.absent += obj->m_absentCount;
    }
    return sums;
}

void Feed(benchmark::State& state, bool inBatches)
{
    const Input& in = TheInput();
    VNAttendanceTableModel model;
    Sums sums;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(model);
        state.ResumeTiming();
        if (inBatches) {
            for (const QJsonArray& batch : in.batches) model.setInfo(batch);
        } else {
            model.setInfo(in.all);
        }
        sums = Checksum(model);
        benchmark::DoNotOptimize(sums);
    }
    if (model.rowCount() != kPersons || sums.missing != 0) state.SkipWithError("not every person has a row");
    state.counters["late"] = sums.late;
    state.counters["early"] = sums.early;
    state.counters["absent"] = sums.absent;
}

void attendance_batches_6000(benchmark::State& state)
{
    Feed(state, true);
    state.SetLabel("30 batches of 200 snaps, 200 persons x 31 days; goal: at most 2 times the baseline");
}

void attendance_batches_6000_baseline(benchmark::State& state)
{
    Feed(state, false);
}

}  // namespace

BENCHMARK(attendance_batches_6000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(attendance_batches_6000_baseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
