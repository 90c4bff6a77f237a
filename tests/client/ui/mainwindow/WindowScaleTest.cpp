// The scale factor for a screen and the step it is rounded to.
#include "WindowScaleWidget.h"

#include <gtest/gtest.h>

TEST(WindowScale, FactorOnlyForSmallAndLargeScreens)
{
    struct Case
    {
        QSize screen;
        double dpi;
        double factor;
    };
    const Case cases[] = {
        {{1440, 900}, 192, 1.0},                   // neither small nor large
        {{1920, 1079}, 192, 1.0},                  // wide but not high enough
        {{3840, 2160}, 144, 1.5},                  // large: DPI over 96
        {{1920, 1080}, 192, 1920 / 1280.0 - 0.05}, // 2 would not fit 1280 x 2 into 1920
        {{1000, 700}, 96, 1000 / 1280.0 - 0.05},   // small: 1280 never fits
        {{1024, 700}, 192, 1.0},                   // wider than 1023: not small
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(WindowScaleWidget::scaleFor(c.screen, c.dpi), c.factor)
            << c.screen.width() << "x" << c.screen.height();
    }
}

TEST(WindowScale, StepsAndCommandLine)
{
    struct Case
    {
        double scale;
        double step;
    };
    for (const Case& c : {Case{1.41, 1.5}, Case{1.7, 1.5}, Case{1.71, 1.75}, Case{1.95, 1.75},
                          Case{1.96, 2.0}, Case{3.0, 2.0}, Case{0.1, 1.0}, Case{0.8, 1.0},
                          Case{0.05, 1.25}, Case{1.0, 1.25}, Case{1.4, 1.25}}) {
        EXPECT_DOUBLE_EQ(WindowScaleWidget::stepFor(c.scale), c.step) << c.scale;
    }
    EXPECT_EQ(WindowScaleWidget::commandLineFor(QStringLiteral("/opt/vn/client"), 1.25),
              QStringLiteral("\"/opt/vn/client.exe\" scale:1.25"));
    EXPECT_EQ(WindowScaleWidget::commandLineFor(QStringLiteral("/opt/vn/client"), 2.0),
              QStringLiteral("\"/opt/vn/client.exe\" scale:2"));
}
