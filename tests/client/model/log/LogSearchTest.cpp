// Searches of the log tables: who sees which entries, the time range, searches that find
// nothing, and receivers that are gone before the records arrive.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "LogTestSupport.h"
#include "VNAlarmLogTable.h"
#include "VNOperationLogTable.h"
#include "VNSystemLogTable.h"
#include "WorkerQueries.h"
#include "vnChannelData.h"

using namespace logtest;

namespace {

class LogSearchTest : public LogTablesTest
{
protected:
    void SetUp() override
    {
        LogTablesTest::SetUp();
        m_super = AddUser(QStringLiteral("admin"), 0);
        m_boss = AddUser(QStringLiteral("boss"), 1);
        m_child = AddUser(QStringLiteral("child"), 1, m_boss);
        m_other = AddUser(QStringLiteral("other"), 1);
        // One alarm per user at 10:00:0x, the boss's on channel 12 of group 3.
        int second = 0;
        for (qint64 user : {m_super, m_boss, m_child, m_other}) {
            ASSERT_TRUE(tabletest::Exec(
                QStringLiteral("INSERT INTO TAlarmLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content) "
                               "VALUES(?, ?, ?, ?, 3, 3)"),
                {user, user == m_boss ? 3 : 9, user == m_boss ? 12 : 99,
                 QStringLiteral("2020-01-02 10:00:0%1").arg(++second)}));
        }
    }

    // The user IDs of the entries an alarm search delivers.
    QList<qint64> Search(VNUser* filter, QList<vnChannelData*> channels, const char* start, const char* end,
                         int kind = VNAlarmLog::AlarmAll)
    {
        LogReceiver receiver;
        VNAlarmLogTable().getAlarmLogs(filter, channels, VNAlarmLog::AlarmSubType(kind), At(start), At(end), &receiver);
        EXPECT_TRUE(receiver.waitFor(1));
        QList<qint64> users;
        for (int i = 0; i < receiver.logs.size(); ++i) {
            users << receiver.at<VNAlarmLog>(i)->UserID;
        }
        return users;
    }

    qint64 m_super = 0;
    qint64 m_boss = 0;
    qint64 m_child = 0;
    qint64 m_other = 0;
};

TEST_F(LogSearchTest, UserRuleDecidesWhoseEntriesAreFound)
{
    const char* start = "2020-01-02 00:00:00";
    const char* end = "2020-01-02 23:59:59";
    SetCurrentUser(m_super, 0);
    EXPECT_EQ(Search(nullptr, {}, start, end), (QList<qint64>{m_other, m_child, m_boss, m_super}));
    SetCurrentUser(m_boss, 1);
    EXPECT_EQ(Search(nullptr, {}, start, end), (QList<qint64>{m_child, m_boss}));
    VNUser filter;
    filter.m_nID = m_other;
    EXPECT_EQ(Search(&filter, {}, start, end), (QList<qint64>{m_other}));
    auto ch12 = Channel(12, 3);
    SetCurrentUser(m_super, 0);
    EXPECT_EQ(Search(nullptr, {ch12.get()}, start, end, VNAlarmLog::AlarmMotion), (QList<qint64>{m_boss}));
    EXPECT_EQ(Search(nullptr, {ch12.get()}, start, end, VNAlarmLog::AlarmDisk), (QList<qint64>{}));
}

TEST_F(LogSearchTest, TimeRangeIncludesBothEnds)
{
    SetCurrentUser(m_super, 0);
    EXPECT_EQ(Search(nullptr, {}, "2020-01-02 10:00:02", "2020-01-02 10:00:02"), (QList<qint64>{m_boss}));
    EXPECT_EQ(Search(nullptr, {}, "2020-01-02 10:00:02", "2020-01-02 10:00:03"), (QList<qint64>{m_child, m_boss}));
    EXPECT_EQ(Search(nullptr, {}, "2020-01-02 10:00:03", "2020-01-02 10:00:01"), (QList<qint64>{}));
    EXPECT_EQ(Search(nullptr, {}, "2020-01-02 10:00:00", "2020-01-02 23:59:59", 99), (QList<qint64>{}));
}

// Without an account filter and without a logged-in user a search finds nothing: each
// table delivers an empty list.
TEST_F(LogSearchTest, SearchWithoutAnyUserDeliversNothing)
{
    ASSERT_TRUE(tabletest::Exec(QStringLiteral(
        "INSERT INTO TOperationLog(UserID, HappenTime, LogType, Content) VALUES(1, '2020-01-02 10:00:00', 5, '3')")));
    ASSERT_TRUE(tabletest::Exec(QStringLiteral(
        "INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content) VALUES(1, '2020-01-02 10:00:00', 1, '1')")));
    LogReceiver receiver;
    const QDateTime start = At("2020-01-02 00:00:00");
    const QDateTime end = At("2020-01-02 23:59:59");
    VNAlarmLogTable().getAlarmLogs(nullptr, {}, VNAlarmLog::AlarmAll, start, end, &receiver);
    VNOperationLogTable().getOperationLogs(nullptr, {}, VNOperationLog::OpAll, start, end, &receiver);
    VNSystemLogTable().getSystemLogs(nullptr, VNSystemLog::SysAll, start, end, &receiver);
    ASSERT_TRUE(receiver.waitFor(3));
    EXPECT_TRUE(receiver.logs.isEmpty());
    EXPECT_TRUE(VNAlarmLogTable().constructQueryString(nullptr, {}, start, end).sql.isEmpty());
}

// A receiver deleted while its search runs, and a null receiver, get nothing; the search
// queued behind them still arrives.
TEST_F(LogSearchTest, GoneReceiverGetsNothing)
{
    SetCurrentUser(m_super, 0);
    const QDateTime start = At("2020-01-02 00:00:00");
    const QDateTime end = At("2020-01-02 23:59:59");
    for (int round = 0; round < 20; ++round) {
        auto* gone = new LogReceiver;
        VNAlarmLogTable().getAlarmLogs(nullptr, {}, VNAlarmLog::AlarmAll, start, end, gone);
        VNSystemLogTable().getSystemLogs(nullptr, VNSystemLog::SysAll, start, end, gone);
        VNOperationLogTable().getOperationLogs(nullptr, {}, VNOperationLog::OpAll, start, end, nullptr);
        // Deleted at different moments: before the handler ran, or after it handed over.
        if (round % 2 == 1) {
            QCoreApplication::processEvents();
        }
        delete gone;
        // Likely where the deleted one was: anything still addressed to that would land here.
        auto last = std::make_unique<LogReceiver>();
        VNAlarmLogTable().getAlarmLogs(nullptr, {}, VNAlarmLog::AlarmAll, start, end, last.get());
        ASSERT_TRUE(last->waitFor(1));
        QCoreApplication::processEvents();
        EXPECT_EQ(last->events, 1);
        EXPECT_EQ(last->logs.size(), 4);
    }
}

}  // namespace

namespace {

// Each table deletes its entries up to and including the given second, no later ones.
TEST_F(LogSearchTest, DeletionRemovesEntriesUpToTheTime)
{
    for (const char* table : {"TOperationLog", "TSystemLog"}) {
        for (int second = 1; second <= 4; ++second) {
            ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO %1(UserID, HappenTime) VALUES(1, ?)")
                                            .arg(QString::fromLatin1(table)),
                                        {QStringLiteral("2020-01-02 10:00:0%1").arg(second)}));
        }
    }
    const QDateTime upTo = At("2020-01-02 10:00:02");
    VNAlarmLogTable().deleteAlarmLogsByTime(upTo);
    VNOperationLogTable().deleteOperationLogsByTime(upTo);
    VNSystemLogTable().deleteSystemLogsByTime(upTo);
    // A waiting read queued behind the deletions sees their outcome.
    for (const char* table : {"TAlarmLog", "TOperationLog", "TSystemLog"}) {
        EXPECT_EQ(tabletest::Select(QStringLiteral("SELECT HappenTime FROM %1 ORDER BY HappenTime")
                                        .arg(QString::fromLatin1(table))),
                  (QList<QVariantList>{{"2020-01-02 10:00:03"}, {"2020-01-02 10:00:04"}}))
            << table;
    }
}

}  // namespace
