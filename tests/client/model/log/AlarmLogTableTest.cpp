// The alarm log table: INSERT statements by level, the batch write, the search statements,
// the 4000 cap, name lookups and texts that read back verbatim.

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "DataBaseWrap.h"
#include "LogTestSupport.h"
#include "VNAlarmLogTable.h"
#include "WorkerQueries.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

using namespace logtest;

namespace {

// Checks the alarm log table from the text of its statements up to rows written and searched in a
// database. The first tests compare what the static builders return, SQL with its bound values;
// the fixture tests then write through the table or by plain SQL and search with the result going
// to a LogReceiver, which has to be waited for before its list is read. What a search may see
// depends on the current user, so that is set beforehand. Record makes an entry with every ID
// filled, so the level alone decides which are bound; the caller owns the entry.
VNAlarmLog* Record(VNLogBaseClass::LogLevel level, const QString& comment = QString())
{
    auto* log = new VNAlarmLog(nullptr);
    log->UserID = 1;
    log->GroupID = 3;
    log->GroupDeviceID = 5;
    log->GroupChannelID = 12;
    log->HappenTime = QStringLiteral("2020-01-02 03:04:05");
    log->LogType = 3;
    log->Content = 3;
    log->Comment = comment;
    log->Level = level;
    return log;
}

// The level decides which place columns the INSERT names. Level 1 has none, 2 adds the group, 4
// the device and 5 the channel. Any other number tried here gives an empty statement with no
// values.
TEST(AlarmLogStatements, InsertFollowsTheLevel)
{
    struct Case {
        int level;
        const char* sql;
        QVariantList values;
    };
    // Level 4, for example, binds 1, 3 and 5 and leaves out channel 12, although the entry carries
    // it.
    const Case cases[] = {
        {1, "INSERT INTO TAlarmLog(UserID, HappenTime, LogType, Content, Comment)VALUES(?, ?, ?, ?, ?)",
         {1, "2020-01-02 03:04:05", 3, 3, ""}},
        {2, "INSERT INTO TAlarmLog(UserID, GroupID, HappenTime, LogType, Content, Comment)VALUES(?, ?, ?, ?, ?, ?)",
         {1, 3, "2020-01-02 03:04:05", 3, 3, ""}},
        {4,
         "INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, HappenTime, LogType, Content, Comment)"
         "VALUES(?, ?, ?, ?, ?, ?, ?)",
         {1, 3, 5, "2020-01-02 03:04:05", 3, 3, ""}},
        {5,
         "INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, LogType, Content, "
         "Comment)VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
         {1, 3, 5, 12, "2020-01-02 03:04:05", 3, 3, ""}},
        {3, "", {}},
        {0, "", {}},
        {9, "", {}},
    };
    for (const Case& c : cases) {
        // The cast lets plain numbers through, so levels that must yield no statement can be tried
        // as well.
        std::unique_ptr<VNAlarmLog> log(Record(VNLogBaseClass::LogLevel(c.level)));
        const SqlStatement s = VNAlarmLogTable::getAddStr(*log);
        EXPECT_EQ(s.sql, QString::fromLatin1(c.sql)) << "level " << c.level;
        // Stops the test on a size mismatch, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(s.values.size(), c.values.size()) << "level " << c.level;
        for (int i = 0; i < s.values.size(); ++i) {
            // Compared as text, so the integer width of a value, or a null comment against an
            // empty one, makes no difference.
            EXPECT_EQ(s.values[i].toString(), c.values[i].toString()) << "level " << c.level << " value " << i;
        }
    }
}

// The alarm kind decides whether rows are matched by channel, by group or by either. The channel
// IDs keep the order of the list, 12, 7, 9. The groups 3, 3, 2 shrink to one marker for each
// distinct group and are bound in ascending order, 2, 3.
TEST(AlarmLogStatements, ChannelOrGroupConditionFollowsTheKind)
{
    auto ch12 = Channel(12, 3);
    auto ch7 = Channel(7, 3);
    auto ch9 = Channel(9, 2);
    const QList<vnChannelData*> channels{ch12.get(), ch7.get(), ch9.get()};
    struct Case {
        VNAlarmLog::AlarmSubType kind;
        const char* sql;
        QVariantList values;
    };
    // Markers and values have to agree in number and order: the combined condition has three
    // channel markers, then two group markers, and binds 12, 7, 9, 2, 3.
    const Case cases[] = {
        {VNAlarmLog::AlarmMotion, "GroupChannelID IN(?,?,?)", {12, 7, 9}},
        {VNAlarmLog::AlarmKind13, "GroupChannelID IN(?,?,?)", {12, 7, 9}},
        {VNAlarmLog::AlarmDisk, "GroupID IN(?,?)", {2, 3}},
        {VNAlarmLog::AlarmJsonOp19, "GroupID IN(?,?)", {2, 3}},
        {VNAlarmLog::AlarmAll, "(GroupChannelID IN(?,?,?) OR GroupID IN(?,?))", {12, 7, 9, 2, 3}},
    };
    for (const Case& c : cases) {
        const SqlStatement s = VNAlarmLogTable::getGrpChStr(channels, c.kind);
        EXPECT_EQ(s.sql, QString::fromLatin1(c.sql)) << "kind " << c.kind;
        EXPECT_EQ(s.values, c.values) << "kind " << c.kind;
        // With no channels the condition is empty for each of these kinds, so a search without a
        // channel list is not narrowed by place.
        EXPECT_TRUE(VNAlarmLogTable::getGrpChStr({}, c.kind).sql.isEmpty()) << "kind " << c.kind;
    }
}

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class AlarmLogTableTest : public LogTablesTest
{
};

// The tails of the search: user rule (given, super user, ordinary user) x channels x kind.
TEST_F(AlarmLogTableTest, SearchStatementsBindEveryValue)
{
    const QString head = QStringLiteral(
        "SELECT ID, UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment FROM TAlarmLog WHERE ");
    const QString range = QStringLiteral("HappenTime >= ? AND HappenTime <= ? ORDER BY HappenTime DESC");
    // The two markers take the same ID: an ordinary user sees the rows of their own account and of
    // the accounts whose parent they are.
    const QString ordinary = QStringLiteral("UserID IN (SELECT ID FROM TUser WHERE ID = ? OR ParentUserID = ?) AND ");
    auto ch12 = Channel(12, 3);
    VNUser given;
    // ID 42 differs from the current user's 7, so a statement that binds the wrong one of the two
    // shows up.
    given.m_nID = 42;
    const QDateTime start = At("2020-01-01 00:00:00");
    const QDateTime end = At("2020-01-31 23:59:59");
    const QVariantList times{"2020-01-01 00:00:00", "2020-01-31 23:59:59"};
    struct Case {
        VNUser* user;
        int currentType;
        bool channels;
        bool oneKind;
        QString tail;
        QVariantList values;
    };
    // A search for video loss alone matches the place by channel only; a search over all kinds has
    // to accept the group as well, since some kinds are matched by group.
    const QString place = QStringLiteral("GroupChannelID IN(?) AND ");
    const QString allPlace = QStringLiteral("(GroupChannelID IN(?) OR GroupID IN(?)) AND ");
    const QString kind = QStringLiteral("LogType = ? AND ");
    // The values follow the order of the conditions: user, place, kind, then the two times. The
    // third case binds 42 for the user, 12 for the channel and 4 for the kind. With no user given,
    // a current user of type 0 gets no user condition and one of type 1 gets the ordinary rule.
    const Case cases[] = {
        {&given, 0, false, true, "UserID = ? AND " + kind + range, QVariantList{42, 4} + times},
        {&given, 0, false, false, "UserID = ? AND " + range, QVariantList{42} + times},
        {&given, 0, true, true, "UserID = ? AND " + place + kind + range, QVariantList{42, 12, 4} + times},
        {&given, 0, true, false, "UserID = ? AND " + allPlace + range, QVariantList{42, 12, 3} + times},
        {nullptr, 0, false, true, kind + range, QVariantList{4} + times},
        {nullptr, 0, false, false, range, times},
        {nullptr, 0, true, true, place + kind + range, QVariantList{12, 4} + times},
        {nullptr, 0, true, false, allPlace + range, QVariantList{12, 3} + times},
        {nullptr, 1, false, true, ordinary + kind + range, QVariantList{7, 7, 4} + times},
        {nullptr, 1, false, false, ordinary + range, QVariantList{7, 7} + times},
        {nullptr, 1, true, true, ordinary + place + kind + range, QVariantList{7, 7, 12, 4} + times},
        {nullptr, 1, true, false, ordinary + allPlace + range, QVariantList{7, 7, 12, 3} + times},
    };
    VNAlarmLogTable table;
    int n = 0;
    for (const Case& c : cases) {
        // The current user is shared state that outlives a case, so each case sets it again before
        // building its statement.
        SetCurrentUser(7, c.currentType);
        const QList<vnChannelData*> channels = c.channels ? QList<vnChannelData*>{ch12.get()} : QList<vnChannelData*>{};
        const SqlStatement s =
            c.oneKind ? table.constructQueryString(c.user, channels, VNAlarmLog::AlarmVideoLoss, start, end)
                      : table.constructQueryString(c.user, channels, start, end);
        EXPECT_EQ(s.sql, head + c.tail) << "case " << n;
        EXPECT_EQ(s.values, c.values) << "case " << n;
        ++n;
    }
}

TEST_F(AlarmLogTableTest, BatchOfStatementsIsWrittenInOneTransaction)
{
    std::unique_ptr<VNAlarmLog> a(Record(VNLogBaseClass::LevelGroupChannel, QStringLiteral("first")));
    std::unique_ptr<VNAlarmLog> b(Record(VNLogBaseClass::LevelGroupChannel, QStringLiteral("second")));
    // Level 3 gives an empty statement. It sits between the two real ones to show that it is
    // passed over and does not end the batch.
    std::unique_ptr<VNAlarmLog> none(Record(VNLogBaseClass::LogLevel(3)));
    QVector<SqlStatement> batch{VNAlarmLogTable::getAddStr(*a), VNAlarmLogTable::getAddStr(*none),
                                VNAlarmLogTable::getAddStr(*b)};
    VNAlarmLogTable table;
    // The counter is read before the write, so that only the difference counts and earlier commits
    // do not matter.
    const quint32 commits = tabletest::Commits();
    EXPECT_TRUE(table.addAlarmLog(batch));
    // Watched from a connection of the test's own: the two rows appear together or not at all.
    QList<qint64> seen;
    ASSERT_TRUE(coretest::waitUntil(
        [&] {
            const qint64 n = tabletest::CommittedCount(QStringLiteral("TAlarmLog"));
            // Only changes of the count are kept. A single transaction can show 0 and then 2; a 1
            // in the list means that a half-written batch was visible.
            if (seen.isEmpty() || seen.last() != n) {
                seen << n;
            }
            return n >= 2;
        },
        10000));
    EXPECT_FALSE(seen.contains(1)) << "rows were committed one by one";
    // Polling can miss a short-lived count of 1, so the number of commits is checked as well.
    EXPECT_EQ(tabletest::Commits() - commits, 1u);
    // Ordered by ID, the rows also show that the batch kept its order and that the empty statement
    // left no row.
    EXPECT_EQ(tabletest::Select(QStringLiteral("SELECT Comment FROM TAlarmLog ORDER BY ID")),
              (QList<QVariantList>{{"first"}, {"second"}}));
}

TEST_F(AlarmLogTableTest, SearchDeliversTheNewest4000)
{
    // Each of the 4001 rows lies i seconds after midnight, so all times differ and the order of
    // the result is fixed.
    ASSERT_TRUE(tabletest::Exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4001) "
        "INSERT INTO TAlarmLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment) "
        "SELECT 1, 3, 12, printf('2020-01-01 %02d:%02d:%02d', i / 3600, (i / 60) % 60, i % 60), 3, 3, '' FROM n")));
    SetCurrentUser(1, 0);
    LogReceiver receiver;
    VNAlarmLogTable().getAlarmLogs(nullptr, {}, VNAlarmLog::AlarmAll, At("2020-01-01 00:00:00"),
                                   At("2020-01-01 23:59:59"), &receiver);
    ASSERT_TRUE(receiver.waitFor(1));
    ASSERT_EQ(receiver.logs.size(), VNAlarmLogTable::kMaxSearchRecords);
    // The newest row is i = 4001, which is 1 h, 6 min and 41 s. The cap drops the oldest, i = 1,
    // so the last one delivered is i = 2.
    EXPECT_EQ(receiver.logs.first()->HappenTime, QStringLiteral("2020-01-01 01:06:41"));
    EXPECT_EQ(receiver.logs.last()->HappenTime, QStringLiteral("2020-01-01 00:00:02"));
    for (int i = 1; i < receiver.logs.size(); ++i) {
        // Comparing the times as text works because every field has a fixed width with leading
        // zeros.
        ASSERT_GT(receiver.logs[i - 1]->HappenTime, receiver.logs[i]->HappenTime) << i;
    }
}

// Names and comments holding quotes, markers, SQL, a NUL or 300 characters are stored and
// read back unchanged, with the names looked up by ID.
TEST_F(AlarmLogTableTest, TextsReadBackVerbatim)
{
    // The text with the NUL is given its length of 10; without it the string would end at "nul"
    // and the case would test nothing.
    const QString texts[] = {
        QStringLiteral("o'neil"),
        QStringLiteral("it's 100% %1 done"),
        QStringLiteral("'); DROP TABLE TAlarmLog; --"),
        QString::fromUtf8("nul\0inside", 10),
        QString(300, QLatin1Char('x')),
        QString::fromUtf8("{\"text\": \"qu'ote\", \"n\": \"%2\"}"),
    };
    SetCurrentUser(1, 0);
    int i = 0;
    for (const QString& text : texts) {
        // Raised before use, so the first text gets group 101, channel 201 and second 01.
        ++i;
        const qint64 user = AddUser(text, 1);
        ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO TGroup(ID, Name, ParentID) VALUES(?, ?, 1)"),
                                    {100 + i, text}));
        ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID) VALUES(?, ?, ?)"),
                                    {200 + i, text, 100 + i}));
        std::unique_ptr<VNAlarmLog> log(Record(VNLogBaseClass::LevelGroupChannel, text));
        log->UserID = user;
        log->GroupID = 100 + i;
        log->GroupChannelID = 200 + i;
        // Padded to two digits, so that the search, which sorts the time as text, returns the rows
        // in a known order.
        log->HappenTime = QStringLiteral("2020-01-02 03:04:%1").arg(i, 2, 10, QLatin1Char('0'));
        VNAlarmLogTable().addAlarmLog(*log);
    }
    LogReceiver receiver;
    VNAlarmLogTable().getAlarmLogs(nullptr, {}, VNAlarmLog::AlarmAll, At("2020-01-02 00:00:00"),
                                   At("2020-01-02 23:59:59"), &receiver);
    ASSERT_TRUE(receiver.waitFor(1));
    ASSERT_EQ(receiver.logs.size(), int(std::size(texts)));
    for (int k = 0; k < receiver.logs.size(); ++k) {
        // The newest row comes first, so result 0 belongs to the last text: with six texts, k = 0
        // reads index 5.
        const QString& text = texts[std::size(texts) - 1 - k];
        auto* log = receiver.at<VNAlarmLog>(k);
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(log->Comment, text) << k;
        EXPECT_EQ(log->DetailText, text) << k;
        EXPECT_EQ(log->UserName, text) << k;
        EXPECT_EQ(log->GroupName, text) << k;
        EXPECT_EQ(log->ChannelName, text) << k;
        EXPECT_EQ(log->TypeText, LoadStringFromID(731)) << k;
    }
    // A count equal to the number of texts also shows that the DROP TABLE text was stored as data
    // and the table still stands.
    EXPECT_EQ(tabletest::Count(QStringLiteral("TAlarmLog")), qint64(std::size(texts)));
}

// Rows of deleted users, groups and channels, and rows with NULL or unparseable values, are
// delivered with empty names and texts.
TEST_F(AlarmLogTableTest, MissingNamesAndNullColumnsReadAsEmpty)
{
    // The replacement table declares its columns without NOT NULL, so that the NULL rows below can
    // be inserted at all.
    SwapTable(QStringLiteral("TAlarmLog"),
              QStringLiteral("CREATE TABLE TAlarmLog(ID INTEGER PRIMARY KEY, UserID INTEGER, GroupID INTEGER, "
                             "GroupDeviceID INTEGER, GroupChannelID INTEGER, HappenTime TEXT, LogType INTEGER, "
                             "Content INTEGER, Comment TEXT)"));
    // The first row has NULL in every column but the time. The second names a user, group and
    // channel that do not exist and has a text as its content. The third has no time, and since a
    // comparison with NULL is never true in SQL, the range leaves it out.
    ASSERT_TRUE(tabletest::Exec(QStringLiteral(
        "INSERT INTO TAlarmLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment) VALUES"
        "(NULL, NULL, NULL, '2020-01-02 03:04:05', NULL, NULL, NULL),"
        "(77, 78, 79, '2020-01-02 0x:yy:zz', 15, 'abc', NULL),"
        "(1, 1, 1, NULL, 3, 3, 'never found')")));
    SetCurrentUser(1, 0);
    LogReceiver receiver;
    VNAlarmLogTable().getAlarmLogs(nullptr, {}, VNAlarmLog::AlarmAll, At("2020-01-02 00:00:00"),
                                   At("2020-01-02 23:59:59"), &receiver);
    ASSERT_TRUE(receiver.waitFor(1));
    ASSERT_EQ(receiver.logs.size(), 2);
    // Sorted as text, "0x:yy:zz" comes after "03:04:05" because "x" is greater than "3", so the
    // odd row leads the descending result.
    auto* odd = receiver.at<VNAlarmLog>(0);
    EXPECT_EQ(odd->HappenTime, QStringLiteral("2020-01-02 0x:yy:zz"));
    EXPECT_EQ(odd->LogType, 15);
    // SQLite keeps "abc" as text even in an INTEGER column; read as a number it gives 0.
    EXPECT_EQ(odd->Content, 0u);
    // The type text depends on the log type, so it is still found when the content cannot be read.
    EXPECT_EQ(odd->TypeText, LoadStringFromID(1243));
    EXPECT_EQ(odd->DetailText, QString());
    auto* nulls = receiver.at<VNAlarmLog>(1);
    EXPECT_EQ(nulls->UserID, 0);
    EXPECT_EQ(nulls->LogType, 0);
    EXPECT_EQ(nulls->TypeText, QString());
    EXPECT_EQ(nulls->DetailText, QString());
    for (VNLogBaseClass* log : receiver.logs) {
        EXPECT_EQ(log->UserName, QString());
        EXPECT_EQ(log->GroupName, QString());
        EXPECT_EQ(log->ChannelName, QString());
    }
}

// Only the user, group and channel tables are looked up, with the ID bound.
TEST_F(AlarmLogTableTest, NameLookupTakesOnlyTheNamedTables)
{
    const qint64 user = AddUser(QStringLiteral("alice"), 1);
    // The device row really exists with ID 1, so an empty answer for TDevice means the table was
    // refused and not that the row was missing.
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO TDevice(ID, Name) VALUES(1, 'device')")));
    struct Case {
        QString table;
        qint64 id;
        QString name;
    };
    // The group's expected name is read from the database instead of being written here. The last
    // two cases put SQL into the table name, which must give an empty name too.
    const Case cases[] = {
        {QStringLiteral("TUser"), user, QStringLiteral("alice")},
        {QStringLiteral("TGroup"), 1, tabletest::Select(QStringLiteral("SELECT Name FROM TGroup WHERE ID = 1"))
                                          .value(0)
                                          .value(0)
                                          .toString()},
        {QStringLiteral("TUser"), user + 1, QString()},
        {QStringLiteral("TDevice"), 1, QString()},
        {QStringLiteral("sqlite_master"), 1, QString()},
        {QStringLiteral("TUser WHERE 1 = 1 OR ID"), 0, QString()},
        {QStringLiteral("TUser' UNION SELECT sql FROM sqlite_master --"), 0, QString()},
    };
    for (const Case& c : cases) {
        // A starting value that no case expects tells a callback that never ran from a lookup that
        // found nothing.
        QString got = QStringLiteral("not run");
        ASSERT_TRUE(DataBaseWrap::getDbWrap()->sendSqlexec([&](QSqlQuery*, bool) {
            got = VNAlarmLogTable::getNameByID(vnDataBase::threadConnection(), c.table, c.id);
        }));
        EXPECT_EQ(got, c.name) << c.table.toStdString();
    }
    // Without a connection the name is empty, even for a user who exists.
    EXPECT_EQ(VNAlarmLogTable::getNameByID(nullptr, QStringLiteral("TUser"), user), QString());
}

}  // namespace
