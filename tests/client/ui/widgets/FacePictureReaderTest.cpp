// Pictures from face records are sized from their header before anything is decoded; a
// picture above 4096 x 4096, or bytes that are no picture, decode to nothing.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "FacePictureReader.h"
#include "VNFacePicWidget.h"

namespace {

QByteArray encoded(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(FacePictureReader, DecodesUpToTheLimitAndNothingAbove)
{
    const struct {
        int width, height;
        const char* format;
        bool decodes;
    } cases[] = {
        {96, 112, "JPG", true}, {96, 112, "PNG", true}, {4096, 1, "PNG", true},
        {4097, 1, "PNG", false}, {1, 4097, "PNG", false}, {4097, 2, "JPG", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.format);
        const QByteArray bytes = encoded(c.width, c.height, c.format);
        EXPECT_EQ(FacePictureReader::sizeOf(bytes).isValid(), c.decodes);
        const QImage image = FacePictureReader::read(bytes);
        EXPECT_EQ(!image.isNull(), c.decodes);
        if (c.decodes) EXPECT_EQ(image.size(), QSize(c.width, c.height));
        EXPECT_EQ(!FacePictureReader::readBase64(QString::fromLatin1(bytes.toBase64())).isNull(), c.decodes);
    }
}

TEST(FacePictureReader, AForgedHeaderDecodesNothing)
{
    // A PNG header that claims 60000 x 60000 pixels, followed by no data.
    QByteArray png = encoded(8, 8, "PNG");
    const char huge[4] = {0, 0, char(0xEA), 0x60};
    png.replace(16, 4, huge, 4);
    png.replace(20, 4, huge, 4);
    EXPECT_FALSE(FacePictureReader::sizeOf(png).isValid());
    EXPECT_TRUE(FacePictureReader::read(png).isNull());
    EXPECT_TRUE(FacePictureReader::readBase64(QStringLiteral("no picture at all")).isNull());
    EXPECT_TRUE(FacePictureReader::read(QByteArray()).isNull());

    VNFacePicWidget tile;
    tile.resize(96, 112);
    tile.setPicture(png);
    EXPECT_FALSE(tile.hasImage());
    tile.setPicture(encoded(96, 112, "JPG"));
    EXPECT_TRUE(tile.hasImage());
}

TEST(FacePictureReader, ScalesDownToTheSizeAsked)
{
    const QImage image = FacePictureReader::read(encoded(400, 300, "JPG"), QSize(40, 30));
    EXPECT_EQ(image.size(), QSize(40, 30));
    // A larger size than the picture leaves it as it is.
    EXPECT_EQ(FacePictureReader::read(encoded(40, 30, "JPG"), QSize(400, 300)).size(), QSize(40, 30));
}

}  // namespace
