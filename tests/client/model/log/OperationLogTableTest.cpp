// The operation log table: texts by kind and manner, bound writes that read back verbatim,
// the device-login rule and the channel or group condition of its searches.

#include <gtest/gtest.h>

#include "LogTestSupport.h"
#include "Model_ServiceLocator.h"
#include "VNOperationLogTable.h"
#include "WorkerQueries.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

using namespace logtest;

namespace {

// Checks VNOperationLogTable in three ways: the texts it makes for a kind and manner, the SELECT
// it builds with its bound values, and entries that go through the stored table and back. The
// first two call the table object directly, without the fixture. The others write with
// addOperationLog, wait with WaitRows because most kinds go through the batched writer, and then
// read by plain SQL or as records posted to a LogReceiver. Login type and current user are shared
// state, so they are set before the call that depends on them.
TEST(OperationLogTexts, TextFollowsKindAndManner)
{
    struct Case {
        int kind;
        int manner;
        QString text;
    };
    const QString name = QStringLiteral("Cam1");
    // An empty text marks a pair without wording, such as 1/3 or 5/0; kinds 0 and 13 have none
    // either. The name is appended for kinds 1 and 4 only, and kind 4 reads the same for manners 3
    // and 9. The texts of kind 2 are fixed English, not looked up by ID.
    const Case cases[] = {
        {1, 0, LoadStringFromID(690) + name},
        {1, 2, LoadStringFromID(692) + name},
        {1, 3, QString()},
        {2, 0, QStringLiteral("Add group")},
        {2, 1, QStringLiteral("Delete group")},
        {2, 2, QStringLiteral("Modify group")},
        {2, 5, QString()},
        {3, 1, LoadStringFromID(700)},
        {4, 3, LoadStringFromID(707) + name},
        {4, 9, LoadStringFromID(707) + name},
        {5, 3, LoadStringFromID(696)},
        {5, 4, LoadStringFromID(697)},
        {5, 0, QString()},
        {6, 5, LoadStringFromID(698)},
        {7, 9, LoadStringFromID(702)},
        {8, 4, LoadStringFromID(704)},
        {9, 3, LoadStringFromID(705)},
        {10, 9, LoadStringFromID(708)},
        {11, 1, LoadStringFromID(709)},
        {12, 1, LoadStringFromID(711)},
        {12, 3, QString()},
        {6, 9, QString()},
        {0, 0, QString()},
        {13, 0, QString()},
    };
    VNOperationLogTable table;
    for (const Case& c : cases) {
        EXPECT_EQ(table.getOperationString(VNOperationLog::OperationSubType(c.kind),
                                           VNOperationLog::OperationManner(c.manner), name),
                  c.text)
            << c.kind << "/" << c.manner;
    }
    EXPECT_EQ(table.getOperationType(VNOperationLog::OpDevice), LoadStringFromID(919));
    EXPECT_EQ(table.getOperationType(VNOperationLog::OpUserAccount), LoadStringFromID(654));
    // OpAll is a search filter rather than a kind of entry, so it has no type text.
    EXPECT_EQ(table.getOperationType(VNOperationLog::OpAll), QString());
}

TEST(OperationLogStatements, ChannelConditionFollowsTheKind)
{
    // Both channels lie in group 3, so a condition by group has to name that group once: one
    // placeholder for two channels. The pointers in the list are borrowed and stay valid as long
    // as ch12 and ch7 live.
    auto ch12 = Channel(12, 3);
    auto ch7 = Channel(7, 3);
    const QList<vnChannelData*> channels{ch12.get(), ch7.get()};
    VNUser given;
    given.m_nID = 5;
    struct Case {
        int kind;
        const char* place;
        QVariantList values;
    };
    // Values follow the placeholders: user 5, then the channel or group IDs, then the kind.
    // OpDevice and OpGroup ignore the channels given, OpDeviceParam searches by group (3) and
    // OpPreview by channel (12, 7).
    const Case cases[] = {
        {VNOperationLog::OpDevice, "", {5, 1}},
        {VNOperationLog::OpGroup, "", {5, 2}},
        {VNOperationLog::OpDeviceParam, "GroupID IN(?) AND ", {5, 3, 4}},
        {VNOperationLog::OpPreview, "GroupChannelID IN(?,?) AND ", {5, 12, 7, 5}},
    };
    VNOperationLogTable table;
    const QString head = QStringLiteral(
        "SELECT ID, UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment, UserName, GroupName, "
        "ChannelName, DeviceName FROM TOperationLog WHERE UserID = ? AND ");
    // Both ends of the span are included and the newest entry comes first; the read-back test
    // below relies on that order.
    const QString range = QStringLiteral("HappenTime >= ? AND HappenTime <= ? ORDER BY HappenTime DESC");
    for (const Case& c : cases) {
        const SqlStatement s = table.constructQueryString(&given, channels, VNOperationLog::OperationSubType(c.kind),
                                                          At("2020-01-01 00:00:00"), At("2020-01-02 00:00:00"));
        EXPECT_EQ(s.sql, head + QString::fromLatin1(c.place) + QStringLiteral("LogType = ? AND ") + range) << c.kind;
        EXPECT_EQ(s.values, c.values + QVariantList({"2020-01-01 00:00:00", "2020-01-02 00:00:00"})) << c.kind;
    }
    // The overload without a kind has no LogType condition. The brackets keep the OR together,
    // since otherwise the user and time conditions would each bind to one side of it only.
    const SqlStatement all =
        table.constructQueryString(&given, channels, At("2020-01-01 00:00:00"), At("2020-01-02 00:00:00"));
    EXPECT_EQ(all.sql, head + QStringLiteral("(GroupChannelID IN(?,?) OR GroupID IN(?)) AND ") + range);
    EXPECT_EQ(all.values, (QVariantList{5, 12, 7, 3, "2020-01-01 00:00:00", "2020-01-02 00:00:00"}));
}

class OperationLogTableTest : public LogTablesTest
{
};

// The caller owns the entry. One text goes into all five text columns, so a single loop can
// compare them after reading. The group and channel IDs keep their defaults, and the manner is
// stored in Content.
VNOperationLog* Operation(int kind, int manner, const QString& text)
{
    auto* log = new VNOperationLog(nullptr);
    log->UserID = 1;
    log->HappenTime = QStringLiteral("2020-01-02 03:04:05");
    log->LogType = quint8(kind);
    log->Content = quint32(manner);
    log->Comment = text;
    log->UserName = text;
    log->GroupName = text;
    log->ChannelName = text;
    log->DeviceName = text;
    return log;
}

TEST_F(OperationLogTableTest, EntriesReadBackVerbatim)
{
    // Each text would break one careless way of writing: the quote ends an SQL literal, %1 and %2
    // are replaced by a chain of arg() calls, and the NUL cuts a C string. The length 10 is given
    // because fromUtf8 would otherwise stop at the NUL.
    const QString texts[] = {
        QStringLiteral("o'neil"),
        QStringLiteral("100% %1 %2'"),
        QString::fromUtf8("nul\0inside", 10),
        QString(300, QLatin1Char('y')),
    };
    VNOperationLogTable table;
    int i = 0;
    for (const QString& text : texts) {
        std::unique_ptr<VNOperationLog> log(Operation(VNOperationLog::OpDevice, VNOperationLog::MannerAdd, text));
        // Every entry gets its own second, 01 to 04, so that the order of the result is fixed. The
        // pattern has room for one digit, which limits the list to nine texts.
        log->HappenTime = QStringLiteral("2020-01-02 03:04:0%1").arg(++i);
        EXPECT_TRUE(table.addOperationLog(*log, VNLogBaseClass::LevelUser));
    }
    ASSERT_TRUE(WaitRows(QStringLiteral("TOperationLog"), qint64(std::size(texts))));
    // Any row will do, as all of them have the same IDs and manner. IDs that were not set are
    // stored as -1.
    EXPECT_EQ(tabletest::Select(QStringLiteral("SELECT GroupID, GroupChannelID, Content FROM TOperationLog LIMIT 1")),
              (QList<QVariantList>{{-1, -1, "0"}}));
    // The search below is passed no user, so the current one is set first, with the ID that the
    // entries carry.
    SetCurrentUser(1, 0);
    LogReceiver receiver;
    table.getOperationLogs(nullptr, {}, VNOperationLog::OpAll, At("2020-01-02 00:00:00"), At("2020-01-02 23:59:59"),
                           &receiver);
    ASSERT_TRUE(receiver.waitFor(1));
    ASSERT_EQ(receiver.logs.size(), int(std::size(texts)));
    for (int k = 0; k < receiver.logs.size(); ++k) {
        // The search gives the newest entry first, so record 0 belongs to the last text, index 3.
        const QString& text = texts[std::size(texts) - 1 - k];
        auto* log = receiver.at<VNOperationLog>(k);
        ASSERT_NE(log, nullptr);
        for (const QString& field : {log->Comment, log->UserName, log->GroupName, log->ChannelName, log->DeviceName}) {
            EXPECT_EQ(field, text) << k;
        }
        EXPECT_EQ(log->GroupChannelID, -1);
        EXPECT_EQ(log->TypeText, LoadStringFromID(919));
        // The detail is the user name, a colon, and the text for kind 1 and manner 0 with the name
        // appended; here both names are the same text.
        EXPECT_EQ(log->DetailText, text + QStringLiteral(": ") + LoadStringFromID(690) + text) << k;
    }
}

TEST_F(OperationLogTableTest, DeviceLoginWritesNothing)
{
    Model_ServiceLocator::vn_nLoginType = 1;
    std::unique_ptr<VNOperationLog> log(Operation(VNOperationLog::OpPreview, VNOperationLog::MannerStart, QString()));
    EXPECT_FALSE(VNOperationLogTable().addOperationLog(*log, VNLogBaseClass::LevelGroupChannel));
    // The log search kind is tried as well because it is stored at once instead of being queued,
    // so the rule has to hold on both ways of writing.
    log->LogType = VNOperationLog::OpLogSearch;
    EXPECT_FALSE(VNOperationLogTable().addOperationLog(*log, VNLogBaseClass::LevelUser));
    Model_ServiceLocator::vn_nLoginType = 0;
    // A later entry behind them in the queue: once it is stored, nothing else came.
    log->LogType = VNOperationLog::OpPtz;
    EXPECT_TRUE(VNOperationLogTable().addOperationLog(*log, VNLogBaseClass::LevelGroupChannel));
    ASSERT_TRUE(WaitRows(QStringLiteral("TOperationLog"), 1));
    EXPECT_EQ(tabletest::Select(QStringLiteral("SELECT LogType FROM TOperationLog")), (QList<QVariantList>{{6}}));
}

TEST_F(OperationLogTableTest, LogSearchEntryIsWrittenAtOnce)
{
    std::unique_ptr<VNOperationLog> log(Operation(VNOperationLog::OpLogSearch, VNOperationLog::MannerStart, QString()));
    EXPECT_TRUE(VNOperationLogTable().addOperationLog(*log, VNLogBaseClass::LevelUser));
    // Counted without WaitRows on purpose: a wait would let the test pass even if the entry went
    // through the batched writer.
    EXPECT_EQ(tabletest::CommittedCount(QStringLiteral("TOperationLog")), 1);
}

}  // namespace
