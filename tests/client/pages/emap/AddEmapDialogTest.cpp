// The add and modify dialog driven through its fields and buttons: the pictures it copies into
// "E-Map" and the maps it prepares, its refusals (tool tips 1195, 1196, 1197), a read-only
// picture, the rename of a map's picture by base name only, and a new picture that replaces
// the former one only once its copy is whole.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>

#include <memory>

#include "EmapPageTestSupport.h"
#include "EmapTestSupport.h"
#include "Model_ServiceLocator.h"
#include "VNAddEmapWidget.h"
#include "VNEMapsModel.h"
#include "VNEmap.h"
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

    QTemporaryDir source;
    VNEMapsModel model;
};

}  // namespace

TEST_F(AddEmapDialogTest, TwoPicturesNamedFloorBecomeFloor0AndFloor1)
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
    EXPECT_EQ(maps.at(0)->Path, EmapFolder() + "Floor(0).png");
    EXPECT_EQ(maps.at(1)->Path, EmapFolder() + "Floor(1).PNG");
    EXPECT_EQ(QImage(maps.at(1)->Path).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(maps.at(0)->ID, 0u);
    EXPECT_EQ(maps.at(0)->parent(), nullptr);
    qDeleteAll(maps);
}

TEST_F(AddEmapDialogTest, RefusalsShowTheirToolTipAndKeepTheDialogOpen)
{
    storedMap("Floor(1)", "Floor(1).png");
    struct Case {
        const char* name;
        QString typed;
        QStringList files;
        int tip;
        int prepared;
    };
    const std::vector<Case> cases = {
        {"no name", "", {picture("a.png")}, 1195, 0},
        {"no picture", "Floor", {}, 1196, 0},
        {"second name taken", "Floor", {picture("a.png"), picture("b.png"), picture("c.png")}, 1197, 1},
    };
    for (const Case& c : cases) {
        VNAddEmapWidget dialog(nullptr, nullptr);
        dialog.show();
        Results done(dialog);
        nameField(dialog)->setText(c.typed);
        if (!c.files.isEmpty()) dialog.setChosenFiles(c.files);
        confirm(dialog);
        EXPECT_EQ(done.list.size(), 0) << c.name;
        EXPECT_EQ(QToolTip::text(), LoadStringFromID(c.tip)) << c.name;
        EXPECT_EQ(dialog.getAddedEmaps().size(), c.prepared) << c.name;
        qDeleteAll(dialog.getAddedEmaps());
    }
    // The first picture of the stopped run stays copied.
    EXPECT_TRUE(QFile::exists(EmapFolder() + "Floor(0).png"));
}

TEST_F(AddEmapDialogTest, AReadOnlyPictureIsAddedAndAnOldFileOfTheNameIsReplaced)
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
    EXPECT_EQ(QImage(EmapFolder() + "Lobby.png").size(), QSize(40, 30));
    EXPECT_TRUE(QFileInfo(EmapFolder() + "Lobby.png").isWritable());
    EXPECT_FALSE(QFile::exists(EmapFolder() + "Lobby.png.part"));
    qDeleteAll(dialog.getAddedEmaps());
}

TEST_F(AddEmapDialogTest, RenamingAMapRenamesOnlyItsPicturesBaseName)
{
    // The old name also stands in the folder part of the path.
    const QString nested = EmapFolder() + "Lobby/";
    QDir().mkpath(nested);
    auto* map = new VNEmap(QStringLiteral("Lobby"), MakePng(nested + "Lobby.png"));
    ASSERT_TRUE(model.addEmap(map));
    VNAddEmapWidget dialog(nullptr, map);
    Results done(dialog);
    nameField(dialog)->setText(QStringLiteral("Hall"));
    confirm(dialog);
    ASSERT_EQ(done.list.size(), 1);
    EXPECT_EQ(map->Name, "Hall");
    EXPECT_EQ(map->Path, nested + "Hall.png");
    EXPECT_TRUE(QFile::exists(nested + "Hall.png"));
    EXPECT_FALSE(QFile::exists(nested + "Lobby.png"));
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

TEST_F(AddEmapDialogTest, ANewPictureReplacesTheFormerOneOnlyWhenItsCopySucceeds)
{
    auto* lobby = storedMap("Lobby", "Lobby.png");
    storedMap("Hall", "Hall.png");
    const QString fresh = picture("fresh.png", Qt::blue);

    // The target is another map's picture: refused, the map and its picture stay.
    {
        VNAddEmapWidget dialog(nullptr, lobby);
        Results done(dialog);
        nameField(dialog)->setText(QStringLiteral("Hall"));
        dialog.setChosenFiles({fresh});
        confirm(dialog);
        EXPECT_EQ(done.list.size(), 0);
        EXPECT_EQ(lobby->Name, "Lobby");
        EXPECT_EQ(lobby->Path, EmapFolder() + "Lobby.png");
        EXPECT_EQ(QImage(EmapFolder() + "Lobby.png").pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(QImage(EmapFolder() + "Hall.png").pixelColor(0, 0), QColor(Qt::red));
    }
    // A picture that cannot be read: nothing happens.
    {
        VNAddEmapWidget dialog(nullptr, lobby);
        Results done(dialog);
        dialog.setChosenFiles({source.path() + "/missing.png"});
        confirm(dialog);
        EXPECT_EQ(done.list.size(), 0);
        EXPECT_TRUE(QFile::exists(EmapFolder() + "Lobby.png"));
    }
    // Same name, new picture: the former file is replaced in place.
    {
        VNAddEmapWidget dialog(nullptr, lobby);
        Results done(dialog);
        dialog.setChosenFiles({fresh});
        confirm(dialog);
        ASSERT_EQ(done.list.size(), 1);
        EXPECT_EQ(lobby->Path, EmapFolder() + "Lobby.png");
        EXPECT_EQ(QImage(lobby->Path).pixelColor(0, 0), QColor(Qt::blue));
    }
    // New name and picture: the copy is made, then the former file goes.
    {
        VNAddEmapWidget dialog(nullptr, lobby);
        Results done(dialog);
        nameField(dialog)->setText(QStringLiteral("Atrium"));
        dialog.setChosenFiles({picture("g.jpg", Qt::green)});
        confirm(dialog);
        ASSERT_EQ(done.list.size(), 1);
        EXPECT_EQ(lobby->Path, EmapFolder() + "Atrium.jpg");
        EXPECT_TRUE(QFile::exists(lobby->Path));
        EXPECT_FALSE(QFile::exists(EmapFolder() + "Lobby.png"));
    }
}

TEST_F(AddEmapDialogTest, CancelEndsWithMinusOne)
{
    VNAddEmapWidget dialog(nullptr, nullptr);
    Results done(dialog);
    dialog.findChildren<QPushButton*>(QStringLiteral("tablebtn")).last()->click();
    ASSERT_EQ(done.list.size(), 1);
    EXPECT_EQ(done.list.first(), -1);
}
