// The system log table: texts by kind, bound writes, user names looked up by ID.

#include <gtest/gtest.h>

#include "LogTestSupport.h"
#include "Model_ServiceLocator.h"
#include "VNSystemLogTable.h"
#include "WorkerQueries.h"
#include "XmlLanguage.h"

using namespace logtest;

namespace {

// Checks that VNSystemLogTable gives stored entries back with their type and detail texts, and
// that a device login stores nothing. Write() fills one entry and passes it to addSystemLog; the
// batched writer stores it later, so the tests wait with WaitRows before reading. They read
// through getSystemLogs, which posts records to a LogReceiver, or by plain SQL.
class SystemLogTableTest : public LogTablesTest
{
};

// Content gets the same number as the kind so that its column can be checked too. The second is
// padded to two digits, as the times are compared as text.
void Write(qint64 user, int kind, const QString& comment, int second)
{
    VNSystemLog log;
    log.UserID = user;
    log.LogType = quint8(kind);
    log.Content = quint32(kind);
    log.Comment = comment;
    log.HappenTime = QStringLiteral("2020-01-02 03:04:%1").arg(second, 2, 10, QLatin1Char('0'));
    VNSystemLogTable().addSystemLog(log);
}

TEST_F(SystemLogTableTest, EntriesReadBackWithTheirTexts)
{
    const qint64 admin = AddUser(QStringLiteral("admin"), 0);
    const qint64 quoted = AddUser(QStringLiteral("o'neil %1"), 1);
    const QString account = LoadStringFromID(710) + QStringLiteral(": a'b %1");
    struct Case {
        qint64 user;
        int kind;
        QString comment;
        QString typeText;
        QString detail;
    };
    const QString admin_ = QStringLiteral("admin: ");
    // For kind 7 the comment is the whole detail, without the user name. Kind 9 has no wording of
    // its own: it takes type text 713 and shows only the name. User admin + 100 has no TUser row,
    // so the detail begins with the colon.
    const Case cases[] = {
        {admin, 1, QString(), LoadStringFromID(713), admin_ + LoadStringFromID(973)},
        {admin, 2, QString(), LoadStringFromID(714), admin_ + LoadStringFromID(716)},
        {quoted, 3, QString(), LoadStringFromID(715), QStringLiteral("o'neil %1: ") + LoadStringFromID(715)},
        {admin, 4, QString(), LoadStringFromID(935), admin_ + LoadStringFromID(935)},
        {admin, 7, account, LoadStringFromID(654), account},
        {admin, 7, QString(), LoadStringFromID(654), admin_},
        {admin, 9, QString(), LoadStringFromID(713), admin_},
        {admin + 100, 1, QString(), LoadStringFromID(713), QStringLiteral(": ") + LoadStringFromID(973)},
    };
    int second = 0;
    for (const Case& c : cases) {
        Write(c.user, c.kind, c.comment, ++second);
    }
    ASSERT_TRUE(WaitRows(QStringLiteral("TSystemLog"), qint64(std::size(cases))));
    // The current user has type 0, and the rows of the other users are expected as well.
    SetCurrentUser(admin, 0);
    LogReceiver receiver;
    VNSystemLogTable().getSystemLogs(nullptr, VNSystemLog::SysAll, At("2020-01-02 00:00:00"),
                                     At("2020-01-02 23:59:59"), &receiver);
    ASSERT_TRUE(receiver.waitFor(1));
    ASSERT_EQ(receiver.logs.size(), int(std::size(cases)));
    for (int k = 0; k < receiver.logs.size(); ++k) {
        // Newest first: record 0 is the last case, written with second 08.
        const Case& c = cases[std::size(cases) - 1 - k];
        auto* log = receiver.at<VNSystemLog>(k);
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(log->LogType, c.kind) << k;
        EXPECT_EQ(log->Content, quint32(c.kind)) << k;
        EXPECT_EQ(log->Comment, c.comment) << k;
        EXPECT_EQ(log->TypeText, c.typeText) << k;
        EXPECT_EQ(log->DetailText, c.detail) << k;
    }
}

TEST_F(SystemLogTableTest, DeviceLoginWritesNothing)
{
    Model_ServiceLocator::vn_nLoginType = 1;
    Write(1, VNSystemLog::SysLock, QString(), 1);
    Model_ServiceLocator::vn_nLoginType = 0;
    // Queued behind the refused entry, so once this row is stored an earlier one would be there
    // too.
    Write(1, VNSystemLog::SysUnlock, QString(), 2);
    ASSERT_TRUE(WaitRows(QStringLiteral("TSystemLog"), 1));
    EXPECT_EQ(tabletest::Select(QStringLiteral("SELECT LogType FROM TSystemLog")), (QList<QVariantList>{{4}}));
}

}  // namespace
