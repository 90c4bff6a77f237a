// An alarm log search that delivers 4000 entries, each with its user, group and channel
// name (12,000 names), from a table of 5000 entries of 4 users on 64 channels in 16 groups.
//
// alarm_log_search: VNAlarmLogTable::getAlarmLogs through the database worker, until the
// log event has been handled and its records deleted. Baseline: one bound query on a
// connection of the caller's thread that joins the three names to the newest 4000 entries
// and fills the same records. Goal: at most 3 times the baseline.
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
#include "Model_ServiceLocator.h"
#include "QlogEvent.h"
#include "VNAlarmLogTable.h"
#include "VNUser.h"

namespace {

// Entries lie one second apart from kStart, so 5000 of them end at 01:23:19, well inside the
// one-day window. The time range therefore drops nothing, and the cut to 4000 comes from the limit
// on the newest entries.
constexpr int kRows = 5000;
// Has to equal the LIMIT written out in kJoin; a change to one without the other makes the
// baseline's count check fail.
constexpr int kDelivered = 4000;
constexpr int kUsers = 4;
constexpr int kGroups = 16;
constexpr int kChannels = 64;
const char* const kStart = "2020-01-01 00:00:00";
const char* const kEnd = "2020-01-02 00:00:00";

// The baseline reads these columns by position, 0 to 10, so their order is fixed. The left joins
// keep an entry whose user, group or channel is gone. Comparing HappenTime as text works because
// yyyy-MM-dd hh:mm:ss sorts in time order.
const char* const kJoin =
    "SELECT a.ID, a.UserID, a.GroupID, a.GroupChannelID, a.HappenTime, a.LogType, a.Content, a.Comment, u.Name, "
    "g.Name, c.Name FROM TAlarmLog a LEFT JOIN TUser u ON u.ID = a.UserID LEFT JOIN TGroup g ON g.ID = a.GroupID "
    "LEFT JOIN TGroupChannel c ON c.ID = a.GroupChannelID WHERE a.HappenTime >= ? AND a.HappenTime <= ? "
    "ORDER BY a.HappenTime DESC LIMIT 4000";

QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Counts the records of the log events it gets, then deletes them.
class Receiver : public QObject
{
public:
    // -1 means no log event has come yet. An event with no records sets 0, so the waiting loop
    // still ends and the count check reports the error.
    int delivered = -1;

protected:
    void customEvent(QEvent* e) override
    {
        if (auto* log = dynamic_cast<QlogEvent*>(e)) {
            // The records taken from the event belong to the receiver from here on, so it deletes
            // them. That happens inside the wait, which makes the deletion part of the measured
            // time, as it is in the baseline.
            const QList<VNLogBaseClass*> records = log->takeLogs();
            delivered = records.size();
            qDeleteAll(records);
        }
    }
};

// The worker's database: a copy of the template database with the users, groups, channels
// and alarm entries. Made once; the worker lives until the process ends.
struct Fixture {
    QTemporaryDir dir;
    QString dbFile;
    bool ready = false;

    Fixture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        dbFile = dir.path() + QStringLiteral("/vnclient.db");
        // Any early return from here on leaves ready false, and both benchmarks then skip instead
        // of measuring an empty table.
        if (!QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), dbFile)) {
            return;
        }
        // QFile::copy carries over the permissions of the source, so a read-only template would
        // give a database that refuses the inserts below.
        QFile::setPermissions(dbFile, QFile::ReadOwner | QFile::WriteOwner);
        DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
        if (wrap == nullptr || !wrap->openError().isEmpty()) {
            return;
        }
        bool ok = false;
        // The job writes the local ok through a reference, and ready takes its value afterwards.
        // This relies on sendSqlexec returning after the job has run.
        wrap->sendSqlexec([&ok](QSqlQuery* q, bool) {
            // One transaction spans all the inserts; without it SQLite would commit each of the
            // 5000 entries separately. If it can't begin, ok stays false.
            if (q == nullptr || !q->exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                return;
            }
            ok = true;
            // IDs start at 101 in all three name tables: users 101 to 104, groups 101 to 116,
            // channels 101 to 164. The alarm entries compute their references with the same
            // offset.
            for (int i = 1; i <= kUsers && ok; ++i) {
                ok = q->prepare(QStringLiteral("INSERT INTO TUser(ID, Name) VALUES(?, ?)"));
                q->addBindValue(100 + i);
                q->addBindValue(QStringLiteral("user %1").arg(i));
                ok = ok && q->exec();
            }
            for (int i = 1; i <= kGroups && ok; ++i) {
                ok = q->prepare(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(?, ?, 1)"));
                q->addBindValue(100 + i);
                q->addBindValue(QStringLiteral("group %1").arg(i));
                ok = ok && q->exec();
            }
            for (int i = 1; i <= kChannels && ok; ++i) {
                ok = q->prepare(QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID) VALUES(?, ?, ?)"));
                q->addBindValue(100 + i);
                q->addBindValue(QStringLiteral("channel %1").arg(i));
                // Channels go round the groups: channel 1 joins group 101, channel 16 group 116,
                // and channel 17 is back at 101.
                q->addBindValue(100 + 1 + (i - 1) % kGroups);
                ok = ok && q->exec();
            }
            // Prepared once and bound anew for each entry, as exec() makes the next addBindValue
            // start at the first placeholder again.
            ok = ok && q->prepare(QStringLiteral(
                           "INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, "
                           "LogType, Content, Comment) VALUES(?, ?, 0, ?, ?, 3, 3, '')"));
            for (int i = 0; i < kRows && ok; ++i) {
                // Entry 70, for example, has channel index 6: user 103, group 107, channel 107,
                // time 00:01:10. The group is the one that channel was inserted with, so the three
                // joined names agree.
                const int channel = i % kChannels;
                q->addBindValue(100 + 1 + i % kUsers);
                q->addBindValue(100 + 1 + channel % kGroups);
                q->addBindValue(100 + 1 + channel);
                q->addBindValue(At(kStart).addSecs(i).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                ok = q->exec();
            }
            // exec stands before && so that END runs even after a failed insert; otherwise the
            // worker's connection would be left inside an open transaction.
            ok = q->exec(QStringLiteral("END")) && ok;
        });
        auto* super = new VNUser(nullptr);
        super->m_nID = 101;
        super->m_nType = VNUser::kTypeSuper;
        Model_ServiceLocator::setCurUser(super);
        ready = ok;
    }
};

Fixture& fixture()
{
    // Built on the first call, which both benchmarks make before their timing loop, so filling the
    // database is not measured.
    static Fixture f;
    return f;
}

void alarm_log_search(benchmark::State& state)
{
    if (!fixture().ready) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        // A new receiver each round puts delivered back to -1; a reused one would end the wait
        // before the new answer came.
        Receiver receiver;
        VNAlarmLogTable().getAlarmLogs(nullptr, {}, VNAlarmLog::AlarmAll, At(kStart), At(kEnd), &receiver);
        while (receiver.delivered < 0) {
            // Sleeps until an event arrives rather than spinning, and delivers the worker's log
            // event to the receiver on this thread.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (receiver.delivered != kDelivered) {
            state.SkipWithError("wrong number of records");
            break;
        }
    }
    state.SetLabel("goal: ratio <= 3");
}

void alarm_log_search_baseline(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("no database");
        return;
    }
    {
        // A second connection to the file the worker filled. The inner block makes db and q go out
        // of scope before removeDatabase, which Qt requires of a connection that is being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("baseline"));
        db.setDatabaseName(f.dbFile);
        db.open();
        QSqlQuery q(db);
        for (auto _ : state) {
            // Preparing inside the loop counts the compiling of the statement in each round.
            q.prepare(QString::fromLatin1(kJoin));
            q.addBindValue(QString::fromLatin1(kStart));
            q.addBindValue(QString::fromLatin1(kEnd));
            if (!q.exec()) {
                state.SkipWithError("select failed");
                break;
            }
            QList<VNAlarmLog*> records;
            while (q.next()) {
                auto* log = new VNAlarmLog(nullptr);
                log->UserID = q.value(1).toLongLong();
                log->GroupID = q.value(2).toLongLong();
                log->GroupChannelID = q.value(3).toLongLong();
                log->HappenTime = q.value(4).toString();
                log->LogType = quint8(q.value(5).toUInt());
                log->Content = q.value(6).toUInt();
                log->Comment = q.value(7).toString();
                // The two texts are derived from LogType rather than selected, so the baseline
                // also bears the cost of making them.
                log->TypeText = VNAlarmLogTable::getAlarmType(VNAlarmLog::AlarmSubType(log->LogType));
                log->DetailText = VNAlarmLogTable::getAlarmString(VNAlarmLog::AlarmSubType(log->LogType));
                log->UserName = q.value(8).toString();
                log->GroupName = q.value(9).toString();
                log->ChannelName = q.value(10).toString();
                records << log;
            }
            if (records.size() != kDelivered) {
                state.SkipWithError("wrong number of records");
            }
            qDeleteAll(records);
        }
        // Resets the statement, so that no open result holds the connection when it closes.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("baseline"));
}

}  // namespace

BENCHMARK(alarm_log_search)->Unit(benchmark::kMillisecond);
BENCHMARK(alarm_log_search_baseline)->Unit(benchmark::kMillisecond);
