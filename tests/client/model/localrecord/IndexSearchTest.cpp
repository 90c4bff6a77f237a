// The searches of the record-file index, answered by events: the days of a month with a
// channel's recordings, a channel's files of one day within a time range, and the
// unfinished files of the newest day for the repair.

#include <gtest/gtest.h>

#include <QFile>

#include "RecordIndexTestSupport.h"
#include "VNLocalRecordFileInfo.h"
#include "VNLocalRecordFileInfoTable.h"
#include "WorkerQueries.h"
#include "ZoneScope.h"

namespace indextest {
namespace {

QString TableOf(const char* day)
{
    return QStringLiteral("TLocalRecordFileInfo_") + QLatin1String(day);
}

// Cuts each path down to the part after its last slash and keeps the order, so a comparison checks
// the order of the rows too and does not depend on where the test folder lies.
QStringList Names(const QList<VNLocalRecordFileInfo*>& rows)
{
    QStringList names;
    for (VNLocalRecordFileInfo* row : rows) names += row->filePath.section(QLatin1Char('/'), -1);
    return names;
}

TEST_F(IndexTest, TheMonthMaskMarksTheDaysWithTheChannelsRows)
{
    // The test creates none of these files: the month search is expected to go by the rows alone,
    // while the day search below leaves out files missing from the disk.
    PutRow(TableOf("20230101"), 7, "/r/a.mp4", "20230101 10:00:00");
    PutRow(TableOf("20230115"), 8, "/r/b.mp4", "20230115 10:00:00");  // another channel only
    PutRow(TableOf("20230131"), 7, "/r/c.mp4", "20230131 10:00:00");
    PutRow(TableOf("20230131"), 8, "/r/d.mp4", "20230131 10:00:00");
    PutRow(TableOf("20230201"), 7, "/r/e.mp4", "20230201 10:00:00");  // after the range
    // This name ends in no date and holds a quote, so the search has to pass over the table. Its
    // row is channel 7's and dated 5 January, yet bit 4 is clear in the expected masks.
    PutRow(QStringLiteral("TLocalRecordFileInfo_x'"), 7, "/r/f.mp4", "20230105 10:00:00");

    VNLocalRecordFileInfoTable table;
    SearchReceiver receiver;
    table.searchRecByMon(7, QDate(2023, 1, 1), QDate(2023, 1, 31), &receiver);
    table.searchRecByMon(8, QDate(2023, 1, 1), QDate(2023, 1, 31), &receiver);
    // A range of a single day shows that a bit stands for the day of the month, not for the
    // distance from the start of the range: the 31st still gives bit 30.
    table.searchRecByMon(7, QDate(2023, 1, 31), QDate(2023, 1, 31), &receiver);
    table.searchRecByMon(7, QDate(2023, 1, 15), QDate(2023, 1, 15), &receiver);
    ASSERT_TRUE(receiver.waitFor(4));
    // Bit 0 is the 1st. Channel 7 has rows on the 1st and 31st, which makes 0x40000001; channel 8
    // has them on the 15th and 31st, which makes 0x40004000. The last request asks channel 7 about
    // the 15th, where only channel 8 has a row, so its mask is 0.
    const struct {
        quint64 channel;
        quint64 mask;
    } expected[] = {{7, (1u << 0) | (1u << 30)}, {8, (1u << 14) | (1u << 30)}, {7, 1u << 30}, {7, 0}};
    // Answers are matched to requests by index, so they must also arrive in the order of the
    // calls.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(receiver.answers[i].type, VNLocalRecordFileInfoTable::kMonthEventType);
        EXPECT_EQ(receiver.answers[i].first, expected[i].channel) << i;
        EXPECT_EQ(receiver.answers[i].second, expected[i].mask) << i;
    }
}

TEST_F(IndexTest, TheDaySearchListsTheChannelsFilesInsideTheRange)
{
    const QString day = TableOf("20231214");
    // Every row gets the save time 08:00:00, outside the searched 10:00 to 12:00, so only the
    // start and end times can bring a file into the result.
    const auto put = [&](quint64 channel, const char* name, const char* start, const char* end, bool onDisk = true) {
        const QString path = onDisk ? MakeFile("20231214", name) : Folder() + "/20231214/" + name;
        PutRow(day, channel, path, "20231214 08:00:00", start, end);
    };
    // The lower bound is inclusive: a start at exactly 10:00:00 is inside.
    put(7, "inside.mp4", "20231214 10:00:00", "20231214 10:30:00");
    // A file must lie wholly in the range. This one starts a second early and the next ends a
    // second late, and both are dropped although they overlap it.
    put(7, "before.mp4", "20231214 09:59:59", "20231214 10:10:00");
    put(7, "after.mp4", "20231214 11:50:00", "20231214 12:00:01");
    put(7, "open.mp4", "", "");
    // Without an end time a file is listed whatever its start, here four hours before the range,
    // and is marked as not complete.
    put(7, "cut.mp4", "20231214 06:00:00", "");
    put(7, "deleted.mp4", "20231214 10:00:00", "20231214 10:30:00", false);
    put(8, "other.mp4", "20231214 10:00:00", "20231214 10:30:00");

    VNLocalRecordFileInfoTable table;
    SearchReceiver receiver;
    QList<VNLocalRecordFileInfo*> rows;
    // The day of from alone picks the table, so the call fails although the range reaches into the
    // 14th, which has one.
    EXPECT_FALSE(table.searchRecByDay(7, At("20231213 00:00:00"), At("20231214 23:59:59"), &receiver, rows))
        << "the day of from has no table";
    ASSERT_TRUE(table.searchRecByDay(7, At("20231214 10:00:00"), At("20231214 12:00:00"), &receiver, rows));
    ASSERT_TRUE(receiver.waitFor(1));
    EXPECT_EQ(receiver.answers.size(), 1);
    EXPECT_EQ(receiver.answers[0].type, VNLocalRecordFileInfoTable::kDayEventType);
    EXPECT_EQ(receiver.answers[0].first, 7u);
    EXPECT_EQ(receiver.answers[0].second, 0u);
    EXPECT_EQ(Names(rows), QStringList({"inside.mp4", "open.mp4", "cut.mp4"}));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0]->bComplete);
    EXPECT_FALSE(rows[1]->bComplete);
    EXPECT_FALSE(rows[2]->bComplete);
    // Nothing was queued for the day without a table: the next request's answer comes next.
    table.searchRecByMon(7, QDate(2023, 12, 1), QDate(2023, 12, 31), &receiver);
    ASSERT_TRUE(receiver.waitFor(2));
    EXPECT_EQ(receiver.answers[1].type, VNLocalRecordFileInfoTable::kMonthEventType);
    // The search hands its row objects over to the caller, who has to delete them.
    qDeleteAll(rows);
}

// Rows keep the wall clock's fields: on the day summer time begins, in a zone with an offset,
// files just after midnight, in the hour the zone skips and late in the evening all belong to
// the day searched by its local midnight and last second, and read back as they were written.
TEST_F(IndexTest, TheDaySearchTakesRowsByTheirWallClockFields)
{
    // On this date Berlin's clocks jump from 02:00 to 03:00, so 02:30 does not exist as local
    // time. The zone is set before anything is written, so that writing, searching and reading all
    // happen under it.
    vntest::ZoneScope berlin("Europe/Berlin");
    const QString day = TableOf("20240331");
    const auto put = [&](const char* name, const char* start, const char* end) {
        PutRow(day, 7, MakeFile("20240331", name), start, start, end);
    };
    put("early.mp4", "20240331 00:10:00", "20240331 00:20:00");
    put("skipped.mp4", "20240331 02:30:00", "20240331 02:40:00");
    put("late.mp4", "20240331 23:30:00", "20240331 23:59:59");
    // Starts on the searched day but ends ten minutes into the next one, so it is left out.
    put("next-day.mp4", "20240331 23:50:00", "20240401 00:10:00");

    VNLocalRecordFileInfoTable table;
    SearchReceiver receiver;
    QList<VNLocalRecordFileInfo*> rows;
    ASSERT_TRUE(table.searchRecByDay(7, QDateTime(QDate(2024, 3, 31), QTime(0, 0, 0)),
                                     QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)), &receiver, rows));
    ASSERT_TRUE(receiver.waitFor(1));
    EXPECT_EQ(Names(rows), QStringList({"early.mp4", "skipped.mp4", "late.mp4"}));
    const QString format = QStringLiteral("yyyyMMdd hh:mm:ss");
    const char* expected[][2] = {{"20240331 00:10:00", "20240331 00:20:00"},
                                  {"20240331 02:30:00", "20240331 02:40:00"},
                                  {"20240331 23:30:00", "20240331 23:59:59"}};
    // The comparison of names above does not end the test when it fails, so the loop also stops at
    // rows.size() to keep from reading past the list.
    for (int i = 0; i < rows.size() && i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(rows[i]->bComplete);
        // UTC has no skipped hour, so 02:30 can be held unchanged; as local time it would not be a
        // valid moment.
        EXPECT_EQ(rows[i]->StartTime.timeSpec(), Qt::UTC);
        EXPECT_EQ(rows[i]->SaveTime.toString(format), QLatin1String(expected[i][0]));
        EXPECT_EQ(rows[i]->StartTime.toString(format), QLatin1String(expected[i][0]));
        EXPECT_EQ(rows[i]->EndTime.toString(format), QLatin1String(expected[i][1]));
    }
    qDeleteAll(rows);
}

// A full day of short files of two channels, some of them gone from the disk: every file of
// the channel still on disk arrives once, in the table's order, with its own values.
TEST_F(IndexTest, AFullDayArrivesWholeInOrderWithEachRowsValues)
{
    // At one file every 20 seconds, the last one (2999) starts at 59980 s, which is 16:39:40, and
    // ends ten seconds later, so all rows stay within the one day.
    constexpr int kRows = 3000;
    const auto clock = [](int seconds) {
        return QStringLiteral("20231214 %1:%2:%3")
            .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    };
    // Every third file belongs to channel 8. This rule and the name pattern are repeated in the
    // SQL below, and the two must be changed together.
    const auto name = [](int i) { return QStringLiteral("%1_cam_%2.mp4").arg(i % 3 == 2 ? 8 : 7).arg(i); };
    const auto channel = [](int i) { return i % 3 == 2 ? 8 : 7; };
    const QString folder = Folder() + QStringLiteral("/20231214/");
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId "
                                               "INTEGER, ChannelId INTEGER, filePath TEXT, SaveTime TEXT, StartTime "
                                               "TEXT, EndTime TEXT, Factory INTEGER)")
                                    .arg(kTable)));
    // Joined, not arg()'ed: the printf formats hold "%0".
    const QString fill = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
                         QString::number(kRows - 1) + QStringLiteral(") INSERT INTO ") + kTable +
                         QStringLiteral(" (GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, Factory) "
                                        "SELECT 3, CASE WHEN i % 3 = 2 THEN 8 ELSE 7 END, "
                                        "? || CASE WHEN i % 3 = 2 THEN 8 ELSE 7 END || '_cam_' || i || '.mp4', "
                                        "printf('20231214 %02d:%02d:%02d', i * 20 / 3600, i * 20 / 60 % 60, i * 20 % 60), "
                                        "printf('20231214 %02d:%02d:%02d', i * 20 / 3600, i * 20 / 60 % 60, i * 20 % 60), "
                                        "printf('20231214 %02d:%02d:%02d', (i * 20 + 10) / 3600, "
                                        "(i * 20 + 10) / 60 % 60, (i * 20 + 10) % 60), i % 4 FROM n");
    // The bound folder already ends in a slash and the SQL appends the name to it, so row 5 gets
    // the file name 8_cam_5.mp4, the same as name(5).
    ASSERT_TRUE(tabletest::Exec(fill, {folder}));
    // Row i is expected to have the ID firstId + i, so the first ID is read back instead of being
    // taken for granted.
    const QList<QVariantList> first = tabletest::Select(QStringLiteral("SELECT min(ID) FROM %1").arg(kTable));
    ASSERT_EQ(first.size(), 1);
    const quint64 firstId = first.first().value(0).toULongLong();
    QStringList expected;
    for (int i = 0; i < kRows; ++i) {
        if (i % 7 == 3) continue; // gone from the disk
        MakeFile(kDay, name(i));
        // Channel 8's files are created before this check, so they are on disk as well and only
        // the channel filter can keep them out. That leaves 1714 rows expected for channel 7.
        if (channel(i) != 7) continue;
        expected += QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(firstId + quint64(i))
                        .arg(name(i), clock(i * 20), clock(i * 20), clock(i * 20 + 10))
                        .arg(i % 4);
    }

    VNLocalRecordFileInfoTable table;
    SearchReceiver receiver;
    QList<VNLocalRecordFileInfo*> rows;
    ASSERT_TRUE(table.searchRecByDay(7, At("20231214 00:00:00"), At("20231214 23:59:59"), &receiver, rows));
    ASSERT_TRUE(receiver.waitFor(1));
    const QString format = QStringLiteral("yyyyMMdd hh:mm:ss");
    QStringList got;
    for (VNLocalRecordFileInfo* row : rows) {
        EXPECT_EQ(row->ChannelId, 7u);
        EXPECT_EQ(row->GroupDevId, 3u);
        EXPECT_TRUE(row->bComplete);
        got += QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(row->ID)
                   .arg(row->filePath.section(QLatin1Char('/'), -1), row->SaveTime.toString(format),
                        row->StartTime.toString(format), row->EndTime.toString(format))
                   .arg(row->Factory);
    }
    // With the ID and all values joined into one text per row, this single comparison catches
    // missing, doubled, reordered and mixed-up rows.
    EXPECT_EQ(got, expected);
    qDeleteAll(rows);
}

TEST_F(IndexTest, TheUnfinishedFilesOfTheNewestDayAreThoseWorthRepairing)
{
    // Every name carries its own "_", so the vendor marks are looked for in the name only.
    const qint64 limit = VNLocalRecordFileInfoTable::kUnfinishedMinBytes;
    // Large enough and without times, but a day older than the newest table, so it must not be
    // returned.
    PutRow(TableOf("20231213"), 7, MakeFile("20231213", "7_yesterday.mp4", limit + 1), "20231213 08:00:00");
    const QString day = TableOf("20231214");
    // The size has to exceed the limit: exactly limit bytes is too small, one byte more is enough.
    PutRow(day, 7, MakeFile("20231214", "7_at-limit.mp4", limit), "20231214 08:00:00");
    // Has an end time but no start, which is enough to count as unfinished.
    const quint64 taken = PutRow(day, 7, MakeFile("20231214", "7_over-limit.mp4", limit + 1), "20231214 08:01:00", "",
                                 "20231214 09:00:00");
    PutRow(day, 7, MakeFile("20231214", "7_finished.mp4", limit + 1), "20231214 08:02:00", "20231214 08:02:00",
           "20231214 09:00:00");
    // This file and the next would qualify by size and missing times; the vendor mark at the end
    // of the name is what rules them out.
    PutRow(day, 7, MakeFile("20231214", "7_cam_20231214_hik.mp4", limit + 1), "20231214 08:03:00");
    PutRow(day, 7, MakeFile("20231214", "7_cam_20231214_dh.mp4", limit + 1), "20231214 08:04:00");
    PutRow(day, 7, Folder() + "/20231214/7_gone.mp4", "20231214 08:05:00");
    // Inserted by hand so that both times are real NULLs, which must count as missing just like an
    // empty start.
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO %1 (ChannelId, filePath, SaveTime, StartTime, EndTime) "
                                               "VALUES(7, ?, '20231214 08:06:00', NULL, NULL)")
                                    .arg(day),
                                {MakeFile("20231214", "7_null-times.mp4", limit + 1)}));

    VNLocalRecordFileInfoTable table;
    SearchReceiver receiver;
    QList<VNLocalRecordFileInfo*> rows;
    QString newest;
    table.searchAllNullRecFile(&receiver, rows, newest);
    ASSERT_TRUE(receiver.waitFor(1));
    EXPECT_EQ(receiver.answers[0].type, VNLocalRecordFileInfoTable::kDayEventType);
    // The search is not given a channel, so the event carries 0 where a day search puts the
    // channel.
    EXPECT_EQ(receiver.answers[0].first, 0u);
    EXPECT_EQ(newest, day);
    EXPECT_EQ(Names(rows), QStringList({"7_over-limit.mp4", "7_null-times.mp4"}));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0]->ID, taken);
    EXPECT_EQ(rows[0]->ChannelId, 7u);
    // The stored row does have an end, 09:00:00, but the search does not pass it on.
    EXPECT_TRUE(rows[0]->EndTime.isNull()) << "times are left for the repair to find";
    qDeleteAll(rows);
}

TEST_F(IndexTest, TheUnfinishedFileSearchAnswersWithoutADayTable)
{
    VNLocalRecordFileInfoTable table;
    SearchReceiver receiver;
    QList<VNLocalRecordFileInfo*> rows;
    // A preset text tells an untouched newest from one that was cleared; an empty string could not
    // show the difference.
    QString newest = QStringLiteral("kept");
    table.searchAllNullRecFile(&receiver, rows, newest);
    // The event must come even when there is nothing to search, or a receiver waiting for it would
    // never go on.
    ASSERT_TRUE(receiver.waitFor(1));
    EXPECT_EQ(newest, QStringLiteral("kept"));
    EXPECT_TRUE(rows.isEmpty());
}

}  // namespace
}  // namespace indextest
