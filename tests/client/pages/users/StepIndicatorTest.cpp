// The setup's step indicator: where its dots and icons go, that every dot of a line is
// drawn however wide the strip is, and the colours of each step and scheme.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "Widget_Register_Wizard.h"

namespace {

constexpr int kHeight = 100;

QImage paint(int step, int width)
{
    Widget_Register_Wizard strip;
    strip.setStep(step);
    strip.resize(width, kHeight);
    QImage image(width, kHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    strip.render(&image);
    return image;
}

// Whether a dot of the colour sits at x on the dot row (a dot covers a pixel or two around
// its point).
bool dotAt(const QImage& image, int x, const QColor& colour)
{
    const int y = int(Widget_Register_Wizard::geometryFor(image.width(), image.height()).dotY);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (image.pixelColor(x + dx, y + dy) == colour) {
                return true;
            }
        }
    }
    return false;
}

TEST(StepIndicator, GeometryOfTheDialogsStripAndOfNarrowOnes)
{
    const struct {
        int w;
        int h;
        int firstIcon;
        int secondIcon;
        int top;
        int side;
        int middle;
    } cases[] = {
        {640, 100, 140, 460, 28, 23, 45},
        {111, 100, 24, 79, 28, 0, 1},  // below 112 no side dots
        {100, 100, 21, 71, 28, 0, 0},  // below 101 no middle dots
        {0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto g = Widget_Register_Wizard::geometryFor(c.w, c.h);
        EXPECT_EQ(g.firstIconX, c.firstIcon) << c.w;
        EXPECT_EQ(g.secondIconX, c.secondIcon) << c.w;
        EXPECT_EQ(g.iconTop, c.top) << c.w;
        EXPECT_EQ(g.sideDots, c.side) << c.w;
        EXPECT_EQ(g.middleDots, c.middle) << c.w;
    }
    EXPECT_DOUBLE_EQ(Widget_Register_Wizard::geometryFor(640, 100).dotY, 44.0);
}

TEST(StepIndicator, DrawsEveryDotOfAWideStrip)
{
    // 2600 pixels: 106 dots on each side and 206 in the middle.
    const int w = 2600;
    const auto g = Widget_Register_Wizard::geometryFor(w, kHeight);
    ASSERT_GT(g.sideDots, 100);
    ASSERT_GT(g.middleDots, 100);
    const auto scheme = Widget_Register_Wizard::currentScheme();
    const QColor future = Widget_Register_Wizard::futureDotColour();
    const int lastLeft = 4 + 6 * (g.sideDots - 1);
    const int lastMiddle = g.firstIconX + 48 + 6 * (g.middleDots - 1);
    const int lastRight = g.secondIconX + 48 + 6 * (g.sideDots - 1);

    // Past the first icon the lines of a strip this wide overlap, so each last dot is
    // looked for where no later line paints over it.
    const QImage none = paint(-1, w);
    EXPECT_TRUE(dotAt(none, lastLeft, scheme.accent));
    EXPECT_TRUE(dotAt(none, lastRight, scheme.accent));

    const QImage first = paint(0, w);
    EXPECT_TRUE(dotAt(first, lastMiddle, future));

    const QImage second = paint(1, w);
    EXPECT_TRUE(dotAt(second, lastMiddle, scheme.accent));
    EXPECT_TRUE(dotAt(second, lastRight, future));
    // Between two dots lies the background.
    EXPECT_EQ(second.pixelColor(lastMiddle + 3, int(g.dotY)), scheme.background);
}

TEST(StepIndicator, WithoutAStepOnlyTheSideDotsAreDrawn)
{
    const int w = 640;
    const auto g = Widget_Register_Wizard::geometryFor(w, kHeight);
    const auto scheme = Widget_Register_Wizard::currentScheme();
    const QImage image = paint(-1, w);
    EXPECT_TRUE(dotAt(image, 4, scheme.accent));
    EXPECT_TRUE(dotAt(image, 4 + 6 * 22, scheme.accent));
    EXPECT_TRUE(dotAt(image, 508, scheme.accent));
    EXPECT_TRUE(dotAt(image, g.secondIconX + 48 + 6 * (g.sideDots - 2), scheme.accent));
    for (int x : {188, 300, 452}) {
        EXPECT_FALSE(dotAt(image, x, scheme.accent)) << x;
        EXPECT_FALSE(dotAt(image, x, Widget_Register_Wizard::futureDotColour())) << x;
    }
}

TEST(StepIndicator, SchemesFollowTheEditionFlags)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    ASSERT_NE(settings, nullptr);
    const struct {
        bool green1;
        bool green2;
        bool grey;
        QColor accent;
        QColor background;
        QColor pending;
    } cases[] = {
        {false, false, false, QColor(94, 165, 210), QColor(213, 230, 239), QColor(159, 195, 214)},
        {true, false, false, QColor(0, 180, 80), QColor(211, 229, 218), QColor(122, 153, 135)},
        {false, true, true, QColor(0, 180, 80), QColor(211, 229, 218), QColor(122, 153, 135)},
        {false, false, true, QColor(0, 180, 80), QColor(129, 130, 132), QColor(159, 195, 214)},
    };
    for (const auto& c : cases) {
        settings->m_bWizardGreenSet1 = c.green1;
        settings->m_bWizardGreenSet2 = c.green2;
        settings->m_bWizardGrey = c.grey;
        const auto scheme = Widget_Register_Wizard::currentScheme();
        EXPECT_EQ(scheme.accent, c.accent);
        EXPECT_EQ(scheme.background, c.background);
        EXPECT_EQ(scheme.pendingCaption, c.pending);
        const QImage image = paint(0, 640);
        EXPECT_EQ(image.pixelColor(320, 5), c.background);
        EXPECT_TRUE(dotAt(image, 4, c.accent));
    }
    settings->m_bWizardGreenSet1 = false;
    settings->m_bWizardGreenSet2 = false;
    settings->m_bWizardGrey = false;
}

}  // namespace
