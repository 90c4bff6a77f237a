// The load bar paints its fill and ten cells at its own size and ends its cell lines at any
// width, however narrow.
#include "myProgressBar1.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

QImage render(myProgressBar1 &bar, int width, int height)
{
    bar.resize(width, height);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(1, 2, 3));
    bar.render(&image);
    return image;
}

TEST(LoadBar, CellLinesStepByAtLeastOnePixel)
{
    EXPECT_EQ(myProgressBar1::cellLines(70), (QVector<int>{7, 14, 21, 28, 35, 42, 49, 56, 63, 70}));
    EXPECT_EQ(myProgressBar1::cellLines(5), (QVector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(myProgressBar1::cellLines(1), (QVector<int>{1}));
    EXPECT_TRUE(myProgressBar1::cellLines(0).isEmpty());
    EXPECT_TRUE(myProgressBar1::cellLines(-4).isEmpty());
}

TEST(LoadBar, PaintsFillAndBackground)
{
    myProgressBar1 bar;
    EXPECT_EQ(bar.sizeHint(), QSize(70, 8));
    EXPECT_EQ(bar.objectName(), QStringLiteral("myProgressBar1"));
    bar.setValue(50);
    const QImage image = render(bar, 70, 8);
    EXPECT_EQ(QColor(image.pixel(3, 4)), QColor(255, 210, 55)) << "filled part is flat yellow";
    EXPECT_EQ(QColor(image.pixel(31, 4)), QColor(255, 210, 55));
    EXPECT_EQ(QColor(image.pixel(38, 4)), QColor(80, 183, 250)) << "the rest is the bar colour";
    EXPECT_EQ(QColor(image.pixel(60, 4)), QColor(80, 183, 250));
}

TEST(LoadBar, NarrowAndDegenerateBarsPaint)
{
    myProgressBar1 bar;
    bar.setValue(100);
    const QImage narrow = render(bar, 5, 8);
    EXPECT_NE(QColor(narrow.pixel(2, 4)), QColor(1, 2, 3)) << "a 5 px bar paints";

    // An empty range has no filled part to size; the bar shows its background only.
    bar.setRange(5, 5);
    const QImage empty = render(bar, 70, 8);
    EXPECT_EQ(QColor(empty.pixel(3, 4)), QColor(80, 183, 250));

    // A value beyond the range fills the bar and no more.
    bar.setRange(0, 100);
    bar.setValue(1e9);
    const QImage full = render(bar, 70, 8);
    EXPECT_EQ(QColor(full.pixel(66, 4)), QColor(255, 210, 55));
}

} // namespace
