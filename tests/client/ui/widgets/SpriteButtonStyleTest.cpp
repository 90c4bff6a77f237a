// Style sheets that the image-set buttons compose from sprite strips and image files.
#include "SSPushButton.h"
#include "SSRadioButton.h"
#include "SSToolButton.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The colour tells which slice was drawn: in a strip of four, slice 0 is red and slice 3 is
// yellow. The drawing test depends on this order.
const QColor kSliceColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

// Writes a strip of equal squares, one colour each, across (horizontal) or down.
QString writeStrip(const QTemporaryDir& dir, const char* name, int slices, int side,
                   bool horizontal)
{
    // Slices extend the strip along one axis only: four squares of 48 give 192x48 across or 48x192
    // down. The expected insets in the tests are computed from these sizes.
    QImage image(horizontal ? side * slices : side, horizontal ? side : side * slices,
                 QImage::Format_RGB32);
    QPainter p(&image);
    for (int i = 0; i < slices; ++i) {
        const QRect r = horizontal ? QRect(i * side, 0, side, side) : QRect(0, i * side, side, side);
        p.fillRect(r, kSliceColours[i % 4]);
    }
    // Painting ends before the image is saved, so the file holds the finished strip.
    p.end();
    const QString path = dir.filePath(QString::fromLatin1(name));
    // A failed save is reported as an empty path, which SetUp checks before a test uses the strip.
    return image.save(path) ? path : QString();
}

// Gives each test its own temporary directory with three real strips in it, since the insets
// depend on the size of an image file. The directory and the strips are removed with the fixture.
class SpriteButtonStyle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on all
        // three paths being usable.
        ASSERT_TRUE(dir.isValid());
        across = writeStrip(dir, "across.png", 4, 48, true);
        down = writeStrip(dir, "down.png", 4, 48, false);
        three = writeStrip(dir, "three.png", 3, 48, true);
        ASSERT_FALSE(across.isEmpty());
        ASSERT_FALSE(down.isEmpty());
        ASSERT_FALSE(three.isEmpty());
    }

    // Builds a new button for every call. A refused state set leaves the old sheet in place, so a
    // shared button could pass a case with the sheet of the one before it.
    QString tool(const QString& image, int direction, int slice, int set, int first)
    {
        SSToolButton b;
        b.setBorderImage(image, direction, slice, set, first);
        return b.styleSheet();
    }

    QTemporaryDir dir;
    QString across, down, three;
};

TEST_F(SpriteButtonStyle, ToolButtonStateSets)
{
    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    struct Case
    {
        const char* name;
        QString image;
        int direction, slice, set, first;
        // The directory has a different name in each run, so the path is filled in at comparison
        // time. A single arg() call replaces every %1 in the text.
        QString expected;  // %1 stands for the image
    };
    // The four numbers are the insets from top, right, bottom and left that leave one slice
    // uncovered. For slice 1 of a 192 pixel strip cut at 48, left is 48 and right is 192 - 96 =
    // 96, giving "0 96 0 48". A state whose slice does not exist keeps its rule but has no insets:
    // with three pictures, set 6 asks for slice 3 when disabled. A first slice of 1 shifts the
    // states, so normal uses slice 1 and hover uses slice 2.
    const Case cases[] = {
        {"set 6, four pictures", across, 3, 48, 6, 0,
         "QToolButton{border-image:url(%1) 0 144 0 0;}"
         "QToolButton:hover{border-image:url(%1) 0 96 0 48;}"
         "QToolButton:pressed{border-image:url(%1) 0 48 0 96; padding: 1px; margin: 1px;}"
         "QToolButton:disabled{border-image:url(%1) 0 0 0 144;}"},
        {"set 7, checkable", across, 3, 48, 7, 0,
         "QToolButton{border-image:url(%1) 0 144 0 0;}"
         "QToolButton:unchecked{border-image:url(%1) 0 144 0 0;}"
         "QToolButton:hover{border-image:url(%1) 0 96 0 48;}"
         "QToolButton:pressed{border-image:url(%1) 0 48 0 96; padding: 1px; margin: 1px;}"
         "QToolButton:checked{border-image:url(%1) 0 48 0 96;}"
         "QToolButton:disabled{border-image:url(%1) 0 0 0 144;}"},
        {"direction 1, slice 0 at the top", down, 1, 48, 0, 0,
         "QToolButton{border-image:url(%1) 0 0 144 0;}"},
        {"direction 2, slice 0 at the bottom", down, 2, 48, 0, 0,
         "QToolButton{border-image:url(%1) 144 0 0 0;}"},
        {"whole image", across, 0, 0, 0, 0, "QToolButton{border-image:url(%1) 0 0 0 0;}"},
        {"three pictures, set 6", three, 3, 48, 6, 0,
         "QToolButton{border-image:url(%1) 0 96 0 0;}"
         "QToolButton:hover{border-image:url(%1) 0 48 0 48;}"
         "QToolButton:pressed{border-image:url(%1) 0 0 0 96; padding: 1px; margin: 1px;}"
         "QToolButton:disabled{border-image:url(%1) ;}"},
        {"first slice 1, set 3", across, 3, 48, 3, 1,
         "QToolButton{border-image:url(%1) 0 96 0 48;}"
         "QToolButton:hover{border-image:url(%1) 0 48 0 96;}"},
        {"set 8", across, 3, 48, 8, 0,
         "QToolButton{border-image:url(%1) 0 144 0 0;}"
         "QToolButton:disabled{border-image:url(%1) 0 96 0 48;}"},
        {"slice 0 across", across, 3, 0, 3, 0,
         "QToolButton{border-image:url(%1) ;}QToolButton:hover{border-image:url(%1) ;}"},
        {"negative first slice", across, 3, 48, 0, -1, "QToolButton{border-image:url(%1) ;}"},
        {"missing sprite", missing, 3, 48, 1, 0, "QToolButton:hover{border-image:url(%1) ;}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tool(c.image, c.direction, c.slice, c.set, c.first), c.expected.arg(c.image))
            << c.name;
    }
}

TEST_F(SpriteButtonStyle, StateSetOutsideTheTableKeepsTheSheet)
{
    // The refused calls below pass a different strip from this one, so even a partial update of
    // the sheet would change the text and be noticed.
    SSToolButton b;
    b.setBorderImage(across, 3, 48, 0, 0);
    const QString before = b.styleSheet();
    for (int set : {9, -1, 100}) {
        b.setBorderImage(three, 3, 48, set, 0);
        EXPECT_EQ(b.styleSheet(), before) << set;
    }

    SSPushButton p;
    p.setBorderImage(across, 3, 48, 6, 0);
    const QString pushSheet = p.styleSheet();
    EXPECT_EQ(pushSheet,
              QStringLiteral("QPushButton{border-image:url(%1) 0 144 0 0;}"
                             "QPushButton:hover{border-image:url(%1) 0 96 0 48;}"
                             "QPushButton:pressed{border-image:url(%1) 0 48 0 96; padding: 1px; "
                             "margin: 1px;}"
                             "QPushButton:disabled{border-image:url(%1) 0 0 0 144;}")
                  .arg(across));
    // The push button knows fewer state sets than the tool button: 7 and 8 produce rules on a tool
    // button but are refused here. Set 7 would add rules and set 8 would drop some, so the
    // unchanged sheet shows that neither was applied.
    for (int set : {7, 8, 9}) {
        p.setBorderImage(across, 3, 48, set, 0);
        EXPECT_EQ(p.styleSheet(), pushSheet) << set;
    }
}

TEST_F(SpriteButtonStyle, RadioIndicatorRules)
{
    SSRadioButton r;
    // The radio button takes one more argument, the indicator's side length, between the state set
    // and the first slice. Here 32 becomes the leading width and height rule. The slices go into
    // "image" rules on the indicator, not into "border-image" rules on the whole button.
    r.setBorderImage(across, 3, 48, 7, 32, 0);
    EXPECT_EQ(r.styleSheet(),
              QStringLiteral("QRadioButton::indicator { width: 32px;height: 32px; }"
                             "QRadioButton::indicator:unchecked{image:url(%1) 0 144 0 0;}"
                             "QRadioButton::indicator:hover{image:url(%1) 0 96 0 48;}"
                             "QRadioButton::indicator:pressed{image:url(%1) 0 48 0 96;}"
                             "QRadioButton::indicator:checked{image:url(%1) 0 48 0 96;}"
                             "QRadioButton::indicator:disabled{image:url(%1) 0 0 0 144;}")
                  .arg(across));

    // An indicator size of 0 leaves the size rule out. The result also shows that a second call
    // replaces the sheet instead of adding to it, since none of the rules from set 7 remain.
    r.setBorderImage(across, 3, 48, 0, 0, 0);
    EXPECT_EQ(r.styleSheet(),
              QStringLiteral("QRadioButton::indicator:unchecked{image:url(%1) 0 144 0 0;}")
                  .arg(across));
}

TEST_F(SpriteButtonStyle, SeparateImageFiles)
{
    SSToolButton t;
    // The files are given in the order normal, hover, pressed, disabled. An empty name drops the
    // rule for its state, except for pressed, which keeps its padding and margin so that a press
    // still moves the picture.
    t.setImage(QStringLiteral("n.png"), QString(), QString(), QString());
    EXPECT_EQ(t.styleSheet(), QStringLiteral("QToolButton{image: url(n.png);}"
                                             "QToolButton:pressed{padding: 1px; margin: 1px;}"));
    t.setImage(QStringLiteral("n.png"), QStringLiteral("h.png"), QStringLiteral("p.png"),
               QStringLiteral("d.png"));
    EXPECT_EQ(t.styleSheet(),
              QStringLiteral("QToolButton{image: url(n.png);}QToolButton:hover{image: url(h.png);}"
                             "QToolButton:pressed{image: url(p.png);padding: 1px; margin: 1px;}"
                             "QToolButton:disabled{image: url(d.png);}"));

    SSPushButton p;
    // With 1 as the last argument the sheet has only the normal rule, although a pressed picture
    // is given. With 0, as in the next call, the pressed rule is written even without a picture.
    p.setImage(QStringLiteral("n.png"), QString(), QStringLiteral("p.png"), QString(), 1);
    EXPECT_EQ(p.styleSheet(), QStringLiteral("QPushButton{image: url(n.png);}"));
    p.setImage(QStringLiteral("n.png"), QString(), QString(), QString(), 0);
    EXPECT_EQ(p.styleSheet(), QStringLiteral("QPushButton{image: url(n.png);}"
                                             "QPushButton:pressed{padding: 1px; margin: 1px;}"));

    SSRadioButton r;
    // The third file serves both the pressed and the checked state, but only the pressed rule gets
    // the padding and margin. The empty hover and disabled names give no rules.
    r.setImage(QStringLiteral("u.png"), QString(), QStringLiteral("u_on.png"), QString(), 32);
    EXPECT_EQ(r.styleSheet(),
              QStringLiteral("QRadioButton::indicator { width: 32px;height: 32px; }"
                             "QRadioButton::indicator:unchecked{image: url(u.png);}"
                             "QRadioButton::indicator:pressed{image: url(u_on.png);padding: 1px; "
                             "margin: 1px;}"
                             "QRadioButton::indicator:checked{image: url(u_on.png);}"));
}

// The insets must pick the intended picture when Qt draws the rule, not just read right.
TEST_F(SpriteButtonStyle, EachStateDrawsItsOwnPicture)
{
    // The button has exactly the size of one slice, and the pixel read is at its centre, well away
    // from its edges. grab() renders the widget without it being shown on a screen.
    SSToolButton b;
    b.setFixedSize(48, 48);
    b.setBorderImage(across, 3, 48, 6, 0);
    EXPECT_EQ(QColor(b.grab().toImage().pixel(24, 24)), QColor(Qt::red));
    // Disabling switches to the last rule of set 6, whose insets "0 0 0 144" select slice 3, the
    // yellow square.
    b.setEnabled(false);
    EXPECT_EQ(QColor(b.grab().toImage().pixel(24, 24)), QColor(Qt::yellow));

    SSToolButton vertical;
    vertical.setFixedSize(48, 48);
    vertical.setBorderImage(down, 2, 48, 0, 0);
    // Slice 0 counted from the bottom is the last square drawn down the strip.
    EXPECT_EQ(QColor(vertical.grab().toImage().pixel(24, 24)), QColor(Qt::yellow));
}

}  // namespace
