/*
 * Checks where a toast appears, how large it is, how long it stays and what hides it. The fixture
 * supplies an 800 by 600 area and shrinks time-outs to a hundredth, so tests that wait for a toast
 * to hide finish quickly. Tests that read real durations set the scale back to 1.0 before their
 * first toast. The helper keeps its popup after hiding it, so timers and pointers taken from it
 * stay usable for the next toast.
 */
#include "ToastProbe.h"

#include <QApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QTest>

using toastprobe::hideTimer;
using toastprobe::ToastTest;

namespace {
// Long enough for several scaled time-outs to pass.
constexpr int kSettleMs = 200;

// Delivers the event straight to the widget, so hovering is tested without a real mouse pointer;
// the handler has finished when this returns.
void sendCrossing(QWidget* widget, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(widget, &event);
}
} // namespace

TEST_F(ToastTest, ToastIsFixedSizeAtBottomRightOfTheAvailableArea)
{
    helper << ToastKind::Success << QStringLiteral("Saved");
    Widget_Popup* popup = helper.popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->objectName(), QStringLiteral("tooltip"));
    EXPECT_EQ(popup->size(), QSize(220, 165));
    // In the 800 by 600 area this is (579, 435): the toast touches the bottom edge and leaves one
    // pixel free on the right.
    EXPECT_EQ(popup->pos(), QPoint(kAreaWidth - 221, kAreaHeight - 165));
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::ToolTip));
    EXPECT_FALSE(popup->isModal());
}

TEST_F(ToastTest, PlacementUsesTheAreaSizeNotItsOrigin)
{
    // With this area the toast belongs at (1699, 875). Adding the origin would give (1799, 915).
    Model_MsgHelper::setScreenArea([] { return QRect(100, 40, 1920, 1040); });
    helper << ToastKind::Success << QStringLiteral("Saved");
    EXPECT_EQ(helper.popup()->pos(), QPoint(1920 - 221, 1040 - 165));
}

TEST_F(ToastTest, PlacementOnTheOffscreenPrimaryScreen)
{
    Model_MsgHelper::setScreenArea({});
    const QRect area = Model_MsgHelper::availableArea();
    // The position below is worked out from this size, so a different screen has to stop the test
    // here.
    ASSERT_EQ(area.size(), QSize(800, 600));
    helper << ToastKind::Success << QStringLiteral("Saved");
    EXPECT_EQ(helper.popup()->pos(), QPoint(800 - 221, 600 - 165));
}

TEST_F(ToastTest, DefaultTimeOutsAreThreeAndSixSeconds)
{
    // Under the fixture's scale the 3000 ms would be read as 30 ms.
    Widget_Popup::setTimeoutScale(1.0);
    helper << ToastKind::Success << QStringLiteral("Saved");
    QTimer* timer = hideTimer(helper.popup());
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);

    helper.Popup(QStringLiteral("Saved"), 0, true, false, 7000, true);
    EXPECT_EQ(timer->interval(), 7000);

    helper.Popinfo(QStringLiteral("Info"), 0);
    EXPECT_EQ(timer->interval(), 6000);
}

TEST_F(ToastTest, HidesItselfAfterItsTimeOut)
{
    helper << ToastKind::Success << QStringLiteral("Saved");
    Widget_Popup* popup = helper.popup();
    QSignalSpy hidden(popup, &Widget_Popup::HideWidget);
    EXPECT_TRUE(popup->isVisible());
    // The 30 ms timer can fire only while this line runs the event loop, so the spy above is
    // connected in time to count the one signal.
    QTRY_VERIFY_WITH_TIMEOUT(!popup->isVisible(), 2000);
    EXPECT_EQ(hidden.count(), 1);
    // The popup survives for the next toast.
    EXPECT_EQ(helper.popup(), popup);
}

TEST_F(ToastTest, StaysWhileHoveredAndHidesAfterTheMouseLeaves)
{
    helper << ToastKind::Success << QStringLiteral("Saved");
    Widget_Popup* popup = helper.popup();
    sendCrossing(popup, QEvent::Enter);
    // The wait is more than six times the 30 ms time-out, so a toast not held by the hover would
    // be gone by now.
    QTest::qWait(kSettleMs);
    EXPECT_TRUE(popup->isVisible());

    sendCrossing(popup, QEvent::Leave);
    EXPECT_TRUE(hideTimer(popup)->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!popup->isVisible(), 2000);
}

TEST_F(ToastTest, SecondToastReplacesTheFirstAndRestartsTheTimeOut)
{
    // At the fixture's scale the first toast would hide during the one-second wait, and there
    // would be no running time-out to restart.
    Widget_Popup::setTimeoutScale(1.0);
    helper << ToastKind::Success << QStringLiteral("First");
    Widget_Popup* popup = helper.popup();
    QTimer* timer = hideTimer(popup);
    QTest::qWait(1000);
    helper << ToastKind::Success << QStringLiteral("Second");
    EXPECT_EQ(helper.popup(), popup);
    EXPECT_EQ(popup->text(), QStringLiteral("Second"));
    EXPECT_TRUE(popup->isVisible());
    // A timer left running would have about 2000 ms to go; coarse timers may round by 5 %.
    EXPECT_TRUE(timer->isActive());
    // A restarted timer has 3000 ms, or 2850 ms after the rounding, which leaves 150 ms for the
    // code in between.
    EXPECT_GT(timer->remainingTime(), 2700);
}

TEST_F(ToastTest, CloseButtonHidesTheToast)
{
    helper << ToastKind::Success << QStringLiteral("Saved");
    Widget_Popup* popup = helper.popup();
    // Emitting the signal stands in for a click. The checks follow without running the event loop,
    // so the toast has to hide at once.
    emit popup->titleBar()->closeRequest();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(hideTimer(popup)->isActive());
}

TEST_F(ToastTest, EmptyTextShowsNothing)
{
    helper << ToastKind::Success << QString();
    helper.Popinfo(QString(), 0);
    // The popup is made only when there is text to show, so it is still null after both calls.
    EXPECT_EQ(helper.popup(), nullptr);
}

TEST_F(ToastTest, NoticeIsFourHundredByTwoHundredAndStays)
{
    helper.NoticeInfo(QString(), QStringLiteral("Services did not start"), 3, 0);
    Widget_Popup* popup = helper.popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->size(), QSize(400, 200));
    // A time-out of 0 means the toast stays until it is closed, so its timer must not run at all.
    EXPECT_EQ(popup->timeoutMs(), 0);
    EXPECT_FALSE(hideTimer(popup)->isActive());
    QTest::qWait(kSettleMs);
    EXPECT_TRUE(popup->isVisible());

    emit popup->titleBar()->closeRequest();
    EXPECT_FALSE(popup->isVisible());

    // Later toasts on the same popup keep the notice's size.
    helper << ToastKind::Success << QStringLiteral("Saved");
    EXPECT_EQ(helper.popup(), popup);
    EXPECT_EQ(popup->size(), QSize(400, 200));
    // The place is worked out from the kept size: 800 - 401 and 600 - 200 give (399, 400).
    EXPECT_EQ(popup->pos(), QPoint(kAreaWidth - 401, kAreaHeight - 200));
}

TEST(MsgTest, OneServiceForTheWholeRunRelaysTheFaceAlarm)
{
    Model_MsgHelper* first = Msg();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Msg(), first);
    QSignalSpy relayed(first, &Model_MsgHelper::showFaceAlarm);
    // Called directly in place of a real response; the service must pass it on as exactly one
    // signal.
    first->supportFaceAlarmResp();
    EXPECT_EQ(relayed.count(), 1);
}
