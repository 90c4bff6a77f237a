// The day search of the record-file index over a day table of 20,000 files of one channel,
// every file on disk and inside the searched range.
//
// record_day_search: VNLocalRecordFileInfoTable::searchRecByDay through the database worker,
// until its answer has been handled and the listed rows deleted. Baseline: one bound SELECT
// of the channel's rows on a connection of the caller's thread that fills the same row
// objects. Goal: at most 1.5 times the baseline.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include "DataBaseWrap.h"
#include "GlobalArg.h"
#include "QLocalPbDataEvent.h"
#include "VNLocalRecordFileInfo.h"
#include "VNLocalRecordFileInfoTable.h"

namespace {

// Each file takes a four-second slot, so the rows fill 80,000 of the day's 86,400 seconds and the
// last one ends at 22:13:19. More than 21,600 rows would run into the next day and out of the
// searched range.
constexpr int kRows = 20000;
constexpr quint64 kChannel = 7;
// The same day is spelled out in kTable, kSelect and the times passed to At(), so all of them have
// to change together.
const char* const kDay = "20231214";
const char* const kTable = "TLocalRecordFileInfo_20231214";
// The baseline reads the columns by position, 0 to 7, so this order must match its value() calls.
const char* const kSelect = "SELECT ID, GroupDevId, ChannelId, filePath ,SaveTime, StartTime, EndTime, Factory FROM "
                            "TLocalRecordFileInfo_20231214 where ChannelId= ?";

QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd hh:mm:ss"));
}

// Notes the day search's answer.
class Receiver : public QObject
{
public:
    // Says just that the answer came; the rows themselves arrive in the list handed to
    // searchRecByDay.
    bool answered = false;

protected:
    void customEvent(QEvent* e) override
    {
        if (dynamic_cast<QLocalPbDataEvent*>(e) != nullptr) answered = true;
    }
};

// The worker's database with one day table and a day folder holding every file it names.
// Made once; the worker lives until the process ends.
struct Fixture {
    QTemporaryDir dir;
    QString dbFile;
    bool ready = false;

    Fixture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        // Used by the baseline to open the same database that the worker fills below.
        dbFile = dir.path() + QStringLiteral("/vnclient.db");
        const QString folder = dir.path() + QStringLiteral("/rec/") + QLatin1String(kDay);
        if (!QDir().mkpath(folder)) return;
        DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
        if (wrap == nullptr || !wrap->openError().isEmpty()) return;
        bool ok = false;
        // The job sets ok through a reference and ready reads it afterwards, which relies on
        // sendSqlexec returning after the job has run.
        wrap->sendSqlexec([&](QSqlQuery* q, bool) {
            // The table and its 20,000 rows go into one transaction, which spares a commit for
            // each row. If it can't begin, ok stays false and both benchmarks skip.
            if (q == nullptr || !q->exec(QStringLiteral("BEGIN IMMEDIATE"))) return;
            ok = q->exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, "
                                        "ChannelId INTEGER, filePath TEXT, SaveTime TEXT, StartTime TEXT, EndTime TEXT, "
                                        "Factory INTEGER)")
                             .arg(QLatin1String(kTable)));
            // Has to follow the CREATE TABLE, since SQLite compiles a statement against the tables
            // that exist. GroupDevId 3 and Factory 0 are the same in all rows.
            ok = ok && q->prepare(QStringLiteral("INSERT INTO %1 (GroupDevId, ChannelId, filePath, SaveTime, StartTime, "
                                                 "EndTime, Factory) VALUES(3, ?, ?, ?, ?, ?, 0)")
                                      .arg(QLatin1String(kTable)));
            const QDateTime start = At("20231214 00:00:00");
            for (int i = 0; i < kRows && ok; ++i) {
                const QString path = folder + QStringLiteral("/7_cam_%1.mp4").arg(i);
                // Opening for writing creates an empty file, so the path stored in the row exists
                // on disk. The destructor closes it at the end of the round, which keeps the
                // number of open files at one.
                QFile file(path);
                ok = file.open(QIODevice::WriteOnly);
                // File 2, for example, runs from 00:00:08 to 00:00:11 and file 3 starts at
                // 00:00:12, so no two files overlap. The begin time serves as both SaveTime and
                // StartTime.
                const QString begin = start.addSecs(i * 4).toString(QStringLiteral("yyyyMMdd hh:mm:ss"));
                q->addBindValue(kChannel);
                q->addBindValue(path);
                q->addBindValue(begin);
                q->addBindValue(begin);
                q->addBindValue(start.addSecs(i * 4 + 3).toString(QStringLiteral("yyyyMMdd hh:mm:ss")));
                ok = ok && q->exec();
            }
            // Runs even after a failed step, so the worker's connection does not stay inside a
            // transaction; ok keeps the earlier failure.
            ok = q->exec(QStringLiteral("END")) && ok;
        });
        ready = ok;
    }
};

Fixture& fixture()
{
    // Built on the first call, ahead of the timing loops, so creating the files and rows is not
    // measured.
    static Fixture f;
    return f;
}

void record_day_search(benchmark::State& state)
{
    if (!fixture().ready) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        Receiver receiver;
        // Declared outside the wait because the search fills it by reference; it must live until
        // the answer has been handled, and its size is read after that.
        QList<VNLocalRecordFileInfo*> rows;
        // On false the loop is left without waiting for an answer.
        if (!VNLocalRecordFileInfoTable().searchRecByDay(kChannel, At("20231214 00:00:00"), At("20231214 23:59:59"),
                                                         &receiver, rows)) {
            state.SkipWithError("no day table");
            break;
        }
        while (!receiver.answered) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const int found = rows.size();
        // The caller owns the listed rows. Freeing them is timed here and in the baseline alike.
        qDeleteAll(rows);
        if (found != kRows) {
            state.SkipWithError("wrong number of rows");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetLabel("goal: ratio <= 1.5");
}

void record_day_search_baseline(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("no database");
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("baseline"));
        db.setDatabaseName(f.dbFile);
        db.open();
        QSqlQuery q(db);
        // Set before the query runs, it lets Qt step through the result without caching the rows
        // it has passed.
        q.setForwardOnly(true);
        for (auto _ : state) {
            q.prepare(QString::fromLatin1(kSelect));
            q.addBindValue(kChannel);
            if (!q.exec()) {
                state.SkipWithError("select failed");
                break;
            }
            QList<VNLocalRecordFileInfo*> rows;
            while (q.next()) {
                auto* row = new VNLocalRecordFileInfo();
                row->ID = q.value(0).toULongLong();
                row->GroupDevId = q.value(1).toULongLong();
                row->ChannelId = q.value(2).toULongLong();
                row->filePath = q.value(3).toString();
                // The three times go through the table class's own parser, so the baseline pays
                // for the text conversion too.
                row->SaveTime = VNLocalRecordFileInfoTable::parseTime(q.value(4).toString());
                row->StartTime = VNLocalRecordFileInfoTable::parseTime(q.value(5).toString());
                row->EndTime = VNLocalRecordFileInfoTable::parseTime(q.value(6).toString());
                row->Factory = q.value(7).toInt();
                // A row counts as complete when both its start and end parse; the fixture writes
                // both for each file.
                row->bComplete = !row->StartTime.isNull() && !row->EndTime.isNull();
                rows << row;
            }
            const int found = rows.size();
            qDeleteAll(rows);
            if (found != kRows) {
                state.SkipWithError("wrong number of rows");
                break;
            }
        }
        q.finish();
        db.close();
    }
    // db and q are gone by now, as the block above has ended; Qt warns when a connection is
    // removed while still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("baseline"));
    state.SetItemsProcessed(state.iterations() * kRows);
}

// At least two seconds for each side, so the ratio rests on more rounds than the default minimum
// time would give.
BENCHMARK(record_day_search)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(record_day_search_baseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
