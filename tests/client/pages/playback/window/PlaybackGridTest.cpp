// The playback grid as the operator sees it: the context menu of the selected window, its
// actions, and full screen with its way back by the menu and by Escape.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "DeviceItemTestSupport.h"
#include "Model_ServiceLocator.h"
#include "PlaybackWindowSupport.h"
#include "VNAppSettings.h"
#include "VNWindBase.h"
#include "DeviceIteminfo.h"
#include "VNWidgetAction.h"
#include "VNWidgetActionWidget.h"
#include "Widget_Playback_Video.h"
#include "Widget_Playback_Videos.h"

using namespace pbtest;

namespace {

constexpr int kTextFullScreen = 99;
constexpr int kTextExitFullScreen = 205;

// The grid in a stack of a main window, with the world's window 0 in it and selected.
struct GridRig {
    GridRig()
    {
        // The fisheye entry shows only where the edition offers fisheye playback.
        Model_ServiceLocator::getSettings()->m_bPlaybackFisheye = true;
        auto* column = new QVBoxLayout(&main);
        stack = new QStackedWidget(&main);
        column->addWidget(stack);
        grid = new Widget_Playback_Videos(nullptr);
        stack->addWidget(grid);
        w.window->setParent(grid);
        grid->layout()->addWidget(w.window.get());
        w.window->setSelected(true);
        grid->setCurSelWnd(w.window.get());
        main.resize(400, 300);
        main.show();
    }
    ~GridRig()
    {
        // The window belongs to the world.
        w.window->setParent(nullptr);
        Model_ServiceLocator::getSettings()->m_bPlaybackFisheye = false;
    }

    QList<VNWidgetAction*> actions() const
    {
        QList<VNWidgetAction*> out;
        for (QAction* a : grid->findChild<QMenu*>()->actions()) {
            if (auto* action = qobject_cast<VNWidgetAction*>(a)) {
                out << action;
            }
        }
        return out;
    }

    // Opens the menu by a right click and reads which entries are enabled, in menu order
    // (play, stop, capture, record, fisheye, full screen), as "1" and "0".
    std::string rightClick()
    {
        QTest::mouseClick(grid, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        std::string enabled;
        for (VNWidgetAction* a : actions()) {
            enabled += a->isEnabled() ? '1' : '0';
        }
        grid->findChild<QMenu*>()->hide();
        return enabled;
    }

    QString fullScreenText() const
    {
        return actions().last()->actionWidget()->findChild<QLabel*>()->text();
    }

    World w;
    QWidget main;
    QStackedWidget* stack = nullptr;
    Widget_Playback_Videos* grid = nullptr;
};

TEST(PlaybackGrid, TheMenuFollowsTheSelectedWindow)
{
    GridRig rig;
    EXPECT_EQ(rig.rightClick(), "000001") << "a window whose day search found nothing";
    rig.w.window->showVideoCtrlBar(true);
    EXPECT_EQ(rig.rightClick(), "100001") << "stopped";
    rig.w.window->play();
    EXPECT_EQ(rig.rightClick(), "011111") << "playing";
    rig.grid->setCurPlayMode(true);
    EXPECT_EQ(rig.rightClick(), "001111") << "synchronised";
    rig.w.window->stop();
    EXPECT_EQ(rig.rightClick(), "000001") << "synchronised and stopped";
    rig.grid->setCurSelWnd(nullptr);
    EXPECT_EQ(rig.rightClick(), "000001") << "no window selected";
}

// Assistive technology names the window by its title and lists the cell menu's entries as menu
// items named by the text each entry shows, disabled where the entry is.
TEST(PlaybackGrid, TheAccessibilityBusNamesTheWindowAndItsMenuEntries)
{
    GridRig rig;
    rig.w.window->showVideoCtrlBar(true);
    QTest::mouseClick(rig.grid, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QMenu* menu = rig.grid->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* bus = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(bus, nullptr);
    QStringList shown;
    QStringList named;
    QString disabled;
    for (VNWidgetAction* a : rig.actions()) shown << a->actionWidget()->text();
    for (int i = 0; i < bus->childCount(); ++i) {
        QAccessibleInterface* item = bus->child(i);
        ASSERT_NE(item, nullptr);
        if (item->role() == QAccessible::Separator) continue;
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        named << item->text(QAccessible::Name);
        disabled += item->state().disabled ? '1' : '0';
    }
    menu->hide();
    // The window is named as its title reads.
    auto* title = rig.w.window->findChild<QLabel*>(QStringLiteral("window"));
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->text().isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(rig.w.window.get())->text(QAccessible::Name), title->text());
    ASSERT_EQ(shown.size(), 6);
    EXPECT_FALSE(shown.contains(QString()));
    EXPECT_EQ(named, shown);
    EXPECT_EQ(disabled, "011110") << "a stopped window offers play and full screen";
}

TEST(PlaybackGrid, PlayAndStopEntriesDriveTheWindowAndTellThePage)
{
    GridRig rig;
    rig.w.window->showVideoCtrlBar(true);
    QSignalSpy changes(rig.grid, &Widget_Playback_Videos::onVideoPlayStateChange);
    rig.actions().at(0)->trigger();
    EXPECT_TRUE(rig.w.window->m_bPlaying);
    rig.actions().at(1)->trigger();
    EXPECT_FALSE(rig.w.window->m_bPlaying);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());
}

TEST(PlaybackGrid, FullScreenLeavesThePageAndEscapeBringsItBack)
{
    GridRig rig;
    rig.w.window->showVideoCtrlBar(true);
    rig.w.window->play();
    QSignalSpy requests(rig.grid, &Widget_Playback_Videos::openFullscreenRequest);
    QSignalSpy exits(rig.grid, &Widget_Playback_Videos::exitFullscreen);

    rig.actions().last()->trigger();
    EXPECT_TRUE(rig.grid->isWindow());
    // An ordinary window in the full-screen state: one that bypasses the window manager never
    // gets the keys on X11, so Escape could not bring it back.
    EXPECT_TRUE(rig.grid->isFullScreen());
    EXPECT_FALSE(rig.grid->windowFlags().testFlag(Qt::BypassWindowManagerHint));
    EXPECT_TRUE(rig.main.isHidden());
    EXPECT_EQ(rig.stack->indexOf(rig.grid), -1);
    EXPECT_EQ(rig.rightClick(), "011101") << "no fisheye in full screen";
    EXPECT_EQ(rig.fullScreenText(), devitemtest::Text(kTextExitFullScreen));

    QTest::keyClick(rig.grid, Qt::Key_Escape);
    EXPECT_FALSE(rig.grid->isWindow());
    EXPECT_FALSE(rig.main.isHidden());
    EXPECT_NE(rig.stack->indexOf(rig.grid), -1);
    EXPECT_EQ(exits.count(), 1);
    rig.rightClick();
    EXPECT_EQ(rig.fullScreenText(), devitemtest::Text(kTextFullScreen));

    // Twice by the menu: there and back, the page told the flag each time.
    rig.actions().last()->trigger();
    rig.actions().last()->trigger();
    ASSERT_EQ(requests.count(), 3);
    EXPECT_TRUE(requests.at(1).at(0).toBool());
    EXPECT_FALSE(requests.at(2).at(0).toBool());
    EXPECT_EQ(exits.count(), 2);
}

TEST(PlaybackGrid, ClosingTheFullScreenGridAsksBeforeItLogsTheDeviceOut)
{
    GridRig rig;
    rig.w.window->showVideoCtrlBar(true);
    rig.w.window->play();
    rig.grid->doFullscreen();
    int asked = 0;
    int answer = -1;
    VNWindBase::setDialogRunner([&](QDialog&) {
        ++asked;
        return answer;
    });
    QSignalSpy logouts(rig.w.device.get(), &DeviceIteminfo::DevLogout);

    EXPECT_FALSE(rig.grid->close()) << "cancelled";
    EXPECT_TRUE(rig.grid->isVisible());
    EXPECT_TRUE(rig.grid->m_bFullScreen);
    EXPECT_EQ(logouts.count(), 0);
    EXPECT_TRUE(rig.w.window->m_bPlaying);

    answer = 0;
    EXPECT_TRUE(rig.grid->close());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(logouts.count(), 1);
    EXPECT_FALSE(rig.w.window->m_bPlaying) << "the logout stops the device's windows";
    VNWindBase::setDialogRunner(nullptr);
}

TEST(PlaybackGrid, TheFisheyeEntryIsHiddenWithoutTheEditionsSwitch)
{
    Widget_Playback_Videos grid(nullptr);
    QList<VNWidgetAction*> actions;
    for (QAction* a : grid.findChild<QMenu*>()->actions()) {
        if (auto* action = qobject_cast<VNWidgetAction*>(a)) {
            actions << action;
        }
    }
    ASSERT_EQ(actions.size(), 6);
    EXPECT_FALSE(actions.at(4)->isVisible());
    EXPECT_TRUE(actions.at(5)->isVisible());
}

TEST(PlaybackGrid, AGridOutsideAStackStaysWhereItIs)
{
    Widget_Playback_Videos grid(nullptr);
    QSignalSpy exits(&grid, &Widget_Playback_Videos::exitFullscreen);
    grid.doFullscreen();
    EXPECT_FALSE(grid.m_bFullScreen);
    EXPECT_EQ(exits.count(), 0);
}

}  // namespace
