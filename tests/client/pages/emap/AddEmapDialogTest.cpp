// The add and modify dialog driven through its fields and buttons: the pictures it copies into
// "E-Map" under names of the client's making and the maps it prepares, its refusals (tool tips
// 1195-1197, names with "/", "\" or control characters, files that are no picture or too
// large, or cut short), hostile names that stay labels, a read-only picture, a rename that keeps the
// picture, and a new picture named after the map that replaces only the map's own picture.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>

#include <algorithm>
#include <memory>

#include "EmapPageTestSupport.h"
#include "EmapPictureStore.h"
#include "EmapTestSupport.h"
#include "HeaderOnlyPng.h"
#include "Model_ServiceLocator.h"
#include "VNAddEmapWidget.h"
#include "VNEMapsModel.h"
#include "VNEmap.h"
#include "UntrustedNames.h"
#include "XmlLanguage.h"

using namespace emappagetest;

namespace {

// The results the dialog reported, in order.
struct Results {
    explicit Results(VNAddEmapWidget& dialog)
    {
        QObject::connect(&dialog, &VNAddEmapWidget::doneRequest, [this](ResultType r, QObject*) { list << int(r); });
    }
    QList<int> list;
};

class AddEmapDialogTest : public emaptest::EmapTablesTest
{
protected:
    void SetUp() override
    {
        EmapTablesTest::SetUp();
        ClearEmapFolder();
        ASSERT_TRUE(source.isValid());
        Model_ServiceLocator::vn_eMapModel = &model;
    }
    void TearDown() override
    {
        Model_ServiceLocator::vn_eMapModel = nullptr;
        QToolTip::hideText();
        EmapTablesTest::TearDown();
    }

    QString picture(const QString& name, Qt::GlobalColor colour = Qt::red)
    {
        return MakePng(source.path() + QLatin1Char('/') + name, 40, 30, colour);
    }
    // A picture of noise whose file keeps only its first 40 %: its header is whole.
    QString cutPicture(const QString& name, const char* format)
    {
        QImage image(400, 300, QImage::Format_RGB32);
        quint32 seed = 1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, seed = seed * 1664525u + 1013904223u);
        }
        const QString path = source.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, format));
        QFile file(path);
        EXPECT_TRUE(file.resize(file.size() * 4 / 10));
        return path;
    }
    static QLineEdit* nameField(QWidget& w) { return w.findChild<QLineEdit*>(QStringLiteral("m_pEditMapName")); }
    static void confirm(QWidget& w) { w.findChildren<QPushButton*>(QStringLiteral("tablebtn")).first()->click(); }
    // A stored map whose picture lies in the picture folder under that file name.
    VNEmap* storedMap(const QString& name, const QString& file)
    {
        QDir().mkpath(EmapFolder());
        auto* map = new VNEmap(name, MakePng(EmapFolder() + file));
        EXPECT_TRUE(model.addEmap(map));
        return map;
    }

    // The files of the picture folder, sorted.
    static QStringList folderFiles() { return QDir(EmapFolder()).entryList(QDir::Files, QDir::Name); }
    static bool inFolder(const QString& path) { return QFileInfo(path).absolutePath() + '/' == EmapFolder(); }

    QTemporaryDir source;
    VNEMapsModel model;
};

}  // namespace

TEST_F(AddEmapDialogTest, TwoPicturesNamedFloorAreCopiedUnderNamesOfTheClientsMaking)
{
    VNAddEmapWidget dialog(nullptr, nullptr);
    Results done(dialog);
    nameField(dialog)->setText(QStringLiteral("Floor"));
    dialog.setChosenFiles({picture("a.png"), picture("b.PNG", Qt::blue)});
    confirm(dialog);
    ASSERT_EQ(done.list.size(), 1);
    EXPECT_EQ(done.list.first(), 1);
    const QList<VNEmap*> maps = dialog.getAddedEmaps();
    ASSERT_EQ(maps.size(), 2);
    EXPECT_EQ(maps.at(0)->Name, "Floor(0)");
    EXPECT_EQ(maps.at(1)->Name, "Floor(1)");
    for (VNEmap* map : maps) {
        EXPECT_TRUE(inFolder(map->Path)) << map->Path.toStdString();
        EXPECT_FALSE(QFileInfo(map->Path).fileName().contains("Floor")) << map->Path.toStdString();
        EXPECT_TRUE(map->Path.endsWith(".png")) << "the suffix follows the content";
        EXPECT_EQ(map->ID, 0u);
        EXPECT_EQ(map->parent(), nullptr);
    }
    EXPECT_NE(maps.at(0)->Path, maps.at(1)->Path);
    EXPECT_EQ(QImage(maps.at(1)->Path).pixelColor(0, 0), QColor(Qt::blue));
    // Once stored, a map's picture is named after its ID.
    ASSERT_TRUE(model.addEmap(maps.at(1)));
    const QString settled = EmapPictureStore::settle(maps.at(1)->Path, maps.at(1)->ID);
    EXPECT_EQ(settled, EmapFolder() + QString::number(maps.at(1)->ID) + ".png");
    EXPECT_EQ(QImage(settled).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(QFile::exists(maps.at(1)->Path));
    delete maps.at(0);
}

TEST_F(AddEmapDialogTest, RefusalsShowTheirToolTipAndKeepTheDialogOpen)
{
    storedMap("Floor(1)", "Floor(1).png");
    QFile notes(source.path() + "/notes.png");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Bob <b>Stone</b>\n");
    notes.close();
    const QString huge = headeronlypng::Write(source.path() + "/huge.png", 20000, 20000);
    ASSERT_FALSE(huge.isEmpty());
    const QString gif = picture("picture.gif");
    const QString cutPng = cutPicture("cut.png", "PNG");
    const QString cutJpeg = cutPicture("cut.jpg", "JPEG");
    struct Case {
        const char* name;
        QString typed;
        QStringList files;
        QString tip;
        int prepared;
    };
    const std::vector<Case> cases = {
        {"no name", "", {picture("a.png")}, LoadStringFromID(1195), 0},
        {"no picture", "Floor", {}, LoadStringFromID(1196), 0},
        {"second name taken", "Floor", {picture("a.png"), picture("b.png"), picture("c.png")}, LoadStringFromID(1197), 1},
        {"parent folder", "../x", {picture("a.png")}, LoadStringFromID(1446), 0},
        {"slash", "maps/x", {picture("a.png")}, LoadStringFromID(1446), 0},
        {"backslash", "a\\b", {picture("a.png")}, LoadStringFromID(1446), 0},
        {"control character", QStringLiteral("Ann") + QChar(0x1B) + "Lee", {picture("a.png")}, LoadStringFromID(1446), 0},
        {"text named as a picture", "Notes", {picture("a.png"), notes.fileName()}, LoadStringFromID(1447).arg("notes.png"), 0},
        {"picture of another suffix", "Gif", {gif}, LoadStringFromID(1447).arg("picture.gif"), 0},
        {"20000 x 20000", "Huge", {huge}, LoadStringFromID(1448).arg("huge.png"), 0},
        {"PNG cut to 40 %", "Cut", {cutPng}, LoadStringFromID(1771).arg("cut.png"), 0},
        {"JPEG cut to 40 %", "Cut", {cutJpeg}, LoadStringFromID(1771).arg("cut.jpg"), 0},
    };
    for (const Case& c : cases) {
        VNAddEmapWidget dialog(nullptr, nullptr);
        dialog.show();
        Results done(dialog);
        nameField(dialog)->setText(c.typed);
        if (!c.files.isEmpty()) dialog.setChosenFiles(c.files);
        confirm(dialog);
        EXPECT_EQ(done.list.size(), 0) << c.name;
        EXPECT_EQ(QToolTip::text(), c.tip) << c.name;
        EXPECT_EQ(dialog.getAddedEmaps().size(), c.prepared) << c.name;
        qDeleteAll(dialog.getAddedEmaps());
    }
    // Only the stored map's picture and the first copy of the stopped run lie in the folder;
    // nothing was written beside it.
    EXPECT_EQ(folderFiles().size(), 2) << folderFiles().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(BaseFolder() + "/x.png"));
    EXPECT_FALSE(QFile::exists(BaseFolder() + "/maps"));
}

TEST_F(AddEmapDialogTest, HostileNamesStayLabelsOrAreRefused)
{
    const QString chosen = picture("a.png");
    for (const untrustednames::Name& name : untrustednames::All()) {
        SCOPED_TRACE(name.label);
        ClearEmapFolder();
        VNAddEmapWidget dialog(nullptr, nullptr);
        dialog.show();
        Results done(dialog);
        nameField(dialog)->setText(name.text);
        dialog.setChosenFiles({chosen});
        confirm(dialog);
        // A line edit drops line breaks: what the operator could type is what is judged.
        const QString typed = nameField(dialog)->text();
        const bool refused = typed.contains('/') || typed.contains('\\') ||
                             std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
        if (refused) {
            EXPECT_EQ(done.list.size(), 0);
            EXPECT_EQ(QToolTip::text(), LoadStringFromID(1446));
            EXPECT_TRUE(folderFiles().isEmpty());
            continue;
        }
        ASSERT_EQ(dialog.getAddedEmaps().size(), 1);
        const VNEmap* map = dialog.getAddedEmaps().first();
        EXPECT_EQ(map->Name, typed);
        EXPECT_TRUE(inFolder(map->Path));
        EXPECT_EQ(folderFiles(), QStringList{QFileInfo(map->Path).fileName()});
        qDeleteAll(dialog.getAddedEmaps());
    }
}

TEST_F(AddEmapDialogTest, AReadOnlyPictureIsAddedAndNoFileOfTheFolderIsReplaced)
{
    const QString chosen = picture("ro.png", Qt::green);
    QFile::setPermissions(chosen, QFileDevice::ReadOwner);
    QDir().mkpath(EmapFolder());
    MakePng(EmapFolder() + "Lobby.png", 5, 5, Qt::black);
    VNAddEmapWidget dialog(nullptr, nullptr);
    Results done(dialog);
    nameField(dialog)->setText(QStringLiteral("Lobby"));
    dialog.setChosenFiles({chosen});
    confirm(dialog);
    ASSERT_EQ(done.list.size(), 1);
    ASSERT_EQ(dialog.getAddedEmaps().size(), 1);
    const QString copy = dialog.getAddedEmaps().first()->Path;
    EXPECT_EQ(QImage(copy).size(), QSize(40, 30));
    EXPECT_TRUE(QFileInfo(copy).isWritable());
    EXPECT_EQ(QImage(EmapFolder() + "Lobby.png").size(), QSize(5, 5)) << "a file the copy did not make";
    qDeleteAll(dialog.getAddedEmaps());
}

TEST_F(AddEmapDialogTest, RenamingAMapKeepsItsPicture)
{
    // A map stored before pictures were named after IDs keeps its file.
    const QString nested = EmapFolder() + "Lobby/";
    QDir().mkpath(nested);
    auto* map = new VNEmap(QStringLiteral("Lobby"), MakePng(nested + "Lobby.png"));
    ASSERT_TRUE(model.addEmap(map));
    for (const char* name : {"Hall", "../Hall"}) {
        VNAddEmapWidget dialog(nullptr, map);
        Results done(dialog);
        nameField(dialog)->setText(QString::fromLatin1(name));
        confirm(dialog);
        EXPECT_EQ(map->Path, nested + "Lobby.png");
        EXPECT_TRUE(QFile::exists(nested + "Lobby.png"));
    }
    EXPECT_EQ(map->Name, "Hall") << "the second name was refused";
    EXPECT_EQ(QDir(nested).entryList(QDir::Files), QStringList{"Lobby.png"});
}

TEST_F(AddEmapDialogTest, KeepingNameAndPictureIsRefusedWithTheNameTakenTip)
{
    auto* map = storedMap("Lobby", "Lobby.png");
    VNAddEmapWidget dialog(nullptr, map);
    dialog.show();
    Results done(dialog);
    confirm(dialog);
    EXPECT_EQ(done.list.size(), 0);
    EXPECT_EQ(QToolTip::text(), LoadStringFromID(1197));
    EXPECT_EQ(map->Path, EmapFolder() + "Lobby.png");
}

TEST_F(AddEmapDialogTest, ANewPictureIsNamedAfterTheMapAndReplacesOnlyItsOwnPicture)
{
    auto* lobby = storedMap("Lobby", "Lobby.png");
    auto* hall = storedMap("Hall", "Hall.png");
    const QString lobbyFile = EmapFolder() + QString::number(lobby->ID) + ".png";
    const auto modify = [&](VNEmap* map, const QString& picturePath) {
        VNAddEmapWidget dialog(nullptr, map);
        Results done(dialog);
        dialog.setChosenFiles({picturePath});
        confirm(dialog);
        return done.list.size();
    };

    // A picture that cannot be read: nothing happens.
    EXPECT_EQ(modify(lobby, source.path() + "/missing.png"), 0);
    EXPECT_EQ(lobby->Path, EmapFolder() + "Lobby.png");
    // A new picture: copied under the map's ID, the map's former file goes.
    ASSERT_EQ(modify(lobby, picture("fresh.png", Qt::blue)), 1);
    EXPECT_EQ(lobby->Path, lobbyFile);
    EXPECT_EQ(QImage(lobbyFile).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(QFile::exists(EmapFolder() + "Lobby.png"));
    // Again: the map's own picture is replaced in place.
    ASSERT_EQ(modify(lobby, picture("g.jpg", Qt::green)), 1);
    EXPECT_EQ(lobby->Path, lobbyFile);
    EXPECT_EQ(QImage(lobbyFile).pixelColor(0, 0), QColor(Qt::green));

    // A file of the ID's name that is not the map's picture stays; the copy keeps its own name.
    const QString squatter = MakePng(EmapFolder() + QString::number(hall->ID) + ".png", 5, 5, Qt::black);
    ASSERT_EQ(modify(hall, picture("h.png", Qt::yellow)), 1);
    EXPECT_NE(hall->Path, squatter);
    EXPECT_TRUE(inFolder(hall->Path));
    EXPECT_EQ(QImage(hall->Path).pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(QImage(squatter).size(), QSize(5, 5));
    EXPECT_FALSE(QFile::exists(EmapFolder() + "Hall.png"));

    // A former picture outside the folder is never removed.
    const QString outside = picture("outside.png");
    auto* old = new VNEmap(QStringLiteral("Old"), outside);
    ASSERT_TRUE(model.addEmap(old));
    ASSERT_EQ(modify(old, picture("new.png", Qt::blue)), 1);
    EXPECT_TRUE(inFolder(old->Path));
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(AddEmapDialogTest, CancelEndsWithMinusOne)
{
    VNAddEmapWidget dialog(nullptr, nullptr);
    Results done(dialog);
    dialog.findChildren<QPushButton*>(QStringLiteral("tablebtn")).last()->click();
    ASSERT_EQ(done.list.size(), 1);
    EXPECT_EQ(done.list.first(), -1);
}
