// Cutting sprite strips into inset quadruples, and the bad sizes a caller can pass.
#include "SpriteStyle.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One strip size and the list expected from cutting it. No image file is needed, because the
// function under test takes the size directly.
struct SliceCase
{
    const char* name;
    QSize image;
    int direction;
    int sliceSize;
    // Insets in the order top, right, bottom, left for each slice, joined by ":" in slice order.
    // Empty when the sizes are refused.
    const char* slices;
};

// Directions 1 to 4 cut down, up, rightwards and leftwards; the first quadruple belongs to slice 0
// at the starting edge. With a width of 200 and slices of 48, four fit and 8 pixels remain, so the
// last slice has a right inset of 8. Directions 0 and 9 give the whole image and ignore the slice
// size, even when it is negative.
const SliceCase kSliceCases[] = {
    {"four across", {192, 48}, 3, 48, "0 144 0 0:0 96 0 48:0 48 0 96:0 0 0 144"},
    {"four across from the right", {192, 48}, 4, 48, "0 0 0 144:0 48 0 96:0 96 0 48:0 144 0 0"},
    {"four down", {48, 192}, 1, 48, "0 0 144 0:48 0 96 0:96 0 48 0:144 0 0 0"},
    {"four up", {48, 192}, 2, 48, "144 0 0 0:96 0 48 0:48 0 96 0:0 0 144 0"},
    {"remainder dropped", {200, 48}, 3, 48, "0 152 0 0:0 104 0 48:0 56 0 96:0 8 0 144"},
    {"whole image, no cut", {192, 48}, 0, 0, "0 0 0 0"},
    {"whole image, other direction", {192, 48}, 9, -7, "0 0 0 0"},
    // Sizes that would divide by zero or give no whole slice.
    {"slice 0 across", {192, 48}, 3, 0, ""},
    {"slice 0 down", {48, 192}, 1, 0, ""},
    {"slice 0 up", {48, 192}, 2, 0, ""},
    {"slice 0 from the right", {192, 48}, 4, 0, ""},
    {"negative slice", {192, 48}, 3, -48, ""},
    {"narrower than a slice", {40, 48}, 3, 48, ""},
    {"shorter than a slice", {48, 40}, 1, 48, ""},
    {"missing image", {0, 0}, 3, 48, ""},
    {"null size", QSize(), 3, 48, ""},
};

// QString compares a null and an empty string as equal, so the refused cases do not depend on
// which of the two is returned.
TEST(SpriteSlices, CutsEachDirectionAndRefusesBadSizes)
{
    for (const SliceCase& c : kSliceCases) {
        EXPECT_EQ(SpriteStyle::slicesForSize(c.image, c.direction, c.sliceSize),
                  QString::fromLatin1(c.slices))
            << c.name;
    }
}

TEST(SpriteSlices, MissingFileGivesEmptyList)
{
    EXPECT_EQ(SpriteStyle::slicesForImage(QStringLiteral("/nonexistent/sprite.png"), 3, 48),
              QString());
    EXPECT_EQ(SpriteStyle::slicesForImage(QString(), 3, 0), QString());
}

// The strip's size comes from the file, whichever kind of picture it is.
TEST(SpriteSlices, PictureFilesAreCutBySize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("strip.png"));
    QImage strip(192, 48, QImage::Format_ARGB32);
    strip.fill(Qt::red);
    ASSERT_TRUE(strip.save(png));
    const QString svg = dir.filePath(QStringLiteral("strip.svg"));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"192\" viewBox=\"0 0 48 192\">"
               "<rect width=\"48\" height=\"192\" fill=\"#ff0000\"/></svg>");
    // Closing writes the buffered text to disk; otherwise the reader below could find an
    // incomplete picture.
    file.close();
    EXPECT_EQ(SpriteStyle::slicesForImage(png, 3, 48), QStringLiteral("0 144 0 0:0 96 0 48:0 48 0 96:0 0 0 144"));
    // The SVG is 48 wide and 192 high, so cutting it downwards gives the same list as a pixel
    // image of that size.
    EXPECT_EQ(SpriteStyle::slicesForImage(svg, 1, 48), QStringLiteral("0 0 144 0:48 0 96 0:96 0 48 0:144 0 0 0"));
}

// Reads single fields out of a joined list. The letters show that the lookup splits at ":" without
// checking that a field holds insets.
TEST(SpriteSlices, FieldsOutsideTheListAreEmpty)
{
    const QString list = QStringLiteral("a:b:c");
    EXPECT_EQ(SpriteStyle::slice(list, 0), QStringLiteral("a"));
    EXPECT_EQ(SpriteStyle::slice(list, 2), QStringLiteral("c"));
    EXPECT_EQ(SpriteStyle::slice(list, 3), QString());
    // A negative index must not wrap round to the end of the strip.
    EXPECT_EQ(SpriteStyle::slice(list, -1), QString());
    EXPECT_EQ(SpriteStyle::slice(QString(), 0), QString());
}

}  // namespace
