// The backup merge puts all rows into the current database in one transaction. Figure:
// merging a 10,000-row backup table; baseline: the same rows read from the same backup and
// inserted with a commit per row. Goal: ratio at most 0.2.
#include "CMergerCfgAndDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;

const char* const kSchema =
    "CREATE TABLE TSystemLog (ID INTEGER PRIMARY KEY AUTOINCREMENT, UserID INTEGER, HappenTime TEXT, "
    "LogType INTEGER, Content TEXT, Comment TEXT)";

// An empty current database and a backup holding kRows rows of the same table.
struct Fixture {
    // Must stay ahead of current and backup, whose initializers build their paths from it.
    QTemporaryDir dir;
    // The bytes of a database file with the table but no rows, written back before each run.
    QByteArray emptyCurrent;
    QString current = dir.filePath(QStringLiteral("vnclient.db"));
    QString backup = dir.filePath(QStringLiteral("backup.db"));

    Fixture()
    {
        {
            // The handle and the query live in a block of their own, since both must be gone
            // before the connection is removed by name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_setup"));
            db.setDatabaseName(backup);
            db.open();
            QSqlQuery q(db);
            q.exec(QString::fromLatin1(kSchema));
            // One transaction for the whole fill; otherwise the setup would commit 10,000 times.
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) "
                                     "VALUES(?, ?, ?, ?, ?)"));
            for (int i = 0; i < kRows; ++i) {
                // Values are added by position, and running the query starts the count again at
                // the first placeholder.
                q.addBindValue(i);
                q.addBindValue(QStringLiteral("2026-01-01 00:00:00"));
                q.addBindValue(1);
                q.addBindValue(QStringLiteral("row %1").arg(i));
                // The apostrophe needs no escaping as a bound value, but would need it in code
                // that puts the value into SQL text.
                q.addBindValue(QStringLiteral("it's a benchmark row"));
                q.exec();
            }
            db.commit();
            q.finish();
            // A new name takes effect only when the connection is opened again, hence the close
            // and open that follow.
            db.setDatabaseName(current);
            db.close();
            db.open();
            QSqlQuery(db).exec(QString::fromLatin1(kSchema));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_setup"));
        // Read after the connection is closed, when the new table has been written to the file.
        QFile f(current);
        f.open(QIODevice::ReadOnly);
        emptyCurrent = f.readAll();
    }

    // Overwrites the file in place, so no connection may have it open. The file object closes on
    // return, which writes out its buffer before the next open.
    void resetCurrent()
    {
        QFile f(current);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(emptyCurrent);
    }
};

void merge_10k_rows(benchmark::State& state)
{
    Fixture f;
    CMergerCfgAndDatabase merger;
    for (auto _ : state) {
        // Restoring the file is not timed. Without it, the second iteration would merge into a
        // table that already holds the 10,000 rows.
        state.PauseTiming();
        f.resetCurrent();
        state.ResumeTiming();
        if (!merger.MergerDatabase(f.current, f.backup, false)) {
            state.SkipWithError("merge failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetLabel("goal: ratio <= 0.2");
}

void merge_10k_rows_baseline(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        state.PauseTiming();
        f.resetCurrent();
        state.ResumeTiming();
        bool ok = true;
        {
            // Opening and closing both connections is part of the baseline's time; the merge is
            // likewise handed only the two paths.
            QSqlDatabase from = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_from"));
            QSqlDatabase to = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_to"));
            from.setDatabaseName(f.backup);
            to.setDatabaseName(f.current);
            ok = from.open() && to.open();
            QSqlQuery read(from);
            QSqlQuery write(to);
            // Set before the query runs; the rows are read once in order, so Qt need not cache
            // them.
            read.setForwardOnly(true);
            ok = read.exec(QStringLiteral("SELECT * FROM TSystemLog")) && ok;
            // Six placeholders cover all columns, ID included, so the rows keep their numbers from
            // the backup. The current table must be empty for this: a second pass would fail on ID
            // 1, which is a primary key.
            ok = write.prepare(QStringLiteral("INSERT INTO TSystemLog VALUES(?, ?, ?, ?, ?, ?)")) && ok;
            // No transaction: each insert commits by itself.
            while (ok && read.next()) {
                for (int i = 0; i < 6; ++i) {
                    write.bindValue(i, read.value(i));
                }
                ok = write.exec();
            }
            // Both statements are ended before their connections close, as an active one can keep
            // SQLite from closing the database.
            read.finish();
            write.finish();
            from.close();
            to.close();
        }
        // Done after the block has destroyed the handles and queries; the next pass can then add
        // the same names again.
        QSqlDatabase::removeDatabase(QStringLiteral("bench_from"));
        QSqlDatabase::removeDatabase(QStringLiteral("bench_to"));
        if (!ok) {
            state.SkipWithError("insert failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(merge_10k_rows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// A single pass is 10,000 separate commits, so it is not repeated to fill a minimum time as the
// merge is.
BENCHMARK(merge_10k_rows_baseline)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Qt's SQL drivers need an application object, so it is created before any benchmark opens a
    // database.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
