// Saving the live-page arrangement at the end of a run and rebuilding it at the next start,
// through a window side made of plain records.
#include "Model_ServiceLocator.h"
#include "RecordingStatusHost.h"
#include "WindowStatusKeeper.h"
#include "StatusFileFixture.h"
#include "Widget_Status.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <climits>

#include <gmock/gmock.h>

namespace {

using Page = WindowStatusHost::OpenPage;
// The recording host numbers its first sub-window 1, so this finds its pages in the saved
// arrangement and in the rebuilt one.
constexpr int kSub = 1;

// Each cell number decides its channel as well: cell 3 gets channel 1003, so a saved or restored
// stream can be traced to its cell. An empty list gives a live page without streams.
MainViewStatus liveState(int screen, QList<int> cells)
{
    MainViewStatus s;
    s.screenIndex = screen;
    for (int cell : cells) {
        StreamStatus stream;
        // The sum is done in 64 bits because one test passes INT_MAX as a cell, and 1000 + INT_MAX
        // would overflow an int.
        stream.groupChannelID = 1000 + qint64(cell);
        stream.videoIndex = cell;
        s.streams.append(stream);
    }
    return s;
}

// The main window holds the home page, two live pages and the settings page; a dragged-out
// window holds a third live page. Positions in the page list: 0 home, 1 live, 2 live (sub),
// 3 settings, 4 live.
void openTwoLivePagesAndOneInASubWindow(RecordingStatusHost& host)
{
    const int main = WindowStatusHost::kMainWindow;
    host.pages = {Page{"Home", main, false}, Page{"Mainview", main, false}, Page{"Mainview", kSub, true},
                  Page{"System_Config", main, false}, Page{"Mainview", main, true}};
    // The last number in a window record is its count of tabs of whatever kind. The main window's
    // 4 tabs are saved as maxTabIndex 3, the sub-window's single tab as 0.
    host.windows.insert(main, {QRect(0, 0, 1440, 877), true, true, true, 4});
    host.windows.insert(kSub, {QRect(300, 200, 800, 600), false, false, false, 1});
    // Live states are keyed by position in the whole page list, not within a window, so key 2
    // belongs to the sub-window's page.
    host.liveStatus = {{1, liveState(1, {0, 3})}, {2, liveState(2, {5})}, {4, liveState(0, {})}};
}

class WindowStatusRestore : public StatusFileFixture
{
protected:
    // The login type is a static that outlives a test, and two tests set it to 1. Resetting it in
    // the destructor also covers a test that an ASSERT ends early.
    ~WindowStatusRestore() override { Model_ServiceLocator::vn_nLoginType = 0; }
};

// Live pages are grouped by window, but each keeps as its order the position in the whole list.
// The home and settings pages get no entry, yet they still take up positions: the main window's
// two views have orders 1 and 4.
TEST_F(WindowStatusRestore, TwoWindowsWithLivePagesGiveTwoEntriesInPageListOrder)
{
    RecordingStatusHost host;
    openTwoLivePagesAndOneInASubWindow(host);
    ASSERT_TRUE(WindowStatusKeeper::saveWindowsStatus(host, path()));

    // Reading the keys through a plain QSettings, not through the keeper's own reader, pins the
    // file format itself: a key renamed in both writer and reader would survive a round trip but
    // fail here. Array entries count from 1.
    QSettings plain(path(), QSettings::IniFormat);
    EXPECT_EQ(plain.value("window_status/size").toInt(), 2);
    EXPECT_TRUE(plain.value("window_status/1/isMainWindow").toBool());
    EXPECT_TRUE(plain.value("window_status/1/isFullScreen").toBool());
    EXPECT_TRUE(plain.value("window_status/1/isCurWindow").toBool());
    EXPECT_EQ(plain.value("window_status/1/maxTabIndex").toInt(), 3);
    EXPECT_EQ(plain.value("window_status/1/view_status/size").toInt(), 2);
    EXPECT_EQ(plain.value("window_status/1/view_status/1/order").toInt(), 1);
    EXPECT_FALSE(plain.value("window_status/1/view_status/1/isCurView").toBool());
    EXPECT_EQ(plain.value("window_status/1/view_status/2/order").toInt(), 4);
    EXPECT_TRUE(plain.value("window_status/1/view_status/2/isCurView").toBool());
    EXPECT_EQ(plain.value("window_status/1/view_status/1/viewType").toInt(), 1);
    EXPECT_EQ(plain.value("window_status/1/view_status/1/mainview_status/1/stream_status/size").toInt(), 2);
    EXPECT_EQ(plain.value("window_status/1/view_status/1/mainview_status/1/stream_status/2/groupChannelID").toLongLong(),
              1003);

    EXPECT_FALSE(plain.value("window_status/2/isMainWindow").toBool());
    EXPECT_EQ(plain.value("window_status/2/windowGeometry").toRect(), QRect(300, 200, 800, 600));
    EXPECT_EQ(plain.value("window_status/2/maxTabIndex").toInt(), 0);
    EXPECT_EQ(plain.value("window_status/2/view_status/size").toInt(), 1);
    EXPECT_EQ(plain.value("window_status/2/view_status/1/order").toInt(), 2);
    EXPECT_EQ(plain.value("window_status/2/view_status/1/mainview_status/1/screenIndex").toInt(), 2);
}

TEST_F(WindowStatusRestore, TheNextStartRebuildsTheSubWindowAtItsGeometryWithItsLivePages)
{
    RecordingStatusHost before;
    openTwoLivePagesAndOneInASubWindow(before);
    ASSERT_TRUE(WindowStatusKeeper::saveWindowsStatus(before, path()));

    RecordingStatusHost after;
    // The result counts the live pages opened over all windows: two in the main window and one in
    // the sub-window.
    EXPECT_EQ(WindowStatusKeeper::restoreWindowsStatus(after, path()), 3);

    ASSERT_EQ(after.subWindows.size(), 1);
    EXPECT_EQ(after.subWindows.first().geometry, QRect(300, 200, 800, 600));
    EXPECT_FALSE(after.subWindows.first().maximised);

    const QList<int> mainPages = after.pagesOf(WindowStatusHost::kMainWindow);
    const QList<int> subPages = after.pagesOf(kSub);
    ASSERT_EQ(mainPages.size(), 2);
    ASSERT_EQ(subPages.size(), 1);
    // Each live page gets back the state it gave, in the order the pages were listed.
    const QList<MainViewStatus> first = after.restored.value(mainPages.at(0)).statuses;
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first().screenIndex, 1);
    ASSERT_EQ(first.first().streams.size(), 2);
    EXPECT_EQ(first.first().streams.at(1).videoIndex, 3);
    EXPECT_EQ(after.restored.value(subPages.first()).statuses.first().screenIndex, 2);
    // The page that was current in each window is current again.
    EXPECT_EQ(after.currentPage.value(WindowStatusHost::kMainWindow), mainPages.at(1));
    EXPECT_EQ(after.currentPage.value(kSub), subPages.first());
}

// A refused save must not touch the file, so an arrangement from an earlier run survives. The
// device login is paired with a host that has three live pages, so only the login type can cause
// that refusal.
TEST_F(WindowStatusRestore, NoLivePageOrADeviceLoginLeavesTheFileAsItWas)
{
    const QByteArray previous = "[window_status]\nsize=1\n1\\isMainWindow=true\n";
    RecordingStatusHost withoutLive;
    withoutLive.pages = {Page{"Home", 0, true}, Page{"Local_Log", 0, false}};
    withoutLive.windows.insert(0, {QRect(0, 0, 100, 100), false, true, true, 2});
    RecordingStatusHost withLive;
    openTwoLivePagesAndOneInASubWindow(withLive);

    const struct
    {
        const char* name;
        int loginType;
        RecordingStatusHost* host;
    } cases[] = {{"no live page", 0, &withoutLive}, {"device login", 1, &withLive}};
    for (const auto& c : cases) {
        // Each case starts from the same bytes, so damage done by one cannot show up in the next.
        writeText(previous);
        Model_ServiceLocator::vn_nLoginType = c.loginType;
        EXPECT_FALSE(WindowStatusKeeper::saveWindowsStatus(*c.host, path())) << c.name;
        EXPECT_EQ(fileText(), previous) << c.name;
    }
}

// The file is saved under login type 0 and is good; only the login type changes before the
// restore.
TEST_F(WindowStatusRestore, ADeviceLoginRestoresNothing)
{
    RecordingStatusHost before;
    openTwoLivePagesAndOneInASubWindow(before);
    ASSERT_TRUE(WindowStatusKeeper::saveWindowsStatus(before, path()));

    Model_ServiceLocator::vn_nLoginType = 1;
    RecordingStatusHost after;
    EXPECT_EQ(WindowStatusKeeper::restoreWindowsStatus(after, path()), 0);
    EXPECT_TRUE(after.subWindows.isEmpty());
    EXPECT_TRUE(after.restored.isEmpty());
    EXPECT_TRUE(after.currentPage.isEmpty());
}

// The announced sizes may not be taken at their word. With 2147483647 windows and 99999 views
// each, the restore must still stop at four pages: two from the first window, then two of the
// second one's six.
TEST_F(WindowStatusRestore, ACorruptFileRestoresAtMostFourPagesOnScreen)
{
    // Six sub-windows with sizes far beyond their entries; the first has two live pages, the
    // others six each, all far off any screen.
    QByteArray text = "[window_status]\nsize=2147483647\n";
    for (int w = 1; w <= 6; ++w) {
        const QByteArray n = QByteArray::number(w);
        // QSettings writes a QRect as x, y, width and height. Left plus width is far beyond the
        // int range here, so edges computed in int would overflow. isMainWindow is left out, which
        // makes each entry a sub-window.
        text += n + "\\windowGeometry=@Rect(2147483000 -2147483000 2147483647 2147483647)\n";
        text += n + "\\isFullScreen=maybe\n";
        text += n + "\\view_status\\size=99999\n";
        for (int v = 1; v <= (w == 1 ? 2 : 6); ++v) {
            text += n + "\\view_status\\" + QByteArray::number(v) + "\\viewType=1\n";
        }
    }
    writeText(text);

    RecordingStatusHost host;
    EXPECT_EQ(WindowStatusKeeper::restoreWindowsStatus(host, path()), WindowStatusKeeper::kMaxLivePages);
    EXPECT_EQ(host.restored.size(), WindowStatusKeeper::kMaxLivePages);
    // The first two windows take the four pages; the others would hold none and are not made.
    ASSERT_EQ(host.subWindows.size(), 2);
    EXPECT_EQ(host.pagesOf(1).size(), 2);
    EXPECT_EQ(host.pagesOf(2).size(), 2);
    for (const RecordingStatusHost::SubWindow& w : host.subWindows) {
        EXPECT_TRUE(host.screens.first().contains(w.geometry)) << w.geometry.x() << "," << w.geometry.y();
    }
}

// The statuses go straight to applyWindowsStatus, without a file. When several restored pages are
// marked, the last one wins, and a mark on a view that is not opened is lost: type 3 beside one
// live page ends in -1.
TEST_F(WindowStatusRestore, TheCurrentTabIsTheLastRestoredPageMarkedCurrent)
{
    auto view = [](int type, bool current) {
        ViewStatus v;
        v.viewType = type;
        v.isCurView = current;
        v.mainViews.append(MainViewStatus());
        return v;
    };
    const struct
    {
        const char* name;
        QList<ViewStatus> views;
        int currentPosition; // among the restored pages; -1: the first tab stays current
    } cases[] = {
        {"second marked", {view(1, false), view(1, true)}, 1},
        {"both marked", {view(1, true), view(1, true)}, 1},
        {"none marked", {view(1, false), view(1, false)}, -1},
        {"marked page not live", {view(1, false), view(3, true)}, -1},
    };
    for (const auto& c : cases) {
        WindowStatus main;
        main.isMainWindow = true;
        main.windowGeometry = QRect(-5000, -5000, 10, 10);
        main.views = c.views;
        RecordingStatusHost host;
        WindowStatusKeeper::applyWindowsStatus(host, {main});

        const QList<int> pages = host.pagesOf(WindowStatusHost::kMainWindow);
        EXPECT_TRUE(host.subWindows.isEmpty()) << c.name;
        // The entry must exist even when it is -1, because value() on a missing key would return a
        // default and hide that nothing was set.
        ASSERT_TRUE(host.currentPage.contains(WindowStatusHost::kMainWindow)) << c.name;
        EXPECT_EQ(host.currentPage.value(WindowStatusHost::kMainWindow),
                  c.currentPosition < 0 ? -1 : pages.value(c.currentPosition))
            << c.name;
    }
}

// A saved sub-window with no live views at all is still made, unlike one in the corrupt file whose
// live views all fall beyond the four-page limit. View type 2 opens nothing, so the result is 0.
TEST_F(WindowStatusRestore, ASubWindowWithoutLivePagesIsMadeEmptyAndMaximisedWhenSaved)
{
    WindowStatus sub;
    sub.windowGeometry = QRect(100, 100, 640, 480);
    sub.isFullScreen = true;
    ViewStatus other;
    other.viewType = 2;
    sub.views = {other};
    RecordingStatusHost host;
    EXPECT_EQ(WindowStatusKeeper::applyWindowsStatus(host, {sub}), 0);

    ASSERT_EQ(host.subWindows.size(), 1);
    EXPECT_EQ(host.subWindows.first().geometry, QRect(100, 100, 640, 480));
    EXPECT_TRUE(host.subWindows.first().maximised);
    EXPECT_TRUE(host.restored.isEmpty());
}

// Six live views are offered to a host that accepts two. Counting attempts instead of opened pages
// would end at the limit of 4, not at 2.
TEST_F(WindowStatusRestore, PagesTheWindowSideRefusesDoNotCountAgainstTheLimit)
{
    WindowStatus main;
    main.isMainWindow = true;
    for (int i = 0; i < 6; ++i) {
        ViewStatus v;
        v.viewType = ViewStatus::kLiveView;
        main.views.append(v);
    }
    RecordingStatusHost host;
    host.refuseLivePagesAfter = 2;
    EXPECT_EQ(WindowStatusKeeper::applyWindowsStatus(host, {main}), 2);
}

// Valid cells run from 0 to kMaxStreams - 1, so of the five streams just those two ends pass. Bad
// cells are dropped singly: the rest keep their order, and the page still opens with its screen
// index.
TEST_F(WindowStatusRestore, CellsOutsideTheLargestGridAreNotHandedToTheLivePage)
{
    WindowStatus main;
    main.isMainWindow = true;
    ViewStatus v;
    v.viewType = ViewStatus::kLiveView;
    v.mainViews.append(liveState(3, {-1, 0, Widget_Status::kMaxStreams - 1, Widget_Status::kMaxStreams, INT_MAX}));
    main.views = {v};
    RecordingStatusHost host;
    ASSERT_EQ(WindowStatusKeeper::applyWindowsStatus(host, {main}), 1);

    const MainViewStatus given = host.restored.first().statuses.first();
    ASSERT_EQ(given.streams.size(), 2);
    EXPECT_EQ(given.streams.at(0).videoIndex, 0);
    EXPECT_EQ(given.streams.at(1).videoIndex, Widget_Status::kMaxStreams - 1);
    EXPECT_EQ(given.screenIndex, 3);
}

TEST(WindowGeometryOnScreen, SavedGeometriesArePlacedWhollyOnAScreen)
{
    const QList<QRect> screens{QRect(0, 0, 1440, 877), QRect(1440, 0, 1920, 1080)};
    // Centring gives (1440 - 800) / 2 = 320 and (877 - 600) / 2 = 138, rounded down. Moving in
    // from the right and from below gives 1440 - 800 = 640 and 877 - 600 = 277. At the int limits
    // the width is 11, so x is 1440 - 11 = 1429, while the height exceeds an int and is cut to
    // 877.
    const struct
    {
        const char* name;
        QRect saved;
        QRect placed;
    } cases[] = {
        {"inside stays", QRect(100, 50, 800, 600), QRect(100, 50, 800, 600)},
        {"on the second screen stays there", QRect(2000, 100, 800, 600), QRect(2000, 100, 800, 600)},
        {"null gets the default size, centred", QRect(), QRect(320, 138, 800, 600)},
        {"negative size counts as null", QRect(QPoint(500, 500), QPoint(100, 100)), QRect(320, 138, 800, 600)},
        {"too large shrinks to the screen", QRect(10, 10, 5000, 4000), QRect(0, 0, 1440, 877)},
        {"off to the left moves in", QRect(-700, 100, 800, 600), QRect(0, 100, 800, 600)},
        {"below the bottom moves up", QRect(100, 800, 800, 600), QRect(100, 277, 800, 600)},
        {"far away lands on the first screen", QRect(90000, 90000, 800, 600), QRect(640, 277, 800, 600)},
        {"int limits", QRect(QPoint(INT_MAX - 10, INT_MIN + 10), QPoint(INT_MAX, INT_MAX)), QRect(1429, 0, 11, 877)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowStatusKeeper::fitOnScreen(c.saved, screens), c.placed) << c.name;
    }
    // With no screen to centre on, the default size is placed at the origin.
    EXPECT_EQ(WindowStatusKeeper::fitOnScreen(QRect(), {}), QRect(0, 0, 800, 600));
}

} // namespace
