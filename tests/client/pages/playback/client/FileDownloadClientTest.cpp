// Downloads by whole record file in the whole client against the device simulator: the
// operator searches a channel's day, presses the page's download button, checks files in the
// dialog's table and presses its Download. Files come one after another through the real
// facade, wrapper and network SDK, and ffprobe reads each as the simulator recorded it. Each
// test starts its own client, so each runs in a process of its own. Needs an X display with
// OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>

#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "LiveClientSupport.h"
#include "MediaTools.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PlaybackClientPage.h"
#include "VNAppSettings.h"
#include "VNLocalDiskInfo.h"
#include "VNPBDownloadFileDelegate.h"
#include "VNPBDownloadFileModel.h"
#include "VnCalendar.h"
#include "Widget_Playback.h"
#include "Widget_Playback_DownloadRecord_File.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace {

using namespace liveview_client;
using Dialog = Widget_Playback_DownloadRecord_File;
using Model = VNPBDownloadFileModel;

constexpr int kPageWaitMs = 10000;
constexpr int kSearchWaitMs = 20000;
// This bound covers a whole queue of files, not one file, because the tests wait on isRunning()
// until the last checked row is done.
constexpr int kDownloadWaitMs = 60000;
// Recordings begin a minute apart, so at 12 seconds each they leave gaps (08:00:00 to 08:00:12,
// then 08:01:00) and are listed as separate files.
constexpr int kRecordingSeconds = 12;

// Takes the computer's current date but reads the hour and minute as UTC, so no time zone offset
// enters the result. The milliseconds are widened to 64 bits before the step to microseconds:
// 08:01 lies 28,860 s, or 28,860,000,000 us, after the day's start.
uint64_t todayAtUs(int hour, int minute)
{
    return uint64_t(QDateTime(QDate::currentDate(), QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch()) * 1000u;
}

// Pictures of a recording: its frames but the audio ones.
int videoFrames(const devsim::SimRecording& recording)
{
    int count = 0;
    for (const devsim::SimFrameBytes& frame : *recording.frames) {
        // A frame's bytes begin with its __VN_FRAME_S__ header, so the type is read in place. Key
        // frames and other pictures count alike, which matches what ffprobe counts in the video
        // stream.
        count += reinterpret_cast<const __VN_FRAME_S__*>(frame.data())->FrameType != VN_FRAME_A ? 1 : 0;
    }
    return count;
}

// A run whose simulator holds the test pattern on channel 0 today from 08:00, 08:01 and
// 08:02, kRecordingSeconds each, and the client's page after ticking channel 0 and searching
// today; the download dialog of window 0 runs the body.
struct ThreeRecordings {
    // A constructor cannot use the ASSERT macros, since they return from the function, so a
    // failure is recorded with EXPECT and left in prepared. Each test must assert prepared before
    // it calls inDialog.
    ThreeRecordings()
    {
        QString error;
        prepared = run.prepare(&error);
        EXPECT_TRUE(prepared) << error.toStdString();
        if (!prepared) return;
        // Added in order of time, so that recording i of the store is also row i of the dialog;
        // the tests compare the two by index.
        for (int minute = 0; minute < 3; ++minute) {
            devsim::SimRecordingSpec spec;
            spec.seconds = kRecordingSeconds;
            spec.beginUs = todayAtUs(8, minute);
            run.sim().RecordingStore().AddTestMedia(0, spec);
        }
    }

    // Drives the page up to its download dialog and hands both to body. An ASSERT that fails
    // inside body returns from body alone, so the dialog is still closed afterwards.
    void inDialog(const std::function<void(Widget_Playback*, Dialog*)>& body)
    {
        runClient(run, [&](Live& live) {
            Model_ServiceLocator::getSettings()->fileRecordType.setValue(2);
            live.page->OnPlayback();
            Widget_Playback* page = playback_client::shownPlaybackPage(kPageWaitMs);
            ASSERT_NE(page, nullptr);
            vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
            ASSERT_TRUE(tree->setData(tree->getModelIndex(live.channels.at(0)), Qt::Checked,
                                      vnItemData::kRoleRemotePbCheck));
            // The tick on the channel has to bring in the month's record days first; the search by
            // day comes only once the calendar shows that there are some.
            ASSERT_TRUE(liveclient::WaitUntil([&] { return page->calendar()->curMonthHasRecord(); }, kSearchWaitMs));
            page->searchRecFilesByDay();
            // The tests address rows 0 to 2 directly, so fewer than three files must end the run
            // here.
            ASSERT_GE(page->timeline()->getAllRecFilesCount(0), 3);
            page->windows().at(0)->setSelected(true);
            bool ran = false;
            // onBtnDownloadClicked stays in the dialog's own event loop until the dialog closes.
            // The zero timer is therefore set before the call and fires inside that loop, where
            // the dialog is the active modal widget.
            QTimer::singleShot(0, [&] {
                auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
                auto* dialog = frame != nullptr ? frame->findChild<Dialog*>() : nullptr;
                if (dialog != nullptr) {
                    ran = true;
                    body(page, dialog);
                }
                // Closed even if the frame does not hold the expected dialog; otherwise the call
                // that opened it would not return and the test would hang instead of failing on
                // ran.
                if (frame != nullptr) frame->closeDialog();
            });
            page->onBtnDownloadClicked();
            EXPECT_TRUE(ran) << "no download dialog";
        });
    }

    // Kept as a member so that the simulator exists before the client starts and the test bodies
    // can still ask it for its sessions and recordings.
    liveclient::Run run;
    bool prepared = false;
};

// The operator's left click on a row's check box.
void clickBox(Dialog* dialog, int row)
{
    // The check box is painted by the delegate and is no widget of its own, so its place is
    // computed: the cell's rectangle goes through the delegate's own geometry. visualRect is in
    // viewport coordinates, hence the click on the viewport.
    QTableView* table = dialog->tableView();
    QStyleOptionViewItem option;
    option.rect = table->visualRect(dialog->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      VNPBDownloadFileDelegate::getCheckBoxRect(option).center());
}

// Gives the path under which the row's file was stored; it is empty for a row whose download
// failed.
QString pathOf(Dialog* dialog, int row)
{
    return dialog->model()->index(row, Model::kColumnPath).data(Model::kPathRole).toString();
}

// Holds a finished file to three things: it exists under its final name, its .part is gone, and
// its count of decoded pictures equals the recording's. An ASSERT here leaves only this helper, so
// callers go on to their next row.
void expectFramesOf(const QString& path, const devsim::SimRecording& recording)
{
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path + ".part")) << path.toStdString();
    const auto probe = vn::testmedia::ProbeStream(path.toStdString(), "v");
    // Without the key the value becomes "none", so a file ffprobe cannot count shows up as a plain
    // mismatch instead of an exception from at().
    EXPECT_EQ(probe.count("nb_read_frames") ? probe.at("nb_read_frames") : std::string("none"),
              std::to_string(videoFrames(recording)))
        << path.toStdString();
}

TEST(FileDownloadClient, ThreeCheckedRecordsDownloadOneAfterAnother)
{
    ThreeRecordings recorded;
    ASSERT_TRUE(recorded.prepared);
    recorded.inDialog([&](Widget_Playback* page, Dialog* dialog) {
        QList<_recfile_info_t>* files = page->timeline()->getAllRecFiles(0);
        // Every change of a row's state is seen: at most one row downloads at a time, and
        // each reaches 100 % before it finishes.
        int mostAtOnce = 0;
        QSet<int> whole;
        QObject::connect(dialog->model(), &QAbstractItemModel::modelReset, dialog, [&] {
            int downloading = 0;
            for (int row = 0; row < files->size(); ++row) {
                const _recfile_info_t& file = files->at(row);
                downloading += file.nDownloadState == Model::kStateDownloading ? 1 : 0;
                // Full progress counts only while the row is still downloading; a row that jumped
                // straight to finished would be missing from the set.
                if (file.nDownloadState == Model::kStateDownloading && file.nDownloadProgress == 100) whole << row;
            }
            mostAtOnce = std::max(mostAtOnce, downloading);
        });
        for (int row : {0, 1, 2}) clickBox(dialog, row);
        ASSERT_EQ(dialog->model()->getChkFileLs(), (QList<int>{0, 1, 2}));
        dialog->downloadButton()->click();
        ASSERT_TRUE(dialog->isRunning());
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !dialog->isRunning(); }, kDownloadWaitMs));
        // Exactly 1 says two things: no two rows overlapped, and the handler did see a row
        // downloading.
        EXPECT_EQ(mostAtOnce, 1);
        EXPECT_EQ(whole, (QSet<int>{0, 1, 2}));
        // One session for each file, so none of the three was retried.
        EXPECT_EQ(recorded.run.sim().Downloads().SessionCount(), 3);
        const auto recordings = recorded.run.sim().RecordingStore().Recordings(0);
        ASSERT_EQ(recordings.size(), 3u);
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(files->at(row).nDownloadState, Model::kStateFinished);
            expectFramesOf(pathOf(dialog, row), recordings[size_t(row)]);
        }
        EXPECT_TRUE(dialog->downloadButton()->isEnabled());
        EXPECT_FALSE(dialog->stopButton()->isEnabled());
    });
}

TEST(FileDownloadClient, AStoppedDownloadLeavesOnlyItsPartAndTheNextRunFetchesTheFileWhole)
{
    ThreeRecordings recorded;
    ASSERT_TRUE(recorded.prepared);
    // The simulator goes quiet in mid-file without closing the session, which keeps the first row
    // downloading for as long as the test needs.
    recorded.run.sim().Downloads().StallAfterFrames(60);
    recorded.inDialog([&](Widget_Playback* page, Dialog* dialog) {
        clickBox(dialog, 1);
        clickBox(dialog, 2);
        dialog->downloadButton()->click();
        ASSERT_TRUE(liveclient::WaitUntil([&] { return recorded.run.sim().Downloads().FramesSent() >= 60; }, 10000));
        ASSERT_TRUE(dialog->isDownloading());
        // Remembered before the stop, because the second run has to end with row 1 under this same
        // name.
        const QString name = dialog->currentFile();
        ASSERT_TRUE(liveclient::WaitUntil([&] { return QFileInfo::exists(name + ".part"); }, 10000));
        // While the first file hangs, the queue's ticks start no second one.
        liveclient::Spin(3 * Dialog::kQueueIntervalMs);
        EXPECT_EQ(recorded.run.sim().Downloads().SessionCount(), 1);
        EXPECT_EQ(page->timeline()->getAllRecFiles(0)->at(2).nDownloadState, Model::kStateWaiting);
        dialog->stopButton()->click();
        EXPECT_FALSE(dialog->isRunning());
        EXPECT_EQ(dialog->model()->index(1, Model::kColumnState).data().toString(), LoadStringFromID(836));
        // Leaves time for a late write or rename to happen before the files are looked at.
        liveclient::Spin(300);
        EXPECT_FALSE(QFileInfo::exists(name)) << "a stopped file is not under its final name";
        EXPECT_TRUE(QFileInfo::exists(name + ".part"));

        // Both rows are still checked, so a second press is enough. The stall is not lifted here,
        // yet both files must arrive whole: the test relies on it holding up one session only.
        dialog->downloadButton()->click();
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !dialog->isRunning(); }, kDownloadWaitMs));
        EXPECT_EQ(pathOf(dialog, 1), name);
        for (int row : {1, 2}) {
            expectFramesOf(pathOf(dialog, row), recorded.run.sim().RecordingStore().Recordings(0).at(size_t(row)));
        }
    });
}

TEST(FileDownloadClient, ADownloadTheDeviceKeepsCuttingEndsItsRowAsFailedAndTheNextRowStarts)
{
    ThreeRecordings recorded;
    ASSERT_TRUE(recorded.prepared);
    devsim::CSimDownloadHandler& downloads = recorded.run.sim().Downloads();
    // Every session of the first file loses its link in the middle: the retries run out.
    downloads.DropEachAfterFrames(10);
    recorded.inDialog([&](Widget_Playback* page, Dialog* dialog) {
        QList<_recfile_info_t>* files = page->timeline()->getAllRecFiles(0);
        // Stays -1 until row 0 fails, then holds the sessions used so far. Being set also keeps
        // later resets from counting again.
        int sessionsOfFirst = -1;
        QObject::connect(dialog->model(), &QAbstractItemModel::modelReset, dialog, [&] {
            if (sessionsOfFirst < 0 && files->at(0).nDownloadState == Model::kStateFailed) {
                // The device sends the next file whole.
                sessionsOfFirst = downloads.SessionCount();
                // Zero lifts the cut. It is done within the reset that first shows the failure, so
                // that row 1's session does not start under the old setting.
                downloads.DropEachAfterFrames(0);
            }
        });
        clickBox(dialog, 0);
        clickBox(dialog, 1);
        dialog->downloadButton()->click();
        ASSERT_TRUE(liveclient::WaitUntil([&] { return sessionsOfFirst >= 0; }, kDownloadWaitMs))
            << "row 0 never failed; its state is " << files->at(0).nDownloadState;
        EXPECT_GT(sessionsOfFirst, 1) << "a lost link is retried before the file fails";
        EXPECT_EQ(lastToast(), LoadStringFromID(1453).arg(
                                   dialog->model()->index(0, Model::kColumnBegin).data().toString()));
        EXPECT_EQ(Msg()->popup()->titleBar()->getStyleIndex(), Model_MsgHelper::kTitleStyleFailure);
        EXPECT_EQ(dialog->model()->index(0, Model::kColumnState).data().toString(), LoadStringFromID(1452));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !dialog->isRunning(); }, kDownloadWaitMs));
        EXPECT_EQ(files->at(0).nDownloadState, Model::kStateFailed);
        EXPECT_EQ(files->at(1).nDownloadState, Model::kStateFinished);
        // Row 1 adds a single session: had the first file used up 4, the total would be 5.
        EXPECT_EQ(downloads.SessionCount(), sessionsOfFirst + 1);
        expectFramesOf(pathOf(dialog, 1), recorded.run.sim().RecordingStore().Recordings(0).at(1));
        EXPECT_TRUE(pathOf(dialog, 0).isEmpty());
        EXPECT_TRUE(dialog->downloadButton()->isEnabled());
    });
}

TEST(FileDownloadClient, DownloadNeedsMoreThanTenMegabytesOfRoomBeyondTheCheckedFiles)
{
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const QDate today = QDate::currentDate();
    // Five listed files of 100 MiB on channel 0: 500 MiB checked.
    for (int hour = 10; hour < 15; ++hour) {
        devsim::SimDateTime begin{}, end{};
        begin.year = end.year = uint16_t(today.year());
        begin.month = end.month = uint8_t(today.month());
        begin.day = end.day = uint8_t(today.day());
        begin.hour = end.hour = uint8_t(hour);
        end.minute = 30;
        // Only list entries with a size are added, with no media behind them, so this test looks
        // at whether a run starts and not at what it fetches.
        run.sim().Records().Add({0, begin, end, 1, 100u << 20});
    }
    runClient(run, [&](Live& live) {
        live.page->OnPlayback();
        Widget_Playback* page = playback_client::shownPlaybackPage(kPageWaitMs);
        ASSERT_NE(page, nullptr);
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        ASSERT_TRUE(tree->setData(tree->getModelIndex(live.channels.at(0)), Qt::Checked, vnItemData::kRoleRemotePbCheck));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return page->calendar()->curMonthHasRecord(); }, kSearchWaitMs));
        page->searchRecFilesByDay();
        ASSERT_EQ(page->timeline()->getAllRecFilesCount(0), 5);
        page->windows().at(0)->setSelected(true);
        quint64 freeMiB = 0;
        // Replaces the disk measurement. With blocks of 1 MiB the block counts are the free MiB
        // themselves, and freeMiB is captured by reference so that it can change between two
        // presses.
        VNLocalDiskInfo::setMeasure([&](const QByteArray&, VNLocalDiskInfo::VolumeStats& stats) {
            stats.blockSize = 1u << 20;
            stats.totalBlocks = stats.freeBlocks = stats.availableBlocks = freeMiB;
            return true;
        });
        QStringList toasts;
        bool started = false;
        QTimer::singleShot(0, [&] {
            auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
            ASSERT_NE(frame, nullptr);
            auto* dialog = frame->findChild<Dialog*>();
            dialog->headerCheckBox()->click();
            // The limit is strict: 500 MiB checked plus 10 gives 510, which is still refused,
            // while 511 is enough.
            for (quint64 free : {510, 511}) {
                freeMiB = free;
                *Msg() << ToastKind::Success << QStringLiteral("marker toast");
                // The marker toast was shown just before, so if this press raises no toast of its
                // own, the marker is still the last one. That is how the accepted case is told
                // from the refused one.
                dialog->downloadButton()->click();
                toasts << lastToast();
            }
            // Read before Stop is pressed, since stopping ends the run.
            started = dialog->isRunning();
            dialog->stopButton()->click();
            frame->closeDialog();
        });
        page->onBtnDownloadClicked();
        // The replacement refers to this function's local freeMiB, so it must be taken out before
        // the function returns.
        VNLocalDiskInfo::setMeasure({});
        EXPECT_EQ(toasts, (QStringList{LoadStringFromID(1169), QStringLiteral("marker toast")}));
        EXPECT_TRUE(started);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Comes after InitGoogleTest, which removes its own flags from argc and argv, so the client is
    // handed only the remaining arguments.
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
