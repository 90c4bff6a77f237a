// An icon that decodes its picture on first use draws what an icon decoded at once draws, at
// every size, mode and state, and a missing picture gives an empty icon.
#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include "LazyIconEngine.h"

namespace {

// A picture with see-through and half see-through pixels, wider than high, so that scaling,
// the disabled look and alignment all show in the pixels.
QString writePattern(const QTemporaryDir& dir)
{
    QImage image(24, 16, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = x < 4 ? 0 : (y < 4 ? 128 : 255);
            image.setPixel(x, y, qRgba(x * 10, y * 15, (x * y) % 256, alpha));
        }
    }
    const QString path = dir.filePath(QStringLiteral("pattern.png"));
    EXPECT_TRUE(image.save(path));
    return path;
}

QImage painted(const QIcon& icon, const QSize& canvas, const QRect& rect, Qt::Alignment alignment,
               QIcon::Mode mode, QIcon::State state)
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(10, 20, 30, 255));
    QPainter painter(&image);
    icon.paint(&painter, rect, alignment, mode, state);
    painter.end();
    return image;
}

const QIcon::Mode kModes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
const QIcon::State kStates[] = {QIcon::Off, QIcon::On};

}  // namespace

TEST(LazyIconEngine, DrawsTheSamePixelsAsAnIconDecodedAtOnce)
{
    QTemporaryDir dir;
    const QString path = writePattern(dir);
    const QIcon eager(path);
    const QIcon lazy = LazyIconEngine::fromFile(path);
    ASSERT_FALSE(lazy.isNull());

    const QSize sizes[] = {{24, 16}, {16, 16}, {8, 8}, {12, 16}, {48, 32}, {30, 10}, {1, 1}};
    for (const QSize& size : sizes) {
        for (QIcon::Mode mode : kModes) {
            for (QIcon::State state : kStates) {
                SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " mode " << mode
                                                << " state " << state);
                EXPECT_EQ(lazy.actualSize(size, mode, state), eager.actualSize(size, mode, state));
                const QPixmap expected = eager.pixmap(size, mode, state);
                const QPixmap got = lazy.pixmap(size, mode, state);
                EXPECT_EQ(got.size(), expected.size());
                EXPECT_EQ(got.toImage(), expected.toImage());
                // Drawn into a rectangle of that size inside a larger canvas, aligned both ways.
                for (Qt::Alignment alignment : {Qt::Alignment(Qt::AlignCenter), Qt::AlignLeft | Qt::AlignBottom}) {
                    const QRect rect(QPoint(3, 5), size);
                    EXPECT_EQ(painted(lazy, QSize(60, 50), rect, alignment, mode, state),
                              painted(eager, QSize(60, 50), rect, alignment, mode, state));
                }
            }
        }
    }
    EXPECT_EQ(lazy.availableSizes(), eager.availableSizes());
}

TEST(LazyIconEngine, DecodesOnFirstUseOnly)
{
    QTemporaryDir dir;
    const QString path = writePattern(dir);
    const int before = LazyIconEngine::decodedCount();
    const QIcon icon = LazyIconEngine::fromFile(path);
    QIcon copy = icon;
    // Made, copied and asked whether it is empty (as a layout does): nothing decoded yet.
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(LazyIconEngine::decodedCount(), before);

    EXPECT_FALSE(painted(copy, QSize(30, 30), QRect(0, 0, 24, 16), Qt::AlignCenter, QIcon::Normal, QIcon::Off).isNull());
    EXPECT_EQ(LazyIconEngine::decodedCount(), before + 1);
    // The copy shares the decoded picture: drawing either again decodes nothing more.
    EXPECT_FALSE(icon.pixmap(16, 16).isNull());
    EXPECT_FALSE(copy.pixmap(24, 16, QIcon::Disabled).isNull());
    EXPECT_EQ(LazyIconEngine::decodedCount(), before + 1);
}

TEST(LazyIconEngine, AnAddedPictureChangesOnlyThatCopy)
{
    QTemporaryDir dir;
    const QString path = writePattern(dir);
    QPixmap red(32, 32);
    red.fill(Qt::red);

    const QIcon original = LazyIconEngine::fromFile(path);
    QIcon lazy = original;
    QIcon eager(path);
    lazy.addPixmap(red, QIcon::Normal, QIcon::On);
    eager.addPixmap(red, QIcon::Normal, QIcon::On);
    for (QIcon::State state : kStates) {
        EXPECT_EQ(lazy.pixmap(32, 32, QIcon::Normal, state).toImage(), eager.pixmap(32, 32, QIcon::Normal, state).toImage())
            << state;
    }
    EXPECT_EQ(original.pixmap(32, 32, QIcon::Normal, QIcon::On).toImage(),
              QIcon(path).pixmap(32, 32, QIcon::Normal, QIcon::On).toImage());
}

TEST(LazyIconEngine, AMissingOrBrokenPictureGivesAnEmptyIcon)
{
    QTemporaryDir dir;
    const QString notAPicture = dir.filePath(QStringLiteral("broken.png"));
    {
        QFile file(notAPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
    }
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"no path", QString()},
        {"missing file", dir.filePath(QStringLiteral("missing.png"))},
        {"missing resource", QStringLiteral(":/no/such/picture.png")},
        {"a file that is not a picture", notAPicture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QIcon icon = LazyIconEngine::fromFile(c.path);
        // Null exactly when an icon made from the path at once is (a layout asks this).
        EXPECT_EQ(icon.isNull(), QIcon(c.path).isNull());
        EXPECT_TRUE(icon.pixmap(16, 16).isNull());
        EXPECT_TRUE(icon.pixmap(16, 16, QIcon::Disabled, QIcon::On).isNull());
        EXPECT_TRUE(icon.actualSize(QSize(16, 16)).isEmpty());
        EXPECT_TRUE(icon.availableSizes().isEmpty());
        const QImage blank = painted(QIcon(), QSize(20, 20), QRect(2, 2, 16, 16), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
        EXPECT_EQ(painted(icon, QSize(20, 20), QRect(2, 2, 16, 16), Qt::AlignCenter, QIcon::Normal, QIcon::Off), blank);
        EXPECT_EQ(icon.isNull(), QIcon(c.path).isNull());
    }
}
