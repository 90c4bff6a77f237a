// Operation log entries through the log facade.
//
// log_operation_entries_10k: 10,000 preview-start entries through VNLog, each filled from the
// channel and the current user, bound and queued for the database worker's log batch, until
// the last row is stored. The worker writes its batch once a second, 64 statements a time;
// here one job on the database thread writes the pending list in those same 64-statement
// transactions back to back, so the measure is the work and not the ticks' waiting.
// Baseline: the same 10,000 bound INSERTs in 64-statement transactions on a bare QSqlQuery
// of the caller's thread over a copy of the same database. Goal: at most 1.3 times the
// baseline.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <memory>

#include "DataBaseWrap.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "VNLog.h"
#include "VNUser.h"
#include "vnChannelData.h"

namespace {

constexpr int kEntries = 10000;
constexpr int kBatchLimit = DataBaseWrap::kLogBatchLimit;

const char kInsert[] =
    "INSERT INTO TOperationLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment, UserName, "
    "GroupName, ChannelName, DeviceName) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The process's worker on one copy of the template database, a caller's connection on
// another; a logged-in ordinary user and one channel.
struct Fixture {
    // In memory where the machine has it: the disk's flush times would swamp both sides.
    QTemporaryDir dir{(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                 : QDir::tempPath()) +
                      QStringLiteral("/vn-log-bench-XXXXXX")};
    QSqlDatabase direct;
    std::unique_ptr<vnChannelData> channel;  // made once the application object exists

    Fixture()
    {
        static int argc = 1;
        static char name[] = "bench_model_log_entries";
        static char* argv[] = {name, nullptr};
        // The tree nodes need the GUI types.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication* app = QCoreApplication::instance() ? nullptr : new QApplication(argc, argv);
        (void)app;
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        for (const char* file : {"/vnclient.db", "/baseline.db"}) {
            QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), dir.path() + QLatin1String(file));
            QFile::setPermissions(dir.path() + QLatin1String(file), QFile::ReadOwner | QFile::WriteOwner);
        }
        direct = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("baseline"));
        direct.setDatabaseName(dir.path() + QStringLiteral("/baseline.db"));
        direct.open();

        auto* user = new VNUser();
        user->m_nID = 7;
        user->m_nType = VNUser::kTypeOrdinary;
        user->m_strName = QStringLiteral("operator");
        Model_ServiceLocator::setCurUser(user);
        Model_ServiceLocator::vn_nLoginType = 0;
        channel = std::make_unique<vnChannelData>(nullptr);
        channel->m_nID = 12;
        channel->m_nGroupID = 3;
        channel->m_nDeviceID = 41;
        channel->m_strName = QStringLiteral("IP2_yard");
        DataBaseWrap::getDbWrap();
    }
};

Fixture& fixture()
{
    static Fixture* f = new Fixture;
    return *f;
}

// Writes the worker's pending log statements in 64-statement transactions, as its ticks do,
// and waits until the last is stored; the last row ID of TOperationLog then.
qint64 drainLogBatch()
{
    QSemaphore done;
    qint64 rows = -1;
    DataBaseWrap::getDbWrap()->postSqlexec([&](QSqlQuery*, bool) {
        vnDataBase* db = vnDataBase::threadConnection();
        if (db != nullptr) {
            QVector<SqlStatement> pending;
            pending.swap(db->pending());
            for (int first = 0; first < pending.size(); first += kBatchLimit) {
                vnDataBase::TransactionScope transaction(*db);
                for (int i = first; i < qMin(pending.size(), first + kBatchLimit); ++i) {
                    db->execSql(pending.at(i));
                }
            }
            if (db->execSql(QStringLiteral("SELECT max(ID) FROM TOperationLog")) && db->query()->next()) {
                rows = db->query()->value(0).toLongLong();
            }
        }
        done.release();
    });
    done.acquire();
    return rows;
}

void log_operation_entries_10k(benchmark::State& state)
{
    Fixture& f = fixture();
    qint64 stored = drainLogBatch();
    for (auto _ : state) {
        for (int i = 0; i < kEntries; ++i) {
            VNLog::StartNetworkPreviewOperation(f.channel.get());
        }
        // The queued statements reach the database thread in order; the drain comes after them.
        const qint64 before = stored;
        stored = drainLogBatch();
        if (stored - before != kEntries) {
            state.SkipWithError("an entry was not stored");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
    state.SetLabel("goal: ratio <= 1.3");
}

void log_operation_entries_10k_baseline(benchmark::State& state)
{
    Fixture& f = fixture();
    QSqlQuery q(f.direct);
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (auto _ : state) {
        bool ok = true;
        for (int i = 0; i < kEntries; i += kBatchLimit) {
            ok = q.exec(QStringLiteral("BEGIN IMMEDIATE")) && ok;
            ok = q.prepare(QString::fromLatin1(kInsert)) && ok;
            for (int n = i; n < qMin(kEntries, i + kBatchLimit); ++n) {
                const QString empty = QStringLiteral("");
                const QVariantList values = {qint64(7), qint64(3), qint64(12), time, 5, QStringLiteral("3"), empty,
                                             QStringLiteral("operator"), empty, QStringLiteral("IP2_yard"), empty};
                for (int v = 0; v < values.size(); ++v) {
                    q.bindValue(v, values.at(v));
                }
                ok = q.exec() && ok;
            }
            ok = q.exec(QStringLiteral("END")) && ok;
        }
        if (!ok) {
            state.SkipWithError("an insert failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

}  // namespace

BENCHMARK(log_operation_entries_10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(log_operation_entries_10k_baseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
