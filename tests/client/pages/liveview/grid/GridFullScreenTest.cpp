// The grid leaving its page to cover the screen and coming back, Escape, and closing the
// full-screen grid as a window.
#include "GridTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "DeviceIteminfo.h"
#include "VNFaceAlarmReport.h"
#include "VNVideoScreen.h"
#include "VNWidgetAction.h"
#include "VNWidgetActionWidget.h"
#include "VNWindBase.h"
#include "XmlLanguage.h"

namespace gridtest {
namespace {

// Moves a preview grid between its page and full screen and checks its parent, its visibility and
// its menu text on each side. The fixture puts the grid into a stacked widget inside a main
// window, and the tests switch it with dofullOrRestoreScreen(), Escape or the menu entry, using
// expectInPage() to confirm the return. Further tests cover closing the full-screen grid with a
// scripted answer to the confirmation, and the face panel that is pinned or floats at the right
// edge. TearDown() has to take the grid out of the window before the window is destroyed.
constexpr int kTextFullScreen = 99;
constexpr int kTextExitFullScreen = 205;

class GridFullScreenTest : public GridTest
{
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        mainWindow = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(mainWindow.get());
        home = new QStackedWidget;
        column->addWidget(home);
        // Adding the grid makes the stacked widget its parent, and a Qt parent deletes its
        // children; TearDown() undoes this.
        home->addWidget(grid.get());
        mainWindow->resize(800, 600);
        mainWindow->show();
    }
    void TearDown() override
    {
        // A test's runner refers to local variables of that test, so it must not outlive it.
        VNWindBase::setDialogRunner(nullptr);
        // The grid belongs to the fixture, wherever it is now.
        home->removeWidget(grid.get());
        // removeWidget() leaves the parent unchanged. Without this line, destroying the main
        // window would delete the grid that the fixture still owns.
        grid->setParent(nullptr);
        mainWindow.reset();
        GridTest::TearDown();
    }
    // Sends Escape to the grid; whether the event was left for the parent.
    bool pressEscapeIgnored()
    {
        // Key events start out accepted, so an ignored one shows that a handler turned it down.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(grid.get(), &press);
        return !press.isAccepted();
    }
    // The full-screen entry's text of the grid's menu, opened on an empty spot.
    QString menuEntryText()
    {
        // The press opens the menu, which brings the entry's text up to date; the menu is then
        // hidden so that it does not stay over the next step.
        QTest::mousePress(grid.get(), Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
        grid->cellMenu()->hide();
        const QLabel* label = grid->m_pActFullScreen->actionWidget()->findChild<QLabel*>();
        // A missing label gives an empty text, which fails the comparison in the test and does not
        // crash it.
        return label != nullptr ? label->text() : QString();
    }
    void expectInPage()
    {
        EXPECT_FALSE(grid->m_bFullScreen);
        EXPECT_EQ(grid->parentWidget(), home);
        EXPECT_EQ(home->currentWidget(), grid.get());
        EXPECT_FALSE(grid->isWindow());
        EXPECT_TRUE(mainWindow->isVisible());
    }

    std::unique_ptr<QWidget> mainWindow;
    // Owned by the main window and gone with it.
    QStackedWidget* home = nullptr;
};

TEST_F(GridFullScreenTest, TheGridCoversTheScreenAndEscapeBringsItBack)
{
    grid->dofullOrRestoreScreen();
    EXPECT_TRUE(grid->m_bFullScreen);
    EXPECT_TRUE(grid->isWindow());
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(mainWindow->isVisible()) << "the main window hides";
    EXPECT_EQ(home->indexOf(grid.get()), -1);

    EXPECT_TRUE(pressEscapeIgnored()) << "the key goes on to the parent";
    expectInPage();

    // The menu's entry takes the same road, and reads as the way back while the grid
    // covers the screen.
    EXPECT_EQ(menuEntryText(), LoadStringFromID(kTextFullScreen));
    grid->m_pActFullScreen->trigger();
    EXPECT_TRUE(grid->m_bFullScreen);
    EXPECT_EQ(menuEntryText(), LoadStringFromID(kTextExitFullScreen));
    grid->m_pActFullScreen->trigger();
    expectInPage();
    EXPECT_EQ(menuEntryText(), LoadStringFromID(kTextFullScreen));
}

TEST_F(GridFullScreenTest, AGridOutsideAStackedWidgetNeverGoesFullScreen)
{
    home->removeWidget(grid.get());
    QWidget plain;
    grid->setParent(&plain);
    grid->dofullOrRestoreScreen();
    EXPECT_FALSE(grid->m_bFullScreen);
    EXPECT_EQ(grid->parentWidget(), &plain);
    // The temporary parent is a local object and would delete the grid on leaving the test, so the
    // grid is detached first and then returned to the stack where TearDown() looks for it.
    grid->setParent(nullptr);
    home->addWidget(grid.get());
}

TEST_F(GridFullScreenTest, ClosingTheFullScreenGridLogsOutOnlyWhenConfirmed)
{
    struct Case {
        int answer; // the confirmation's result: 0 yes, -1 cancel
        bool closes;
    };
    // A logout destroys the device's facade, which is the fixture's.
    devA->m_dev = nullptr;
    devB->m_dev = nullptr;
    // Cancel comes first, then yes. Both devices are set to logged in again in each round, so the
    // rounds do not depend on each other.
    for (const Case& c : {Case{-1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.answer);
        devA->m_connState = DeviceIteminfo::kConnLoggedIn;
        devB->m_connState = DeviceIteminfo::kConnLoggedIn;
        grid->dofullOrRestoreScreen();
        ASSERT_TRUE(grid->m_bFullScreen);
        int asked = 0;
        // Stands in for showing the dialog: it counts the question and returns the round's answer
        // at once.
        VNWindBase::setDialogRunner([&](QDialog&) {
            ++asked;
            return c.answer;
        });
        grid->close();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(grid->isVisible(), !c.closes);
        for (DeviceIteminfo* dev : {devA, devB}) {
            EXPECT_EQ(dev->m_connState == DeviceIteminfo::kConnLoggedIn, !c.closes);
        }
        // Even after a confirmed close the grid is only hidden and still in full-screen mode, so
        // the same switch brings it back to its page.
        grid->dofullOrRestoreScreen();
        expectInPage();
    }
}

TEST_F(GridFullScreenTest, ThePanelPinsBesideTheCellsOrFloatsOverTheRightEdge)
{
    VNFaceAlarmReport* panel = grid->m_pFaceReport;
    EXPECT_EQ(grid->getFaceAlarmWidgetxPos(), 0) << "hidden at start";
    grid->ShowOrHideFaceWidget(true);
    ASSERT_TRUE(panel->isVisible());
    // The panel is 236 wide, flush with the right edge, with one pixel free above and below; in a
    // grid 800 wide it would start at x = 564.
    EXPECT_EQ(panel->geometry(), QRect(grid->width() - 236, 1, 236, grid->height() - 2));
    EXPECT_EQ(grid->getFaceAlarmWidgetxPos(), grid->mapToGlobal(panel->pos()).x());

    // The test plays the panel's part here, so it sets the flag and sends the signal with the same
    // value.
    panel->m_nSolid = 1;
    emit panel->Adjustlayout(1);
    EXPECT_GE(grid->layout()->indexOf(panel), 0) << "pinned beside the cells";
    panel->m_nSolid = 0;
    emit panel->Adjustlayout(0);
    EXPECT_EQ(grid->layout()->indexOf(panel), -1);
    EXPECT_EQ(panel->x(), grid->width() - 236);

    emit panel->HideFaceReport();
    EXPECT_TRUE(panel->isVisible()) << "hidden on request only in full screen";
    grid->dofullOrRestoreScreen();
    emit panel->HideFaceReport();
    EXPECT_FALSE(panel->isVisible());
    grid->dofullOrRestoreScreen();
}

TEST_F(GridFullScreenTest, TheRightEdgeShowsAFloatingPanelOnlyInFullScreen)
{
    VNFaceAlarmReport* panel = grid->m_pFaceReport;
    // The flag is static and shared with other tests, so its value is kept and put back at the
    // end.
    const bool supported = DeviceIteminfo::b_supportFaceAlarm;
    DeviceIteminfo::b_supportFaceAlarm = true;
    auto touchRightEdge = [this] {
        // Moves the real cursor and sends the event for the same point, three pixels inside the
        // right edge and with no button held.
        QCursor::setPos(grid->mapToGlobal(QPoint(grid->width() - 3, grid->height() / 2)));
        QMouseEvent move(QEvent::MouseMove, QPointF(grid->width() - 3, grid->height() / 2), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.get(), &move);
    };
    touchRightEdge();
    EXPECT_TRUE(panel->isHidden()) << "not in full screen";

    grid->dofullOrRestoreScreen();
    panel->m_nSolid = 1;
    touchRightEdge();
    EXPECT_TRUE(panel->isHidden()) << "a pinned panel is not shown by the edge";
    panel->m_nSolid = 0;
    touchRightEdge();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->x(), grid->width() - 236);
    panel->hide();
    grid->dofullOrRestoreScreen();
    DeviceIteminfo::b_supportFaceAlarm = supported;
}

} // namespace
} // namespace gridtest
