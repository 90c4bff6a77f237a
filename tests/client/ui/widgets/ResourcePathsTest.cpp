/*
 * Checks how ResFun turns a picture, style sheet or page name into a resource path, and when a
 * file on disk takes the place of the compiled-in one. The builders are compared as plain strings,
 * so those cases do not need the resources to exist. The skin test does touch the disk: it creates
 * files beside the executable, asks for the path and removes them again, so it needs a writable
 * folder there.
 */
#include "ResFun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The path is built while the table is filled, so a case holds a finished result and its expected
// text.
struct PathCase
{
    const char *what;
    QString got;
    const char *expected;
};

TEST(ResourcePaths, BuildersGiveThemedPaths)
{
    // Pictures of each format share the png folder and differ only in the suffix. The name goes in
    // untouched, including a trailing space, and a kind outside the known ones gives an empty
    // string, with or without a suffix.
    const PathCase cases[] = {
        {"png", ResFun::GetPngResUrlByName("home/Header/TitleBar_bk"),
         ":/png/res/darkgreen/png/home/Header/TitleBar_bk.png"},
        {"png, format argument ignored", ResFun::GetPngResUrlByName("home/controlPanel/MenuInfo", true, "svg"),
         ":/png/res/darkgreen/png/home/controlPanel/MenuInfo.png"},
        {"png without suffix", ResFun::GetPngResUrlByName("common/normal", false),
         ":/png/res/darkgreen/png/common/normal"},
        {"svg", ResFun::GetSvgResUrlByName("login/Logo"), ":/png/res/darkgreen/png/login/Logo.svg"},
        {"gif", ResFun::GetGifResUrlByName("splash/splash_load"),
         ":/png/res/darkgreen/png/splash/splash_load.gif"},
        {"bmp", ResFun::GetBmpResUrlByName("common/Loading"), ":/png/res/darkgreen/png/common/Loading.bmp"},
        {"icon", ResFun::GetIconResUrlByName("x"), ":/icon/res/darkgreen/icon/x.icon"},
        {"style sheet", ResFun::GetResUrlByName("Vantelis_gray1", ResFun::kQss, true),
         ":/qss/res/darkgreen/Vantelis_gray1.qss"},
        {"name kept as given", ResFun::GetResUrlByName("Equipmentmanagement/Scrollbar_up ", ResFun::kSvg, true),
         ":/png/res/darkgreen/png/Equipmentmanagement/Scrollbar_up .svg"},
        {"kind 6", ResFun::GetResUrlByName("a", 6, true), ""},
        {"kind -1", ResFun::GetResUrlByName("a", -1, false), ""},
        {"html page", ResFun::GetQrcHtml("help", true), "qrc:/html/html/help.html"},
        {"html page without suffix", ResFun::GetQrcHtml("help", false), "qrc:/html/html/help"},
        {"html image", ResFun::GetHtmlImage("a", true), ":/html/html/image/a.png"},
        {"html image without suffix", ResFun::GetHtmlImage("a", false), ":/html/html/image/a"},
    };
    for (const PathCase &c : cases)
        EXPECT_EQ(c.got.toStdString(), c.expected) << c.what;
}

// Paths and strTheme stay on darkgreen for negative, small and large theme numbers alike.
TEST(ResourcePaths, ThemeStaysWhateverIsAsked)
{
    const QString before = ResFun::GetPngResUrlByName("login/Logo");
    for (int theme : {-1, 0, 1, 7})
        ResFun::SetCurTheme(theme);
    EXPECT_EQ(ResFun::GetPngResUrlByName("login/Logo"), before);
    EXPECT_EQ(ResFun::strTheme, QStringLiteral("darkgreen"));
}

// A picture in the skin folder beside the executable wins over the compiled-in one.
TEST(ResourcePaths, SkinFolderOverridesCompiledPicture)
{
    const QString skin = QCoreApplication::applicationDirPath() + "/skin";
    // Remembered so that the clean-up removes the folder only if this test made it.
    const bool hadSkin = QDir(skin).exists();
    // Checked first, since a file already there would be picked up by the next check and then
    // overwritten and deleted by this test.
    ASSERT_FALSE(QFile::exists(skin + "/app_name.png")) << "a leftover skin file would hide the fault";
    EXPECT_EQ(ResFun::GetImageFromFile("app_name.png"), ":/png/res/darkgreen/png/app_name.png");
    EXPECT_FALSE(ResFun::GetWindowIcon("app.png").isNull()) << "the compiled-in window icon is missing";

    ASSERT_TRUE(QDir().mkpath(skin));
    // An odd size, so that the size of the loaded picture shows which file was read.
    QImage custom(5, 7, QImage::Format_RGB32);
    custom.fill(Qt::red);
    ASSERT_TRUE(custom.save(skin + "/app_name.png"));
    const QString path = ResFun::GetImageFromFile("app_name.png");
    // Loaded before the file is removed; the checks follow the clean-up and work on the saved
    // results.
    const QImage loaded(path);
    QFile::remove(skin + "/app_name.png");
    if (!hadSkin)
        QDir().rmdir(skin);

    EXPECT_EQ(path, skin + "/app_name.png");
    EXPECT_EQ(loaded.size(), QSize(5, 7));
    // A folder of that name is not a picture.
    ASSERT_TRUE(QDir().mkpath(skin + "/app.png"));
    // QFile::exists() is true for a folder too, so a bare existence test would return the skin
    // path here.
    EXPECT_EQ(ResFun::GetImageFromFile("app.png"), ":/png/res/darkgreen/png/app.png");
    // The inner folder goes first, because rmdir() removes only empty folders.
    QDir().rmdir(skin + "/app.png");
    if (!hadSkin)
        QDir().rmdir(skin);
}

} // namespace
