// The home page's picture button: pictures under the pointer, signals with the page id, and
// where its caption sits.
#include "HomeToolButton.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Picture files written to a temporary directory are loaded into a HomeToolButton, which is then
// driven with synthetic events and judged by its pixels, its signals and its layout. png() and
// svg() make solid-colour files, so one pixel tells which picture is drawn; send() delivers an
// event at once and at() reads a pixel back. The button takes its size from the first picture, so
// setStatusIcon() has to run before sizes or pixels are checked. Each test builds its own buttons,
// and the fixture's directory removes the files afterwards.
class HomeToolButtonTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The side matters as much as the colour: when the file is the first picture, it sets the
    // button's size and decides where the caption goes.
    QString png(const char* name, int side, const QColor& colour)
    {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(QString::fromLatin1(name));
        // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand
        // in a function that returns one.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QString svg(const char* name, const char* colour)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
                           "<rect width='40' height='40' fill='") +
                colour + "'/></svg>");
        return path;
    }

    // grab() renders the widget off screen, so this works on a button that was never shown.
    static QColor at(QWidget& w, int x, int y) { return QColor(w.grab().toImage().pixel(x, y)); }

    // A press has to be a real QMouseEvent with a position and button; the other types are sent as
    // a plain QEvent and carry no position. sendEvent() returns after the handlers have run, so
    // callers can check the result straight away.
    static void send(QWidget& w, QEvent::Type type)
    {
        if (type == QEvent::MouseButtonPress) {
            QMouseEvent e(type, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&w, &e);
        } else {
            QEvent e(type);
            QApplication::sendEvent(&w, &e);
        }
    }

    QTemporaryDir dir;
};

TEST_F(HomeToolButtonTest, PointerSwitchesPicturesAndReportsThePage)
{
    HomeToolButton b;
    b.setTextAndID(QStringLiteral("Live View"), 7);
    // The first path is the picture at rest and the second the one under the pointer; the other
    // two stay empty throughout these tests.
    b.setStatusIcon(png("live.png", 116, Qt::red), png("live_hover.png", 116, Qt::green),
                    QString(), QString());
    QSignalSpy entered(&b, &HomeToolButton::mouseEnter);
    QSignalSpy left(&b, &HomeToolButton::mouseLeave);
    QSignalSpy clicked(&b, &HomeToolButton::mouseClicked);

    EXPECT_EQ(b.size(), QSize(116, 116));
    // A point near the corner keeps clear of the caption, which sits lower down.
    EXPECT_EQ(at(b, 2, 2), QColor(Qt::red));
    send(b, QEvent::Enter);
    EXPECT_EQ(at(b, 2, 2), QColor(Qt::green));
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.at(0).at(0).toInt(), 7);

    // Only a press is sent, with no release, so the page id must be reported on the press itself.
    send(b, QEvent::MouseButtonPress);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 7);
    EXPECT_EQ(at(b, 2, 2), QColor(Qt::green));

    send(b, QEvent::Leave);
    EXPECT_EQ(at(b, 2, 2), QColor(Qt::red));
    ASSERT_EQ(left.count(), 1);
    EXPECT_EQ(left.at(0).at(0).toInt(), 7);
}

TEST_F(HomeToolButtonTest, DisabledButtonFreezesItsState)
{
    HomeToolButton b;
    b.setTextAndID(QStringLiteral("Logs"), 3);
    b.setStatusIcon(png("n.png", 116, Qt::red), png("h.png", 116, Qt::green), QString(),
                    QString());
    QSignalSpy entered(&b, &HomeToolButton::mouseEnter);
    QSignalSpy left(&b, &HomeToolButton::mouseLeave);
    QSignalSpy clicked(&b, &HomeToolButton::mouseClicked);

    // Entering before the button is disabled leaves it in its hover state, which the events in the
    // loop must not change.
    send(b, QEvent::Enter);
    b.setDisable(true);
    for (QEvent::Type t : {QEvent::Leave, QEvent::MouseButtonPress, QEvent::Enter}) {
        send(b, t);
    }
    // This one signal comes from the Enter sent before disabling; the second Enter in the loop
    // adds nothing.
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(left.count(), 0);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(at(b, 2, 2), QColor(Qt::green));

    b.setDisable(false);
    // Once enabled again, the button still knows that the pointer is over it, so Leave restores
    // the first picture and is reported.
    send(b, QEvent::Leave);
    send(b, QEvent::MouseButtonPress);
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(at(b, 2, 2), QColor(Qt::red));
}

TEST_F(HomeToolButtonTest, PicturesAreScaledToTheButton)
{
    HomeToolButton b;
    // The 20 px hover picture is much smaller than the 116 px button, which keeps the size of its
    // first picture.
    b.setStatusIcon(png("big.png", 116, Qt::red), png("small.png", 20, Qt::blue), QString(),
                    QString());
    send(b, QEvent::Enter);
    EXPECT_EQ(at(b, 1, 1), QColor(Qt::blue));
    // The last pixel is 115, so 114 lies near the far corner; an unscaled 20 px picture would
    // leave one of the two corners red.
    EXPECT_EQ(at(b, 114, 114), QColor(Qt::blue));
}

TEST_F(HomeToolButtonTest, SvgPicturesDrawInEitherCase)
{
    // Lower-case ".svg" goes through the vector renderer, ".SVG" is read as a bitmap; both
    // must fill the button.
    for (const char* name : {"pic.svg", "pic.SVG"}) {
        HomeToolButton b;
        const QString path = svg(name, "#ff0000");
        b.setStatusIcon(path, path, QString(), QString());
        ASSERT_EQ(b.size(), QSize(40, 40)) << name;
        EXPECT_EQ(at(b, 20, 20), QColor(Qt::red)) << name;
        // Checking near the edge as well as the middle catches a picture drawn too small.
        EXPECT_EQ(at(b, 38, 38), QColor(Qt::red)) << name;
    }
}

// The layout's items in order: "space N" for a fixed spacing, "stretch", "caption".
QStringList layoutItems(HomeToolButton& b)
{
    QStringList out;
    QLayout* layout = b.layout();
    // A button that has no layout yet gives an empty list, which differs from every placement the
    // tests expect.
    if (layout == nullptr) {
        return out;
    }
    auto* caption = b.findChild<QLabel*>();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() != nullptr) {
            // A widget other than the caption shows up as "?", so an unexpected one fails the
            // comparison and is not passed over.
            out << (item->widget() == caption ? QStringLiteral("caption") : QStringLiteral("?"));
        } else if (QSpacerItem* spacer = item->spacerItem()) {
            // A spacer that can grow vertically counts as a stretch whatever its height; only a
            // fixed one reports its pixels.
            out << (spacer->expandingDirections() & Qt::Vertical
                        ? QStringLiteral("stretch")
                        : QStringLiteral("space %1").arg(spacer->sizeHint().height()));
        }
    }
    return out;
}

TEST_F(HomeToolButtonTest, CaptionPlacement)
{
    HomeToolButton tall;
    tall.setTextAndID(QStringLiteral("Remote Playback"), 1);
    tall.setStatusIcon(png("tall.png", 116, Qt::red), QString(), QString(), QString());
    auto* caption = tall.findChild<QLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->wordWrap());
    EXPECT_EQ(caption->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(layoutItems(tall), QStringList({"space 60", "caption"}));
    // The button is never shown, so the layout has to be run by hand before the caption has a
    // position.
    tall.layout()->activate();
    EXPECT_GT(caption->y(), 50);

    // A picture too short for the 60-pixel spacing puts the caption at the bottom.
    HomeToolButton shortButton;
    shortButton.setTextAndID(QStringLiteral("Logs"), 2);
    shortButton.setStatusIcon(png("short.png", 80, Qt::red), QString(), QString(), QString());
    // At 80 px high the stretch takes up the free room and pushes the caption down to 5 px above
    // the bottom edge.
    EXPECT_EQ(layoutItems(shortButton), QStringList({"stretch", "caption", "space 5"}));

    // Setting the pictures again replaces the layout rather than leaving the old one.
    shortButton.setStatusIcon(png("tall2.png", 116, Qt::red), QString(), QString(), QString());
    EXPECT_EQ(layoutItems(shortButton), QStringList({"space 60", "caption"}));
}

TEST_F(HomeToolButtonTest, UnreadablePictureGivesAnEmptyButton)
{
    HomeToolButton b;
    b.setTextAndID(QStringLiteral("x"), 0);
    b.setStatusIcon(dir.filePath(QStringLiteral("none.png")),
                    dir.filePath(QStringLiteral("none.svg")), QString(), QString());
    // No size can be taken from a file that does not load, so the button shrinks to nothing;
    // hovering and repainting must still work.
    EXPECT_EQ(b.size(), QSize(0, 0));
    send(b, QEvent::Enter);
    b.repaint();

    HomeToolButton s;
    s.setStatusIcon(dir.filePath(QStringLiteral("none.svg")), QString(), QString(), QString());
    EXPECT_EQ(s.size(), QSize(0, 0));
    // A widget of size zero has nothing to grab, so it is given a size to make it paint with its
    // missing SVG.
    s.resize(10, 10);
    EXPECT_FALSE(s.grab().isNull());
}

// A tile is a button the keyboard and assistive technology use: named by its caption, it takes
// the focus and opens its page once for Enter, Return, Space or an accessibility press, and once
// for a pointer click (on the press, not again on the release); a disabled tile opens nothing.
TEST_F(HomeToolButtonTest, KeysAndAccessibilityPressOpenThePageOnce)
{
    // Each entry opens the tile in one way, and the loop below runs it on an enabled and on a
    // disabled tile.
    const struct {
        const char* how;
        std::function<void(HomeToolButton&)> press;
    } presses[] = {
        {"Enter", [](HomeToolButton& b) { QTest::keyClick(&b, Qt::Key_Enter); }},
        {"Return", [](HomeToolButton& b) { QTest::keyClick(&b, Qt::Key_Return); }},
        {"Space", [](HomeToolButton& b) { QTest::keyClick(&b, Qt::Key_Space); }},
        {"accessibility", [](HomeToolButton& b) {
             QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&b);
             ASSERT_NE(shown, nullptr);
             // A failed ASSERT here leaves only this lambda; the loop then goes on to its own
             // count check.
             ASSERT_NE(shown->actionInterface(), nullptr);
             // The press is animated: the click comes a moment later.
             QSignalSpy clicked(&b, &QAbstractButton::clicked);
             shown->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
             // The count is looked at first because wait() only notices a signal that arrives
             // after it starts. The disabled tile runs this too, so clicked() is expected even
             // there, and only mouseClicked() is held back.
             ASSERT_TRUE(clicked.count() > 0 || clicked.wait(5000));
         }},
        {"pointer", [](HomeToolButton& b) { QTest::mouseClick(&b, Qt::LeftButton); }},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.how);
        for (const bool disabled : {false, true}) {
            // A new button for each run keeps focus, press state and signal counts from carrying
            // over.
            HomeToolButton b;
            b.setTextAndID(QStringLiteral("Live View"), 7);
            b.setStatusIcon(png("p.png", 80, Qt::red), QString(), QString(), QString());
            b.setDisable(disabled);
            b.show();
            QSignalSpy clicked(&b, &HomeToolButton::mouseClicked);
            EXPECT_TRUE(b.focusPolicy() & Qt::TabFocus);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(&b)->text(QAccessible::Name), QStringLiteral("Live View"));
            p.press(b);
            // This must be an ASSERT: the next line takes the first recorded signal, which does
            // not exist if the count is zero. For the pointer, a count of 1 also shows that the
            // release added no second signal.
            ASSERT_EQ(clicked.count(), disabled ? 0 : 1);
            if (!disabled) EXPECT_EQ(clicked.first().first().toInt(), 7);
        }
    }
}

}  // namespace
