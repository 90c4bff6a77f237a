// One title-bar tab: its looks under the pointer, what a disabled or fixed tab ignores, and
// the live-view window number it gives back when it goes.
#include "WindowTestSupport.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using wintest::WindowTest;

namespace {

// Delivers one synthetic mouse event synchronously through sendEvent, so the tab's state can be
// checked on the very next line. Callers pass Qt::NoButton for a move, because a move has no
// button that caused it; the held buttons are worked out here from the event type.
void send(QWidget& widget, QEvent::Type type, Qt::MouseButton button, QPoint at = QPoint(10, 10))
{
    const QPointF global = widget.mapToGlobal(at);
    // Moves carry the held left button: Qt drops untracked moves without one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons(Qt::NoButton)
                                  : type == QEvent::MouseMove        ? Qt::MouseButtons(Qt::LeftButton)
                                                                     : Qt::MouseButtons(button);
    QMouseEvent event(type, at, global, global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

void enter(QWidget& widget)
{
    QEvent event(QEvent::Enter);
    QCoreApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace

using TabTest = WindowTest;

TEST_F(TabTest, LooksFollowThePointerAndTheSelection)
{
    QWidget strip;
    VNTab tab(QString(), QString(), QStringLiteral("log"), &strip, true, true);
    strip.show();
    EXPECT_EQ(tab.status(), VNTab::kSelected) << "a new tab starts selected";

    // Taking the selection away gives the baseline for the hover checks: the look must return to
    // kNormal after the pointer leaves, and further down to kSelected once the tab is selected
    // again.
    tab.setPressed(false);
    EXPECT_EQ(tab.status(), VNTab::kNormal);
    enter(tab);
    EXPECT_EQ(tab.status(), VNTab::kHover);
    leave(tab);
    EXPECT_EQ(tab.status(), VNTab::kNormal);

    tab.setPressed(true);
    enter(tab);
    EXPECT_EQ(tab.status(), VNTab::kHover) << "the selected tab shows its hover look";
    leave(tab);
    EXPECT_EQ(tab.status(), VNTab::kSelected);

    // Another button's release changes the look but ends no drag.
    send(tab, QEvent::MouseButtonPress, Qt::LeftButton);
    // The left press is still held here, so mousePressed() has to stay true; only the left release
    // below may clear it.
    send(tab, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_TRUE(tab.mousePressed());
    EXPECT_EQ(tab.status(), VNTab::kSelected);
    send(tab, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_FALSE(tab.mousePressed());
}

TEST_F(TabTest, DisabledTabIgnoresThePointerAndFixedTabDoesNotMove)
{
    QWidget strip;
    VNTab disabled(QString(), QString(), QStringLiteral("a"), &strip, true, true);
    VNTab fixed(QString(), QString(), QStringLiteral("b"), &strip, false, false);
    strip.show();
    disabled.setEnabled(false);
    // The spies are attached before the events are sent, since a QSignalSpy records only what is
    // emitted after its construction.
    QSignalSpy pressed(&disabled, &VNTab::presseTab);
    send(disabled, QEvent::MouseButtonPress, Qt::LeftButton);
    enter(disabled);
    // Even a direct call to select the tab must leave a disabled one in its kDisabled look.
    disabled.setPressed(true);
    EXPECT_TRUE(pressed.isEmpty());
    EXPECT_EQ(disabled.status(), VNTab::kDisabled);

    QSignalSpy fixedPressed(&fixed, &VNTab::presseTab);
    QSignalSpy fixedMoved(&fixed, &VNTab::moveTab);
    const QPoint before = fixed.pos();
    send(fixed, QEvent::MouseButtonPress, Qt::LeftButton);
    // The pointer goes from x 10 to x 40, which would shift a movable tab by 30 pixels. The fixed
    // tab still reports the press once, but neither moves nor emits moveTab.
    send(fixed, QEvent::MouseMove, Qt::NoButton, QPoint(40, 10));
    EXPECT_EQ(fixedPressed.size(), 1);
    EXPECT_TRUE(fixedMoved.isEmpty());
    EXPECT_EQ(fixed.pos(), before);
}

TEST_F(TabTest, DraggedTabKeepsItsHomeAndGlidesBackOnRelease)
{
    QWidget strip;
    strip.resize(400, 56);
    VNTab tab(QString(), QString(), QStringLiteral("log"), &strip, true, true);
    strip.show();
    tab.setGeometry(100, 0, 56, 56);
    // Home is the place set from outside while nothing is pressed. It is where the tab belongs in
    // the strip, and it has to stay put while the drag changes the real geometry.
    const QRect home = tab.homeRect();
    ASSERT_EQ(home, QRect(100, 0, 56, 56));

    send(tab, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10));
    // The tab follows by the distance from the press point: 100 + (40 - 10) = 130.
    send(tab, QEvent::MouseMove, Qt::NoButton, QPoint(40, 10));
    EXPECT_EQ(tab.x(), 130);
    EXPECT_EQ(tab.homeRect(), home);
    tab.animationMove();
    EXPECT_EQ(tab.x(), 130) << "no glide while the press lasts";

    send(tab, QEvent::MouseButtonRelease, Qt::LeftButton);
    // The way back is animated, so the test lets the event loop run for up to a second instead of
    // comparing at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab.geometry() == home; }, 1000));
}

TEST_F(TabTest, WindowNumberIsGivenBackWhenTheTabGoes)
{
    VNWindBase window(nullptr, true); // fills the four window names
    // Each call takes the lowest name out of a pool shared by all windows, so after these two
    // lines "3" and "4" are left.
    ASSERT_EQ(VNWindBase::getWndIndexName(), QStringLiteral("1"));
    ASSERT_EQ(VNWindBase::getWndIndexName(), QStringLiteral("2"));
    {
        VNTab tab(QString(), QString(), QStringLiteral("live"), nullptr, true, true);
        // The tab now holds number 2, and its destruction at the end of this block puts the number
        // back, which is why the next name taken below is "2" again.
        tab.setAddEnable(true, QStringLiteral("2"));
        EXPECT_TRUE(tab.addEnable());
        EXPECT_EQ(tab.windowIndexName(), QStringLiteral("2"));
    }
    {
        // A tab that never got a number must give nothing back, or a blank entry could turn up
        // between the names taken below.
        VNTab unnumbered(QString(), QString(), QStringLiteral("live"), nullptr, true, true);
    }
    EXPECT_EQ(VNWindBase::getWndIndexName(), QStringLiteral("2"));
    EXPECT_EQ(VNWindBase::getWndIndexName(), QStringLiteral("3"));
    EXPECT_EQ(VNWindBase::getWndIndexName(), QStringLiteral("4"));
    EXPECT_TRUE(VNWindBase::getWndIndexName().isEmpty());
    // "7" is not one of the four names, so giving it back must not put it into the pool.
    VNWindBase::clearWndIndexName(QStringLiteral("7"));
    EXPECT_TRUE(VNWindBase::getWndIndexName().isEmpty());
}
