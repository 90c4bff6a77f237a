// The picture viewer: a readable picture is drawn at 800 x 600; anything else leaves the
// area empty without harm.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include "Widget_Menu_OpenPicture.h"

TEST(PictureViewer, ShowsPicturesAndNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wide = dir.filePath(QStringLiteral("wide.PNG"));
    QImage image(200, 50, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(wide, "PNG"));
    const QString text = dir.filePath(QStringLiteral("note.png"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture\n");
    }
    const QString huge = dir.filePath(QStringLiteral("huge.jpg"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xff\xd8\xff\xe0", 4);
        ASSERT_TRUE(file.resize(100LL * 1024 * 1024));
    }
    const struct {
        QString path;
        bool shown;
    } kCases[] = {
        {wide, true}, {text, false}, {huge, false}, {dir.filePath(QStringLiteral("missing.png")), false}, {QString(), false},
    };
    Widget_Menu_OpenPicture viewer(nullptr, nullptr);
    auto* label = viewer.findChild<QLabel*>(QStringLiteral("showPictureLabel"));
    ASSERT_NE(label, nullptr);
    for (const auto& c : kCases) {
        // Each file follows a shown picture, so a refused one must also clear the area.
        viewer.openNewPicture(wide);
        viewer.openNewPicture(c.path);
        EXPECT_EQ(!viewer.picture().isNull(), c.shown) << c.path.toStdString();
        const QPixmap* drawn = label->pixmap();
        EXPECT_EQ(drawn != nullptr && !drawn->isNull(), c.shown) << c.path.toStdString();
        if (c.shown) EXPECT_EQ(drawn->size(), QSize(800, 600));
    }
}
