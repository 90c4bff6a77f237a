// The rights of the logged-in user for an ordinary user with 10,000 channel-right rows, in a
// table that holds as many rows of another user.
//
// cur_user_right_load: creating and destroying the user's VNCurUserRight, which reads the
// rows through the database worker. Baseline: the same select, bound, on a connection of
// the caller's thread, filling a map of the same right objects, then deleting them. Goal: at
// most 1.5 times the baseline.
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include "DataBaseWrap.h"
#include "GlobalArg.h"
#include "VNChannelRight.h"
#include "VNCurUserRight.h"
#include "VNUser.h"

namespace {

constexpr int kRows = 10000;
constexpr qint64 kUserID = 2;
constexpr qint64 kOtherUserID = 3;

const char* const kSelect =
    "SELECT UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, Playback, DownloadRecord, RemoteRecord ,   "
    "LocalPlayBack FROM TChannelRight WHERE UserID = ?";

// The worker's database: a copy of the template database with the rows of both users.
// Made once; the worker lives until the process ends.
struct Fixture {
    QTemporaryDir dir;
    QString dbFile;
    bool ready = false;

    Fixture()
    {
        static int argc = 1;
        static char name[] = "bench_model_rights";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        dbFile = dir.path() + QStringLiteral("/vnclient.db");
        if (!QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), dbFile)) {
            return;
        }
        QFile::setPermissions(dbFile, QFile::ReadOwner | QFile::WriteOwner);
        DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
        if (wrap == nullptr || !wrap->openError().isEmpty()) {
            return;
        }
        // Filled in one transaction on the worker's own connection.
        bool ok = false;
        wrap->sendSqlexec([&ok](QSqlQuery* q, bool) {
            if (q == nullptr || !q->exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                return;
            }
            ok = q->prepare(QStringLiteral(
                "INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, Playback, "
                "DownloadRecord, RemoteRecord , LocalPlayBack) VALUES(?, ?, ?, 1, ?, 1, 1, 0, 1, 1)"));
            for (int i = 0; i < kRows && ok; ++i) {
                for (qint64 user : {kUserID, kOtherUserID}) {
                    q->addBindValue(user);
                    q->addBindValue(1000 + i);
                    q->addBindValue(i % 2);
                    q->addBindValue(int(i % 3 != 0));
                    ok = ok && q->exec();
                }
            }
            ok = q->exec(QStringLiteral("END")) && ok;
        });
        ready = ok;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void cur_user_right_load(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("no database");
        return;
    }
    VNUser user;
    user.m_nID = kUserID;
    user.m_nType = VNUser::kTypeOrdinary;
    for (auto _ : state) {
        VNCurUserRight rights(&user);
        if (rights.rights().size() != kRows) {
            state.SkipWithError("wrong number of rights");
            break;
        }
    }
    state.SetLabel("goal: ratio <= 1.5");
}

void cur_user_right_load_baseline(benchmark::State& state)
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
        for (auto _ : state) {
            VNChannelRightMap rights;
            q.prepare(QString::fromLatin1(kSelect));
            q.addBindValue(kUserID);
            if (!q.exec()) {
                state.SkipWithError("select failed");
                break;
            }
            while (q.next()) {
                auto* right = new VNChannelRight;
                right->m_nUserID = q.value(0).toLongLong();
                right->m_nGroupChannelID = q.value(1).toLongLong();
                right->m_bLiveView = q.value(2).toLongLong() != 0;
                right->m_bPTZControl = q.value(3).toLongLong() != 0;
                right->m_bCapture = q.value(4).toLongLong() != 0;
                right->m_bRecord = q.value(5).toLongLong() != 0;
                right->m_bPlayback = q.value(6).toLongLong() != 0;
                right->m_bDownloadRecord = q.value(7).toLongLong() != 0;
                right->m_bRemoteRecord = q.value(8).toLongLong() != 0;
                right->m_bLocalPlayBack = q.value(9).toLongLong() != 0;
                delete rights.value(quint64(right->m_nGroupChannelID), nullptr);
                rights.insert(quint64(right->m_nGroupChannelID), right);
            }
            if (rights.size() != kRows) {
                state.SkipWithError("wrong number of rights");
            }
            qDeleteAll(rights);
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("baseline"));
}

}  // namespace

BENCHMARK(cur_user_right_load)->Unit(benchmark::kMillisecond);
BENCHMARK(cur_user_right_load_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
