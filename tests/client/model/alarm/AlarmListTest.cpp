// The live alarm list: rows at the top, the 500-row bound, the kind filter, and each
// channel's linkage (picture, recording, popup, sound) with short intervals.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QStandardItemModel>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

#include "AlarmTestSupport.h"
#include "DevMsgDistributor.h"
#include "FileSearch.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNChannelAlarmConfig.h"
#include "XmlLanguage.h"
#include "alarm_modelitem.h"
#include "alarm_tablemodel.h"
#include "vnChannelAlarm.h"
#include "vnChannelData.h"
#include "vnDiskWorkThreadWrap.h"
#include "ToastProbe.h"

using namespace alarmtest;

namespace {

// Drives the one live alarm list that the process shares through addAlarm, with a fresh AlarmBench
// in each test, and reads the outcome from the rows, from the bench's log of device calls and from
// the capturing sound. Pictures are taken on the list's capture worker, so a test drains that
// worker before it looks at the logged captures. Recordings, popups and sounds run on timers,
// which the tests wait for or outlast. The capturing sound keeps its plays from test to test, so
// they are counted from a starting size.
alarm_tablemodel* List()
{
    return alarm_tablemodel::getATModel();
}

// Hands back the log statement that addAlarm fills in through its last argument. An empty one
// means the alarm gave nothing to log. Tests that look only at rows or linkage drop it.
SqlStatement Add(AlarmBench& bench, ALARM_TYPE type, qulonglong chNo, int state)
{
    SqlStatement sql;
    List()->addAlarm(bench.device, Entry(type, chNo, state), sql);
    return sql;
}

// Waits until every picture request posted so far has run.
bool DrainPictures()
{
    // The flag is set on the worker's thread and read on the test's, so it has to be atomic. The
    // marker job queues behind the picture requests, so once it has run they have run too. A
    // result may still be on its way to its row at that point.
    std::atomic<bool> done{false};
    List()->captureWorker()->postWork([&done] { done = true; });
    return WaitUntil([&done] { return done.load(); });
}

// The caller takes the size before its first alarm. Plays of earlier tests stay in the list, so an
// absolute count would depend on the order of the tests.
size_t PlaysSince(size_t before)
{
    return Sound().Plays().size() - before;
}

}  // namespace

TEST(AlarmList, RowsGoOnTopAndStayWithinTheBound)
{
    AlarmBench bench;
    EXPECT_EQ(List()->model()->columnCount(), 6);
    EXPECT_EQ(List()->model()->horizontalHeaderItem(3)->text(), LoadStringFromID(108));
    // Filling by the constant and then expecting the literal 500 also pins the value of kMaxRows.
    for (int i = 0; i < alarm_tablemodel::kMaxRows; ++i) Add(bench, ALARM_MOTION, 0, 0);
    ASSERT_EQ(bench.rows(), 500);
    Add(bench, ALARM_IO, 1, 1);
    EXPECT_EQ(bench.rows(), 500);
    EXPECT_EQ(bench.cell(0, 3), LoadStringFromID(115)) << "the new row is on top";
    EXPECT_EQ(List()->items().size(), 500);

    List()->setShowAlarmType({ALARM_IO});
    // The IO alarm pushed out the oldest motion row, which leaves 499 motion rows and 1 IO row,
    // and the filter keeps the one.
    EXPECT_EQ(bench.rows(), 1);
    List()->setShowAlarmType({ALARM_MOTION, ALARM_IO});
    // Two kinds go in and six come back, so the setter adds kinds of its own to those the caller
    // names.
    EXPECT_EQ(List()->showTypes(), (QVector<int>{0, 1, 3, 13, 14, 15}));
    ASSERT_EQ(bench.rows(), 500);
    // A hidden kind still takes the bottom row.
    Add(bench, ALARM_PIR, 0, 1);
    // PIR is not among the shown kinds, so the new row drops a visible motion row and adds nothing
    // to the view: 500 - 1 + 0 = 499.
    EXPECT_EQ(bench.rows(), 499);
}

// The bound counts every row object, not only the rows shown: with a kind hidden the list
// must not grow past 500.
TEST(AlarmList, TheBoundCountsRowsOfHiddenKindsToo)
{
    AlarmBench bench;
    List()->setShowAlarmType({ALARM_IO});
    for (int i = 0; i < 1500; ++i) Add(bench, i % 3 == 0 ? ALARM_IO : ALARM_MOTION, 0, 0);
    EXPECT_EQ(List()->items().size(), 500);
    // The alarms kept are i = 1000 to 1499. The multiples of 3 among them run from 1002 to 1497,
    // which is (1497 - 1002) / 3 + 1 = 166.
    EXPECT_EQ(bench.rows(), 166) << "the IO rows among the newest 500";
    List()->setShowAlarmType({ALARM_MOTION, ALARM_IO});
    EXPECT_EQ(bench.rows(), 500);
}

TEST(AlarmList, UnknownChannelsAndDeviceLoginsShapeTheRows)
{
    AlarmBench bench(2);
    // Channel 7 is unknown to this bench. The count of 1 after the disk alarm shows that this one
    // left no row, as well as no log statement.
    EXPECT_TRUE(Add(bench, ALARM_MOTION, 7, 1).sql.isEmpty());
    SqlStatement disk = Add(bench, ALARM_HDD, 0, 1);
    EXPECT_TRUE(disk.sql.isEmpty());
    EXPECT_EQ(bench.rows(), 1) << "a disk alarm of a known channel 0 is listed";
    EXPECT_FALSE(Add(bench, ALARM_MOTION, 1, 1).sql.isEmpty());
    EXPECT_EQ(bench.rows(), 2);
}

TEST(AlarmList, LinkageFollowsTheRowAndTheIntelligentBits)
{
    AlarmBench bench;
    // The four flags after the kind are picture, recording, popup and sound, in that order. The
    // last argument is the mask of intelligent kinds.
    bench.link(0, ALARM_MOTION, false, true, false, false);
    // Only bit 1 is set. The table below expects LCD to pass this mask while SOD and PID, linked
    // by the same row, do not.
    bench.link(1, ALARM_INTELLIGENT, false, true, false, false, 1 << 1);
    // The cases that must not record each fail for one reason: the alarm has ended (motion with
    // state 0), the channel has no linkage row for the kind (IO, cover, report 259), or the
    // intelligent bit is clear (SOD, PID).
    const struct {
        ALARM_TYPE type;
        int channel;
        int state;
        bool records;
    } kCases[] = {
        {ALARM_MOTION, 0, 1, true},   {ALARM_MOTION, 0, 0, false}, {ALARM_IO, 0, 1, false},
        {ALARM_LCD, 1, 1, true},      {ALARM_SOD, 1, 1, false},    {ALARM_PID, 1, 1, false},
        {ALARM_COVER, 0, 1, false},   {ALARM_REPORT_259, 0, 1, false},
    };
    for (const auto& c : kCases) {
        // Ends whatever recording the previous case left running. An alarm during a recording only
        // extends it, so a start counted below has to come from a channel at rest.
        List()->processDelRealDev(bench.device);
        const size_t before = bench.log.recordStarts.size();
        Add(bench, c.type, quint64(c.channel), c.state);
        EXPECT_EQ(bench.log.recordStarts.size() - before, c.records ? 1u : 0u) << "kind " << c.type;
    }
}

TEST(AlarmList, RecordingRunsUntilTheLastAlarmAndNamesEveryRow)
{
    AlarmBench bench;
    // The recording ends this many milliseconds after the last alarm. The two waits of 400 below
    // are chosen against it: one alone is shorter than 600, both together are longer.
    List()->setLinkageInterval(600);
    bench.link(2, ALARM_MOTION, false, true, false, false);
    // The channel's stream type decides which stream the preview request names; with 1 it has to
    // be the sub stream.
    bench.channel(2)->m_nStreamType = 1;
    Add(bench, ALARM_MOTION, 2, 1);
    ASSERT_EQ(bench.log.previews.size(), 1u);
    EXPECT_EQ(bench.log.previews[0], (QJsonObject{{"channel", 2}, {"stream type", "sub stream"}, {"auto connect", true}}));
    ASSERT_EQ(bench.log.recordStarts.size(), 1u);
    const QString file = bench.log.recordStarts[0].value("file name").toString();
    EXPECT_TRUE(file.endsWith(QStringLiteral(".mp4"))) << qPrintable(file);
    // The recording's picture shares its base name. Dropping the four characters of ".mp4" and
    // adding ".png" turns a.mp4 into a.png.
    EXPECT_EQ(bench.log.recordStarts[0].value("picture name").toString(), file.left(file.size() - 4) + ".png");
    EXPECT_EQ(bench.cell(0, 5), QFileInfo(file).fileName());

    QTest::qWait(400);
    Add(bench, ALARM_MOTION, 2, 1);
    EXPECT_EQ(bench.log.recordStarts.size(), 1u) << "the running recording is extended";
    EXPECT_EQ(bench.cell(0, 5), QFileInfo(file).fileName());
    // The second alarm came at about 400 ms, so the stop is due at about 1000 ms. This wait ends
    // at about 800 ms, when a stop counted from the first alarm would already have happened at
    // 600.
    QTest::qWait(400);
    EXPECT_EQ(bench.log.recordStops, 0) << "600 ms after the second alarm, not the first";
    ASSERT_TRUE(WaitUntil([&bench] { return bench.log.recordStops == 1; }));
    // Stopping the recording also closes the preview that was opened for it, and the channel's
    // record name is cleared.
    EXPECT_EQ(bench.log.previewStops, 1);
    EXPECT_TRUE(List()->process(bench.channel(2))->recordName.isEmpty());
}

TEST(AlarmList, AFailedRecordStartClosesTheSessionAndTheNextAlarmRetries)
{
    AlarmBench bench;
    bench.link(0, ALARM_MOTION, false, true, false, false);
    // Makes the bench's device refuse the record start, while the preview before it still
    // succeeds.
    bench.log.recordStartResult = -1;
    Add(bench, ALARM_MOTION, 0, 1);
    EXPECT_EQ(bench.cell(0, 5), LoadStringFromID(1267));
    EXPECT_EQ(bench.log.previewStops, 1) << "no session is kept that records nothing";
    EXPECT_EQ(List()->process(bench.channel(0))->stream, nullptr);

    bench.log.recordStartResult = 0;
    Add(bench, ALARM_MOTION, 0, 1);
    // The second alarm needs a preview of its own because the first session was closed. A kept
    // session would leave this count at 1.
    EXPECT_EQ(bench.log.previews.size(), 2u);
    EXPECT_EQ(bench.log.recordStarts.size(), 2u);
    // Text 1267 marks a failed recording and 153 a row without one. A cell with neither shows that
    // the retry gave the row a file.
    EXPECT_NE(bench.cell(0, 5), LoadStringFromID(1267));
    EXPECT_NE(bench.cell(0, 5), LoadStringFromID(153));
}

TEST(AlarmList, PictureResultsReachTheirRows)
{
    AlarmBench bench;
    bench.link(1, ALARM_MOTION, true, false, false, false);
    Add(bench, ALARM_MOTION, 1, 1);
    // The row says at once that it waits for a picture, since the request has only been queued at
    // this point.
    EXPECT_EQ(bench.cell(0, 4), LoadStringFromID(152));
    ASSERT_TRUE(DrainPictures());
    ASSERT_EQ(bench.log.captures.size(), 1u);
    const QString path = bench.log.captures[0].value("picture name").toString();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".jpg"))) << qPrintable(path);
    EXPECT_EQ(bench.log.captures[0].value("channel").toInt(), 1);
    // The capture call and the row's update are separate steps. Draining the worker proves only
    // the first, so the cell is polled for the file name.
    ASSERT_TRUE(WaitUntil([&bench, path] { return bench.cell(0, 4) == QFileInfo(path).fileName(); }));

    bench.log.captureResult = -1;
    Add(bench, ALARM_MOTION, 1, 1);
    ASSERT_TRUE(DrainPictures());
    EXPECT_TRUE(WaitUntil([&bench] { return bench.cell(0, 4) == LoadStringFromID(1229); }));

    // Rows that take no picture never say they wait for one: an alarm's end, a channel
    // without the picture linkage, a device without a facade.
    Add(bench, ALARM_MOTION, 1, 0);
    EXPECT_EQ(bench.cell(0, 4), LoadStringFromID(1229));
    Add(bench, ALARM_MOTION, 0, 1);
    EXPECT_EQ(bench.cell(0, 4), LoadStringFromID(1229));
    // The facade is taken away for just one alarm and put back before the check, so the rest of
    // the bench keeps a complete device.
    devBase* facade = bench.device->m_dev;
    bench.device->m_dev = nullptr;
    Add(bench, ALARM_MOTION, 1, 1);
    bench.device->m_dev = facade;
    EXPECT_EQ(bench.cell(0, 4), LoadStringFromID(1229));
}

// An alarm's picture or recording that cannot be saved toasts why: the folder's refusal when a
// plain file stands where its folder goes (and the device is not asked), the cause a trial write
// finds when the device fails (here every file is limited to 1000 bytes).
TEST(AlarmList, AFailedPictureOrRecordingSaysWhy)
{
    // Each output, picture or recording, is tried with both causes: a folder that cannot be made,
    // and a device that fails while the disk refuses the trial write.
    const struct {
        bool capture;
        bool blockFolder;
    } kCases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "capture " << c.capture << " folder " << c.blockFolder);
        AlarmBench bench;
        bench.link(0, ALARM_MOTION, c.capture, !c.capture, false, false);
        const FileSearch::FileType type = c.capture ? FileSearch::AlarmCapture : FileSearch::AlarmRecord;
        QString expected;
        struct rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        void (*oldHandler)(int) = SIG_DFL;
        if (c.blockFolder) {
            const QString root = bench.home.path() + (c.capture ? "/pictures" : "/videos");
            ASSERT_TRUE(QDir().mkpath(root));
            // A plain file with the folder's own name makes creating the folder fail, whatever
            // rights the test runs with.
            QFile blocker(root + (c.capture ? "/Alarm Capture" : "/Alarm Record"));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            // The reason is asked for only after the blocker stands. An empty one would mean that
            // the folder was not refused after all, and the case would prove nothing.
            expected = FileSearch::folderRefusal(type);
            ASSERT_FALSE(expected.isEmpty());
        } else {
            bench.log.captureResult = -1;
            bench.log.recordStartResult = -1;
            expected = LoadStringFromID(c.capture ? 1772 : 1773).arg(QString::fromLocal8Bit(std::strerror(EFBIG)));
            // Writing past the file size limit raises SIGXFSZ, whose default action ends the
            // process. With the signal ignored the write fails with EFBIG instead, which is the
            // error the expected text is built from.
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit small = saved;
            // Only the soft limit is lowered. The hard limit stays as it was, so the process may
            // raise the soft one again afterwards.
            small.rlim_cur = 1000;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        *Msg() << ToastKind::Notice << QStringLiteral("marker");
        Add(bench, ALARM_MOTION, 0, 1);
        // Both results are kept in variables and asserted after the limit and the signal handler
        // are restored. An ASSERT returns from the test at once and would leave the whole process
        // limited to 1000 bytes per file.
        const bool drained = DrainPictures();
        const bool toasted = WaitUntil([&expected] { return vntest::LastToast() == expected; });
        if (!c.blockFolder) {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        }
        ASSERT_TRUE(drained);
        EXPECT_TRUE(toasted) << vntest::LastToast().toStdString();
        // A refused folder is found before the device is asked, so such a case logs no call at
        // all.
        EXPECT_EQ(bench.log.captures.size(), c.capture && !c.blockFolder ? 1u : 0u);
        EXPECT_EQ(bench.log.recordStarts.size(), !c.capture && !c.blockFolder ? 1u : 0u);
    }
}

TEST(AlarmList, APictureRequestOfARowOrChannelThatWentDoesNothing)
{
    AlarmBench bench;
    bench.link(1, ALARM_MOTION, true, false, false, false);
    QSemaphore hold;
    // Parks the worker on the semaphore, so the picture request of the next alarm stays queued
    // until the row behind it is gone.
    List()->captureWorker()->postWork([&hold] { hold.acquire(); });
    Add(bench, ALARM_MOTION, 1, 1);
    List()->clearList();
    hold.release();
    ASSERT_TRUE(DrainPictures());
    EXPECT_TRUE(bench.log.captures.empty()) << "row cleared";

    // A channel node deleted while its request waits.
    auto* extra = new vnChannelData(nullptr);
    extra->m_nID = 90;
    extra->m_nDeviceID = bench.device->ID;
    extra->m_nChannelNo = 9;
    // The alarm finds its channel through this map, by device and channel number, so the node must
    // be in it before the alarm is added.
    bench.tree().m_channelMap.insert(extra->m_nID, extra);
    auto* row = new VNChannelAlarmConfig(extra->m_nID, ALARM_MOTION);
    row->TriggerCapture = true;
    vnChannelAlarm().addChnConfigRes(row);
    // The worker took the single permit released above, so the semaphore is empty again and blocks
    // a second time.
    List()->captureWorker()->postWork([&hold] { hold.acquire(); });
    Add(bench, ALARM_MOTION, 9, 1);
    // The order matters: the node leaves the map, the list is told to forget it, it is deleted,
    // and only then may the waiting request run. The request therefore starts when its channel no
    // longer exists.
    bench.tree().m_channelMap.remove(extra->m_nID);
    List()->processDelGroupChannel(extra);
    delete extra;
    hold.release();
    ASSERT_TRUE(DrainPictures());
    EXPECT_TRUE(bench.log.captures.empty()) << "channel deleted";
}

TEST(AlarmList, OneSoundForAlarmsWithinTheDelayAndNoneForHiddenKinds)
{
    AlarmBench bench;
    bench.link(0, ALARM_MOTION, false, false, false, true);
    bench.link(1, ALARM_IO, false, false, false, false);
    // Video loss has its sound on, so when it stays silent further down, the kind filter is the
    // only reason.
    bench.link(2, ALARM_VIDEO_LOSS, false, false, false, true);
    const size_t before = Sound().Plays().size();
    Add(bench, ALARM_MOTION, 0, 1);
    Add(bench, ALARM_MOTION, 0, 1);
    ASSERT_TRUE(WaitUntil([before] { return PlaysSince(before) == 1; }));
    // Waits on after the first play, so that a late second one would still be counted.
    QTest::qWait(200);
    EXPECT_EQ(PlaysSince(before), 1u);
    EXPECT_EQ(Sound().Plays().back().path,
              Model_ServiceLocator::getSettings()->soundMotiondetection.value().toStdString());

    Add(bench, ALARM_IO, 1, 1);         // sound linkage off
    Add(bench, ALARM_MOTION, 3, 1);     // no linkage row: sounds
    ASSERT_TRUE(WaitUntil([before] { return PlaysSince(before) == 2; }));
    // With only motion shown, neither alarm below may sound: one is of a hidden kind, the other
    // reports an end. The count has to stay at 2.
    List()->setShowAlarmType({ALARM_MOTION});
    Add(bench, ALARM_VIDEO_LOSS, 2, 1);  // hidden
    Add(bench, ALARM_MOTION, 0, 0);      // ended
    QTest::qWait(250);
    EXPECT_EQ(PlaysSince(before), 2u);
}

TEST(AlarmList, PopupsOpenThroughTheHookAndEndAfterTheirTime)
{
    AlarmBench bench;
    QWidget window;
    Model_ServiceLocator::m_hMainWnd = reinterpret_cast<MainWindow*>(&window);
    std::vector<std::pair<vnChannelData*, alarm_modelitem*>> shown;
    std::vector<vnChannelData*> stopped;
    std::vector<vnChannelData*> closed;
    // The three hooks open a popup for a channel and its row, end it when its time is up, and
    // close its cell at once. Here they only record their arguments.
    alarm_tablemodel::setPopupHooks({[&shown](vnChannelData* ch, alarm_modelitem* row) { shown.emplace_back(ch, row); },
                                     [&stopped](vnChannelData* ch) { stopped.push_back(ch); },
                                     [&closed](vnChannelData* ch) { closed.push_back(ch); }});
    bench.link(0, ALARM_MOTION, false, true, true, false);
    Add(bench, ALARM_MOTION, 0, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, bench.channel(0));
    // The list's items run from oldest to newest, so the row just added is the last one, although
    // the view shows it on top.
    EXPECT_EQ(shown[0].second, List()->items().back());
    ASSERT_TRUE(WaitUntil([&stopped] { return stopped.size() == 1; }));

    DevMsgDistributor::getmsgDistributor()->alarmPopupControl(false);
    Add(bench, ALARM_MOTION, 0, 1);
    EXPECT_EQ(shown.size(), 1u) << "the popup switch is off";
    DevMsgDistributor::getmsgDistributor()->alarmPopupControl(true);

    // Deleting the device stops its recording and closes its popup cell at once; rows stay.
    Add(bench, ALARM_MOTION, 0, 1);
    // The linkage also records, so a recording is running when the device is deleted. Exactly one
    // more stop is expected.
    const int stopsBefore = bench.log.recordStops;
    const int rowsBefore = bench.rows();
    List()->processDelRealDev(bench.device);
    EXPECT_EQ(bench.log.recordStops, stopsBefore + 1);
    EXPECT_EQ(closed, std::vector<vnChannelData*>{bench.channel(0)});
    EXPECT_TRUE(List()->processChannels().isEmpty());
    EXPECT_EQ(bench.rows(), rowsBefore);
    // The hooks hold references to the vectors of this test, so they are removed before those go
    // out of scope.
    alarm_tablemodel::setPopupHooks({});
}
