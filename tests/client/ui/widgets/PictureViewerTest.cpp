// The picture viewer: a readable picture named as a picture is drawn at 800 x 600; anything
// else leaves the area empty without harm, and a file not named as a picture leaves the box.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>

#include "PictureSuffixes.h"
#include "Widget_Menu_OpenPicture.h"

namespace {

QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

class PictureViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        label = viewer.findChild<QLabel*>(QStringLiteral("showPictureLabel"));
        box = viewer.findChild<QComboBox*>(QStringLiteral("m_pSelectPicture"));
        ASSERT_NE(label, nullptr);
        ASSERT_NE(box, nullptr);
    }
    QString picture(const QString& name, QSize size, const char* format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format)) << path.toStdString();
        return path;
    }
    QString bytes(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    bool drawn() const { return label->pixmap() != nullptr && !label->pixmap()->isNull(); }

    QTemporaryDir dir;
    Widget_Menu_OpenPicture viewer{nullptr, nullptr};
    QLabel* label = nullptr;
    QComboBox* box = nullptr;
};

} // namespace

TEST_F(PictureViewerTest, Form)
{
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Form"));
    EXPECT_EQ(viewer.minimumSize(), QSize(630, 570));
    EXPECT_EQ(box->minimumWidth(), 550);
    EXPECT_EQ(box->maximumWidth(), 550);
    EXPECT_EQ(box->maximumHeight(), 25);
    EXPECT_EQ(label->minimumSize(), QSize(800, 600));
    EXPECT_EQ(label->maximumSize(), QSize(800, 600));
    EXPECT_EQ(box->count(), 0);
}

TEST_F(PictureViewerTest, ShowsPicturesAndNothingElse)
{
    const QString wide = picture(QStringLiteral("wide.png"), {200, 50}, "PNG");
    const QString huge = dir.filePath(QStringLiteral("huge.jpg"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xff\xd8\xff\xe0", 4);
        ASSERT_TRUE(file.resize(100LL * 1024 * 1024));
    }
    const QByteArray png = [&] {
        QFile file(wide);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const struct {
        QString path;
        bool shown;
        bool kept;  // stays the box's one item
    } kCases[] = {
        {wide, true, true},
        {picture(QStringLiteral("tall.PNG"), {40, 300}, "PNG"), true, true},
        {picture(QStringLiteral("upper.JPG"), {64, 48}, "JPEG"), true, true},
        {picture(QStringLiteral("mixed.Bmp"), {64, 48}, "BMP"), true, true},
        // Named as pictures but no readable picture: nothing drawn, the item stays.
        {bytes(QStringLiteral("note.png"), "not a picture\n"), false, true},
        {huge, false, true},
        {dir.filePath(QStringLiteral("missing.png")), false, true},
        // Not named as pictures: refused whatever they hold.
        {bytes(QStringLiteral("nodot"), png), false, false},
        {bytes(QStringLiteral("picture.png.txt"), png), false, false},
        {picture(QStringLiteral("anim.gif"), {64, 48}, "PNG"), false, false},
        {QString(), false, false},
    };
    for (const auto& c : kCases) {
        // Each file follows a shown picture, so a refused one must also clear the area.
        viewer.openNewPicture(wide);
        ASSERT_TRUE(drawn());
        viewer.openNewPicture(c.path);
        EXPECT_EQ(!viewer.picture().isNull(), c.shown) << c.path.toStdString();
        EXPECT_EQ(drawn(), c.shown) << c.path.toStdString();
        if (c.shown) {
            EXPECT_EQ(label->pixmap()->size(), QSize(800, 600)) << c.path.toStdString();
            EXPECT_EQ(viewer.currentPath(), c.path);
        }
        EXPECT_EQ(items(box), c.kept ? QStringList{c.path} : QStringList()) << c.path.toStdString();
    }
}

TEST_F(PictureViewerTest, EverySuffixOfTheListIsAPictureInAnyCase)
{
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    for (const QString& suffix : PictureSuffixes::list()) {
        const QByteArray format = suffix.toLatin1();
        if (!readable.contains(format)) continue;  // no reader for it on this machine
        for (const QString& name : {QStringLiteral("a.") + suffix, QStringLiteral("b.") + suffix.toUpper()}) {
            const QString path = picture(name, {32, 32}, format.constData());
            viewer.openNewPicture(path);
            EXPECT_TRUE(drawn()) << name.toStdString();
            EXPECT_EQ(items(box), QStringList{path});
        }
    }
}

TEST_F(PictureViewerTest, AChosenNonPictureLeavesTheBoxAndTheFormerPictureShowsAgain)
{
    const QString wide = picture(QStringLiteral("wide.png"), {200, 50}, "PNG");
    const QString text = bytes(QStringLiteral("notes.txt"), "text\n");
    viewer.openNewPicture(wide);
    // What the box does with a file the operator chose in its dialog.
    box->insertItem(0, text);
    box->setCurrentIndex(0);
    EXPECT_EQ(items(box), QStringList{wide});
    EXPECT_EQ(viewer.currentPath(), wide);
    EXPECT_TRUE(drawn());

    // A refused path that is not the box's first item takes no other file out of the box.
    viewer.OpenFile(text);
    EXPECT_FALSE(drawn());
    EXPECT_EQ(items(box), QStringList{wide});
}
