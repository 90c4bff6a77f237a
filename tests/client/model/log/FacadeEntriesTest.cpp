// What each entry of the log facade stores: the table, the kind and manner, the IDs and names
// of its object and the current user, every value as handed in; nothing under a device login.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QVariant>

#include <functional>
#include <memory>

#include "CoreTestSupport.h"
#include "DataBaseWrap.h"
#include "DeviceIteminfo.h"
#include "LogFacadeTestSupport.h"
#include "Model_ServiceLocator.h"
#include "VNAlarmLogTable.h"
#include "VNLog.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnGroupData.h"

namespace {

using logtest::LogFacadeTest;

// Waits until table holds exactly count rows.
bool WaitRows(const QString& table, int count)
{
    // The shared wait ends at count rows or more, so the second check rejects a surplus: with 18
    // entries expected, 19 rows return false.
    return logtest::WaitRows(table, count, logtest::kRowWaitMs) && tabletest::Count(table) == count;
}

using logtest::Rows;

// The objects the entries are about, with names that would break pasted SQL.
struct Objects {
    // The apostrophe would end a quoted SQL literal, and the %1 would be swallowed if the name
    // went through a later QString::arg call. An unchanged name in the row rules out both.
    std::unique_ptr<DeviceIteminfo> device = tabletest::MakeDevice(QStringLiteral("Cam'1 %1"), "admin", "pw");
    std::unique_ptr<vnGroupData> group = tabletest::MakeGroup(QStringLiteral("G'roup \"%2\""));
    std::unique_ptr<vnChannelData> channel = std::make_unique<vnChannelData>(nullptr);

    Objects()
    {
        // Device, group and channel agree on group 3, so the operation test can expect GroupID 3
        // whichever object an entry is about. The IDs 41, 12 and 3 differ, so a value stored in
        // the wrong column shows up.
        device->ID = 41;
        device->GroupID = 3;
        group->m_nID = 3;
        channel->m_nID = 12;
        channel->m_nGroupID = 3;
        channel->m_nDeviceID = 41;
        channel->m_strName = QStringLiteral("IP2 'yard' %1");
    }
};

// One facade call and the row it must leave in TOperationLog. The call takes Objects rather than a
// fixed pointer, so the same table also runs with null objects.
struct OperationCase {
    const char* name;
    std::function<void(Objects&)> call;
    int logType;
    // Stored as decimal text in the Content column. In the table below 0 goes with adding, 1 with
    // deleting, 2 with modifying, 3 with starting, 4 with stopping and 5 with setting or PTZ
    // control.
    int manner;
    char object;  // 'd' device, 'g' group, 'c' channel
};

// The order counts: entries are called from top to bottom and row i, in ID order, is compared with
// element i. A new facade entry can be added anywhere here, since the expected row count comes
// from the array's size.
const OperationCase kOperations[] = {
    {"AddDeviceOperation", [](Objects& o) { VNLog::AddDeviceOperation(o.device.get()); }, 1, 0, 'd'},
    {"ModifyDeviceOperation", [](Objects& o) { VNLog::ModifyDeviceOperation(o.device.get()); }, 1, 2, 'd'},
    {"DelDeviceOperation", [](Objects& o) { VNLog::DelDeviceOperation(o.device.get()); }, 1, 1, 'd'},
    {"SetDeviceParameter", [](Objects& o) { VNLog::SetDeviceParameter(o.device.get()); }, 4, 5, 'd'},
    {"AddGroupOperation", [](Objects& o) { VNLog::AddGroupOperation(o.group.get()); }, 2, 0, 'g'},
    {"ModifyGroupOperation", [](Objects& o) { VNLog::ModifyGroupOperation(o.group.get()); }, 2, 2, 'g'},
    {"DelGroupOperation", [](Objects& o) { VNLog::DelGroupOperation(o.group.get()); }, 2, 1, 'g'},
    {"AddGroupChannelOperation", [](Objects& o) { VNLog::AddGroupChannelOperation(o.channel.get()); }, 3, 0, 'c'},
    {"ModifyGroupChannelOperation", [](Objects& o) { VNLog::ModifyGroupChannelOperation(o.channel.get()); }, 3, 2, 'c'},
    {"DelGroupChannelOperation", [](Objects& o) { VNLog::DelGroupChannelOperation(o.channel.get()); }, 3, 1, 'c'},
    {"StartNetworkPreviewOperation", [](Objects& o) { VNLog::StartNetworkPreviewOperation(o.channel.get()); }, 5, 3,
     'c'},
    {"StopNetworkPreviewOperation", [](Objects& o) { VNLog::StopNetworkPreviewOperation(o.channel.get()); }, 5, 4, 'c'},
    {"PtzCtr", [](Objects& o) { VNLog::PtzCtr(o.channel.get()); }, 6, 5, 'c'},
    {"SetCameraParameter", [](Objects& o) { VNLog::SetCameraParameter(o.channel.get()); }, 7, 5, 'c'},
    {"StartRemotePlaybackOperation", [](Objects& o) { VNLog::StartRemotePlaybackOperation(o.channel.get()); }, 8, 3,
     'c'},
    {"StopRemotePlaybackOperation", [](Objects& o) { VNLog::StopRemotePlaybackOperation(o.channel.get()); }, 8, 4, 'c'},
    {"StartLocalPlaybackOperation", [](Objects& o) { VNLog::StartLocalPlaybackOperation(o.channel.get()); }, 9, 3, 'c'},
    {"StopLocalPlaybackOperation", [](Objects& o) { VNLog::StopLocalPlaybackOperation(o.channel.get()); }, 9, 4, 'c'},
};

const QString kAccount = QStringLiteral("a'b %1 \"c\"");

// One facade call without an object and its expected TSystemLog row. The log type is expected
// twice, as the number in LogType and as text in Content.
struct SystemCase {
    const char* name;
    std::function<void()> call;
    int logType;
    // The three account entries share log type 7, so the text behind 710, 711 or 712 is what tells
    // adding, deleting and modifying apart in the stored row.
    int commentTextId;  // 0: no comment
};

const SystemCase kSystemEntries[] = {
    {"UserLogin", [] { VNLog::UserLogin(); }, 1, 0},
    {"UserLogoff", [] { VNLog::UserLogoff(); }, 2, 0},
    {"Lock", [] { VNLog::Lock(); }, 3, 0},
    {"Unlock", [] { VNLog::Unlock(); }, 4, 0},
    {"LogSearchOperation", [] { VNLog::LogSearchOperation(); }, 5, 0},
    {"LogBackupOperation", [] { VNLog::LogBackupOperation(); }, 6, 0},
    {"AddUserAccountOperation", [] { VNLog::AddUserAccountOperation(kAccount); }, 7, 710},
    {"ModifyUserAccountOperation", [] { VNLog::ModifyUserAccountOperation(kAccount); }, 7, 712},
    {"DelUserAccountOperation", [] { VNLog::DelUserAccountOperation(kAccount); }, 7, 711},
};

// Every pending batched statement has been written once a statement queued after them is.
bool FlushBatch()
{
    // The marker goes to TAlarmLog so that the operation and system tables stay untouched and can
    // still be counted as empty. This needs TAlarmLog to be empty beforehand, as the fixture's
    // SetUp leaves it, or the wait below would end at once.
    DataBaseWrap::getDbWrap()->postlogSqlexec(
        {SqlStatement{QStringLiteral("INSERT INTO TAlarmLog(Comment) VALUES(?)"), {QStringLiteral("marker")}}});
    return coretest::waitUntil([] { return tabletest::Count(QStringLiteral("TAlarmLog")) > 0; }, logtest::kRowWaitMs);
}

// Makes the calls first and compares afterwards, because the rows are written in batches some time
// after the call. Row order then stands in for call order.
TEST_F(LogFacadeTest, EveryOperationEntryStoresItsKindMannerObjectAndUser)
{
    Objects objects;
    for (const OperationCase& c : kOperations) {
        c.call(objects);
    }
    // This has to be an ASSERT: the loop below uses the row number as an index into kOperations,
    // and the exact count keeps it inside the array.
    ASSERT_TRUE(WaitRows(QStringLiteral("TOperationLog"), int(std::size(kOperations))));
    const QList<QVariantList> rows =
        Rows(QStringLiteral("TOperationLog"), QStringLiteral("UserID, UserName, LogType, Content, GroupID, "
                                                             "GroupChannelID, ChannelName, DeviceName, GroupName, "
                                                             "Comment, HappenTime"));
    // Taken after the wait, so it may lie up to about kRowWaitMs (5 s) behind the calls. The 10 s
    // tolerance on HappenTime below leaves room for that.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < rows.size(); ++i) {
        const OperationCase& c = kOperations[i];
        const QVariantList& row = rows[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(row[0].toLongLong(), m_userId);
        EXPECT_EQ(row[1].toString(), kUserName);
        EXPECT_EQ(row[2].toInt(), c.logType);
        EXPECT_EQ(row[3].toString(), QString::number(c.manner));
        EXPECT_EQ(row[4].toLongLong(), 3);
        // Device and group entries store -1 for the missing channel: AddDeviceOperation gives -1,
        // PtzCtr gives 12.
        EXPECT_EQ(row[5].toLongLong(), c.object == 'c' ? 12 : -1);
        // An unused name column reads as an empty text. QString() equals an empty string, so NULL
        // and '' both pass here.
        EXPECT_EQ(row[6].toString(), c.object == 'c' ? objects.channel->m_strName : QString());
        EXPECT_EQ(row[7].toString(), c.object == 'd' ? objects.device->Name : QString());
        // Without a group tree only a group's own entries know its name.
        EXPECT_EQ(row[8].toString(), c.object == 'g' ? objects.group->m_strName : QString());
        EXPECT_EQ(row[9].toString(), QString());
        const QDateTime at = QDateTime::fromString(row[10].toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        EXPECT_LE(qAbs(at.secsTo(now)), 10) << row[10].toString().toStdString();
    }
}

// Works like the operation test, with the row number as index into kSystemEntries. Nine calls must
// leave nine rows in call order.
TEST_F(LogFacadeTest, EverySystemEntryStoresItsKindTwiceAndItsAccountText)
{
    for (const SystemCase& c : kSystemEntries) {
        c.call();
    }
    ASSERT_TRUE(WaitRows(QStringLiteral("TSystemLog"), int(std::size(kSystemEntries))));
    const QList<QVariantList> rows =
        Rows(QStringLiteral("TSystemLog"), QStringLiteral("UserID, LogType, Content, Comment"));
    for (int i = 0; i < rows.size(); ++i) {
        const SystemCase& c = kSystemEntries[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows[i][0].toLongLong(), m_userId);
        EXPECT_EQ(rows[i][1].toInt(), c.logType);
        EXPECT_EQ(rows[i][2].toString(), QString::number(c.logType));
        // The expected text is joined with + and not with arg(), so the %1 inside kAccount stays
        // as it is. AddUserAccountOperation, for example, must store text 710, then a colon and a
        // space, then the account name.
        const QString comment =
            c.commentTextId == 0 ? QString() : LoadStringFromID(c.commentTextId) + QStringLiteral(": ") + kAccount;
        EXPECT_EQ(rows[i][3].toString(), comment);
    }
}

// Two separate reasons for recording nothing, tested one after the other so that neither hides the
// other: first real objects under login type 1, then null objects under login type 0.
TEST_F(LogFacadeTest, NothingIsRecordedUnderADeviceLoginOrForANullObject)
{
    Objects objects;
    Model_ServiceLocator::vn_nLoginType = 1;
    for (const OperationCase& c : kOperations) {
        c.call(objects);
    }
    for (const SystemCase& c : kSystemEntries) {
        c.call();
    }
    // Back to the login type under which entries are stored, so from here a null object is the
    // sole reason for a missing row. System entries are not repeated, since they take no object
    // and would be written now.
    Model_ServiceLocator::vn_nLoginType = 0;
    Objects none;
    none.device.reset();
    none.group.reset();
    none.channel.reset();
    for (const OperationCase& c : kOperations) {
        c.call(none);
    }
    // Must come before the counts. Writing is delayed, so without the marker a count of 0 could
    // just mean that the batch had not been written yet.
    ASSERT_TRUE(FlushBatch());
    EXPECT_EQ(tabletest::Count(QStringLiteral("TOperationLog")), 0);
    EXPECT_EQ(tabletest::Count(QStringLiteral("TSystemLog")), 0);
}

// Checks the mapping twice: by whether chAlarm returns a statement, and by the subtype found in
// the table after the statements ran.
TEST_F(LogFacadeTest, ChannelAlarmKindsMapToTheirSubtypeOrToNoStatement)
{
    Objects objects;
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
    // Alarm-handling kind -> log subtype; 0: no statement.
    const int kMapping[][2] = {{0, 3},  {1, 5},  {2, 4},   {3, 0},   {4, 0},   {5, 8},  {6, 9},  {7, 10}, {8, 11},
                               {9, 4},  {10, 12}, {11, 13}, {12, 14}, {13, 7}, {14, 6}, {15, 0}, {16, 0}, {-1, 0}};
    QVector<SqlStatement> batch;
    // Runs parallel to batch and skips kinds without a statement. Of the 18 pairs five map to 0,
    // which leaves 13 rows; kinds 2 and 9 both give subtype 4 and so appear as two rows.
    QList<int> expected;
    for (const auto& m : kMapping) {
        const SqlStatement s = VNLog::chAlarm(m[0], objects.channel.get(), at);
        // An empty sql text is how chAlarm reports that there is nothing to store.
        EXPECT_EQ(s.sql.isEmpty(), m[1] == 0) << "kind " << m[0];
        if (!s.sql.isEmpty()) {
            batch << s;
            expected << m[1];
        }
    }
    // Kind 0 yields subtype 3 for a real channel, so the empty result here is due to the null
    // channel.
    EXPECT_TRUE(VNLog::chAlarm(0, nullptr, at).sql.isEmpty());
    // chAlarm just builds a statement; the rows come into being when the batch is handed to the
    // table.
    VNAlarmLogTable().addAlarmLog(batch);
    ASSERT_TRUE(WaitRows(QStringLiteral("TAlarmLog"), expected.size()));
    const QList<QVariantList> rows =
        Rows(QStringLiteral("TAlarmLog"),
             QStringLiteral("UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, LogType, Content, Comment"));
    for (int i = 0; i < rows.size(); ++i) {
        // The subtype is expected in LogType and again in Content. Kind 0 gives 3 in both, next to
        // group 3, device 41 and channel 12.
        EXPECT_EQ(rows[i], (QVariantList{m_userId, 3, 41, 12, QStringLiteral("2026-03-04 05:06:07"), expected[i],
                                         expected[i], QString()}))
            << "row " << i;
    }
}

// Covers both ways to log a device alarm: addAlarmLog_dev, which stores the entry itself, and
// devAlarm, which returns a statement for the caller to pass on.
TEST_F(LogFacadeTest, DeviceAlarmsStoreTheirLevelsIdsAndTextVerbatim)
{
    Objects objects;
    const QDateTime at(QDate(2026, 3, 4), QTime(23, 59, 58));
    // Quotes, a placeholder, a NUL and a long text come back as they went in.
    const QString texts[] = {QStringLiteral("HddSN: S'N-1 %1 \"x\""), QString(QStringLiteral("a")) + QChar(0) + "b",
                             QString(300, QLatin1Char('\''))};
    for (const QString& text : texts) {
        VNLog::addAlarmLog_dev(objects.device.get(), VNAlarmLog::AlarmDisk, at, text);
    }
    VNLog::addAlarmLog_dev(nullptr, VNAlarmLog::AlarmDisk, at, QStringLiteral("no device"));
    QVector<SqlStatement> batch = {
        VNLog::devAlarm(objects.device.get(), VNAlarmLog::AlarmJson8, VNLogBaseClass::LevelGroupDevice, at, 99),
        VNLog::devAlarm(objects.device.get(), VNAlarmLog::AlarmJson8, 3, at, 98)};
    EXPECT_TRUE(batch[1].sql.isEmpty()) << "level 3 has no statement";
    // The batch still contains the empty level 3 statement, so this also checks that such a
    // statement adds no row and does not stop its neighbour from being stored.
    VNAlarmLogTable().addAlarmLog(batch);
    EXPECT_TRUE(
        VNLog::devAlarm(nullptr, VNAlarmLog::AlarmJson8, VNLogBaseClass::LevelGroupDevice, at, 1).sql.isEmpty());
    // Three texts plus the one level statement make 4. The null device and level 3 must add
    // nothing, or the exact count fails.
    ASSERT_TRUE(WaitRows(QStringLiteral("TAlarmLog"), 4));
    const QList<QVariantList> rows = Rows(
        QStringLiteral("TAlarmLog"),
        QStringLiteral("UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, LogType, Content, Comment"));
    const QString time = QStringLiteral("2026-03-04 23:59:58");
    for (int i = 0; i < 3; ++i) {
        // These rows carry the group but 0 as GroupDeviceID, although the device's ID is 41. Type
        // 15 fills both LogType and Content, and the text goes to Comment.
        EXPECT_EQ(rows[i], (QVariantList{m_userId, 3, 0, 0, time, 15, 15, texts[i]})) << "text " << i;
    }
    // At LevelGroupDevice the device ID 41 is stored, and Content holds the last argument, 99,
    // instead of repeating the log type 16.
    EXPECT_EQ(rows[3], (QVariantList{m_userId, 3, 41, 0, time, 16, 99, QString()}));
}

}  // namespace
