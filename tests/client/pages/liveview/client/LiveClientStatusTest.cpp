// The grid's last status across starts of the whole client: what one start leaves in the grid
// comes back at the next once the device is online again, and does not when the settings
// keep no live view status. Each start is a process of its own: this test starts the first
// and the last in child processes of this program, on the folder and simulator of its own run.

#include <gtest/gtest.h>

#include <QSettings>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Widget_ConfirmBox.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNAppSettings.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VNVideoScreenLayout.h"
#include "VNVideoScreenLayoutManager.h"
#include "vnChannelData.h"

namespace {

using namespace liveview_client;

constexpr char kStatusTest[] = "LiveClientStatus.TheGridComesBackInPlaceAtTheNextStart";
constexpr char kPhaseVariable[] = "VN_LIVE_STATUS_PHASE";
constexpr char kFolderVariable[] = "VN_LIVE_STATUS_FOLDER";

std::string statusEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : std::string();
}

// The first built-in layout with at least `cells` cells.
int layoutWith(int cells)
{
    VNVideoScreenLayoutManager* layouts = VNVideoScreenLayoutManager::instance();
    for (int i = 0; i < layouts->count(); ++i) {
        if (layouts->getLayout(i)->count() >= cells) return i;
    }
    return -1;
}

// First start: channel 0 in cell 0, channel 1 in cell 5 with its sound on, the second page of
// the four-cell layout shown and cell 5 maximised; then the operator quits.
void arrangeGridAndQuit(Live& live)
{
    VNVideoScreen* grid = live.grid;
    grid->setSelectedVideo(grid->m_videos.at(0));
    grid->openChannel(live.channels.at(0));
    ASSERT_TRUE(waitPaints(grid->m_videos.at(0)));

    const int wide = layoutWith(6);
    ASSERT_GE(wide, 0);
    live.page->switchScreenLayout(wide);
    grid->setSelectedVideo(grid->m_videos.at(5));
    grid->openChannel(live.channels.at(1));
    ASSERT_TRUE(waitPaints(grid->m_videos.at(5)));

    live.page->switchScreenLayout(layoutWith(4));
    grid->nextScreenPage();
    ASSERT_EQ(grid->m_nFirstIndex, 4);
    PreviewVideoFrame* cell = grid->m_videos.at(5);
    grid->setSelectedVideo(cell);
    ASSERT_TRUE(waitPaints(cell));
    cell->openOrCloseSound(true);
    ASSERT_TRUE(cell->m_pVideo->m_bSound);
    grid->maxmizeOrRestoreVideo(false);
    ASSERT_EQ(grid->m_pCurLayout, grid->m_pOneLayout);
}

// Last start, with the live view status off: the device comes online and nothing opens.
void expectAnEmptyGrid(Live& live)
{
    liveclient::Spin(3 * VNVideoScreen::kRestoreIntervalMs);
    for (PreviewVideoFrame* cell : qAsConst(live.grid->m_videos)) EXPECT_EQ(cell->m_pChannel, nullptr);
    EXPECT_FALSE(live.grid->m_pRestoreTimer->isActive());
}

void runPhase(const std::string& phase)
{
    liveclient::Options options;
    options.folder = QString::fromStdString(statusEnv(kFolderVariable));
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, phase == "save" ? arrangeGridAndQuit : expectAnEmptyGrid);
}

TEST(LiveClientStatus, TheGridComesBackInPlaceAtTheNextStart)
{
    const std::string phase = statusEnv(kPhaseVariable);
    if (!phase.empty()) {
        runPhase(phase);
        return;
    }
    if (statusEnv("DISPLAY").empty()) GTEST_SKIP() << "no X display";
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const std::string folder = std::string(kFolderVariable) + "=" + run.folder().toStdString();
    ASSERT_EQ(runChild(kStatusTest, {std::string(kPhaseVariable) + "=save", folder}), 0);

    // The device refuses every link for the first 2 s of the next start: the restore waits.
    ASSERT_TRUE(run.sim().SetRefuseLinks(true));
    std::thread reopen([&run] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        run.sim().SetRefuseLinks(false);
    });
    QString settingsFile;
    runClient(run, [&settingsFile](Live& live) {
        settingsFile = Model_ServiceLocator::getSettings()->fileName();
        VNVideoScreen* grid = live.grid;
        EXPECT_TRUE(liveclient::WaitUntil([grid] { return grid->m_videos.size() > 5 && paints(grid->m_videos.at(5)); },
                                          kPictureWaitMs));
        ASSERT_GT(grid->m_videos.size(), 5);
        PreviewVideoFrame* cell = grid->m_videos.at(5);
        EXPECT_EQ(cell->m_pChannel, live.channels.at(1));
        EXPECT_EQ(grid->m_videos.at(0)->m_pChannel, live.channels.at(0));
        EXPECT_EQ(grid->m_pCurVideo, cell);
        EXPECT_TRUE(cell->m_pVideo->m_bSound);
        EXPECT_EQ(grid->m_pCurLayout, grid->m_pOneLayout) << "cell 5 maximised";
        EXPECT_TRUE(liveclient::WaitUntil([grid] { return !grid->m_pRestoreTimer->isActive(); }, 5000));
        grid->maxmizeOrRestoreVideo(false);
        EXPECT_EQ(grid->m_nFirstIndex, 4) << "back on the second page";
        EXPECT_TRUE(grid->m_videos.at(0)->m_pVideo->m_bPreview) << "cell 0 plays on the first page";
    });
    reopen.join();

    ASSERT_FALSE(settingsFile.isEmpty());
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("gen/liveviewstatus"), false);
    }
    EXPECT_EQ(runChild(kStatusTest, {std::string(kPhaseVariable) + "=off", folder}), 0);
}

constexpr char kSignalTest[] = "LiveClientStatus.AQuitBySignalKeepsTheGridAndASecondSignalEndsAtOnce";

// Two channels opened from the tree into the first two cells, painting.
void openTwoCells(Live& live)
{
    VNVideoScreen* grid = live.grid;
    for (int i = 0; i < 2; ++i) {
        grid->setSelectedVideo(grid->m_videos.at(i));
        doubleClick(live.tree, live.channels.at(i));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return grid->m_videos.at(i)->m_pChannel == live.channels.at(i); },
                                          kPictureWaitMs));
        ASSERT_TRUE(waitPaints(grid->m_videos.at(i)));
    }
}

// The system ends the client (as a log-out or `kill` does): it quits without asking.
void openCellsAndTerminate(Live& live)
{
    openTwoCells(live);
    MainWindow* window = Model_ServiceLocator::m_hMainWnd;
    ASSERT_NE(window, nullptr);
    bool asked = false;
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    EXPECT_TRUE(liveclient::WaitUntil(
        [&] {
            asked = asked || liveclient::WaitForShown<Widget_ConfirmBox>(0) != nullptr;
            return !window->isVisible();
        },
        60000))
        << "the window is still open";
    EXPECT_FALSE(asked) << "the quit asked for a confirmation";
}

// A second request while the first is served ends the process at once.
void openCellsAndTerminateTwice(Live& live)
{
    openTwoCells(live);
    ::kill(::getpid(), SIGTERM);
    ::kill(::getpid(), SIGTERM);
    liveclient::Spin(30000);
    ADD_FAILURE() << "the second signal did not end the process";
}

TEST(LiveClientStatus, AQuitBySignalKeepsTheGridAndASecondSignalEndsAtOnce)
{
    const std::string phase = statusEnv(kPhaseVariable);
    if (!phase.empty()) {
        liveclient::Options options;
        options.folder = QString::fromStdString(statusEnv(kFolderVariable));
        liveclient::Run run(options);
        QString error;
        ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
        runClient(run, phase == "term" ? openCellsAndTerminate : openCellsAndTerminateTwice);
        return;
    }
    if (statusEnv("DISPLAY").empty()) GTEST_SKIP() << "no X display";
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const std::string folder = std::string(kFolderVariable) + "=" + run.folder().toStdString();
    ASSERT_EQ(runChild(kSignalTest, {std::string(kPhaseVariable) + "=term", folder}), 0);

    runClient(run, [](Live& live) {
        VNVideoScreen* grid = live.grid;
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(liveclient::WaitUntil(
                [&] { return grid->m_videos.at(i)->m_pChannel == live.channels.at(i) && paints(grid->m_videos.at(i)); },
                kPictureWaitMs))
                << "cell " << i << " did not come back";
        }
    });

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(runChild(kSignalTest, {std::string(kPhaseVariable) + "=twice", folder}), -1)
        << "the process ended normally";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(120));
}

}  // namespace
