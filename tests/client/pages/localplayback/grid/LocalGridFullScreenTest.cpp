// Full screen of the local window grid: the grid leaves the page's stack as an ordinary
// top-level window in the window system's full-screen state (a window that bypasses the window
// manager never gets the keys on X11, so Escape could never bring it back), with the keyboard
// focus; Escape and the menu put it back into the stack and show the main window again. A
// grid outside a stack stays where it is.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "LocalGridTestSupport.h"
#include "VNWidgetAction.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"

using namespace lpgtest;
using lpvtest::Text;

namespace {

void ExpectFullScreen(GridRig& rig)
{
    EXPECT_TRUE(rig.grid->isWindow());
    EXPECT_TRUE(rig.grid->isFullScreen());
    EXPECT_FALSE(rig.grid->windowFlags().testFlag(Qt::BypassWindowManagerHint));
    EXPECT_TRUE(rig.main.isHidden());
    EXPECT_EQ(rig.stack->indexOf(rig.grid), -1);
    EXPECT_TRUE(rig.grid->isFullScreenMode());
}

void ExpectEmbedded(GridRig& rig)
{
    EXPECT_FALSE(rig.grid->isWindow());
    EXPECT_FALSE(rig.grid->isFullScreen());
    EXPECT_FALSE(rig.main.isHidden());
    EXPECT_NE(rig.stack->indexOf(rig.grid), -1);
    EXPECT_FALSE(rig.grid->isFullScreenMode());
}

TEST(LocalGridFullScreen, TheGridBecomesAFullScreenWindowAndEscapeOrTheMenuBringsItBack)
{
    GridRig rig;
    Widget_LocalPlayback_Video* window = rig.w.window.get();
    window->setCurChannel(rig.w.channels[0].get());
    window->m_bHasFiles = true;
    window->m_bPlaying = true;
    QSignalSpy requests(rig.grid, &Widget_LocalPlayback_Videos::openFullscreenRequest);
    QSignalSpy exits(rig.grid, &Widget_LocalPlayback_Videos::exitFullscreen);

    rig.actions().at(kFullScreenEntry)->trigger();
    ExpectFullScreen(rig);
    EXPECT_EQ(window->parentWidget(), rig.grid) << "the windows go along";
    EXPECT_EQ(rig.rightClick(), "011101") << "no fisheye in full screen";
    EXPECT_EQ(rig.entryText(kFullScreenEntry), Text(kTextExitFullScreen));
    EXPECT_EQ(exits.count(), 0);

    // Escape where the keys go: the focus of the full-screen window.
    QApplication::setActiveWindow(rig.grid);
    ASSERT_EQ(QApplication::focusWidget(), rig.grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ExpectEmbedded(rig);
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(rig.rightClick(), "011111");
    EXPECT_EQ(rig.entryText(kFullScreenEntry), Text(kTextFullScreen));

    // There and back by the menu, the page told the flag each time.
    rig.actions().at(kFullScreenEntry)->trigger();
    ExpectFullScreen(rig);
    rig.actions().at(kFullScreenEntry)->trigger();
    ExpectEmbedded(rig);
    ASSERT_EQ(requests.count(), 3);
    EXPECT_TRUE(requests.at(0).at(0).toBool());
    EXPECT_TRUE(requests.at(1).at(0).toBool());
    EXPECT_FALSE(requests.at(2).at(0).toBool());
    EXPECT_EQ(exits.count(), 2);
    window->m_bPlaying = false;
}

TEST(LocalGridFullScreen, AGridOutsideAStackStaysWhereItIs)
{
    Widget_LocalPlayback_Videos grid(nullptr);
    QSignalSpy exits(&grid, &Widget_LocalPlayback_Videos::exitFullscreen);
    for (int i = 0; i < 2; ++i) {
        grid.doFullscreen();
        EXPECT_FALSE(grid.isFullScreenMode());
        EXPECT_FALSE(grid.isWindow() && grid.isVisible());
    }
    EXPECT_EQ(exits.count(), 0);
}

}  // namespace
