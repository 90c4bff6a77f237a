// The about box: program name, version, icon, and the support row only for editions that have
// an address.
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "Widget_About.h"
#include "XmlLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>

#include <gmock/gmock.h>

namespace {

// Searches all descendants by object name and gives null when none matches, so the names passed
// here must equal the object names set in the about box.
QLabel* label(QWidget& w, const char* name)
{
    return w.findChild<QLabel*>(QLatin1String(name));
}

TEST(AboutBox, TheProgramNameIsTheExecutablesFileNameWithoutExe)
{
    // Only a lower-case ".exe" at the end of the file name goes, and it goes repeatedly:
    // "Client.exe.exe" gives "Client", "Client.EXE" stays whole, and the folder "my.exe.dir" drops
    // out with the path. A path ending in a slash has no file name and gives an empty one.
    const struct
    {
        const char* path;
        const char* name;
    } cases[] = {
        {"/opt/vms/Client.exe", "Client"},
        {"/opt/vms/Client", "Client"},
        {"Client.exe", "Client"},
        {"/opt/my.exe.dir/Client.exe.exe", "Client"},
        {"/opt/vms/Client.EXE", "Client.EXE"},
        {"/opt/vms/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Widget_About::programNameFrom(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
    }
}

TEST(AboutBox, ShowsNameAndVersionOfTheDefaultEditionWithoutASupportRow)
{
    InitXmlLanguage(QStringLiteral(VN_TEST_BINARY_DIR "/bin/Language/ENU.xml"));
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // The settings object is shared with other tests in this process, so its version is put back
    // at the end.
    const QString oldVersion = settings->m_strVersion;
    settings->m_strVersion = QStringLiteral("1.0.0");

    Widget_About about;
    EXPECT_EQ(about.objectName(), QStringLiteral("Mydialogwidget"));
    EXPECT_EQ(label(about, "m_NameLab")->text(), LoadStringFromID(761));
    EXPECT_EQ(label(about, "m_VersionLab")->text(), LoadStringFromID(906));
    EXPECT_EQ(label(about, "m_EmailLab")->text(), LoadStringFromID(907));
    EXPECT_EQ(label(about, "m_LabVersion")->text(), QStringLiteral(":  1.0.0"));
    EXPECT_EQ(label(about, "m_LabName")->text(),
              QStringLiteral(":  ") + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // The box is never shown, so isVisible() would be false for every label; isHidden() is true
    // only for those hidden explicitly.
    EXPECT_TRUE(label(about, "m_EmailLab")->isHidden());
    EXPECT_TRUE(label(about, "m_LabEmail")->isHidden());

    QLabel* icon = label(about, "m_LabIcon");
    EXPECT_EQ(icon->minimumSize(), QSize(48, 48));
    EXPECT_EQ(icon->maximumSize(), QSize(48, 48));
    EXPECT_TRUE(icon->hasScaledContents());
    EXPECT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull());

    settings->m_strVersion = oldVersion;
    UnInitXmlLanguage();
}

TEST(AboutBox, APictureInTheSkinFolderReplacesTheIcon)
{
    const QString skin = QCoreApplication::applicationDirPath() + QStringLiteral("/skin");
    // Remembered so that the clean-up removes the folder only if this test made it.
    const bool hadSkin = QDir(skin).exists();
    ASSERT_TRUE(QDir().mkpath(skin));
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(skin + QStringLiteral("/app.png")));

    Widget_About about;
    const QImage shown = label(about, "m_LabIcon")->pixmap(Qt::ReturnByValue).toImage();

    // The clean-up comes before the assertions, because a failing ASSERT returns at once and would
    // leave the picture for later tests.
    QFile::remove(skin + QStringLiteral("/app.png"));
    if (!hadSkin) {
        QDir().rmdir(skin);
    }
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(10, 10));
    EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(0, 255, 0));
}

} // namespace
