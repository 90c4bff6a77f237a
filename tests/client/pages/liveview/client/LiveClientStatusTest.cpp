// The grid's last status across starts of the whole client: what one start leaves in the grid
// comes back at the next once the device is online again, and does not when the settings
// keep no live view status. Each start is a process of its own: this test starts the first
// and the last in child processes of this program, on the folder and simulator of its own run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "GridLastStatus.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "TitleBar.h"
#include "XmlLanguage.h"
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
    liveclient::Spin(3 * GridLastStatus::kRestoreIntervalMs);
    for (PreviewVideoFrame* cell : qAsConst(live.grid->m_videos)) EXPECT_EQ(cell->m_pChannel, nullptr);
    EXPECT_FALSE(live.grid->m_pLastStatus->m_pRestoreTimer->isActive());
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
        EXPECT_TRUE(liveclient::WaitUntil([grid] { return !grid->m_pLastStatus->m_pRestoreTimer->isActive(); }, 5000));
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

namespace {

using namespace liveview_client;

constexpr char kKeptTest[] = "LiveClientStatus.AQuitWhileTheCellsWaitForTheirDeviceKeepsThem";
constexpr int kYesTextId = 315;  // the quit question's "Yes"

// The saved cells of the status file in a client folder, as channel and cell.
QList<QPair<qint64, int>> savedCells(const QString& folder)
{
    QSettings file(folder + QStringLiteral("/statusConfig.ini"), QSettings::IniFormat);
    QList<QPair<qint64, int>> cells;
    const int windows = file.beginReadArray(QStringLiteral("window_status"));
    for (int w = 0; w < windows; ++w) {
        file.setArrayIndex(w);
        const int views = file.beginReadArray(QStringLiteral("view_status"));
        for (int v = 0; v < views; ++v) {
            file.setArrayIndex(v);
            const int mains = file.beginReadArray(QStringLiteral("mainview_status"));
            for (int m = 0; m < mains; ++m) {
                file.setArrayIndex(m);
                const int streams = file.beginReadArray(QStringLiteral("stream_status"));
                for (int s = 0; s < streams; ++s) {
                    file.setArrayIndex(s);
                    cells.append({file.value(QStringLiteral("groupChannelID")).toLongLong(),
                                  file.value(QStringLiteral("videoIndex")).toInt()});
                }
                file.endArray();
            }
            file.endArray();
        }
        file.endArray();
    }
    file.endArray();
    return cells;
}

// The live page's grid once the page shows, waiting for the saved cells: null when it does not
// show in time.
VNVideoScreen* waitingGrid()
{
    VNVideoScreen* grid = nullptr;
    liveclient::WaitUntil(
        [&] {
            VNPreview* page = livePage();
            grid = page != nullptr && page->isVisible() ? page->m_pVideoScreen : nullptr;
            return grid != nullptr;
        },
        kLoginWaitMs);
    return grid;
}

bool anyCellBound(VNVideoScreen* grid)
{
    return std::any_of(grid->m_videos.cbegin(), grid->m_videos.cend(),
                       [](PreviewVideoFrame* cell) { return cell->m_pChannel != nullptr; });
}

// Ends the client as the system does, or by the title bar's quit confirmed with "Yes".
void quitClient(bool bySignal)
{
    MainWindow* window = Model_ServiceLocator::m_hMainWnd;
    ASSERT_NE(window, nullptr);
    if (bySignal) {
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    } else {
        auto* answer = new QTimer(window);
        QObject::connect(answer, &QTimer::timeout, [answer] {
            auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
            auto* box = frame != nullptr ? qobject_cast<Widget_ConfirmBox*>(frame->getMainWidget()) : nullptr;
            if (box == nullptr) return;
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                if (button->text() == LoadStringFromID(kYesTextId)) {
                    answer->stop();
                    button->click();
                }
            }
        });
        answer->start(10);
        auto* close = window->titleBar()->findChild<QToolButton*>(QStringLiteral("CloseButton"));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
    }
    EXPECT_TRUE(liveclient::WaitUntil([window] { return !window->isVisible(); }, 60000)) << "the window is still open";
}

// A whole start with the device away: its login has failed and the restore has polled for the
// two saved cells several times; then the quit.
void startWithTheDeviceAway(bool bySignal)
{
    VNVideoScreen* grid = waitingGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(liveclient::WaitUntil(
        [] { return device() != nullptr && device()->m_connState == DeviceIteminfo::kConnFailed; }, kLoginWaitMs));
    QSignalSpy rounds(grid->m_pLastStatus->m_pRestoreTimer, &QTimer::timeout);
    ASSERT_TRUE(liveclient::WaitUntil([&] { return rounds.count() >= 3; }, kLoginWaitMs));
    EXPECT_EQ(grid->m_pLastStatus->m_streamStatus.size(), 2);
    EXPECT_FALSE(anyCellBound(grid));
    quitClient(bySignal);
}

// The device logs in but tells no channel online yet: the quit comes as soon as the client runs,
// before any cell is bound.
void quitAsSoonAsTheClientRuns()
{
    MainWindow* window = Model_ServiceLocator::m_hMainWnd;
    ASSERT_NE(window, nullptr);
    for (VNPreview* page : window->findChildren<VNPreview*>()) EXPECT_FALSE(anyCellBound(page->m_pVideoScreen));
    quitClient(true);
}

TEST(LiveClientStatus, AQuitWhileTheCellsWaitForTheirDeviceKeepsThem)
{
    const std::string phase = statusEnv(kPhaseVariable);
    if (!phase.empty()) {
        liveclient::Options options;
        options.folder = QString::fromStdString(statusEnv(kFolderVariable));
        liveclient::Run run(options);
        QString error;
        ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
        if (phase == "place") {
            runClient(run, openTwoCells);
        } else if (phase == "young") {
            runClientAtStart(run, quitAsSoonAsTheClientRuns);
        } else {
            runClientAtStart(run, [&phase] { startWithTheDeviceAway(phase == "away-term"); });
        }
        return;
    }
    if (statusEnv("DISPLAY").empty()) GTEST_SKIP() << "no X display";
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const std::string folder = std::string(kFolderVariable) + "=" + run.folder().toStdString();
    const auto child = [&folder](const char* phase) {
        return runChild(kKeptTest, {std::string(kPhaseVariable) + "=" + phase, folder});
    };
    ASSERT_EQ(child("place"), 0);
    const QList<QPair<qint64, int>> placed = savedCells(run.folder());
    ASSERT_EQ(placed.size(), 2);

    ASSERT_TRUE(run.sim().SetRefuseLinks(true));
    for (const char* phase : {"away-term", "away-quit"}) {
        EXPECT_EQ(child(phase), 0) << phase;
        EXPECT_EQ(savedCells(run.folder()), placed) << phase;
    }
    ASSERT_TRUE(run.sim().SetRefuseLinks(false));
    run.sim().HoldChannelStatus(true);
    EXPECT_EQ(child("young"), 0);
    EXPECT_EQ(savedCells(run.folder()), placed) << "quit as soon as the client ran";
    run.sim().HoldChannelStatus(false);

    runClient(run, [](Live& live) {
        VNVideoScreen* grid = live.grid;
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(liveclient::WaitUntil(
                [&] { return grid->m_videos.at(i)->m_pChannel == live.channels.at(i) && paints(grid->m_videos.at(i)); },
                kPictureWaitMs))
                << "cell " << i << " did not come back";
        }
    });
}

}  // namespace
