// The SQL worker's cost over running the same statements on the caller's own connection:
// a blocking one-row insert (the thread hop included) and 10,000 bound inserts in one
// queued transaction. Goals: at most 3 and 1.3 times the baseline.
#include "DataBaseWrap.h"
#include "GlobalArg.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kBulkRows = 10000;

// ID is left to SQLite, which numbers the rows itself; kInsert therefore names only the other five
// columns.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS TSystemLog (ID INTEGER PRIMARY KEY AUTOINCREMENT, UserID INTEGER, "
    "HappenTime TEXT, LogType INTEGER, Content TEXT, Comment TEXT)";
const char* const kInsert =
    "INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) VALUES(?, ?, ?, ?, ?)";

// The five values stand in the order of the placeholders in kInsert; only UserID changes from row
// to row.
QVariantList rowValues(int n)
{
    return {n, QStringLiteral("2026-01-01 00:00:00"), 1, QStringLiteral("1"), QStringLiteral("benchmark row")};
}

// A folder with the worker's database and a second database for the baselines.
struct Fixture {
    // Declared first and so destroyed last: the folder is removed after the destructor has let go
    // of both databases.
    QTemporaryDir dir;
    std::unique_ptr<DataBaseWrap> wrap;
    QSqlDatabase direct;

    Fixture()
    {
        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        // Made only after the settings path points into dir; that path is shared by the process,
        // and each Fixture sets it anew.
        wrap = std::make_unique<DataBaseWrap>();
        // This call blocks, so the table is there before the first timed insert.
        wrap->sendSqlexec(QString::fromLatin1(kSchema), {}, sqlCallback());
        direct = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("baseline"));
        direct.setDatabaseName(dir.path() + QStringLiteral("/baseline.db"));
        direct.open();
        QSqlQuery(direct).exec(QString::fromLatin1(kSchema));
    }

    ~Fixture()
    {
        wrap->stopSqlnoWait();
        wrap.reset();
        direct.close();
        // Qt wants no handle to a connection left when it is removed by name, so the member is
        // replaced by an empty one first. The name is then free for the next Fixture.
        direct = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("baseline"));
    }
};

void send_insert_round_trip(benchmark::State& state)
{
    // The library may call this function several times to find its iteration count. Each call
    // starts with new databases, and building them stays outside the timed loop.
    Fixture f;
    const QString sql = QString::fromLatin1(kInsert);
    int n = 0;
    for (auto _ : state) {
        if (!f.wrap->sendSqlexec(sql, rowValues(n++), sqlCallback())) {
            state.SkipWithError("insert failed");
            break;
        }
    }
    state.SetLabel("goal: ratio <= 3");
}

void send_insert_round_trip_baseline(benchmark::State& state)
{
    Fixture f;
    // Declared after the fixture, so the query is gone before the fixture removes its connection.
    QSqlQuery q(f.direct);
    // Prepared once outside the loop: the baseline pays only for binding, running and committing
    // each row.
    q.prepare(QString::fromLatin1(kInsert));
    int n = 0;
    for (auto _ : state) {
        const QVariantList values = rowValues(n++);
        for (int i = 0; i < values.size(); ++i) {
            q.bindValue(i, values.at(i));
        }
        if (!q.exec()) {
            state.SkipWithError("insert failed");
            break;
        }
    }
}

void queued_transaction_10k(benchmark::State& state)
{
    Fixture f;
    const QString sql = QString::fromLatin1(kInsert);
    for (auto _ : state) {
        QSemaphore done;
        bool ok = true;
        // The lambda holds references to locals of this iteration, so the iteration must not end
        // before the lambda releases the semaphore. That also makes it valid to read ok after the
        // acquire.
        f.wrap->postSqlexec([&](QSqlQuery*, bool) {
            vnDataBase db;
            const bool began = db.beginTransaction();
            for (int i = 0; i < kBulkRows; ++i) {
                // The insert stands before "&& ok" so that it still runs after an earlier failure;
                // one failure keeps ok false to the end.
                ok = db.execSql(sql, rowValues(i)) && ok;
            }
            if (began) {
                db.endTransaction();
            }
            done.release();
        });
        done.acquire();
        if (!ok) {
            state.SkipWithError("insert failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBulkRows);
    state.SetLabel("goal: ratio <= 1.3");
}

void queued_transaction_10k_baseline(benchmark::State& state)
{
    Fixture f;
    QSqlQuery q(f.direct);
    for (auto _ : state) {
        // Takes SQLite's write lock at once instead of at the first insert.
        bool ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        // Prepared again in each iteration because the same query object also runs the BEGIN and
        // END statements.
        ok = q.prepare(QString::fromLatin1(kInsert)) && ok;
        for (int i = 0; i < kBulkRows; ++i) {
            const QVariantList values = rowValues(i);
            for (int v = 0; v < values.size(); ++v) {
                q.bindValue(v, values.at(v));
            }
            ok = q.exec() && ok;
        }
        // END is SQLite's other word for COMMIT, so the cost of the commit is inside the timed
        // part.
        ok = q.exec(QStringLiteral("END")) && ok;
        if (!ok) {
            state.SkipWithError("insert failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBulkRows);
}

BENCHMARK(send_insert_round_trip)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(send_insert_round_trip_baseline)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(queued_transaction_10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(queued_transaction_10k_baseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
