// The playback windows' operations in the whole client against the device simulator: the
// live view's playback action with a group opens its channels, a playing window records and
// captures into files that standard tools read. Each test starts its own client, so each runs
// in a process of its own. Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "PlaybackClientPage.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "VNAppSettings.h"
#include "VNPreview.h"
#include "Widget_Playback.h"
#include "Widget_Playback_Fisheye.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace {

using namespace liveview_client;

// Plays recordings back in a whole client whose device is simulated, and checks both ends: what
// the windows say of themselves and how many playback sessions the simulator has running.
// FourRecorded fills the simulator's store before the client starts, and runClient then hands the
// test body a live client. Three tests go on through openGroupInPlayback, which puts the device's
// four channels into windows 0 to 3; the event test searches with a panel of its own instead. The
// network side follows the windows' flags with a delay, so session counts are waited for and not
// read once.
constexpr int kWaitMs = 20000;

// A run whose simulator holds a minute of the test pattern from today 08:00:00 on four
// channels, with the fisheye mark when asked.
struct FourRecorded {
    // GoogleTest's ASSERT macros can't be used in a constructor, so a failed preparation is
    // recorded with EXPECT and kept in prepared. A test must assert that flag before it hands run
    // to runClient.
    explicit FourRecorded(bool fisheye = false)
    {
        QString error;
        prepared = run.prepare(&error);
        EXPECT_TRUE(prepared) << error.toStdString();
        if (!prepared) return;
        devsim::SimRecordingSpec spec;
        spec.seconds = 60;
        // Today's date and 08:00 are read as UTC, so the value holds the wall-clock digits
        // whatever the machine's time zone. It is in microseconds: 08:00 is 28,800,000 ms after
        // midnight, hence 28,800,000,000 us, which needs the 64-bit type.
        spec.beginUs = uint64_t(QDateTime(QDate::currentDate(), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch()) * 1000u;
        spec.fisheye = fisheye;
        for (uint32_t channel = 0; channel < 4; ++channel) {
            run.sim().RecordingStore().AddTestMedia(channel, spec);
        }
        run.sim().Playback().SetSpeed(1);
    }
    liveclient::Run run;
    bool prepared = false;
};

// Makes the device's group the live tree's current item and runs the playback action.
Widget_Playback* openGroupInPlayback(Live& live)
{
    // The group is found as the parent of its first channel, in the source model. The view works
    // on the proxy's indexes, so this one has to be mapped before it can become the current item.
    const QModelIndex group = Model_ServiceLocator::getGroupModel()->indexFromObject(live.channels.at(0)).parent();
    live.tree->setCurrentIndex(live.page->m_pGroupProxy->mapFromSource(group));
    live.page->OnPlayback();
    // The page may fail to show within the wait, so callers check the result for null before using
    // it.
    return playback_client::shownPlaybackPage(kWaitMs);
}

TEST(PlaybackWindowOpsClient, ThePlaybackActionOnAGroupOpensItsFourChannels)
{
    FourRecorded recorded;
    ASSERT_TRUE(recorded.prepared);
    runClient(recorded.run, [&](Live& live) {
        Widget_Playback* page = openGroupInPlayback(live);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->currentLayout(), 1);
        for (int i = 0; i < 4; ++i) {
            Widget_Playback_Video* window = page->windows().at(i);
            EXPECT_EQ(window->getChannel(), live.channels.at(i)) << i;
            EXPECT_GT(page->timeline()->getAllRecFilesCount(i), 0) << i;
            EXPECT_TRUE(window->m_bPlaying) << i;
        }
        // The windows' flags are already set here, but the simulator counts a session when the
        // client's request has reached it.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return recorded.run.sim().Playback().RunningCount() == 4; }, kWaitMs));

        // The action again: coming back to the page stopped its windows, so the group's
        // channels start again in the windows that hold them and no other window is used.
        live.page->OnPlayback();
        // Going on to window 15 shows that the second action filled no further window: 4 to 15
        // must hold no channel and play nothing.
        for (int i = 0; i < 16; ++i) {
            Widget_Playback_Video* window = page->windows().at(i);
            EXPECT_EQ(window->getChannel(), i < 4 ? live.channels.at(i) : nullptr) << i;
            EXPECT_EQ(window->m_bPlaying, i < 4) << i;
        }
        // Exactly four again: sessions of the first opening left running beside the new ones would
        // keep the count above that.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return recorded.run.sim().Playback().RunningCount() == 4; }, kWaitMs));
    });
}

TEST(PlaybackWindowOpsClient, APlayingWindowRecordsAndCapturesFilesThatStandardToolsRead)
{
    FourRecorded recorded;
    ASSERT_TRUE(recorded.prepared);
    runClient(recorded.run, [&](Live& live) {
        Widget_Playback* page = openGroupInPlayback(live);
        ASSERT_NE(page, nullptr);
        Widget_Playback_Video* window = page->windows().at(0);
        ASSERT_TRUE(window->m_bPlaying);
        auto* datetime = window->findChild<QLabel*>(QStringLiteral("datetime"));
        // A date in the label shows that playback has got a time to display. Capturing before that
        // could find no picture to save.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return datetime->text().startsWith(QDate::currentDate().toString("yyyy-MM-dd")); }, kWaitMs));

        window->capture();
        window->record();
        ASSERT_TRUE(window->m_bRecording);
        // The condition never holds, so this is a plain three-second wait that gives the recording
        // something to contain; its result is of no interest.
        liveclient::WaitUntil([] { return false; }, 3000);
        window->record();
        EXPECT_FALSE(window->m_bRecording);

        const QString file = window->m_strRecordPath;
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        QProcess probe;
        // Prints the kind of each stream on a line of its own and nothing else but errors. A file
        // may hold further streams beside the video, so the output is searched and not compared
        // whole.
        probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", file});
        ASSERT_TRUE(probe.waitForFinished(30000));
        EXPECT_TRUE(QString::fromUtf8(probe.readAllStandardOutput()).contains("video")) << file.toStdString();
        // QImage is null for a missing file as well as for one it can't decode, so this covers
        // both.
        EXPECT_FALSE(QImage(window->m_strPicPath).isNull()) << window->m_strPicPath.toStdString();

        // The capture is a picture file under the capture folder.
        QStringList pictures;
        QDirIterator it(Model_ServiceLocator::getSettings()->getCapturePath(), {"*.png", "*.jpg", "*.bmp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) pictures << it.next();
        ASSERT_EQ(pictures.size(), 1) << pictures.join(' ').toStdString();
        const QImage captured(pictures.first());
        EXPECT_FALSE(captured.isNull());
        EXPECT_EQ(captured.size(), QSize(320, 240));
    });
}

TEST(PlaybackWindowOpsClient, EventPlaybackInsideARecordingPlaysAndOutsideSaysSoOnce)
{
    FourRecorded recorded;
    ASSERT_TRUE(recorded.prepared);
    runClient(recorded.run, [&](Live& live) {
        const QDate today = QDate::currentDate();
        // The recorded minute runs from 08:00:00 to 08:01:00. 08:00:30 lies in its middle and noon
        // is hours past its end.
        const struct {
            QTime centre;
            bool found;
        } cases[] = {{QTime(8, 0, 30), true}, {QTime(12, 0, 0), false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.centre.toString().toStdString());
            Widget_Playback_Fisheye panel(nullptr, 1);
            // The spy is connected before the search, so an answer given from within the call is
            // counted too. Panel and spy are new for each case, and the count starts from zero.
            QSignalSpy answers(&panel, &Widget_Playback_Fisheye::getRecSuccess);
            panel.searchRecFile(live.channels.at(1), 0, QDateTime(today, c.centre));
            ASSERT_TRUE(liveclient::WaitUntil([&] { return answers.count() > 0; }, kWaitMs));
            // Another half second in which a second answer would show itself; the count is then
            // checked to be still one.
            liveclient::WaitUntil([] { return false; }, 500);
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.at(0).at(0).toBool(), c.found);
            EXPECT_EQ(panel.video()->m_bPlaying, c.found);
            if (c.found) {
                EXPECT_TRUE(liveclient::WaitUntil([&] { return recorded.run.sim().Playback().RunningCount() == 1; }, kWaitMs));
            }
        }
    });
}

TEST(PlaybackWindowOpsClient, TheFisheyeButtonPlaysAFisheyeRecordingDewarpedInThePanel)
{
    FourRecorded recorded(true);
    ASSERT_TRUE(recorded.prepared);
    runClient(recorded.run, [&](Live& live) {
        Model_ServiceLocator::getSettings()->m_bPlaybackFisheye = true;
        Widget_Playback* page = openGroupInPlayback(live);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->fisheyePanel(), nullptr);
        // The button works on the selected window. Window 2 is chosen so that a panel that took
        // the first channel instead would be noticed.
        page->windows().at(2)->setSelected(true);
        page->onBtnFisheyeClicked();
        Widget_Playback_Video* video = page->fisheyePanel()->video();
        ASSERT_TRUE(video->m_bPlaying);
        EXPECT_EQ(video->getChannel(), live.channels.at(2));
        // The panel takes over from the grid: all four windows stop, so the simulator's count has
        // to fall from four to one below.
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(page->windows().at(i)->m_bPlaying) << i;
        EXPECT_TRUE(liveclient::WaitUntil([&] { return video->m_strFrameKind == "fisheye frame"; }, kWaitMs));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return recorded.run.sim().Playback().RunningCount() == 1; }, kWaitMs));
    });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has by now taken its own flags out of argc and argv, so the client sees just
    // the remaining arguments.
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
