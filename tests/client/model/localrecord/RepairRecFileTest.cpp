// The start-up repair on the process's index and real record files: a recording cut by a
// killed writer is finished in place and its row gets both times; a foreign file keeps its
// empty times; a file of 102,400 bytes is not looked at. The time reader takes only JSON.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>


#include "KilledRecording.h"
#include "MediaTools.h"
#include "RecordIndexTestSupport.h"
#include "TestMedia.h"
#include "VNLocalRecordFileInfo.h"
#include "repairRecFile.h"

using namespace indextest;
namespace media = vn::testmedia;

namespace {

// Records a few seconds of H.264 in a child that is killed with the file still open.
void RecordAndKill(const QString& path)
{
    media::StreamSpec spec;
    spec.frames = 150;
    spec.gop = 25;
    spec.width = 1280;
    spec.height = 720;
    std::vector<media::Frame> frames = media::VideoFrames(spec);
    // A failed ASSERT leaves only this helper, not the test, so the caller checks the resulting
    // file again.
    ASSERT_TRUE(vntest::RecordAndKill(path.toStdString(), std::move(frames)));
}

class Repair : public IndexTest {};

TEST_F(Repair, CutRecordingsOfTheNewestDayGetTheirTimesAtStartUp)
{
    // The recording child gets a bare path, and the first MakeFile call comes later, so the day
    // folder has to be made here.
    QDir().mkpath(Folder() + QLatin1Char('/') + kDay);
    const QString cut = Folder() + QLatin1Char('/') + kDay + QStringLiteral("/1_Gate_1_A_cut.mp4");
    RecordAndKill(cut);
    // The side file lies next to a recording that was not closed properly; after the repair it
    // must be gone.
    ASSERT_TRUE(QFile::exists(cut + QStringLiteral(".vnidx")));
    // The cut file has to be above the size limit, or the repair would skip it and the test would
    // show nothing.
    ASSERT_GT(QFileInfo(cut).size(), 102400);
    const QString foreign = MakeFile(kDay, QStringLiteral("foreign.mp4"), 300000);
    // Exactly at the limit: 102400 bytes are still too few, so this file is left out of the count.
    const QString small = MakeFile(kDay, QStringLiteral("small.mp4"), 102400);
    // Both times are left empty, which is what makes a row unfinished for the repair.
    const quint64 cutId = PutRow(kTable, 1, cut, QStringLiteral("20231214 10:00:00"));
    const quint64 foreignId = PutRow(kTable, 1, foreign, QStringLiteral("20231214 10:05:00"));
    const quint64 smallId = PutRow(kTable, 1, small, QStringLiteral("20231214 10:06:00"));
    // An older day is not looked at.
    PutRow(QStringLiteral("TLocalRecordFileInfo_20231213"), 1, cut, QStringLiteral("20231213 10:00:00"));

    repairRecFile repair;
    // The spies are connected before the repair starts, so that a signal sent early is not missed.
    QSignalSpy count(&repair, &repairRecFile::repairNullFsCount);
    QSignalSpy progress(&repair, &repairRecFile::repairCurNullFsNumber);
    QSignalSpy finished(&repair, &repairRecFile::sendRepairFishToUI);
    repair.repairLocalRecFiles();
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_EQ(count.size(), 1);
    // The cut and the foreign file make two; the small file and the row of the older day are not
    // counted.
    EXPECT_EQ(count.at(0).at(0).toInt(), 2);
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress.at(0).at(0).toInt(), 1);

    const QStringList times = Times(kTable, cutId);
    ASSERT_EQ(times.size(), 2);
    EXPECT_FALSE(times.at(0).isEmpty());
    EXPECT_FALSE(times.at(1).isEmpty());
    const QDateTime start = QDateTime::fromString(times.at(0), QStringLiteral("yyyyMMdd hh:mm:ss"));
    const QDateTime end = QDateTime::fromString(times.at(1), QStringLiteral("yyyyMMdd hh:mm:ss"));
    // Only order and length are checked: an end before the start gives a negative number and fails
    // too.
    EXPECT_GE(start.secsTo(end), 3);
    EXPECT_FALSE(QFile::exists(cut + QStringLiteral(".vnidx")));
    EXPECT_EQ(media::ProbeStream(cut.toStdString(), "v:0")["codec_name"], "h264");
    // The foreign file was tried without success and the small one was skipped, yet both rows look
    // the same afterwards. A null QString compares equal to the empty text read back.
    for (quint64 id : {foreignId, smallId}) EXPECT_EQ(Times(kTable, id), (QStringList{QString(), QString()}));
}

// The fixture has dropped the day tables, so there is nothing to repair. The end must still be
// signalled, or whoever waits for it would wait forever.
TEST_F(Repair, NothingUnfinishedEndsAtOnceWithoutACount)
{
    repairRecFile repair;
    QSignalSpy count(&repair, &repairRecFile::repairNullFsCount);
    QSignalSpy finished(&repair, &repairRecFile::sendRepairFishToUI);
    repair.repairLocalRecFiles();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(count.isEmpty());
}

TEST(RepairTimes, OnlyAJsonObjectGivesTimes)
{
    // The result only tells whether a non-empty JSON object was read: {"other":1} gives true with
    // neither time set. A caller has to test each time with isValid, since one unreadable time
    // such as "soon" leaves the other in place.
    const struct {
        const char* reply;
        bool read;
        bool startValid;
        bool endValid;
    } cases[] = {
        {R"({"begin time":"2023-12-14 10:00:00","end time":"2023-12-14 10:05:00"})", true, true, true},
        {R"({"begin time":"2023-12-14 10:00:00","end time":"soon"})", true, true, false},
        {R"({"other":1})", true, false, false},
        {"{}", false, false, false},
        {"not json", false, false, false},
        {"[1,2]", false, false, false},
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // A new object for each reply keeps times read from an earlier row from passing as the
        // result of a later one.
        VNLocalRecordFileInfo file;
        EXPECT_EQ(repairRecFile::readTimes(QByteArray(c.reply), file), c.read);
        EXPECT_EQ(file.StartTime.isValid(), c.startValid);
        EXPECT_EQ(file.EndTime.isValid(), c.endValid);
    }
}

} // namespace
