/*
 * Backs the table tests with one database worker for the whole process: the environment prepares
 * its file once, and TablesTest resets the rows around each test. Exec, Select and Count go
 * through the worker, while CommittedCount and Commits read the file itself, which shows whether a
 * write was really committed. EventLog gathers the answers of queued jobs, and the builders return
 * nodes without setting an ID.
 */
#include "TablesTestSupport.h"

#include <QTemporaryDir>
#include <QVariant>

#include "CoreTestSupport.h"
#include "DataBaseWrap.h"
#include "DeviceIteminfo.h"
#include "QDataBaseEvent.h"
#include "VNChannelRightTable.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "TestParts.h"

namespace tabletest {

namespace {

QString s_dbFile;

// A home of the test program's own, with the template database in place before the
// process's database worker starts.
class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        s_dbFile = coretest::prepareDatabase(m_home.path());
        ASSERT_NE(DataBaseWrap::getDbWrap(), nullptr);
        ASSERT_TRUE(DataBaseWrap::getDbWrap()->openError().isEmpty()) << DataBaseWrap::getDbWrap()->openError().toStdString();
    }

private:
    // Deletes the directory when destroyed, so it is a member and outlives SetUp.
    QTemporaryDir m_home;
};

VN_TEST_ENVIRONMENT(new Environment);

}  // namespace

void EventLog::customEvent(QEvent* e)
{
    auto* db = dynamic_cast<QDataBaseEvent*>(e);
    if (db == nullptr) {
        return;
    }
    // Recorded before onEvent runs, so the hook already finds its own event in the list.
    events.push_back({int(e->type()), db->operation(), db->ok(), db->text()});
    if (onEvent) {
        onEvent(*db);
    }
}

bool EventLog::waitFor(size_t count, int timeoutMs)
{
    // Counts everything since the log was created: a second job's answer is awaited with 2, not 1.
    return coretest::waitUntil([&] { return events.size() >= count; }, timeoutMs);
}

QString DbFile()
{
    return s_dbFile;
}

qint64 Count(const QString& table, const QString& where)
{
    const QList<QVariantList> rows =
        Select(QStringLiteral("SELECT count(*) FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where));
    // A count yields one row even for an empty table, so no row means the statement failed, told
    // apart as -1.
    return rows.isEmpty() ? -1 : rows.first().value(0).toLongLong();
}

qint64 CommittedCount(const QString& table)
{
    return coretest::countRows(s_dbFile, table);
}

quint32 Commits()
{
    return coretest::fileChangeCounter(s_dbFile);
}

std::unique_ptr<DeviceIteminfo> MakeDevice(const QString& name, const QString& user, const QString& password)
{
    auto dev = std::make_unique<DeviceIteminfo>(false, nullptr);
    dev->Name = name;
    dev->Address = QStringLiteral("127.0.0.1");
    dev->Port = 6036;
    dev->User = user;
    dev->Password = password;
    dev->ChannelNum = 4;
    dev->AgreementType = QStringLiteral("private");
    dev->EquipmentType = QStringLiteral("NVR");
    return dev;
}

std::unique_ptr<vnGroupData> MakeGroup(const QString& name, quint64 parentId)
{
    auto group = std::make_unique<vnGroupData>(nullptr);
    group->m_strName = name;
    group->m_nParentID = parentId;
    return group;
}

std::vector<std::unique_ptr<vnChannelData>> MakeChannels(const QString& deviceName, int count)
{
    std::vector<std::unique_ptr<vnChannelData>> out;
    for (int i = 0; i < count; ++i) {
        auto ch = std::make_unique<vnChannelData>(nullptr);
        // The number is filled in before the device name is appended, so a placeholder in the name
        // survives: index 0 with "dev %1" gives "IP1_dev %1".
        ch->m_strName = QStringLiteral("IP%1_").arg(i + 1) + deviceName;
        ch->m_nChannelNo = quint64(i);
        ch->m_nStreamType = 1;
        ch->m_nBallType = i % 2;
        out.push_back(std::move(ch));
    }
    return out;
}

QList<vnChannelData*> Raw(const std::vector<std::unique_ptr<vnChannelData>>& channels)
{
    QList<vnChannelData*> out;
    for (const auto& ch : channels) {
        out << ch.get();
    }
    return out;
}

void TablesTest::SetUp()
{
    VNChannelRightTable::setUsersListIds({});
    // Triggers go first, because one that refuses deletes would make the clean-up below fail. A
    // test's trigger needs a name starting with "test" to be found here.
    for (const QVariantList& trigger :
         Select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'test%'"))) {
        ASSERT_TRUE(Exec(QStringLiteral("DROP TRIGGER ") + trigger.value(0).toString()));
    }
    for (const char* sql : {"DELETE FROM TDevice", "DELETE FROM TGroup WHERE ID <> 1", "DELETE FROM TGroupChannel",
                            "DELETE FROM TChannelAlarmConfig", "DELETE FROM TChannelRight"}) {
        ASSERT_TRUE(Exec(QString::fromLatin1(sql))) << sql;
    }
}

void TablesTest::TearDown()
{
    for (const QString& table : qAsConst(m_swapped)) {
        // The replacement must go before the kept table can take its name back.
        EXPECT_TRUE(Exec(QStringLiteral("DROP TABLE ") + table));
        EXPECT_TRUE(Exec(QStringLiteral("ALTER TABLE %1_kept RENAME TO %1").arg(table)));
    }
    m_swapped.clear();
    VNChannelRightTable::setUsersListIds({});
}

void TablesTest::SwapTable(const QString& table, const QString& createSql)
{
    ASSERT_TRUE(Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_kept").arg(table)));
    // Noted between the two statements: after a failed rename there is nothing to restore, and
    // after a failed create TearDown still renames the original back.
    m_swapped << table;
    ASSERT_TRUE(Exec(createSql));
}

}  // namespace tabletest
