// Icons that the tool and push buttons swap by state, their hover signals and list buttons.
#include "SSPushButton.h"
#include "SSToolButton.h"

#include <QApplication>
#include <QHoverEvent>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture that saves four solid-colour pictures to a temporary directory, so one pixel tells which
// picture a button has as its icon. The event helpers hand their events straight to the widget
// with sendEvent, so the results do not depend on where the real pointer is.
class ButtonStatusIcons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        normal = write("normal.png", Qt::red);
        hover = write("hover.png", Qt::green);
        pressed = write("pressed.png", Qt::blue);
        disabled = write("disabled.png", Qt::gray);
    }

    QString write(const char* name, const QColor& colour)
    {
        // RGB32 has no transparency and PNG is lossless, so the colour read back equals the one
        // filled in.
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // The colour of the icon on show; invalid when the icon is empty.
    static QColor iconColour(const QAbstractButton& b)
    {
        if (b.icon().isNull()) {
            return QColor();
        }
        // pixmap() is asked for the normal mode here, so the grey seen on a disabled button comes
        // from its disabled picture and not from a style greying the icon.
        return QColor(b.icon().pixmap(16, 16).toImage().pixel(8, 8));
    }

    static void hoverEnter(QWidget& w)
    {
        QHoverEvent e(QEvent::HoverEnter, QPointF(5, 5), QPointF(-1, -1));
        QApplication::sendEvent(&w, &e);
    }
    static void hoverLeave(QWidget& w)
    {
        QHoverEvent e(QEvent::HoverLeave, QPointF(-1, -1), QPointF(5, 5));
        QApplication::sendEvent(&w, &e);
    }
    // Sends no release, so the button stays pressed for the checks that follow.
    static void press(QWidget& w)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
    // Sends a move that goes nowhere: it only gives the widget an event to handle, with no
    // entering, leaving or pressing.
    static void anyEvent(QWidget& w)
    {
        QHoverEvent e(QEvent::HoverMove, QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&w, &e);
    }

    QTemporaryDir dir;
    QString normal, hover, pressed, disabled;
};

TEST_F(ButtonStatusIcons, ToolButtonFollowsPointerPressAndEnabledState)
{
    SSToolButton b(nullptr, true);
    QSignalSpy entered(&b, &SSToolButton::MouseEnter);
    QSignalSpy left(&b, &SSToolButton::MouseLeave);
    b.setStatusIcon(normal, hover, pressed, disabled);
    EXPECT_EQ(iconColour(b), QColor(Qt::red));

    hoverEnter(b);
    EXPECT_EQ(iconColour(b), QColor(Qt::green));
    EXPECT_EQ(entered.count(), 1);
    hoverLeave(b);
    EXPECT_EQ(iconColour(b), QColor(Qt::red));
    EXPECT_EQ(left.count(), 1);

    press(b);
    EXPECT_EQ(iconColour(b), QColor(Qt::blue));

    b.setEnabled(false);
    EXPECT_EQ(iconColour(b), QColor(Qt::gray));
    // The press above was never released, yet enabling must bring back the normal picture and not
    // the pressed one.
    b.setEnabled(true);
    EXPECT_EQ(iconColour(b), QColor(Qt::red));
}

TEST_F(ButtonStatusIcons, HoverSignalsNeedTheFlagAndAHoverPicture)
{
    // Without the flag the picture still changes on hover; only the signal is withheld.
    SSToolButton quiet(nullptr, false);
    QSignalSpy quietEntered(&quiet, &SSToolButton::MouseEnter);
    quiet.setStatusIcon(normal, hover, QString(), QString());
    hoverEnter(quiet);
    EXPECT_EQ(iconColour(quiet), QColor(Qt::green));
    EXPECT_EQ(quietEntered.count(), 0);

    // With the flag but an empty hover path, neither the icon changes nor the signal is sent.
    SSToolButton noHover(nullptr, true);
    QSignalSpy entered(&noHover, &SSToolButton::MouseEnter);
    noHover.setStatusIcon(normal, QString(), QString(), QString());
    hoverEnter(noHover);
    EXPECT_EQ(iconColour(noHover), QColor(Qt::red));
    EXPECT_EQ(entered.count(), 0);
}

TEST_F(ButtonStatusIcons, CheckedStateMadeInCodeShowsAtTheNextEvent)
{
    SSToolButton b;
    // QAbstractButton ignores setChecked(true) unless the button is checkable, so this comes
    // first.
    b.setCheckable(true);
    b.setStatusIcon(normal, hover, pressed, disabled);

    b.setChecked(true);
    anyEvent(b);
    EXPECT_EQ(iconColour(b), QColor(Qt::blue));
    // Hovering a checked button keeps the pressed picture.
    hoverEnter(b);
    EXPECT_EQ(iconColour(b), QColor(Qt::blue));

    b.setChecked(false);
    anyEvent(b);
    EXPECT_EQ(iconColour(b), QColor(Qt::red));
}

TEST_F(ButtonStatusIcons, SwitchedIconsShowAtTheNextHover)
{
    SSToolButton b;
    b.setStatusIcon(normal, hover, QString(), QString());
    // Exchanges the normal and hover pictures but leaves the icon on show. From then on entering
    // gives red and leaving gives green.
    b.switchStatusIcon();
    EXPECT_EQ(iconColour(b), QColor(Qt::red));
    hoverEnter(b);
    EXPECT_EQ(iconColour(b), QColor(Qt::red));
    hoverLeave(b);
    EXPECT_EQ(iconColour(b), QColor(Qt::green));
}

TEST_F(ButtonStatusIcons, PushButtonPressFallsBackToHoverAndIgnoresDisabling)
{
    SSPushButton b;
    // The pressed path is empty, so a press is expected to show the hover picture.
    b.setStatusIcon(normal, hover, QString(), disabled);
    press(b);
    EXPECT_EQ(iconColour(b), QColor(Qt::green));

    SSPushButton d;
    d.setStatusIcon(normal, hover, pressed, disabled);
    // Unlike the tool button, the push button keeps its normal picture when disabled, even with a
    // disabled picture set.
    d.setEnabled(false);
    EXPECT_EQ(iconColour(d), QColor(Qt::red));
}

TEST_F(ButtonStatusIcons, ListFollowsItsButton)
{
    QWidget list;
    list.setFixedHeight(200);
    SSToolButton tool;
    tool.setFixedHeight(30);
    // Hiding the button takes its height from the list, 200 - 30 = 170, and showing it gives the
    // 30 back.
    tool.setListButtonHidden(true, &list);
    EXPECT_TRUE(tool.isHidden());
    EXPECT_EQ(list.height(), 170);
    tool.setListButtonHidden(false, &list);
    EXPECT_FALSE(tool.isHidden());
    EXPECT_EQ(list.height(), 200);

    SSPushButton push;
    push.setFixedHeight(30);
    // A null list is accepted, and the button is hidden all the same.
    push.setListButtonHidden(true, nullptr);
    EXPECT_TRUE(push.isHidden());
    // The button is already hidden here, yet the list still shrinks: the height change does not
    // depend on the button's earlier visibility.
    push.setListButtonHidden(true, &list);
    EXPECT_EQ(list.height(), 170);
}

}  // namespace
