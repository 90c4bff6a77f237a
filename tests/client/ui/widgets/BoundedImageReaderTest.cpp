// Pictures the client did not make are judged by their header before anything is decoded:
// what is no picture of the accepted formats, or has more than 64 Mi pixels, decodes to
// nothing; a picture shown small is decoded small.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include "BoundedImageReader.h"
#include "HeaderOnlyPng.h"

namespace {

using Verdict = BoundedImageReader::Verdict;

QByteArray encoded(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 200, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 24-bit BMP with its rows stored top-down (a negative height), as the player makes its
// pictures.
QByteArray topDownBmp(const QImage& image)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 10 gives 30 bytes, stored as 32,
    // while 320 gives 960 and needs no padding.
    const int rowBytes = (image.width() * 3 + 3) & ~3;
    QByteArray b(54 + rowBytes * image.height(), '\0');
    // Stores the lowest byte first, as BMP requires. Going through quint32 lets the shifts work on
    // the bit pattern of a negative number: -240 becomes 10 FF FF FF.
    auto put32 = [&b](int at, qint32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((quint32(v) >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, b.size());
    // The pixels start after the 14-byte file header and the 40-byte info header. Header fields
    // not set here stay zero, which for the compression field means none.
    put32(10, 54);
    put32(14, 40);
    put32(18, image.width());
    put32(22, -image.height());
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            char* px = b.data() + 54 + y * rowBytes + x * 3;
            // BMP keeps a pixel as blue, green, red. Row y is written as row y of the file,
            // without a flip, to match the negative height.
            px[0] = char(qBlue(c));
            px[1] = char(qGreen(c));
            px[2] = char(qRed(c));
        }
    }
    return b;
}

// Red above, blue below.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
    }
    return image;
}

// Comparing names instead of enum values makes a failed check readable in the test output.
const char* verdictName(Verdict v)
{
    return v == Verdict::Picture ? "picture" : v == Verdict::TooLarge ? "too large" : "not a picture";
}

// Each case is judged from memory and from a file, and both verdicts must match the table. Refused
// input must also decode to a null image; accepted pictures are not decoded here.
TEST(BoundedImageReader, JudgesByContentAndSizeBeforeDecoding)
{
    const QByteArray svg("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                         "<image href='/etc/hostname' width='10' height='10'/></svg>");
    // Twenty bytes hold the PNG signature, the start of the header chunk and the width, but end
    // before the height.
    QByteArray truncated = encoded(32, 32, "PNG");
    truncated.truncate(20);
    struct Case {
        const char* name;
        QByteArray bytes;
        Verdict verdict;
        QSize size;
    };
    // 8192 x 8192 is exactly 64 Mi pixels (67,108,864), and one more row adds 8192. A side of
    // 2^31-1 is expected as no picture, not as too large. Cases with {} carry an invalid size,
    // which skips the size comparison.
    const std::vector<Case> cases = {
        {"jpeg", encoded(64, 48, "JPG"), Verdict::Picture, {64, 48}},
        {"png", encoded(64, 48, "PNG"), Verdict::Picture, {64, 48}},
        {"bmp", encoded(8, 8, "BMP"), Verdict::Picture, {8, 8}},
        {"bmp stored top-down", topDownBmp(halves(320, 240)), Verdict::Picture, {320, 240}},
        {"8192 x 8192 is the limit", headeronlypng::Bytes(8192, 8192), Verdict::Picture, {8192, 8192}},
        {"one row more", headeronlypng::Bytes(8192, 8193), Verdict::TooLarge, {8192, 8193}},
        {"20000 x 20000", headeronlypng::Bytes(20000, 20000), Verdict::TooLarge, {20000, 20000}},
        {"1 x 2^31-1", headeronlypng::Bytes(1, 0x7FFFFFFF), Verdict::NotPicture, {}},
        {"text", QByteArray("Bob <b>Stone</b>"), Verdict::NotPicture, {}},
        {"vector picture", svg, Verdict::NotPicture, {}},
        {"empty", QByteArray(), Verdict::NotPicture, {}},
        {"cut inside the header", truncated, Verdict::NotPicture, {}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSize size;
        const Verdict verdict = BoundedImageReader::checkBytes(c.bytes, &size);
        EXPECT_STREQ(verdictName(verdict), verdictName(c.verdict));
        if (c.size.isValid()) {
            EXPECT_EQ(size, c.size);
        }
        // The same verdict from a file, whatever its name says.
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        // One .png name serves for every case, so truncation must clear what a longer earlier case
        // left behind.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closing flushes the buffered bytes, so the check that follows sees the whole content on
        // disk.
        file.close();
        EXPECT_STREQ(verdictName(BoundedImageReader::checkFile(path)), verdictName(c.verdict));
        if (c.verdict != Verdict::Picture) {
            EXPECT_TRUE(BoundedImageReader::readBytes(c.bytes).isNull());
            EXPECT_TRUE(BoundedImageReader::readFile(path).isNull());
        }
    }
    EXPECT_TRUE(BoundedImageReader::readFile(dir.filePath(QStringLiteral("missing.png"))).isNull());
    EXPECT_EQ(BoundedImageReader::formatOfFile(dir.filePath(QStringLiteral("missing.png"))), QByteArray());
}

TEST(BoundedImageReader, DecodesAtMostTheSizeAsked)
{
    const QByteArray jpeg = encoded(400, 300, "JPG");
    EXPECT_EQ(BoundedImageReader::readBytes(jpeg).size(), QSize(400, 300));
    EXPECT_EQ(BoundedImageReader::readBytes(jpeg, QSize(40, 30)).size(), QSize(40, 30));
    // Never larger than the picture, in either direction.
    EXPECT_EQ(BoundedImageReader::readBytes(jpeg, QSize(800, 150)).size(), QSize(400, 150));
    const QImage small = BoundedImageReader::readBytes(encoded(40, 30, "PNG"), QSize(400, 300));
    EXPECT_EQ(small.size(), QSize(40, 30));
    // PNG is lossless, so the fill colour must come back exactly; the JPG pictures are compared by
    // size alone.
    EXPECT_EQ(small.pixelColor(5, 5), QColor(40, 200, 40));

    // The player's pictures: rows stored top-down are shown the right way up, whole or smaller.
    const QByteArray bmp = topDownBmp(halves(320, 240));
    // An invalid QSize asks for the whole picture.
    for (const QSize asked : {QSize(), QSize(160, 120)}) {
        const QImage read = BoundedImageReader::readBytes(bmp, asked);
        ASSERT_EQ(read.size(), asked.isValid() ? asked : QSize(320, 240));
        // Samples at a quarter and three quarters of the height, rows 60 and 180 of 240, keep
        // clear of the border between the halves, where scaling can blend the colours. Swapped
        // colours would mean the picture is upside down.
        EXPECT_EQ(read.pixelColor(read.width() / 2, read.height() / 4), QColor(Qt::red));
        EXPECT_EQ(read.pixelColor(read.width() / 2, 3 * read.height() / 4), QColor(Qt::blue));
    }
}

}  // namespace
