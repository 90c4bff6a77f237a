// The index manager: a started file becomes its channel's open file, its times are written
// when it ends or queued during a mass stop, with UTC fields for microsecond times; writes
// that fail are kept for the next flush and a failed insert indexes nothing.

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "RecordIndexTestSupport.h"
#include "VNEquipmentModel.h"
#include "VNLocalRecordFileInfo.h"
#include "VNLocalRecordFileInfosMng.h"
#include "WorkerQueries.h"
#include "vnChannelData.h"

namespace indextest {
namespace {

// This is 1.5 seconds, and the tests expect 00:00:02: times are rounded to the nearest second,
// where cutting off would give 00:00:01.
constexpr quint64 kStartUs = 1500000;          // 1970-01-01 00:00:02 UTC
// The fraction .499999 is just below half a second, so this one rounds down and stays at 10:00:00.
constexpr quint64 kEndUs = 1702548000499999;    // 2023-12-14 10:00:00 UTC

class IndexManagerTest : public IndexTest
{
protected:
    // The trigger makes SQLite abort updates of the day table while inserts and reads go on. It
    // can only be created once the table exists, so a file has to be started first.
    void FailUpdates(bool fail)
    {
        ASSERT_TRUE(tabletest::Exec(fail ? QStringLiteral("CREATE TRIGGER test_no_update BEFORE UPDATE ON %1 "
                                                          "BEGIN SELECT RAISE(ABORT, 'no update'); END")
                                                .arg(kTable)
                                         : QStringLiteral("DROP TRIGGER test_no_update")));
    }
    // Indexes a new file of the channel; the row's ID.
    quint64 Start(vnChannelData* channel, const QString& name)
    {
        // The caller owns the returned object. It is freed here, and the tests later end the file
        // through its channel alone.
        std::unique_ptr<VNLocalRecordFileInfo> row(mng.addRecordFile(channel, MakeFile(kDay, name)));
        EXPECT_NE(row, nullptr) << name.toStdString();
        return row ? row->ID : 0;
    }

    VNLocalRecordFileInfosMng mng;
};

TEST_F(IndexManagerTest, AStartedFileIsIndexedWithItsDevice)
{
    // Without a channel there is neither a row nor a day table.
    EXPECT_EQ(mng.addRecordFile(nullptr, MakeFile(kDay, "a.mp4")), nullptr);
    EXPECT_TRUE(DayTables().isEmpty());

    VNEquipmentModel devices;
    auto* dev = new DeviceIteminfo(false, &devices);
    // Channel 5 names this device and takes over its ID and factory. Channel 6 names device 99,
    // which the model lacks, so its row gets 0 for both.
    dev->ID = 31;
    dev->FactoryType = 3;
    devices.m_devMap.insert(dev->ID, dev);
    devices.m_devList.append(dev);
    // The locator is a global pointer and devices lives on this stack, so the old model is put
    // back before the first later ASSERT can leave the test.
    VNEquipmentModel* kept = Model_ServiceLocator::vn_equipmentModel;
    Model_ServiceLocator::vn_equipmentModel = &devices;
    auto withDevice = Channel(5, 31);
    auto without = Channel(6, 99);
    // SaveTime holds whole seconds: a row saved at 12:00:00.7 reads back as 12:00:00, which would
    // lie before an unshifted time of 12:00:00.6.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    std::unique_ptr<VNLocalRecordFileInfo> a(mng.addRecordFile(withDevice.get(), MakeFile(kDay, "a.mp4")));
    std::unique_ptr<VNLocalRecordFileInfo> b(mng.addRecordFile(without.get(), MakeFile(kDay, "b.mp4")));
    Model_ServiceLocator::vn_equipmentModel = kept;

    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const QList<QVariantList> rows = tabletest::Select(
        QStringLiteral("SELECT ID, GroupDevId, ChannelId, Factory, SaveTime, StartTime, EndTime FROM %1 ORDER BY ID").arg(kTable));
    ASSERT_EQ(rows.size(), 2);
    // SaveTime is compared with itself here, as its value depends on the clock; the check against
    // before covers it.
    EXPECT_EQ(rows[0], QVariantList({a->ID, 31, 5, 3, rows[0][4], "", ""}));
    EXPECT_EQ(rows[1], QVariantList({b->ID, 0, 6, 0, rows[1][4], "", ""}));
    EXPECT_GE(At(rows[0][4].toString().toLatin1().constData()), before) << "SaveTime in local fields";
    EXPECT_EQ(a->filePath, Folder() + "/" + kDay + "/a.mp4");
}

TEST_F(IndexManagerTest, EndedFilesGetUtcTimesInTheirOwnRowOnly)
{
    auto ch = Channel(5);
    const quint64 first = Start(ch.get(), "a.mp4");
    // Starting a second file on the same channel replaces the open one, so the update below must
    // reach b.mp4 and leave the row of a.mp4 without times.
    const quint64 second = Start(ch.get(), "b.mp4");  // the first never ended
    mng.updateVideoTimes(ch.get(), kStartUs, kEndUs);
    EXPECT_EQ(Times(kTable, first), QStringList({"", ""}));
    EXPECT_EQ(Times(kTable, second), QStringList({"19700101 00:00:02", "20231214 10:00:00"}));

    // The first update closed the channel's entry. If it had stayed, these zero times would
    // overwrite the good ones or wait in the queue.
    mng.updateVideoTimes(ch.get(), 0, 0);  // no open file any more
    mng.addStopFiles(ch.get(), 0, 0);
    EXPECT_EQ(Times(kTable, second), QStringList({"19700101 00:00:02", "20231214 10:00:00"}));
    EXPECT_TRUE(mng.pendingStopFiles().isEmpty());
}

TEST_F(IndexManagerTest, AMassStopQueuesEachFileOnceAndWritesThemTogether)
{
    auto a = Channel(5);
    auto b = Channel(6);
    const quint64 ra = Start(a.get(), "a.mp4");
    const quint64 rb = Start(b.get(), "b.mp4");
    mng.saveStopFile();  // nothing queued
    mng.addStopFiles(a.get(), kStartUs, kEndUs);
    // The first stop counts: this later end would be written as 10:00:05, and the flush below must
    // still give 10:00:00.
    mng.addStopFiles(a.get(), kStartUs, kEndUs + 5000000);
    // Times passed as QDateTime are stored by their own fields, so 09:00:00 stays 09:00:00 in
    // whatever zone the test runs.
    mng.addStopFiles(b.get(), At("20231214 09:00:00"), At("20231214 09:30:00"));
    EXPECT_EQ(mng.pendingStopFiles().size(), 2);
    EXPECT_EQ(Times(kTable, ra), QStringList({"", ""})) << "nothing written before the flush";
    mng.saveStopFile();
    EXPECT_EQ(Times(kTable, ra), QStringList({"19700101 00:00:02", "20231214 10:00:00"}));
    EXPECT_EQ(Times(kTable, rb), QStringList({"20231214 09:00:00", "20231214 09:30:00"}));
    EXPECT_TRUE(mng.pendingStopFiles().isEmpty());
}

TEST_F(IndexManagerTest, TimesThatCouldNotBeWrittenAreKeptForTheNextFlush)
{
    auto a = Channel(5);
    auto b = Channel(6);
    const quint64 ra = Start(a.get(), "a.mp4");
    const quint64 rb = Start(b.get(), "b.mp4");
    FailUpdates(true);
    // A direct write that fails joins the same queue as the stopped files. The flush then fails
    // for both files and has to keep both, without adding either a second time.
    mng.updateVideoTimes(a.get(), kStartUs, kEndUs);
    mng.addStopFiles(b.get(), kStartUs, kEndUs);
    mng.saveStopFile();
    EXPECT_EQ(Times(kTable, ra), QStringList({"", ""}));
    EXPECT_EQ(mng.pendingStopFiles().size(), 2);

    FailUpdates(false);
    // No new times are passed in: the flush works from what the queue kept.
    mng.saveStopFile();
    EXPECT_EQ(Times(kTable, ra), QStringList({"19700101 00:00:02", "20231214 10:00:00"}));
    EXPECT_EQ(Times(kTable, rb), QStringList({"19700101 00:00:02", "20231214 10:00:00"}));
    EXPECT_TRUE(mng.pendingStopFiles().isEmpty());

    // A row whose day table is gone has nothing left to wait for.
    const quint64 rc = Start(a.get(), "c.mp4");
    ASSERT_NE(rc, 0u);
    // The table goes while c.mp4 is still open. An entry kept for it would be retried by each
    // later flush without ever succeeding.
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("DROP TABLE %1").arg(kTable)));
    mng.updateVideoTimes(a.get(), kStartUs, kEndUs);
    mng.saveStopFile();
    EXPECT_TRUE(mng.pendingStopFiles().isEmpty());
}

TEST_F(IndexManagerTest, AFailedInsertIndexesNothingAndTheNextFileTriesAgain)
{
    auto ch = Channel(5);
    ASSERT_NE(Start(ch.get(), "a.mp4"), 0u);
    // Ends a.mp4, so that an open file found after the failed inserts could only come from them.
    mng.updateVideoTimes(ch.get(), kStartUs, kEndUs);
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("CREATE TRIGGER test_no_insert BEFORE INSERT ON %1 "
                                               "BEGIN SELECT RAISE(ABORT, 'no insert'); END")
                                    .arg(kTable)));
    EXPECT_EQ(mng.addRecordFile(ch.get(), MakeFile(kDay, "b.mp4")), nullptr);
    // A folder that is not named as a day is refused as well, with the same nullptr as the blocked
    // insert.
    EXPECT_EQ(mng.addRecordFile(ch.get(), MakeFile("not-a-day", "c.mp4")), nullptr);
    mng.updateVideoTimes(ch.get(), 0, 0);  // no open file: nothing written, nothing kept
    EXPECT_TRUE(mng.pendingStopFiles().isEmpty());
    EXPECT_EQ(Count(kTable), 1);

    // The same manager and channel go on working once inserts succeed; the failure leaves no state
    // that blocks the next file.
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("DROP TRIGGER test_no_insert")));
    const quint64 next = Start(ch.get(), "d.mp4");
    mng.updateVideoTimes(ch.get(), kStartUs, kEndUs);
    EXPECT_EQ(Times(kTable, next), QStringList({"19700101 00:00:02", "20231214 10:00:00"}));
}

TEST_F(IndexManagerTest, ADayTableIsDroppedByPathOnlyWhenEmpty)
{
    auto ch = Channel(5);
    std::unique_ptr<VNLocalRecordFileInfo> row(mng.addRecordFile(ch.get(), MakeFile(kDay, "a.mp4")));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(mng.delTableByPath(row->filePath));
    // Deletes the database row but not the object, which is still owned here and supplies the path
    // for the calls below.
    EXPECT_TRUE(mng.delRecordFile(row.get()));
    mng.updateVideoTimes(ch.get(), kStartUs, kEndUs);  // its entry went with the row
    EXPECT_TRUE(mng.pendingStopFiles().isEmpty());
    EXPECT_TRUE(mng.delTableByPath(row->filePath));
    EXPECT_TRUE(DayTables().isEmpty());
    EXPECT_FALSE(mng.delTableByPath(row->filePath)) << "no such table";
    // The day folder's name becomes part of a table name, and the quote in it would end an SQL
    // string early; such a path must give false.
    EXPECT_FALSE(mng.delTableByPath(QStringLiteral("/r/x'/a.mp4")));
}

}  // namespace
}  // namespace indextest
