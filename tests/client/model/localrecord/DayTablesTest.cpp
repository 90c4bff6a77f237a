// The day tables of the record-file index: which paths and names make a day table, when a
// table is outdated, values stored exactly as handed in, hand-made table names never used,
// deletions by ID and path, and the oldest tables the disk rotation asks for.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>
#include <memory>

#include <sys/stat.h>

#include "RecordIndexTestSupport.h"
#include "VNLocalRecordFileInfo.h"
#include "VNLocalRecordFileInfoTable.h"
#include "WorkerQueries.h"

namespace indextest {
namespace {


// The table name comes from the file's parent folder, which must be exactly eight ASCII digits
// forming a real date. Since the name ends up as an SQL identifier, which cannot be bound like a
// value, quotes elsewhere in the path must not reach it and quotes in the day folder must give no
// name at all.
TEST(DayTableNames, OnlyAFolderNamedByAValidDayGivesATable)
{
    const struct {
        const char* path;
        const char* table;
    } cases[] = {
        {"/rec/20231214/12_Gate_1_A_20231214101500.mp4", "TLocalRecordFileInfo_20231214"},
        {"rec/20240229/a.avi", "TLocalRecordFileInfo_20240229"},
        {"/it's/a'; DROP TABLE TUser;--/20231214/a.mp4", "TLocalRecordFileInfo_20231214"},
        {"/rec/20230229/a.avi", ""},   // no such day
        {"/rec/20231314/a.avi", ""},   // no such month
        {"/rec/2023121/a.avi", ""},    // seven digits
        {"/rec/202312144/a.avi", ""},  // nine digits
        {"/rec/2023'214/a.avi", ""},   // a quote
        {"/rec/20231214'/a.avi", ""},  // a quote after the day
        {"/rec/2023-1214/a.avi", ""},
        {"/rec/ 20231214/a.avi", ""},
        {"/rec/..//a.avi", ""},
        {"/rec/../a.avi", ""},
        {"/rec/20231214\\a.avi", ""},  // a backslash is no folder separator
        {"/rec/\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x91\xEF\xBC\x94/a.avi",
         ""},                          // full-width digits
        {"a.avi", ""},
        {"", ""},
    };
    VNLocalRecordFileInfoTable table;
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(table.getTableName(path), QString::fromLatin1(c.table)) << c.path;
        // The two functions have to agree: a name built from a path must pass the check that the
        // other table methods apply to names handed in.
        if (*c.table != 0) EXPECT_TRUE(VNLocalRecordFileInfoTable::isDayTableName(table.getTableName(path)));
    }
    // The check covers the whole name: the case of the prefix, the underscore, the number of
    // digits and anything that follows them.
    for (const char* name : {"TLocalRecordFileInfo_x'", "TLocalRecordFileInfo_", "TLocalRecordFileInfo_2023121",
                             "tlocalrecordfileinfo_20231214", "TLocalRecordFileInfo_20231214 ", "TLocalRecordFileInfo20231214",
                             "TLocalRecordFileInfo_20231214;DROP TABLE TUser"}) {
        EXPECT_FALSE(VNLocalRecordFileInfoTable::isDayTableName(QString::fromLatin1(name))) << name;
    }
}

// A table falls due when its day plus the given days is today or earlier. With 30 days, a table
// from 30 days ago is due and one from 29 days ago is not. Zero days makes any valid day table
// due, even one five years ahead, and -1 means never. The largest int must not overflow into a
// past date, and a name without a real day is never due.
TEST(DayTableNames, OutdatedByDays)
{
    const QDate today = QDate::currentDate();
    const auto nameOf = [](const QDate& day) { return QStringLiteral("TLocalRecordFileInfo_") + day.toString("yyyyMMdd"); };
    const struct {
        QString name;
        int days;
        bool outdated;
    } cases[] = {
        {nameOf(today), 0, true},
        {nameOf(today.addYears(5)), 0, true},
        {nameOf(today.addDays(-400)), -1, false},
        {nameOf(today), -1, false},
        {nameOf(today.addDays(-30)), 30, true},  // on the day it falls due
        {nameOf(today.addDays(-29)), 30, false},
        {nameOf(today.addDays(-400)), 30, true},
        {nameOf(today.addDays(-400)), std::numeric_limits<int>::max(), false},
        {QStringLiteral("TLocalRecordFileInfo_x'"), 0, false},
        {QStringLiteral("TLocalRecordFileInfo_20230229"), 0, false},
        {QStringLiteral("Other_20231214"), 0, false},
    };
    for (const auto& c : cases) {
        QString name = c.name;
        QDate day;
        EXPECT_EQ(VNLocalRecordFileInfoTable::bOutdateTable(day, name, c.days), c.outdated)
            << c.name.toStdString() << " " << c.days;
    }
    // Besides its result the call hands back the day read from the name.
    QString name = nameOf(today.addDays(-30));
    QDate day;
    VNLocalRecordFileInfoTable::bOutdateTable(day, name, 30);
    EXPECT_EQ(day, today.addDays(-30));
    QString empty;
    // A date that no table here carries is put in first, so that an overwritten value would show.
    const QDate kept(2001, 2, 3);
    day = kept;
    EXPECT_FALSE(VNLocalRecordFileInfoTable::bOutdateTable(day, empty, 0));
    EXPECT_EQ(day, kept) << "an empty name leaves the date alone";
}

TEST(DayTableTimes, TimeTextsReadBackAsLocalTimesOrNull)
{
    const QDateTime local(QDate(2023, 12, 14), QTime(10, 15, 1));
    // The text has the form yyyyMMdd hh:mm:ss without a time zone; reading it gives local time,
    // and writing puts down the fields of the time as it stands, without converting.
    EXPECT_EQ(VNLocalRecordFileInfoTable::parseTime(QStringLiteral("20231214 10:15:01")), local);
    EXPECT_EQ(VNLocalRecordFileInfoTable::timeText(local), QStringLiteral("20231214 10:15:01"));
    EXPECT_EQ(VNLocalRecordFileInfoTable::timeText(QDateTime(QDate(1970, 1, 1), QTime(0, 0, 2), Qt::UTC)),
              QStringLiteral("19700101 00:00:02"))
        << "a UTC time writes its UTC fields";
    EXPECT_EQ(VNLocalRecordFileInfoTable::timeText(QDateTime()), QString(""));
    // QString compares a null and an empty string as equal, so the check above cannot tell them
    // apart; this one makes sure that a missing time is written as an empty text and not as a null
    // one.
    EXPECT_FALSE(VNLocalRecordFileInfoTable::timeText(QDateTime()).isNull());
    // The texts fail for their length, a misplaced or wrong separator, or a date or hour that does
    // not exist. The one with a leading space has the right 17 characters but all of them shifted
    // by one, so counting characters is not enough.
    for (const char* bad : {"", "20231214", "2023121410:15:01", "20231214 10:15:01 ", " 20231214 10:15:0",
                            "20231314 10:15:01", "20230229 10:15:01", "20231214 24:00:00", "20231214 10:60:00",
                            "x0231214 10:15:01", "20231214 10-15-01", "2023-12-14 10:15:01", "2023121ï¼ 10:15:01"}) {
        EXPECT_TRUE(VNLocalRecordFileInfoTable::parseTime(QString::fromUtf8(bad)).isNull()) << bad;
    }
}

TEST_F(IndexTest, RowsStartUnfinishedAndReadBackAsTheyWereHandedIn)
{
    VNLocalRecordFileInfo info;
    info.GroupDevId = 9;
    info.ChannelId = 12;
    // The file name holds quotes and a whole SQL statement. It has to come back character for
    // character, which works only when it is handled as a value and never as part of the
    // statement.
    info.filePath = MakeFile(kDay, QStringLiteral("it's '' a \"file\"; DROP TABLE TUser;--.mp4"));
    info.SaveTime = At("20231214 10:15:00");
    info.Factory = 3;
    VNLocalRecordFileInfoTable table;
    ASSERT_TRUE(table.addRecordFile(info));
    // The insert writes the new row's ID back into info; the engine's later time update needs this
    // number together with the table name.
    EXPECT_EQ(info.ID, 1u);
    EXPECT_EQ(VNLocalRecordFileInfoTable::s_tableName, kTable);
    // Both times are empty until the recording ends. Reading the row back turns that into a null
    // StartTime and bComplete false.
    EXPECT_EQ(Times(kTable, 1), QStringList({"", ""}));

    VNLocalRecordFileInfo back;
    table.getRecordFileByID(kTable, 1, back);
    EXPECT_EQ(back.ID, 1u);
    EXPECT_EQ(back.GroupDevId, 9u);
    EXPECT_EQ(back.ChannelId, 12u);
    EXPECT_EQ(back.filePath, info.filePath);
    EXPECT_EQ(back.SaveTime, info.SaveTime);
    EXPECT_TRUE(back.StartTime.isNull());
    EXPECT_FALSE(back.bComplete);
    EXPECT_EQ(back.Factory, 3);
    EXPECT_EQ(Count(QStringLiteral("TUser")), 0) << "TUser is still there";

    // The table name and the ID together pick the row, since IDs count within one day table. Once
    // both times are set the row reads back as complete.
    RecFileInfo times{kTable, 1, At("20231214 10:15:01"), At("20231214 10:45:01")};
    ASSERT_TRUE(table.updateRecordFile(times));
    EXPECT_EQ(Times(kTable, 1), QStringList({"20231214 10:15:01", "20231214 10:45:01"}));
    table.getRecordFileByID(kTable, 1, back);
    EXPECT_TRUE(back.bComplete);
}

// The engine tries again with its next file after a failed insert; a day table dropped in
// between must not make every later insert fail.
TEST_F(IndexTest, AnInsertAfterItsDayTableWasDroppedMakesTheTableAgain)
{
    VNLocalRecordFileInfoTable table;
    VNLocalRecordFileInfo first;
    first.filePath = MakeFile(kDay, QStringLiteral("a.mp4"));
    ASSERT_TRUE(table.addRecordFile(first));
    // The table object has already confirmed this day table during the first insert and does not
    // learn of the drop by itself.
    ASSERT_TRUE(table.delTableByName(kTable));

    VNLocalRecordFileInfo second;
    second.filePath = MakeFile(kDay, QStringLiteral("b.mp4"));
    // The second insert trusts that confirmation and fails. The failure must make the object
    // forget it, so that the third insert creates the table again; otherwise recording for the
    // whole day would stay out of the index.
    EXPECT_FALSE(table.addRecordFile(second)) << "the day table was confirmed before the drop";
    VNLocalRecordFileInfo third;
    third.filePath = MakeFile(kDay, QStringLiteral("c.mp4"));
    EXPECT_TRUE(table.addRecordFile(third));
    EXPECT_EQ(DayTables(), QStringList{kTable});
}

TEST_F(IndexTest, HandMadeTableNamesAreNeverUsed)
{
    // These two names match the prefix but not the day rule. One sorts before and one after the
    // real days, so both the oldest and the newest search would meet them first if they went by
    // sorting alone.
    const QString quoted = QStringLiteral("TLocalRecordFileInfo_x'");
    const QString early = QStringLiteral("TLocalRecordFileInfo_0000");  // sorts before every day
    PutRow(quoted, 1, MakeFile(kDay, QStringLiteral("q.mp4")), QStringLiteral("20231214 10:00:00"));
    PutRow(early, 1, MakeFile(kDay, QStringLiteral("e.mp4")), QStringLiteral("20231214 10:00:00"));
    const quint64 real = PutRow(kTable, 1, MakeFile(kDay, QStringLiteral("r.mp4")), QStringLiteral("20231214 10:00:00"));

    VNLocalRecordFileInfoTable table;
    QList<VNLocalRecordFileInfo*> rows;
    // With zero days every valid table is due, so the answer depends on the name check and not on
    // age.
    EXPECT_EQ(table.getOldestRecordFile(rows, 0), kTable);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->ID, real);
    // The listed rows belong to the caller. qDeleteAll frees the objects but leaves their pointers
    // in the list, so clear has to follow before the list is used again.
    qDeleteAll(rows);
    rows.clear();
    QString name;
    table.getTableNameList(name, QStringLiteral("ASC"));
    EXPECT_EQ(name, kTable);
    table.getTableNameList(name, QStringLiteral("DESC; DROP TABLE TUser"));
    EXPECT_EQ(name, kTable) << "an order other than ASC or DESC is refused";

    for (const QString& bad : {quoted, early}) {
        EXPECT_FALSE(table.delTableByName(bad));
        EXPECT_FALSE(table.delRecordFileByID(bad, {1}));
        RecFileInfo times{bad, 1, At("20231214 10:15:01"), At("20231214 10:45:01")};
        EXPECT_FALSE(table.updateRecordFile(times));
        // The list form returns the updates that failed and should be tried again later. One with
        // an impossible table name could never succeed, so it must not come back.
        EXPECT_TRUE(table.updateRecordFile(QList<RecFileInfo>{times}).isEmpty()) << "not kept for a later try";
        table.getAllRecordFilesEx(rows, bad);
        EXPECT_TRUE(rows.isEmpty());
        EXPECT_EQ(Times(bad, 1), QStringList({"", ""}));
    }
    // The refused tables are still in the database with their rows, in name order: 0000, then the
    // day, then x'.
    EXPECT_EQ(DayTables(), QStringList({early, kTable, quoted}));
    QString newest;
    SearchReceiver receiver;
    QList<VNLocalRecordFileInfo*> unfinished;
    table.searchAllNullRecFile(&receiver, unfinished, newest);
    // The search answers through the receiver, so the test waits for that one answer before it
    // reads newest.
    ASSERT_TRUE(receiver.waitFor(1));
    EXPECT_EQ(newest, kTable);
}

TEST_F(IndexTest, RowsAreDeletedByIdAndTablesByPathOnlyWhenEmpty)
{
    for (int i = 1; i <= 25; ++i) {
        // No files are made for these paths: deleting rows works on the index alone. In a fresh
        // table the rows get the IDs 1 to 25, which the deletions below rely on.
        PutRow(kTable, 1, QStringLiteral("/r/%1/%2.mp4").arg(kDay).arg(i), QStringLiteral("20231214 10:00:00"));
    }
    VNLocalRecordFileInfoTable table;
    // An empty ID list must be refused; it must not turn into a deletion without a condition, so
    // all 25 rows stay.
    EXPECT_FALSE(table.delRecordFileByID(kTable, {}));
    EXPECT_EQ(Count(kTable), 25);
    // A well-formed name is not enough, as this day has no table. The next call removes three of
    // the 25 rows and leaves 22.
    EXPECT_FALSE(table.delRecordFileByID(QStringLiteral("TLocalRecordFileInfo_20231215"), {1}));
    EXPECT_TRUE(table.delRecordFileByID(kTable, {17, 18, 25}));
    EXPECT_EQ(Count(kTable), 22);
    EXPECT_EQ(Count(kTable, QStringLiteral("ID IN (17, 18, 25)")), 0);

    // Here the table is not named: it follows from the day folder in the path, and the ID picks
    // the row in it, so 22 becomes 21.
    VNLocalRecordFileInfo one;
    one.ID = 3;
    one.filePath = QStringLiteral("/r/%1/3.mp4").arg(kDay);
    EXPECT_TRUE(table.delRecordFile(one));
    EXPECT_EQ(Count(kTable), 21);
}

TEST_F(IndexTest, TheOldestTableIsNamedEvenWhenItsRowsAreNotDue)
{
    VNLocalRecordFileInfoTable table;
    QList<VNLocalRecordFileInfo*> rows;
    EXPECT_EQ(table.getOldestRecordFile(rows, 30), QString()) << "no day table at all";

    // The table carries today's date while its rows have a SaveTime of 2023. With 30 days nothing
    // is listed, which shows that the table's name decides what is due and not the times in its
    // rows.
    const QString today = QStringLiteral("TLocalRecordFileInfo_") + QDate::currentDate().toString("yyyyMMdd");
    PutRow(today, 1, QStringLiteral("/r/b.mp4"), QStringLiteral("20231214 10:00:05"));
    PutRow(today, 1, QStringLiteral("/r/a.mp4"), QStringLiteral("20231214 10:00:01"));
    // The name is returned even with an empty list, so the caller can tell "nothing due yet" from
    // "no table at all".
    EXPECT_EQ(table.getOldestRecordFile(rows, 30), today);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(table.getOldestRecordFile(rows, 0), today);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->filePath, QStringLiteral("/r/a.mp4")) << "oldest SaveTime first";
    qDeleteAll(rows);
}

// The rotation asks for the oldest files on the volumes of the full folders: older tables
// whose files all lie elsewhere are passed over, and only that volume's files are listed.
TEST_F(IndexTest, TheOldestFilesAreThoseOnTheFullFoldersVolume)
{
    // On Linux /dev/shm is usually a memory file system of its own, which gives a second volume
    // without special rights.
    QTemporaryDir other(QStringLiteral("/dev/shm/vn-index-XXXXXX"));
    struct stat here {}, there {};
    // Two folders are on the same volume when st_dev is equal. Without two different devices the
    // test could not show anything, so it is skipped and not failed.
    if (!other.isValid() || ::stat(QFile::encodeName(Folder()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev) {
        GTEST_SKIP() << "needs a second file system at /dev/shm";
    }
    const auto fileIn = [](const QString& root, const QString& day, const QString& name) {
        // The files are really created, because the volume of a path can only be asked of
        // something that exists on disk.
        QDir().mkpath(root + "/" + day);
        QFile f(root + "/" + day + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    };
    const QString oldest = QStringLiteral("TLocalRecordFileInfo_20231201");
    const QString middle = QStringLiteral("TLocalRecordFileInfo_20231205");
    PutRow(oldest, 1, fileIn(other.path(), "20231201", "o.mp4"), "20231201 10:00:00");
    // This file is never created. Its row must still be listed for its folder, or the index could
    // never get rid of rows whose files have vanished.
    const QString gone = Folder() + "/20231205/gone.mp4";
    PutRow(middle, 1, fileIn(other.path(), "20231205", "x.mp4"), "20231205 09:00:00");
    PutRow(middle, 2, fileIn(Folder(), "20231205", "h.mp4"), "20231205 10:00:00");
    PutRow(middle, 3, gone, "20231205 11:00:00");
    PutRow(kTable, 1, fileIn(Folder(), kDay, "late.mp4"), "20231214 10:00:00");

    VNLocalRecordFileInfoTable table;
    QList<VNLocalRecordFileInfo*> rows;
    // The oldest table is passed over because its one file lies on the other volume. The middle
    // one is chosen, without x.mp4, which is also on the other volume, and sorted by SaveTime. The
    // later day is not reached.
    EXPECT_EQ(table.getOldestRecordFile(rows, 0, {Folder()}), middle);
    QStringList paths;
    for (VNLocalRecordFileInfo* row : rows) paths += row->filePath;
    EXPECT_EQ(paths, QStringList({Folder() + "/20231205/h.mp4", gone}));
    qDeleteAll(rows);
    rows.clear();
    EXPECT_EQ(table.getOldestRecordFile(rows, 0, {other.path()}), oldest);
    qDeleteAll(rows);
    rows.clear();
    // A folder that does not exist has no volume and matches nothing. An empty folder list also
    // gives nothing, unlike a call that leaves the argument out, which looks at all volumes.
    EXPECT_EQ(table.getOldestRecordFile(rows, 0, {Folder() + "/missing"}), QString());
    EXPECT_EQ(table.getOldestRecordFile(rows, 0, {}), QString());
    EXPECT_TRUE(rows.isEmpty());
}

}  // namespace
}  // namespace indextest
