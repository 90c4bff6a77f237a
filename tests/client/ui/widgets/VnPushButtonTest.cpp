// The three-state image push button: which frame of its sprite shows after each pointer
// event, and how its size follows the sprite.
#include "VnPushButton.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks an image button that shows one of three sprite frames, picked by pointer events. The
// fixture writes a sprite with one plain colour per frame, so a single pixel of the drawn button
// tells which frame is visible. The tests send events through send(), which also drains the event
// queue, then read the opacities o1 to o3 or the colour from shown(). The rest covers sizes,
// missing pictures, tool tips and cursors.
const QColor kNormal(255, 0, 0);
const QColor kHovered(0, 255, 0);
const QColor kPressed(0, 0, 255);

// A sprite of three 24 x 24 frames in three plain colours, written to a file.
class VnPushButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Three frames of 24 pixels side by side make the width of 72.
        QImage sprite(72, 24, QImage::Format_ARGB32);
        QPainter painter(&sprite);
        painter.fillRect(0, 0, 24, 24, kNormal);
        painter.fillRect(24, 0, 24, 24, kHovered);
        painter.fillRect(48, 0, 24, 24, kPressed);
        // Painting has to be finished before the image is saved.
        painter.end();
        m_sprite = m_dir.filePath(QStringLiteral("sprite.png"));
        ASSERT_TRUE(sprite.save(m_sprite));
    }

    // Turns an event type into a real event at the button's centre. Any type other than Enter,
    // Leave or MouseButtonPress is sent as a release.
    static void send(VnPushButton& button, QEvent::Type type)
    {
        const QPoint centre = button.rect().center();
        if (type == QEvent::Enter) {
            QEnterEvent enter(centre, centre, button.mapToGlobal(centre));
            QCoreApplication::sendEvent(&button, &enter);
        } else if (type == QEvent::Leave) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&button, &leave);
        } else if (type == QEvent::MouseButtonPress) {
            QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, centre);
        } else {
            QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, centre);
        }
        QCoreApplication::processEvents(); // the state machine runs queued
    }

    // Pixel (12, 12) is the middle of a 24 x 24 frame, counted in device pixels, so this assumes a
    // pixel ratio of 1.
    static QColor shown(VnPushButton& button) { return button.grab().toImage().pixelColor(12, 12); }

    QTemporaryDir m_dir;
    QString m_sprite;
};

TEST_F(VnPushButtonTest, PointerEventsWalkTheThreeFrames)
{
    VnPushButton button(m_sprite, QSize(24, 24));
    button.show();
    // Lets queued start-up work run before the first event; otherwise that event could arrive
    // before the state machine is ready.
    QCoreApplication::processEvents();
    // While the button is held down the push button's own pressed panel is drawn over the
    // frames by the platform style, so the frame shown is read from the opacities there.
    struct Step {
        const char* what;
        QEvent::Type event;
        int frame;
        bool held;
    } const steps[] = {
        {"press while normal changes nothing", QEvent::MouseButtonPress, 0, true},
        {"release", QEvent::MouseButtonRelease, 0, false},
        {"enter", QEvent::Enter, 1, false},
        {"press", QEvent::MouseButtonPress, 2, true},
        {"leave while held", QEvent::Leave, 2, true},
        {"release", QEvent::MouseButtonRelease, 1, false},
        {"leave", QEvent::Leave, 0, false},
    };
    // Indexed by Step::frame, so the order must match the frames painted in SetUp().
    const QColor colours[VnPushButton::kFrameCount] = {kNormal, kHovered, kPressed};
    EXPECT_EQ(shown(button), kNormal);
    // The steps build on each other: each starts in the state the last one left. That is why a
    // release gives frame 0 after a press that changed nothing, but frame 1 after a real press.
    for (const Step& step : steps) {
        send(button, step.event);
        const QList<double> opacities = {button.property("o1").toDouble(), button.property("o2").toDouble(),
                                         button.property("o3").toDouble()};
        QList<double> expected = {0.0, 0.0, 0.0};
        // Exactly one frame is fully opaque: frame 2 gives {0, 0, 1}. The exact comparison also
        // fails on a half-finished blend.
        expected[step.frame] = 1.0;
        EXPECT_EQ(opacities, expected) << step.what;
        if (!step.held) {
            EXPECT_EQ(shown(button), colours[step.frame]) << step.what;
        }
    }
}

TEST_F(VnPushButtonTest, SizeAndFramesFollowTheSprite)
{
    VnPushButton button;
    // The frame size is worked out from the file: 72 / 3 = 24 wide, and the full height of 24.
    button.setResName(m_sprite, 3);
    EXPECT_EQ(button.size(), QSize(24, 24));
    EXPECT_EQ(button.frameSize(), QSize(24, 24));
    EXPECT_EQ(shown(button), kNormal);
    // Setting the opacities directly switches the picture without any pointer event.
    button.setO1(0.0);
    button.setO3(1.0);
    EXPECT_EQ(shown(button), kPressed);

    // A frame count below one is refused and changes nothing.
    button.setResName(m_sprite, 0);
    EXPECT_EQ(button.frameSize(), QSize(24, 24));
    button.setResName(m_sprite, -2);
    EXPECT_EQ(button.size(), QSize(24, 24));
}

TEST_F(VnPushButtonTest, MissingPictureDrawsNoFrame)
{
    for (const QString& name : {QString(), QStringLiteral("/nonexistent/sprite.png")}) {
        VnPushButton button(name, QSize(24, 24));
        // grab() renders the button although it was never shown. The background depends on the
        // style, so the test only rules out the three frame colours.
        const QImage image = button.grab().toImage();
        EXPECT_NE(image.pixelColor(12, 12), kNormal);
        EXPECT_NE(image.pixelColor(12, 12), kHovered);
        EXPECT_NE(image.pixelColor(12, 12), kPressed);
    }
    VnPushButton button;
    button.setResName(QStringLiteral("/nonexistent/sprite.png"), 3);
    EXPECT_EQ(button.frameSize(), QSize(0, 0));
}

TEST_F(VnPushButtonTest, ToolTipAndCursor)
{
    VnPushButton plain;
    EXPECT_EQ(plain.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(plain.isFlat());
    VnPushButton named(m_sprite, QSize(24, 24));
    EXPECT_EQ(named.cursor().shape(), Qt::PointingHandCursor);

    named.setToolTip(QStringLiteral("close"));
    // An empty tip keeps the one already set, while the explicit size replaces the sprite's own
    // frame size.
    named.setResName(m_sprite, QSize(16, 16), QString());
    EXPECT_EQ(named.toolTip(), QStringLiteral("close"));
    EXPECT_EQ(named.size(), QSize(16, 16));
    named.setResName(m_sprite, QSize(16, 16), QStringLiteral("add"));
    EXPECT_EQ(named.toolTip(), QStringLiteral("add"));
}

} // namespace
