/*
 * Gives the log tests a receiver for search results, helpers for users, channels and rows, and a
 * fixture with empty log tables. A search answers with an event; customEvent counts it and takes
 * its records, and waitFor watches that count. Login type and current user are global state, so
 * the fixture resets them before and after a test.
 */
#include "LogTestSupport.h"

#include <QVariant>

#include "CoreTestSupport.h"
#include "Model_ServiceLocator.h"
#include "QlogEvent.h"
#include "VNLogBaseClass.h"
#include "VNLogQuery.h"
#include "VNUser.h"
#include "vnChannelData.h"

namespace logtest {

LogReceiver::~LogReceiver()
{
    // The events gave up these records in takeLogs, so the receiver has to free them. Pointers
    // taken from logs end with it.
    qDeleteAll(logs);
}

bool LogReceiver::waitFor(int count, int timeoutMs)
{
    return coretest::waitUntil([&] { return events >= count; }, timeoutMs);
}

void LogReceiver::customEvent(QEvent* e)
{
    if (e->type() != QEvent::Type(VNLogQuery::kLogEventType)) {
        return;
    }
    // Counted even when the result is empty, so waitFor also notices a search that found nothing.
    ++events;
    logs += static_cast<QlogEvent*>(e)->takeLogs();
}

QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

qint64 AddUser(const QString& name, int type, qint64 parentId)
{
    EXPECT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO TUser(Name, Type, ParentUserID) VALUES(?, ?, ?)"),
                                {name, type, parentId}));
    const QList<QVariantList> rows = tabletest::Select(QStringLiteral("SELECT max(ID) FROM TUser"));
    return rows.isEmpty() ? -1 : rows.first().value(0).toLongLong();
}

void SetCurrentUser(qint64 id, int type, const QString& name)
{
    // A negative ID stands for nobody logged in; the fixture passes -1.
    if (id < 0) {
        Model_ServiceLocator::setCurUser(nullptr);
        return;
    }
    auto* user = new VNUser(nullptr);
    user->m_nID = id;
    user->m_nType = quint8(type);
    user->m_strName = name;
    Model_ServiceLocator::setCurUser(user);
}

std::unique_ptr<vnChannelData> Channel(quint64 id, quint64 groupId)
{
    auto ch = std::make_unique<vnChannelData>(nullptr);
    ch->m_nID = id;
    ch->m_nGroupID = groupId;
    return ch;
}

bool WaitRows(const QString& table, qint64 count, int timeoutMs)
{
    // More rows than asked for also satisfy this wait.
    return coretest::waitUntil([&] { return tabletest::CommittedCount(table) >= count; }, timeoutMs);
}

void LogTablesTest::SetUp()
{
    tabletest::TablesTest::SetUp();
    for (const char* sql : {"DELETE FROM TAlarmLog", "DELETE FROM TOperationLog", "DELETE FROM TSystemLog",
                            "DELETE FROM TUser"}) {
        ASSERT_TRUE(tabletest::Exec(QString::fromLatin1(sql))) << sql;
    }
    Model_ServiceLocator::vn_nLoginType = 0;
    SetCurrentUser(-1, 0);
}

void LogTablesTest::TearDown()
{
    SetCurrentUser(-1, 0);
    Model_ServiceLocator::vn_nLoginType = 0;
    tabletest::TablesTest::TearDown();
}

}  // namespace logtest
