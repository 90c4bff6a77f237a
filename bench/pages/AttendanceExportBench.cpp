// The attendance spreadsheet. Figure: 200 persons x 31 days, rated from a snap on every work
// day, written through the page's export (sheet, save and the saved-file toast); baseline:
// the same 6,601 cell texts, made beforehand, written straight with XlsxDocument and saved.
// Goal: ratio at most 1.3.
#include "AttendanceSheetExport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <benchmark/benchmark.h>

#include "VNAttendanceObj.h"
#include "VNAttendanceTableModel.h"
#include "XlsxDocument.h"
#include "XmlLanguage.h"

namespace {

// Times the page's spreadsheet export against writing ready-made texts with the same spreadsheet
// library. Both sides draw on one attendance table, built on first use and then kept, and both
// build their input before the timed loop. The figure therefore includes turning the model into
// texts, while the baseline covers only writing cells and saving.
constexpr int kPersons = 200;
constexpr int kDays = 31;
// Snaps reach the model 200 at a time. 200 persons times 31 days make 6200 snaps, which is 31 full
// batches.
constexpr int kBatch = 200;

// The days of March 2024, used for the snaps, the header and the export range alike, so the three
// agree.
QList<QDate> days()
{
    QList<QDate> out;
    for (int i = 0; i < kDays; ++i) out << QDate(2024, 3, 1).addDays(i);
    return out;
}

// A search's table: every person snapped once a day at a time that varies the ratings.
VNAttendanceTableModel& table()
{
    static VNAttendanceTableModel* model = [] {
        auto* m = new VNAttendanceTableModel;
        QList<QJsonObject> persons;
        for (int p = 0; p < kPersons; ++p) {
            persons << QJsonObject{{"Id", p + 1}, {"Name", QStringLiteral("Person %1").arg(p + 1)}, {"GrpId", 1}};
        }
        m->setPersonInfo(persons, {{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}}}});
        m->updateHeaderData(days());
        m->setInitTime(QTime(8, 30), QTime(17, 30), {6, 7});
        QJsonArray batch;
        qint64 uuid = 1;
        for (int p = 0; p < kPersons; ++p) {
            for (const QDate& day : days()) {
                // The first snap falls at 7:30, 8:30, 9:30 or 10:30 depending on person and day.
                // For p = 0 on the 1st it is 7 + 1 % 4 = 8, so 8:30.
                const QTime first((7 + (p + day.day()) % 4), 30);
                const qint64 start = QDateTime(day, first, Qt::UTC).toSecsSinceEpoch();
                // Nine hours later plus 0, 30 or 60 minutes. The same example adds 1 % 3 = 1 half
                // hour and ends at 18:00, while a 7:30 start with nothing added ends at 16:30,
                // before the 17:30 set above.
                const qint64 end = start + 9 * 3600 + ((p + day.day()) % 3) * 1800;
                batch.append(QJsonObject{{"UUId", uuid++}, {"MatchedFaceId", p + 1}, {"Chn", 0}, {"StartTime", start},
                                         {"EndTime", end}});
                if (batch.size() == kBatch) {
                    m->setInfo(batch);
                    batch = QJsonArray();
                }
            }
        }
        // Passes on a last, partly filled batch; with the present constants none is left.
        if (!batch.isEmpty()) m->setInfo(batch);
        return m;
    }();
    return *model;
}

// The cells of the export, made the way a caller writing them straight would make them.
const QVector<QStringList>& cells()
{
    static const QVector<QStringList> rows = [] {
        QVector<QStringList> out;
        // Three leading columns, one for each day and three totals, 37 in all. The data rows below
        // have to follow the same order.
        QStringList header{LoadStringFromID(157), LoadStringFromID(761), LoadStringFromID(1034)};
        for (const QDate& day : days()) header << day.toString(QStringLiteral("MM.dd"));
        header << LoadStringFromID(1337) << LoadStringFromID(1338) << LoadStringFromID(1339);
        out << header;
        const VNAttendanceTableModel& model = table();
        for (int p = 0; p < model.itemCount(); ++p) {
            const VNAttendanceObj* person = model.getAttendanceForIndex(p);
            QStringList row{QString::number(p + 1), person->m_name, person->m_grpName};
            // Uses the export's own wording for a day's state, so both files hold the same texts
            // for it.
            for (const QDate& day : days()) row << AttendanceSheetExport::stateText(person->m_results.value(day));
            row << QString::number(person->m_lateCount) << QString::number(person->m_leaveEarlyCount)
                << QString::number(person->m_absentCount);
            out << row;
        }
        return out;
    }();
    return rows;
}

void BM_AttendanceExport(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("att"));
    // Fetched before the loop so that building the table is not timed.
    const VNAttendanceTableModel& model = table();
    const QList<QDate> range = days();
    for (auto _ : state) {
        if (!AttendanceSheetExport::exportTo(chosen, model, range)) state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_AttendanceExport)->Name("attendance_export_200x31")->Unit(benchmark::kMillisecond);

void BM_AttendanceExportBaseline(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("att.xlsx"));
    const QVector<QStringList>& rows = cells();
    for (auto _ : state) {
        // A new document for each iteration, so cells do not pile up from one save to the next.
        XlsxDocument doc;
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList& row = rows.at(r);
            // Rows and columns are numbered from 1 in the spreadsheet, from 0 in the lists.
            for (int c = 0; c < row.size(); ++c) doc.write(r + 1, c + 1, row.at(c));
        }
        if (!doc.saveAs(path)) state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_AttendanceExportBaseline)->Name("attendance_export_200x31_baseline")->Unit(benchmark::kMillisecond);

}  // namespace
