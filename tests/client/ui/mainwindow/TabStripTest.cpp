// The title bar's tab strip and its tabs: how many tabs fit, where a drop lands, how a tab
// dragged sideways reorders the strip or leaves the window, and which tabs refuse to close or
// to leave.
#include "WindowTestSupport.h"

#include "MimeData.h"
#include "VnPushButton.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using wintest::WindowTest;

namespace {

// Drives a TitleBar and its VNTab buttons with synthetic mouse, drag, key and accessibility
// events, and checks the resulting order, current index, visibility and signals. The helpers fill
// a bar with numbered tabs, turn bar points into tab events and play a drag's entry and drop. Most
// tests first give the bar a known room, since that decides which tabs stay visible and which go
// to the overflow menu. A new bar treats its first tab as fixed, so tests that need it free call
// fixFirstTab(false) before adding tabs.
QVariant idData(int id)
{
    return QVariant(id);
}

// Text and data both carry the starting index, so a tab can still be told by its text, such as
// "tab 3", after the order has changed.
void appendTabs(TitleBar& bar, int count)
{
    for (int i = 0; i < count; ++i) {
        QVariant data = idData(i);
        bar.insertTab(bar.count(), QString(), QString(), QStringLiteral("tab %1").arg(i), data,
                      false, QString());
    }
}

// A mouse event at a point of the bar, delivered to the tab as the pointer would.
void mouseOnTab(VNTab* tab, QEvent::Type type, QPoint barPoint, Qt::MouseButton button,
                Qt::MouseButtons buttons)
{
    auto* bar = tab->parentWidget();
    // A dragged tab moves under the pointer, so the local point is worked out afresh from the
    // tab's present position for every event.
    const QPointF local = barPoint - tab->pos();
    const QPointF global = bar->mapToGlobal(barPoint);
    QMouseEvent event(type, local, global, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(tab, &event);
}

// Returns the index carried by the first dragIn signal, or -100 when the drop gave no signal, a
// value that no expected index uses. The optional pointer receives whether the drop event was
// accepted.
int dropAt(TitleBar& bar, int x, const QMimeData& data, bool* accepted = nullptr)
{
    // QSignalSpy can only record arguments whose types are registered with Qt's meta-object
    // system.
    qRegisterMetaType<const QMimeData*>("const QMimeData*");
    QSignalSpy dragIn(&bar, &TitleBar::dragIn);
    // As in a real drag, a drop reaches only the widget that took the drag's entry.
    QDragEnterEvent enter(QPoint(x, 20), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &enter);
    QDropEvent drop(QPointF(x, 20), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &drop);
    if (accepted != nullptr) {
        *accepted = drop.isAccepted();
    }
    return dragIn.isEmpty() ? -100 : dragIn.first().at(0).toInt();
}

// Presses the tab the way a screen reader would. It returns nothing because the ASSERT macros
// leave the function with a plain return; a failure here does not stop the calling test.
void shownPress(VNTab* tab)
{
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(tab);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->actionInterface(), nullptr);
    // The press is animated: the click comes a moment later.
    QSignalSpy clicked(tab, &QAbstractButton::clicked);
    shown->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The count is looked at first because wait() only notices a click that comes after it starts;
    // one already delivered would otherwise end in a timeout.
    ASSERT_TRUE(clicked.count() > 0 || clicked.wait(5000));
}

} // namespace

using TabStripTest = WindowTest;

// With five tabs all are visible and the menu is empty. With six the drop-down button appears and
// only tabs 0 to 3 stay visible, so the menu must list "tab 4" and "tab 5" in that order.
TEST_F(TabStripTest, RoomOf300HoldsFiveTabsAndSixPutTwoInTheMenu)
{
    struct Case
    {
        int tabs;
        int visible;
        bool dropDown;
    };
    for (const Case& c : {Case{5, 5, false}, Case{6, 4, true}}) {
        SCOPED_TRACE(c.tabs);
        TitleBar bar(nullptr);
        wintest::setRoom(bar, 300);
        ASSERT_EQ(bar.tabRoom(), 300);
        appendTabs(bar, c.tabs);

        EXPECT_EQ(bar.visibleTabCount(), c.visible);
        EXPECT_EQ(bar.dropDownButton()->isVisible(), c.dropDown);
        QStringList hiddenTexts;
        for (int i = 0; i < bar.count(); ++i) {
            EXPECT_EQ(bar.tabAt(i)->isVisible(), i < c.visible) << i;
            if (i >= c.visible) {
                hiddenTexts << bar.getText(i);
            }
        }
        QStringList menuTexts;
        for (QAction* entry : bar.overflowMenu()->actions()) {
            menuTexts << entry->text();
        }
        EXPECT_EQ(menuTexts, hiddenTexts);
    }
}

// Picking tab 5 changes the order from 0 1 2 3 4 5 to 0 5 1 2 3 4. Four tabs are visible, so tab
// 3, until then the last visible one, is pushed into the menu.
TEST_F(TabStripTest, ChoosingAnOverflowEntryBringsItsTabAfterTheFixedFirstTab)
{
    TitleBar bar(nullptr);
    wintest::setRoom(bar, 300);
    appendTabs(bar, 6);
    bar.setCurrentIndex(0);
    // Both texts are taken before the choice, because the indexes mean other tabs afterwards.
    const QString chosen = bar.getText(5);
    const QString lastVisible = bar.getText(3);
    QSignalSpy changed(&bar, &TitleBar::currentChanged);

    bar.overflowMenu()->actions().last()->trigger();

    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().at(0).toInt(), 1);
    EXPECT_EQ(bar.getText(1), chosen);
    EXPECT_EQ(bar.currentIndex(), 1);
    EXPECT_FALSE(bar.tabAt(bar.count() - 1)->isVisible());
    QStringList menuTexts;
    for (QAction* entry : bar.overflowMenu()->actions()) {
        menuTexts << entry->text();
    }
    EXPECT_TRUE(menuTexts.contains(lastVisible));
}

// The index is the gap nearest to the pointer: the left half of a tab gives its own index, the
// right half the next one. With a fixed first tab a result of 0 is raised to 1, as the offset -5
// shows in both forms.
TEST_F(TabStripTest, DropIndexFollowsThePointerAndNeverPrecedesAFixedFirstTab)
{
    struct Case
    {
        bool fixed;
        int offset; // from the first tab's left edge
        int index;
    };
    // The distance from one tab's left edge to the next, so pitch + 10 is ten pixels into tab 1
    // and 3 * pitch + 10 lies past the last of the three tabs.
    const int pitch = TitleBar::kTabWidth + TitleBar::kTabSpacing;
    const Case cases[] = {
        {true, -5, 1},             // left end of the main window's strip
        {true, 40, 1},             // over the home tab
        {true, pitch + 10, 1},     // left half of tab 1
        {true, pitch + 40, 2},     // right half of tab 1
        {true, 3 * pitch + 10, 3}, // past the last tab
        {false, -5, 0},
        {false, 10, 0},
        {false, 40, 1},
    };
    // The pointer inside may be null because the test uses only the format name and the position
    // of the drop.
    MimeData<void*> payload;
    payload.setPointer(QLatin1String(TitleBar::kDefaultMimeType), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixed << " " << c.offset);
        TitleBar bar(nullptr);
        bar.fixFirstTab(c.fixed);
        wintest::setRoom(bar, 300);
        appendTabs(bar, 3);
        EXPECT_EQ(dropAt(bar, bar.tabRect(0).left() + c.offset, payload), c.index);
    }
}

TEST_F(TabStripTest, DragsOfAnotherFormatAreNotTaken)
{
    TitleBar bar(nullptr);
    wintest::setRoom(bar, 300);
    appendTabs(bar, 2);
    QMimeData text;
    // The text resembles a tab drag, but it travels as plain text; the format decides, not the
    // content.
    text.setText(QStringLiteral("tab-drag-data"));
    // Starts as true so that the false expected below has to come from the drop itself.
    bool accepted = true;
    EXPECT_EQ(dropAt(bar, bar.tabRect(1).left(), text, &accepted), -100);
    EXPECT_FALSE(accepted);

    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// The three tabs are built alike except for their text, so it is by the text that the home tab is
// known. Calling the slot directly also shows that the refusal does not depend on the close button
// being hidden.
TEST_F(TabStripTest, HomeTabIgnoresCloseRequestsOthersAskToClose)
{
    for (int textId : {VNTab::kHomeTextId, VNTab::kAlarmListTextId, -1}) {
        const QString text = textId >= 0 ? LoadStringFromID(textId) : QStringLiteral("Log");
        VNTab tab(QString(), QString(), text, nullptr, true, true);
        QSignalSpy removed(&tab, &VNTab::removeTab);
        tab.closeBtnClicked();
        EXPECT_EQ(removed.size(), textId == VNTab::kHomeTextId ? 0 : 1) << textId;
    }
}

// The order changes during the drag, not on release. A swap needs the dragged tab's leading end to
// pass the middle of its neighbour, and leaving the bar downwards ends the drag and is signalled
// with the tab's index at that time.
TEST_F(TabStripTest, TabDraggedSidewaysSwapsPastTheMiddleAndLeavesBelowTheBar)
{
    TitleBar bar(nullptr);
    bar.fixFirstTab(false);
    wintest::setRoom(bar, 300);
    appendTabs(bar, 3);
    bar.setCurrentIndex(0);
    VNTab* dragged = bar.tabAt(0);
    QSignalSpy leave(&bar, &TitleBar::tabLeave);
    // Held 45 pixels in from the tab's left edge; the moves below are offsets from this point in
    // the bar's coordinates.
    const QPoint press(bar.tabRect(0).left() + 45, 20);

    mouseOnTab(dragged, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // The pointer is over the neighbour, but the tab's right end is short of its middle.
    mouseOnTab(dragged, QEvent::MouseMove, press + QPoint(15, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar.tabAt(0), dragged);
    // Vertical moves never swap.
    mouseOnTab(dragged, QEvent::MouseMove, press + QPoint(15, 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar.tabAt(0), dragged);
    // At 35 pixels the tab's right end has passed the neighbour's middle, so the two change places
    // and the current index goes with the dragged tab from 0 to 1.
    mouseOnTab(dragged, QEvent::MouseMove, press + QPoint(35, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar.tabAt(1), dragged);
    EXPECT_EQ(bar.currentIndex(), 1);
    EXPECT_TRUE(leave.isEmpty());

    // Out below the bar: reported once, and the tab's own drag ends.
    mouseOnTab(dragged, QEvent::MouseMove, press + QPoint(35, 80), Qt::NoButton, Qt::LeftButton);
    mouseOnTab(dragged, QEvent::MouseMove, press + QPoint(35, 120), Qt::NoButton, Qt::LeftButton);
    // The first move below the bar reports index 1, the place after the swap. The second, further
    // down, must add no signal because the drag is already over.
    ASSERT_EQ(leave.size(), 1);
    EXPECT_EQ(leave.first().at(0).toInt(), 1);
    EXPECT_FALSE(dragged->mousePressed());
    EXPECT_EQ(dragged->homeRect(), bar.tabRect(1));
    // The tab's home slot is set at once, but the tab glides back to it, so its geometry is given
    // up to a second to arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dragged->geometry() == bar.tabRect(1); }, 1000));
}

// Recognised by its text, this tab may not be dragged out. Pulled 100 pixels down it gives no
// tabLeave and stays in the bar, and its press goes on, whereas a tab that leaves has its press
// ended.
TEST_F(TabStripTest, AlarmListTabStaysInItsWindow)
{
    TitleBar bar(nullptr);
    bar.fixFirstTab(false);
    wintest::setRoom(bar, 300);
    QVariant data(7);
    bar.insertTab(0, QString(), QString(), LoadStringFromID(VNTab::kAlarmListTextId), data, false,
                  QString());
    VNTab* tab = bar.tabAt(0);
    ASSERT_FALSE(tab->dragEnable());
    QSignalSpy leave(&bar, &TitleBar::tabLeave);
    const QPoint press(bar.tabRect(0).left() + 10, 20);

    mouseOnTab(tab, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    mouseOnTab(tab, QEvent::MouseMove, press + QPoint(0, 100), Qt::NoButton, Qt::LeftButton);

    EXPECT_TRUE(leave.isEmpty());
    EXPECT_EQ(bar.count(), 1);
    EXPECT_TRUE(tab->mousePressed());
}

TEST_F(TabStripTest, RemovingAndMovingKeepTheCurrentTab)
{
    TitleBar bar(nullptr);
    bar.fixFirstTab(false);
    wintest::setRoom(bar, 400);
    appendTabs(bar, 5);

    bar.setCurrentIndex(3);
    // Removing the current tab 3 hands the role to its left neighbour, at index 2. The strip now
    // holds tabs 0, 1, 2 and 4.
    bar.removeTab(3, false);
    EXPECT_EQ(bar.currentIndex(), 2);

    VNTab* current = bar.tabAt(2);
    // A tab removed in front of the current one shifts the index from 2 to 1, but the same widget
    // stays current.
    bar.removeTab(0, false);
    EXPECT_EQ(bar.currentIndex(), 1);
    EXPECT_EQ(bar.tabAt(1), current);

    // The last of the three remaining tabs is locked in place, for the refused moves that follow.
    bar.tabAt(2)->setMove(false);
    struct Move
    {
        int from;
        int to;
    };
    // In turn: a move to its own place, a negative source, a move onto the locked tab, a move of
    // the locked tab itself, and a target past the end. Each returns false and leaves the order as
    // it was.
    for (const Move& m : {Move{1, 1}, Move{-1, 0}, Move{0, 2}, Move{2, 0}, Move{0, 9}}) {
        EXPECT_FALSE(bar.moveTab(m.from, m.to)) << m.from << "->" << m.to;
    }
    EXPECT_EQ(bar.tabAt(1), current);
    EXPECT_TRUE(bar.moveTab(1, 0));
    EXPECT_EQ(bar.currentIndex(), 0);

    // Out-of-range indexes are ignored.
    QSignalSpy changed(&bar, &TitleBar::currentChanged);
    bar.setCurrentIndex(7);
    bar.removeTab(7, false);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(bar.count(), 3);
    EXPECT_TRUE(bar.getText(7).isEmpty());
    EXPECT_FALSE(bar.getData(-1).isValid());
}

// Being first in a bar with the default setting is enough to lose both closing and moving,
// whatever the text. The second tab keeps its close button.
TEST_F(TabStripTest, FirstTabOfAFixedStripNeitherClosesNorMoves)
{
    TitleBar bar(nullptr);
    wintest::setRoom(bar, 300);
    QVariant data(1);
    bar.insertTab(0, QString(), QString(), QStringLiteral("home"), data, false, QString());
    ASSERT_EQ(bar.count(), 1);
    EXPECT_FALSE(bar.tabAt(0)->closeEnable());
    EXPECT_FALSE(bar.tabAt(0)->moveEnable());
    // insertTab does not make the new tab current, not even the only one, while addTab below both
    // appends its tab and brings it forward.
    EXPECT_EQ(bar.currentIndex(), -1);

    QVariant second(2);
    bar.addTab(QString(), QString(), QStringLiteral("log"), second);
    EXPECT_EQ(bar.getText(1), QStringLiteral("log"));
    EXPECT_EQ(bar.currentIndex(), 1);
    EXPECT_TRUE(bar.tabAt(1)->closeEnable());
}

TEST_F(TabStripTest, EveryTabOfADeviceLoginIsFixedAndTheAlarmPageHasNoClose)
{
    // The first tab is set free next, so only the login type can account for what both tabs
    // refuse.
    Model_ServiceLocator::vn_nLoginType = 1;
    TitleBar bar(nullptr);
    bar.fixFirstTab(false);
    wintest::setRoom(bar, 300);
    appendTabs(bar, 2);
    for (int i = 0; i < bar.count(); ++i) {
        EXPECT_FALSE(bar.tabAt(i)->closeEnable());
        EXPECT_FALSE(bar.tabAt(i)->moveEnable());
    }

    // Back to 0 before the alarm page goes in; otherwise its missing close button could come from
    // the login type. The value is static and would also carry over into later bars.
    Model_ServiceLocator::vn_nLoginType = 0;
    QWidget alarm;
    alarm.setObjectName(QStringLiteral("alarm"));
    QVariant data = wintest::dataOf(&alarm);
    bar.insertTab(1, QString(), QString(), QStringLiteral("alarm"), data, false, QString());
    EXPECT_FALSE(bar.tabAt(1)->closeEnable());
}

// Nothing in the test maximises a window in answer to the first request, yet the second double
// click asks to restore, so the requests alternate from click to click.
TEST_F(TabStripTest, DoubleClickTogglesBetweenMaximiseAndRestore)
{
    TitleBar bar(nullptr);
    QSignalSpy maxRequest(&bar, &TitleBar::showMaxRequest);
    QSignalSpy minRequest(&bar, &TitleBar::showMinRequest);
    QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(maxRequest.size(), 1);
    EXPECT_EQ(minRequest.size(), 0);
    QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(minRequest.size(), 1);
}

TEST_F(TabStripTest, WaitingDialogThatWentAwayOnItsOwnLeavesNoDanglingPointer)
{
    TitleBar bar(nullptr);
    // startWaitForDialg returns only when the wait is over. Here nobody stops it, so the 40 ms
    // guard has to.
    TitleBar::setWaitGuardMs(40);
    bar.startWaitForDialg();
    EXPECT_EQ(bar.waitingDialog(), nullptr) << "the guard ends the wait";

    // The dialog closes itself (and is deleted) while the bar still waits on it.
    TitleBar::setWaitGuardMs(60000);
    // Queued before the wait starts, because the call below blocks; the timer fires from inside
    // the wait's event loop, when the dialog exists.
    QTimer::singleShot(0, &bar, [&bar] {
        ASSERT_NE(bar.waitingDialog(), nullptr);
        bar.waitingDialog()->close();
    });
    bar.startWaitForDialg();
    // Carries out the pending deletion, so the pointer is asked for after the dialog object is
    // really gone. The stop that follows then has no dialog to act on.
    wintest::runDeferredDeletes();
    EXPECT_EQ(bar.waitingDialog(), nullptr);
    bar.stopWaitForDialg();

    // A new wait is not mistaken for the one that is gone.
    bool shown = false;
    // Visibility has to be noted during the wait, as the pointer is null again once it ends. The
    // stop in the same callback is what ends it, since the guard is now a minute long.
    QTimer::singleShot(0, &bar, [&] {
        shown = bar.waitingDialog() != nullptr && bar.waitingDialog()->isVisible();
        bar.stopWaitForDialg();
    });
    bar.startWaitForDialg();
    EXPECT_TRUE(shown);
    EXPECT_EQ(bar.waitingDialog(), nullptr);
}

TEST_F(TabStripTest, SwitchUserNeedsASecondAccount)
{
    int formsBuilt = 0;
    int dialogsRun = 0;
    // The form factory and the dialog runner are replaced by counters. The runner returns at once,
    // so no modal dialog holds up the test.
    TitleBar::setSwitchUserFactory([&] {
        ++formsBuilt;
        return TitleBar::SwitchUserForm{new QWidget, {}};
    });
    VNWindBase::setDialogRunner([&](QDialog&) {
        ++dialogsRun;
        return -1;
    });
    TitleBar bar(nullptr);

    // With one account there is nobody to switch to: a failure message appears and the form is not
    // even built. With two accounts the form is built and run once.
    TitleBar::setUserCount([] { return 1; });
    bar.switchUser();
    EXPECT_TRUE(wintest::toastShows(LoadStringFromID(288)));
    EXPECT_TRUE(wintest::toastLooksFailed());
    EXPECT_EQ(formsBuilt, 0);

    TitleBar::setUserCount([] { return 2; });
    bar.switchUser();
    EXPECT_EQ(formsBuilt, 1);
    EXPECT_EQ(dialogsRun, 1);
}

// A tab is a button named by its page: it takes the focus, and Enter, Return or Space on it
// (or an accessibility press) brings its page forward; a tab switched off does nothing.
TEST_F(TabStripTest, KeysOnATabBringItsPageForward)
{
    TitleBar bar(nullptr);
    bar.fixFirstTab(false);
    wintest::setRoom(bar, 400);
    appendTabs(bar, 4);
    bar.show();
    // The bar is shared by all rows, so the current index carries over: it goes to 1, 3 and 0, and
    // the switched-off tab 2 then leaves it at 0. Each enabled press aims at a tab that is not yet
    // current, so a key without effect would be noticed.
    const struct {
        int tab;
        Qt::Key key;
        bool enabled;
        int current;
    } presses[] = {
        {1, Qt::Key_Return, true, 1}, {3, Qt::Key_Enter, true, 3}, {0, Qt::Key_Space, true, 0},
        {2, Qt::Key_Return, false, 0},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.tab);
        VNTab* tab = bar.tabAt(p.tab);
        EXPECT_TRUE(tab->focusPolicy() & Qt::TabFocus);
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(tab);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(QAccessible::Name), QStringLiteral("tab %1").arg(p.tab));
        tab->setEnabled(p.enabled);
        QTest::keyClick(tab, p.key);
        EXPECT_EQ(bar.currentIndex(), p.current);
        // Switched on again because the accessibility press after the loop uses tab 2, the one the
        // last row disabled.
        tab->setEnabled(true);
    }
    shownPress(bar.tabAt(2));
    EXPECT_EQ(bar.currentIndex(), 2);
}
