// The playback repair on a play window's list: a pass that runs to its end reports once and
// keeps the complete-flag rules; a pass that is stopped is waited for, never touches the list
// again (the list is freed at once, so AddressSanitizer sees any late touch) and never
// reports; a pass started after a stop is not disturbed by the stopped one.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

#include "RecordFileFactory.h"
#include "TestMedia.h"
#include "VNLocalRecordFileInfo.h"
#include "ZoneScope.h"
#include "repairRecFile.h"

namespace media = vn::testmedia;

namespace {

const QDateTime kDayBegin(QDate(2024, 7, 10), QTime(0, 0, 0));
const QDateTime kDayEnd(QDate(2024, 7, 10), QTime(23, 59, 59));

// Microseconds of 2024-07-10 at that time of day, UTC.
quint64 DayMicros(int hour, int minute, int second)
{
    return quint64(QDateTime(kDayBegin.date(), QTime(hour, minute, second), Qt::UTC).toSecsSinceEpoch()) * 1000000;
}

// An MP4 of two seconds whose frames begin at firstUs.
void WriteMp4(const QString& path, quint64 firstUs)
{
    media::FrameOptions options;
    options.firstTimeUs = firstUs;
    std::vector<media::Frame> frames = media::VideoFrames({}, options);
    std::unique_ptr<CBaseRecordFile> file = NewRecordFileForPath(path.toUtf8().constData());
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->Open(path.toUtf8().constData(), false, nullptr, true, nullptr), 0);
    for (auto& f : frames) {
        int size = int(f.size());
        ASSERT_GE(file->WriteFrame(f.data(), size), 0);
    }
    ASSERT_EQ(file->Close(), 0);
}

VNLocalRecordFileInfo* Entry(const QString& path)
{
    auto* entry = new VNLocalRecordFileInfo;
    entry->filePath = path;
    return entry;
}

class RepairStop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_inside = m_dir.filePath(QStringLiteral("1_Gate_20240710080000.mp4"));
        m_late = m_dir.filePath(QStringLiteral("1_Gate_20240710235959.mp4"));
        m_early = m_dir.filePath(QStringLiteral("1_Gate_20240710000030.mp4"));
        WriteMp4(m_inside, DayMicros(8, 0, 0));
        WriteMp4(m_early, DayMicros(0, 0, 30));
        // Runs past the end of the searched day.
        WriteMp4(m_late, DayMicros(23, 59, 59));
    }

    // count entries of the readable file, none complete.
    QList<VNLocalRecordFileInfo*> ManyEntries(int count)
    {
        QList<VNLocalRecordFileInfo*> list;
        for (int i = 0; i < count; ++i) list.append(Entry(m_inside));
        return list;
    }

    static int Completed(const QList<VNLocalRecordFileInfo*>& list)
    {
        int n = 0;
        for (const VNLocalRecordFileInfo* e : list) n += e->bComplete ? 1 : 0;
        return n;
    }

    QTemporaryDir m_dir;
    QString m_inside;
    QString m_late;
    QString m_early;
    QDateTime m_begin = kDayBegin;
    QDateTime m_end = kDayEnd;
};

// In a zone with an offset the file times and the searched day are compared by their
// wall-clock fields: a file just after midnight is inside, one that runs past midnight is not.
TEST_F(RepairStop, APassThatRunsToItsEndReportsOnceAndKeepsTheRules)
{
    vntest::ZoneScope berlin("Europe/Berlin");
    repairRecFile repair;
    QSignalSpy finished(&repair, &repairRecFile::sendRepairFishToUI);
    QList<VNLocalRecordFileInfo*> list;
    VNLocalRecordFileInfo* done = Entry(m_inside);
    done->bComplete = true;
    done->StartTime = QDateTime(kDayBegin.date(), QTime(1, 2, 3));
    list << done << Entry(m_inside) << Entry(m_late) << Entry(m_dir.filePath(QStringLiteral("gone.mp4")))
         << Entry(m_dir.filePath(QStringLiteral("1_Gate_20240710080000_hik.mp4"))) << Entry(m_early);
    repair.repairFile(list, m_begin, m_end);
    ASSERT_TRUE(finished.wait(30000));
    // A complete entry is not read again.
    EXPECT_EQ(list.at(0)->StartTime.time(), QTime(1, 2, 3));
    EXPECT_TRUE(list.at(1)->bComplete);
    EXPECT_EQ(list.at(1)->StartTime.toString(QStringLiteral("yyyyMMdd hh:mm:ss")), QStringLiteral("20240710 08:00:00"));
    // Past the end of the range: times read, but not complete.
    EXPECT_FALSE(list.at(2)->bComplete);
    EXPECT_TRUE(list.at(2)->EndTime.isValid());
    EXPECT_FALSE(list.at(3)->bComplete);
    EXPECT_FALSE(list.at(4)->bComplete);
    EXPECT_TRUE(list.at(5)->bComplete);
    EXPECT_EQ(list.at(5)->StartTime, QDateTime(kDayBegin.date(), QTime(0, 0, 30), Qt::UTC));
    QTest::qWait(200);
    EXPECT_EQ(finished.size(), 1);
    // Nothing runs: a stop has nothing to do and reports nothing.
    repair.stopRepairFile();
    QTest::qWait(50);
    EXPECT_EQ(finished.size(), 1);
    qDeleteAll(list);
}

// The list is freed as soon as the stop returns, at several moments of the pass: before its
// job begins, soon after, and later on.
TEST_F(RepairStop, AStoppedPassIsWaitedForAndNeverTouchesTheListAgain)
{
    constexpr int kEntries = 3000;
    for (int delayMs : {0, 1, 20, 100}) {
        SCOPED_TRACE(delayMs);
        repairRecFile repair;
        QSignalSpy finished(&repair, &repairRecFile::sendRepairFishToUI);
        QList<VNLocalRecordFileInfo*> list = ManyEntries(kEntries);
        repair.repairFile(list, m_begin, m_end);
        if (delayMs > 0) QTest::qWait(delayMs);
        repair.stopRepairFile();
        // The pass ended early: a full pass reads every one of the files.
        EXPECT_LT(Completed(list), kEntries);
        qDeleteAll(list);
        list.clear();
        QTest::qWait(300);
        EXPECT_TRUE(finished.isEmpty());
    }
}

TEST_F(RepairStop, APassAfterAStopRunsAloneAndReportsOnce)
{
    repairRecFile repair;
    QSignalSpy finished(&repair, &repairRecFile::sendRepairFishToUI);
    auto* first = new QList<VNLocalRecordFileInfo*>(ManyEntries(2000));
    repair.repairFile(*first, m_begin, m_end);
    repair.stopRepairFile();
    qDeleteAll(*first);
    delete first;

    QList<VNLocalRecordFileInfo*> second = ManyEntries(3);
    repair.repairFile(second, m_begin, m_end);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(Completed(second), 3);
    QTest::qWait(300);
    EXPECT_EQ(finished.size(), 1);
    qDeleteAll(second);
}

// A pass whose end is already on its way to the GUI thread when the stop comes is not
// reported either.
TEST_F(RepairStop, AnEndOnItsWayIsDroppedByTheStop)
{
    repairRecFile repair;
    std::atomic<int> ended{0};
    QObject::connect(&repair, &repairRecFile::repairFishSig, &repair, [&ended] { ++ended; }, Qt::DirectConnection);
    QSignalSpy finished(&repair, &repairRecFile::sendRepairFishToUI);
    QList<VNLocalRecordFileInfo*> list = ManyEntries(1);
    repair.repairFile(list, m_begin, m_end);
    // Waits for the worker's end signal without running the GUI thread's queue.
    QElapsedTimer clock;
    clock.start();
    while (ended.load() == 0 && clock.elapsed() < 30000) QThread::msleep(5);
    ASSERT_EQ(ended.load(), 1);
    repair.stopRepairFile();
    qDeleteAll(list);
    QTest::qWait(300);
    EXPECT_TRUE(finished.isEmpty());
}

TEST_F(RepairStop, DestroyingTheRepairDuringAPassWaitsForIt)
{
    QList<VNLocalRecordFileInfo*> list = ManyEntries(2000);
    {
        repairRecFile repair;
        repair.repairFile(list, m_begin, m_end);
        QTest::qWait(5);
    }
    qDeleteAll(list);
    QTest::qWait(100);
}

} // namespace
