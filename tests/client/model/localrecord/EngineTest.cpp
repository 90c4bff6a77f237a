// The record engine's pass over a fake device: the cell rule, the stream and record requests,
// file names, the states it reports, file switches by the strategy's minutes and at midnight,
// a failed index insert, folder changes, and the locks it shares with the GUI and disk threads.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <future>

#include "EngineTestSupport.h"
#include "GlobalArg.h"
#include "LocalRecOperatModel.h"
#include "LocalRecShowModel.h"
#include "XmlLanguage.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "VNAppSettingItem.h"
#include "VNAppSettings.h"
#include "VNLocalRecordOperator.h"
#include "VNLocalRecordStrategy.h"
#include "vnChannelData.h"
#include "vnLocalRecDiskModel.h"
#include "TestParts.h"

using lrectest::EngineBench;

namespace {

class EngineHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // The order matters: HOME and the program folder must point into the temporary directory
        // before the settings are opened again, or the tests would read and change the settings of
        // the user who runs them.
        qputenv("HOME", m_home.path().toUtf8());
        GlobalArg::initFromExecutable(m_home.path() + QStringLiteral("/VnClient"));
        VNAppSettingItemBase::reopenSettings();
    }
    // gtest never deletes its environments: the home goes here.
    void TearDown() override { m_home.remove(); }

private:
    QTemporaryDir m_home;
};
VN_TEST_ENVIRONMENT(new EngineHome);

VNLocalRecordOperator* engine()
{
    return VNLocalRecordOperator::getLocalRecOperator();
}

QString fileOf(vnChannelData* ch)
{
    // The record file is changed by the engine under the channel lock, so it is read under the
    // same lock.
    QMutexLocker lock(&LocalRecOperatModel::getLocalReModel()->m_mutex);
    return engine()->recordFile(ch);
}

void frameArrived(vnChannelData* ch)
{
    // The odd spelling is part of the text the engine looks for, so it must stay as it is.
    QDevDataEvent event(QEvent::Type(VNLocalRecordOperator::kStatusEventType),
                        R"({"status":"network frame arrieved"})", ch);
    // sendEvent calls the handler at once in this thread and does not take the event over, so it
    // can live on the stack and the reported state can be checked on the next line.
    QCoreApplication::sendEvent(engine(), &event);
}

}  // namespace

TEST(RecordFileName, NameOfChannelTimeFactoryAndRecordType)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/Rec");
    const QDateTime start(QDate(2026, 3, 5), QTime(8, 7, 9));
    const QString day = root + QStringLiteral("/20260305/");
    // The name is made of channel ID, cleaned channel name and start time, with a day folder in
    // front. Factories 1 and 2 add a suffix, and the record type picks the extension: 2 gives mp4,
    // 1 avi and 0 rf. A slash at the end of the folder is not doubled. An unknown type, no folder,
    // or a folder that cannot be created gives an empty name.
    struct Case {
        int factory, recordType;
        QString folder, expected;
    } cases[] = {
        {0, 2, root, day + QStringLiteral("12_Gate_1_A_20260305080709.mp4")},
        {0, 2, root + QLatin1Char('/'), day + QStringLiteral("12_Gate_1_A_20260305080709.mp4")},
        {3, 1, root, day + QStringLiteral("12_Gate_1_A_20260305080709.avi")},
        {1, 2, root, day + QStringLiteral("12_Gate_1_A_20260305080709_hik.mp4")},
        {2, 0, root, day + QStringLiteral("12_Gate_1_A_20260305080709_dh.rf")},
        {0, 5, root, QString()},
        {0, 2, QString(), QString()},
        {0, 2, QStringLiteral("/proc/no/such/place"), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VNLocalRecordOperator::makeFileName(12, QStringLiteral("Gate/1:A"), c.factory, c.recordType, start,
                                                      c.folder),
                  c.expected)
            << c.factory << " " << c.recordType << " " << c.folder.toStdString();
    }
    // The root did not exist before the loop, so making a name also creates the day folder.
    EXPECT_TRUE(QFileInfo(day).isDir());
    // Seven characters, among them the backslash and the line break, are each replaced by one
    // underscore, so the name stays a single file name.
    const QString odd = VNLocalRecordOperator::makeFileName(1, QStringLiteral("a\\b*c<d>e|f\"g\nh"), 0, 2, start, root);
    EXPECT_EQ(QFileInfo(odd).fileName(), QStringLiteral("1_a_b_c_d_e_f_g_h_20260305080709.mp4"));
}

TEST(RecordEngine, StartedChannelInsideItsScheduleOpensTheSubStreamAndRecords)
{
    EngineBench bench;
    vnChannelData* ch = bench.addChannel(12, QStringLiteral("Gate"), 1);
    // One pass does both steps: it opens the stream and then asks for the recording on it. The
    // fake device's log keeps the requests.
    bench.pass();
    ASSERT_EQ(bench.log.previews.size(), 1u);
    const QJsonObject preview = bench.log.previews[0];
    EXPECT_EQ(preview.value("channel").toInt(), 1);
    EXPECT_EQ(preview.value("stream type").toString(), QStringLiteral("sub stream"));
    EXPECT_TRUE(preview.value("auto connect").isBool());
    ASSERT_EQ(bench.log.recordStarts.size(), 1u);
    const QString expected = bench.folder() + QStringLiteral("/20260304/12_Gate_20260304100005.mp4");
    EXPECT_EQ(bench.log.recordStarts[0].value("file name").toString(), expected);
    EXPECT_EQ(bench.log.recordStarts[0].value("max single file size").toInt(), 4096);
    // The index has to receive the very path that was sent to the device, otherwise the file could
    // not be found or rotated later.
    EXPECT_EQ(bench.inserted, QStringList{expected});
    EXPECT_EQ(bench.states(ch), QList<int>{0});
    // The next pass keeps the file; a frame arrival reports recording again.
    bench.pass();
    EXPECT_EQ(bench.log.recordStarts.size(), 1u);
    frameArrived(ch);
    // There are two reports after two passes and one frame, so the second pass itself reported
    // nothing.
    EXPECT_EQ(bench.states(ch), (QList<int>{0, 0}));
    // These are plain text that is no JSON, a broken object, nothing at all, an array, and an
    // object whose status is a number.
    for (const char* text : {"network frame arrieved", "{", "", "[1]", "{\"status\":1}"}) {
        QDevDataEvent odd(QEvent::Type(VNLocalRecordOperator::kStatusEventType), text, ch);
        QCoreApplication::sendEvent(engine(), &odd);
    }
    EXPECT_EQ(bench.states(ch).size(), 2) << "texts that are not a status report nothing";

    // The stream type is read when a stream is opened, so the new channel gets the main stream
    // while channel 12 keeps the one it has. That is why the last preview is looked at.
    bench.strategy->LocalRecordStreamType = 0;
    vnChannelData* main = bench.addChannel(13, QStringLiteral("Yard"), 2);
    bench.pass();
    EXPECT_EQ(bench.log.previews.back().value("stream type").toString(), QStringLiteral("main stream"));
    EXPECT_EQ(bench.lastState(main), 0);
    vnChannelData* idle = bench.addChannel(14, QStringLiteral("Idle"), 3);
    // Cleared before the pass, so the engine never opens a file for this channel and the frame
    // that follows finds nothing to report.
    idle->m_localRecStarted = false;
    bench.pass();
    frameArrived(idle);
    EXPECT_TRUE(bench.states(idle).isEmpty()) << "a channel without a file reports nothing";
}

TEST(RecordEngine, StatesOfChannelsThatDoNotRecord)
{
    struct Case {
        const char* what;
        std::function<void(EngineBench&, vnChannelData*)> arrange;
        int state;
        // The number of streams requested in two passes: 0 when the engine gives up before asking,
        // 2 when a refused stream is asked for again, and 1 when the stream opens and stays open
        // although no file can be started.
        size_t previews;
    } cases[] = {
        {"no cell set", [](EngineBench& b, vnChannelData*) { b.fillPlan(0); }, 8, 0},
        {"alarm cells only", [](EngineBench& b, vnChannelData*) { b.fillPlan(2); }, 8, 0},
        {"alarm strategy", [](EngineBench& b, vnChannelData*) { b.strategy->RecordType = 1; }, 8, 0},
        {"strategy gone", [](EngineBench&, vnChannelData* ch) { ch->m_nLocalRecordStrategy = 99; }, 8, 0},
        {"device offline", [](EngineBench& b, vnChannelData*) { b.device->m_isOnline = false; }, 3, 0},
        {"relay", [](EngineBench& b, vnChannelData*) { b.device->m_relayMode = 1; }, 9, 0},
        {"stream refused", [](EngineBench& b, vnChannelData*) { b.log.refusePreview = true; }, 4, 2},
        {"record type 5",
         [](EngineBench&, vnChannelData*) { Model_ServiceLocator::getSettings()->fileRecordType.setValue(5); }, 6, 1},
        {"no record folder",
         [](EngineBench&, vnChannelData*) { LocalRecOperatModel::getLocalReModel()->m_recordDir.clear(); }, 6, 1},
    };
    for (const Case& c : cases) {
        EngineBench bench;
        vnChannelData* ch = bench.addChannel(12, QStringLiteral("Gate"), 1);
        // The change is made after the channel was added and before the first pass, so the engine
        // never sees the channel in working order.
        c.arrange(bench, ch);
        bench.pass();
        bench.pass();
        // The state is reported by both passes, not just when it changes.
        EXPECT_EQ(bench.states(ch), (QList<int>{c.state, c.state})) << c.what;
        EXPECT_EQ(bench.log.previews.size(), c.previews) << c.what;
        EXPECT_TRUE(bench.inserted.isEmpty()) << c.what;
    }
    // The record type belongs to the application's settings and not to the bench, so it is set
    // back for the tests that follow.
    Model_ServiceLocator::getSettings()->fileRecordType.setValue(2);
}

TEST(RecordEngine, LeavingTheScheduleStopsTheFileAndStream)
{
    EngineBench bench;
    vnChannelData* ch = bench.addChannel(12, QStringLiteral("Gate"), 1);
    bench.pass();
    ASSERT_FALSE(fileOf(ch).isEmpty());
    // Emptying the plan takes the channel out of its schedule while the file is open. Both the
    // recording and the stream have to end, since a stream left open would use the device for
    // nothing.
    bench.fillPlan(0);
    bench.pass();
    EXPECT_EQ(bench.log.recordStops, 1);
    EXPECT_EQ(bench.log.previewStops, 1);
    EXPECT_TRUE(fileOf(ch).isEmpty());
    EXPECT_EQ(bench.states(ch), (QList<int>{0, 8}));
    // A channel not started is neither opened nor reported.
    ch->m_localRecStarted = false;
    bench.fillPlan(1);
    bench.pass();
    // The plan is full again, but the one preview is still the first: the operator's start is
    // needed as well as the schedule.
    EXPECT_EQ(bench.log.previews.size(), 1u);
    EXPECT_EQ(bench.states(ch).size(), 2);
}

TEST(RecordEngine, FileSwitchesAfterTheStrategyMinutesAndAtMidnight)
{
    EngineBench bench;
    vnChannelData* ch = bench.addChannel(12, QStringLiteral("Gate"), 1);
    bench.pass();  // 10:00:05
    const QString first = fileOf(ch);
    // The clock stands at 10:30:04, one second short of the 30 minutes, so the file must stay. The
    // next second reaches the limit exactly and switches it.
    bench.clock = bench.clock.addSecs(30 * 60 - 1);
    bench.pass();
    EXPECT_EQ(fileOf(ch), first);
    bench.clock = bench.clock.addSecs(1);  // 10:30:05
    bench.pass();
    EXPECT_EQ(bench.log.recordStops, 1);
    EXPECT_EQ(bench.log.previews.size(), 1u) << "the new file starts on the same stream";
    const QString second = fileOf(ch);
    EXPECT_TRUE(second.endsWith(QStringLiteral("12_Gate_20260304103005.mp4"))) << second.toStdString();

    // A file started before midnight is switched by the first pass of the next day.
    bench.strategy->switchFileTime = 24 * 60;
    // With a limit of 24 hours, the file from 10:30:05 is 13 hours and 20 minutes old here and
    // stays.
    bench.clock = QDateTime(QDate(2026, 3, 4), QTime(23, 50, 0));
    bench.pass();
    EXPECT_EQ(bench.log.recordStops, 1);
    // The file is still younger than 24 hours, so the change of date alone causes this switch. It
    // keeps each file in the folder and table of the day it began.
    bench.clock = QDateTime(QDate(2026, 3, 5), QTime(0, 0, 3));
    bench.pass();
    EXPECT_EQ(bench.log.recordStops, 2);
    EXPECT_TRUE(fileOf(ch).contains(QStringLiteral("/20260305/12_Gate_20260305000003.mp4")));
    // The three inserts belong to the files from 10:00:05, 10:30:05 and 00:00:03.
    EXPECT_EQ(bench.inserted.size(), 3);

    // A refused stop keeps the file; the next pass tries again.
    bench.log.recordStopResult = -1;
    bench.clock = bench.clock.addDays(1);
    const QString kept = fileOf(ch);
    bench.pass();
    // The device still writes the old file when it refuses to stop, so the engine must not forget
    // its name or start another one.
    EXPECT_EQ(fileOf(ch), kept);
    bench.log.recordStopResult = 0;
    bench.pass();
    EXPECT_NE(fileOf(ch), kept);
}

TEST(RecordEngine, FileMissingFromTheIndexIsReportedAndTheNextFileTriesAgain)
{
    EngineBench bench;
    // The list holds the result for the first insert alone; the second one succeeds.
    bench.insertResults = {false};
    vnChannelData* ch = bench.addChannel(12, QStringLiteral("Gate"), 1);
    bench.pass();
    EXPECT_FALSE(fileOf(ch).isEmpty()) << "the file is still written";
    EXPECT_EQ(bench.states(ch), QList<int>{VNLocalRecordOperator::kNotIndexed});
    frameArrived(ch);
    // A frame normally reports state 0. For a file that is not in the index it has to repeat the
    // special state, or the operator would lose the notice with the first picture.
    EXPECT_EQ(bench.lastState(ch), VNLocalRecordOperator::kNotIndexed);
    EXPECT_EQ(LocalRecOperatModel::stateTextId(VNLocalRecordOperator::kNotIndexed), 1440);
    // Thirty minutes later the file is switched, and the new file brings a new insert. Both
    // attempts are counted, and from then on the channel reports 0 again.
    bench.clock = bench.clock.addSecs(30 * 60);
    bench.pass();
    EXPECT_EQ(bench.inserted.size(), 2);
    EXPECT_EQ(bench.lastState(ch), 0);
    frameArrived(ch);
    EXPECT_EQ(bench.lastState(ch), 0);
}

TEST(RecordEngine, FolderChangeMovesRecordingAndNoFolderStopsIt)
{
    EngineBench bench;
    vnChannelData* ch = bench.addChannel(12, QStringLiteral("Gate"), 1);
    int toasts = 0;
    // The engine outlives this test while the lambda refers to a local variable. With an object of
    // the bench as context, Qt ends the connection when the bench goes.
    QObject::connect(engine(), &VNLocalRecordOperator::SigMsgDiskFull, &bench.strategies, [&] { ++toasts; });
    bench.pass();
    const QString other = bench.m_home.path() + QStringLiteral("/second");
    engine()->diskPathChange(other);
    EXPECT_EQ(LocalRecOperatModel::getLocalReModel()->m_recordDir, other);
    EXPECT_TRUE(fileOf(ch).startsWith(other + QStringLiteral("/20260304/"))) << fileOf(ch).toStdString();
    // The first 0 is from the pass; the folder change then reports 2 for the stop and 0 for the
    // new file, without waiting for another pass.
    EXPECT_EQ(bench.states(ch), (QList<int>{0, 2, 0}));
    EXPECT_TRUE(ch->m_localRecStarted);

    // An empty path means that no folder has room. The channel is marked as not started, so it
    // does not begin again by itself, and the message is sent once.
    engine()->diskPathChange(QString());
    EXPECT_TRUE(fileOf(ch).isEmpty());
    EXPECT_FALSE(ch->m_localRecStarted);
    EXPECT_EQ(bench.lastState(ch), 5);
    EXPECT_EQ(toasts, 1);
    bench.pass();
    // Two streams were opened in all, at the first pass and for the second folder; the pass after
    // the stop opens none.
    EXPECT_EQ(bench.log.previews.size(), 2u);
}

TEST(RecordEngine, PassReadsStrategiesOnlyUnderTheManagersMutex)
{
    EngineBench bench;
    vnChannelData* ch = bench.addChannel(12, QStringLiteral("Gate"), 1);
    // Two reads: the schedule rule of a started channel without a file (its device offline),
    // and the switch time of a recording channel no longer started.
    struct Case {
        const char* what;
        bool online, started;
        std::function<void()> before;
    } cases[] = {{"schedule rule", false, true, [] {}},
                 {"switch time", true, false, [&] { bench.pass(); }}};
    for (const Case& c : cases) {
        bench.device->m_isOnline = true;
        ch->m_localRecStarted = true;
        // In the second case this pass runs while the device is online and the channel started, so
        // that there is an open file before the start mark is taken away.
        c.before();
        bench.device->m_isOnline = c.online;
        ch->m_localRecStarted = c.started;
        // It is declared outside the block that holds the mutex: the destructor of a future from
        // std::async waits for its thread, and inside the block that wait would never end, as the
        // pass needs the mutex.
        std::future<void> pass;
        {
            QMutexLocker held(&bench.strategies.m_mutex);  // as a strategy delete holds it
            pass = std::async(std::launch::async, [&] { bench.pass(); });
            // Still running after 300 ms means that the pass waits for the mutex. Once the block
            // ends it has to finish, which the check with ten seconds confirms.
            EXPECT_EQ(pass.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << c.what;
        }
        EXPECT_EQ(pass.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.what;
    }
    // Taking away the start mark does not by itself end a file that is being written.
    EXPECT_FALSE(fileOf(ch).isEmpty()) << "the file went on";
}

TEST(RecordEngine, DiskThreadQuestionsNeverWaitForTheChannelLock)
{
    EngineBench bench;
    bench.addChannel(12, QStringLiteral("Gate"), 1);
    bench.pass();
    // Both answers are checked without the lock first, so that a wrong answer is not taken for an
    // effect of the locking.
    EXPECT_TRUE(engine()->isRecord());
    EXPECT_EQ(LocalRecOperatModel::getLocalReModel()->getRecordChs(), 1);
    std::future<bool> isRecord;
    std::future<int> chs;
    // Released before the futures end, also when an assertion leaves early.
    QMutexLocker held(&LocalRecOperatModel::getLocalReModel()->m_mutex);  // as the GUI thread holds it
    // The questions come from other threads, as this one holds the lock. They have to be answered
    // from data that does not need the channel lock, or the disk thread would stand still whenever
    // the GUI is busy.
    isRecord = std::async(std::launch::async, [] { return engine()->isRecord(); });
    chs = std::async(std::launch::async, [] { return LocalRecOperatModel::getLocalReModel()->getRecordChs(); });
    ASSERT_EQ(isRecord.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    ASSERT_EQ(chs.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_TRUE(isRecord.get());
    EXPECT_EQ(chs.get(), 1);
}

TEST(RecordEngine, FolderChangeLetsGoOfTheChannelLockBeforeTheSavePathLock)
{
    EngineBench bench;
    bench.addChannel(12, QStringLiteral("Gate"), 1);
    bench.pass();
    LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
    vnLocalRecDiskModel::getInstance();  // made before, as at start-up
    // The promise makes sure that the other thread holds the save-path lock before the folder
    // change starts; otherwise the test might never reach the order it is about.
    std::promise<void> saveLocked;
    std::atomic<bool> channelLockFree{false};
    // The disk worker's order: the save-path lock first, then the channel lock.
    auto disk = std::async(std::launch::async, [&] {
        QMutexLocker save(&vnLocalRecDiskModel::s_localSaveMutex);
        saveLocked.set_value();
        QThread::msleep(300);  // the handler below now waits for the save-path lock
        // If the handler kept the channel lock while waiting for the save-path lock, each thread
        // would wait for the other. The time limit turns that into a failed check after two
        // seconds instead of a test that hangs.
        channelLockFree = model->m_mutex.tryLock(2000);
        if (channelLockFree) model->m_mutex.unlock();
    });
    saveLocked.get_future().wait();
    engine()->diskPathChange(bench.m_home.path() + QStringLiteral("/second"));
    ASSERT_EQ(disk.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(channelLockFree);
}

// The shown table's first column counts its rows: its head says so, not "Select".
TEST(RecordEngine, ShowTableHeadOverTheRowNumbers)
{
    // Column 0 is read through the general model interface, as a view would do.
    const QAbstractItemModel* shown = LocalRecShowModel::getRecShowModel();
    EXPECT_EQ(shown->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), LoadStringFromID(157));
}

TEST(RecordEngine, TreeTakesChannelsInAndOut)
{
    EngineBench bench;
    vnChannelData* ch = bench.addChannel(12, QStringLiteral("Gate"), 1);
    bench.pass();
    // The spy counts how often the engine announces a channel, whether or not the channel is
    // already a row.
    QSignalSpy shown(engine(), &VNLocalRecordOperator::InsertChannelInfo);
    // As the main window connects them.
    const QMetaObject::Connection link = QObject::connect(engine(), &VNLocalRecordOperator::InsertChannelInfo,
                                                          LocalRecShowModel::getRecShowModel(),
                                                          &LocalRecShowModel::InsertRecChnInfo);
    engine()->InsertNewRow(ch, 10);  // a row already: no state, the show model hears of it
    EXPECT_EQ(bench.states(ch), QList<int>{0});
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(LocalRecShowModel::getRecShowModel()->m_channels.value(12), ch);

    // Deleting a channel must end its file and stream and take it out of both tables, because the
    // caller may free the channel afterwards and the tables hold plain pointers.
    engine()->stopRecordForDelChannel(ch);
    EXPECT_EQ(bench.log.recordStops, 1);
    EXPECT_EQ(bench.log.previewStops, 1);
    EXPECT_FALSE(LocalRecOperatModel::getLocalReModel()->m_channels.contains(12));
    EXPECT_FALSE(LocalRecShowModel::getRecShowModel()->m_channels.contains(12));
    EXPECT_FALSE(ch->m_localRecStarted);
    engine()->stopRecordForDelChannel(ch);  // a second removal changes nothing
    EXPECT_EQ(bench.log.recordStops, 1);

    // The removal took the row away, so the same call now adds it and reports state 10. The
    // announcement to the schedule table comes again, which makes two.
    engine()->InsertNewRow(ch, 10);  // not a row: reported as not started
    EXPECT_EQ(bench.lastState(ch), 10);
    EXPECT_EQ(shown.size(), 2);
    // Both ends of the connection are shared objects that live on, so it has to be cut by hand or
    // later tests would fill the schedule table too.
    QObject::disconnect(link);
}
