// Instant playback in a live cell in the whole client: the bar's playback button replaces a
// playing cell's video by the device's recording of its last ten minutes, played through the
// real facade, wrapper, network SDK and player; the back button returns to live video. A
// channel without recordings goes live again after the search's wait, and an ONVIF camera's
// cell asks its camera nothing.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStackedWidget>

#include <string>

#include "LiveClientSupport.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "SSToolButton.h"
#include "SimRecordingStore.h"
#include "Ui_simpPlayback.h"
#include "VNVideoScreen.h"
#include "VideoControlBarManager.h"
#include "VideoViewProbe.h"
#include "Widget_Video.h"
#include "Widget_Video_Controlbar.h"
#include "XmlLanguage.h"
#include "simpPlayback.h"
#include "vnChannelData.h"
#include "vnSlider.h"

namespace {

using namespace liveview_client;

constexpr int kPlaybackWaitMs = 20000;
constexpr int kNoRecordsGiveUpMs = 5000;

// The first channel's cell, opened from the tree and painting.
PreviewVideoFrame* playingFirstChannel(Live& live)
{
    doubleClick(live.tree, live.channels.at(0));
    PreviewVideoFrame* cell = live.grid->m_videos.value(0);
    if (cell == nullptr || !waitPaints(cell)) return nullptr;
    return cell;
}

// Presses the playback button of the bar over the cell. The bar is placed over the cell as
// the pointer's arrival places it (the hover itself is the bar test's; the pointer of a
// shared X server is no test's own).
::testing::AssertionResult pressPlaybackButton(Live& live, PreviewVideoFrame* cell)
{
    VideoControlBarManager* mng = live.grid->m_pControlBarMng;
    mng->m_pCurFrame = cell;
    if (!mng->locateControlBar(cell)) return ::testing::AssertionFailure() << "no bar for the cell";
    cell->controlBarEnter(true, mng->bar()->height());
    mng->bar()->show();
    if (!mng->m_pPlaybackBtn->isVisible() || !mng->m_pPlaybackBtn->isEnabled()) {
        return ::testing::AssertionFailure() << "no playback button on the bar";
    }
    mng->m_pPlaybackBtn->click();
    if (mng->bar()->isVisible()) return ::testing::AssertionFailure() << "the bar stays up";
    return ::testing::AssertionSuccess();
}

bool previewOpeningsAtLeast(Live& live, std::size_t count)
{
    return liveclient::WaitUntil([&] { return openings(live.run.sim()).size() >= count; }, kPictureWaitMs);
}

TEST(LiveClientInstantPlayback, TheLastTenMinutesPlayInTheCellAndTheBackButtonGoesLive)
{
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    // A recording on channel 0 from eleven minutes ago until five minutes from now: a loaded
    // machine may take minutes to start the client, and the press's ten minutes must still
    // lie within the recording.
    devsim::SimRecordingSpec spec;
    spec.seconds = 960;
    spec.beginUs = uint64_t(QDateTime::currentMSecsSinceEpoch() - 660000) * 1000;
    run.sim().RecordingStore().AddTestMedia(0, spec);

    runClient(run, [](Live& live) {
        PreviewVideoFrame* cell = playingFirstChannel(live);
        ASSERT_NE(cell, nullptr);
        const std::size_t liveOpenings = openings(live.run.sim()).size();
        ASSERT_TRUE(pressPlaybackButton(live, cell));
        simpPlayback* w = PreviewVideoFrame::m_simpePlayback;
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(cell->isPlayback(true));
        EXPECT_FALSE(cell->m_pVideo->m_bPreview) << "the live preview stopped";
        EXPECT_EQ(w->m_beginTime.secsTo(w->m_endTime), 600);
        EXPECT_LE(w->m_endTime.secsTo(QDateTime::currentDateTime()), 5) << "the window ends at the last picture";

        ASSERT_TRUE(liveclient::WaitUntil([&] { return w->m_playID != nullptr; }, kPlaybackWaitMs));
        EXPECT_FALSE(w->m_recordList.isEmpty());
        EXPECT_EQ(w->m_nTotalTime, 600) << "the recording covers the whole window";
        ASSERT_TRUE(liveclient::WaitUntil([&] { return !live.run.sim().Playback().Openings().empty(); }, kPlaybackWaitMs));
        const auto playbacks = live.run.sim().Playback().Openings();
        ASSERT_EQ(playbacks.size(), 1u);
        EXPECT_EQ(playbacks.front().channel, 0u);
        EXPECT_EQ(playbacks.front().streamType, 0u) << "main stream";
        EXPECT_TRUE(liveclient::WaitUntil([&] { return vntest::ShowsThePattern(w->ui->widget); }, kPictureWaitMs));

        // The poll follows the play time (the first pictures may come from the key frame
        // before the window, which shows a full slider); a click at half the slider seeks there.
        auto slider = [w] { return w->ui->videoSlider->value(); };
        ASSERT_TRUE(liveclient::WaitUntil([&] { return slider() >= 1 && slider() < 50; }, kPlaybackWaitMs))
            << slider();
        w->Onclicked(50);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return slider() >= 50 && slider() < 100; }, kPlaybackWaitMs))
            << "slider at " << slider();

        w->ui->btn_play_return->click();
        EXPECT_FALSE(cell->isPlayback(true));
        EXPECT_TRUE(w->isHidden());
        // The device sees the playback's connection close when its own thread gets to it.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return live.run.sim().Playback().RunningCount() == 0; },
                                          kPlaybackWaitMs))
            << "the playback did not close";
        EXPECT_TRUE(previewOpeningsAtLeast(live, liveOpenings + 1)) << "a new preview opens";
        EXPECT_TRUE(waitPaints(cell));
    });
}

TEST(LiveClientInstantPlayback, WithoutRecordingsTheCellGoesLiveAfterTheWait)
{
    simpPlayback::setSearchWaits(simpPlayback::kSearchWaitMs, kNoRecordsGiveUpMs);
    runClient([](Live& live) {
        PreviewVideoFrame* cell = playingFirstChannel(live);
        ASSERT_NE(cell, nullptr);
        const std::size_t liveOpenings = openings(live.run.sim()).size();
        cell->startPlayback();
        simpPlayback* w = PreviewVideoFrame::m_simpePlayback;
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->ui->stackedWidget->currentIndex(), 0) << "loading while the search runs";
        ASSERT_TRUE(liveclient::WaitUntil([&] { return !cell->isPlayback(true); }, kNoRecordsGiveUpMs + 10000));
        EXPECT_EQ(lastToast(), LoadStringFromID(155));
        EXPECT_EQ(w->m_playID, nullptr);
        EXPECT_TRUE(live.run.sim().Playback().Openings().empty());
        EXPECT_TRUE(previewOpeningsAtLeast(live, liveOpenings + 1));
        EXPECT_TRUE(waitPaints(cell));
    });
}

TEST(LiveClientInstantPlayback, AnOnvifCameraCellShowsNoLoadingAndAsksTheCameraNothing)
{
    liveclient::Options options;
    options.onvifCamera = true;
    options.onvifCameraListed = true;
    runClient(
        [](Live& live) {
            vnChannelData* ch = onvifCameraChannel();
            ASSERT_NE(ch, nullptr) << "the ONVIF camera did not log in";
            PreviewVideoFrame* cell = live.grid->m_videos.value(0);
            ASSERT_NE(cell, nullptr);
            cell->setChannel(ch, true);
            ASSERT_TRUE(waitPaints(cell));
            live.run.onvif().ClearCalls();
            cell->startPlayback();
            simpPlayback* w = PreviewVideoFrame::m_simpePlayback;
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->m_searchID, nullptr);
            EXPECT_EQ(w->ui->stackedWidget->currentIndex(), 1) << "no loading state";
            EXPECT_FALSE(w->m_timer->isActive());
            liveclient::Spin(2000);
            EXPECT_EQ(w->m_playID, nullptr);
            EXPECT_EQ(live.run.onvif().CallCount(), 0u) << live.run.onvif().Operations().front();
            w->ui->btn_play_return->click();
            EXPECT_FALSE(cell->isPlayback(true));
            EXPECT_TRUE(waitPaints(cell));
        },
        options);
}

}  // namespace
