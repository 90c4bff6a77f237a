// The e-map page in the whole client with the simulated device (four channels). The operator
// opens the page from its home tile, adds maps through the add tile's dialog (two PNGs made at
// test time), renames one O'Hara and deletes it; the tests read the client's folder and
// database. Map names "../x" and "..\x" and a 20000 x 20000 picture are refused at the dialog. A
// database without picType is repaired at start. Each test starts its own client. Needs an X
// display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QTreeView>

#include "FaceClientSupport.h"
#include "HeaderOnlyPng.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include <QLabel>
#include "VNAddEmapWidget.h"
#include "VNCruiseTaskWidget.h"
#include "VNEmap.h"
#include "VNEmapPage.h"
#include "VNSelMapWidget.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"

namespace {

using namespace liveview_client;
using namespace faceclient;

VNEmapPage* openEmapPage()
{
    return liveclient::openPageFromHome<VNEmapPage>("m_pBtnEmap", kWaitMs);
}

QString makePng(const QString& path, Qt::GlobalColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

QStringList tileNames(VNSelMapWidget* list)
{
    QStringList names;
    for (VNEmap* map : list->mapTiles()) names << map->Name;
    names.sort();
    return names;
}

// Presses the add tile and fills the dialog with a name and pictures; then confirms, or hands
// the open dialog to `inspect`, which closes it.
void addMaps(VNSelMapWidget* list, const QString& name, const QStringList& files,
             std::function<void(Dialog_Base*)> inspect = nullptr)
{
    onDialog<VNAddEmapWidget>([=](Dialog_Base* frame) {
        auto* add = qobject_cast<VNAddEmapWidget*>(frame->getMainWidget());
        add->findChild<QLineEdit*>(QStringLiteral("m_pEditMapName"))->setText(name);
        add->setChosenFiles(files);
        click(add->findChildren<QPushButton*>(QStringLiteral("tablebtn")).first());
        if (inspect) inspect(frame);
    });
    QTest::mouseClick(list->addTile(), Qt::LeftButton);
    QApplication::processEvents();
}

QString settingsFolder(liveclient::Run& run)
{
    QString ini = Model_ServiceLocator::getSettings()->fileName();
    (void)run;
    return QFileInfo(ini).absolutePath();
}

TEST(EmapClient, HomeTileAddsRenamesAndDeletesMaps)
{
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, [&](Live& live) {
        VNEmapPage* page = openEmapPage();
        ASSERT_NE(page, nullptr);
        auto* tree = page->findChild<QTreeView*>(QStringLiteral("m_pTreeView"));
        ASSERT_NE(tree, nullptr);
        EXPECT_TRUE(tree->isVisible());
        EXPECT_GT(tree->model()->rowCount(), 0);
        auto* list = page->findChild<VNSelMapWidget*>(QStringLiteral("m_pSelMapWidget"));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->addTile()->isVisible());

        const QString a = makePng(live.run.folder() + "/one.png", Qt::red);
        const QString b = makePng(live.run.folder() + "/two.png", Qt::blue);
        addMaps(list, QStringLiteral("Floor"), {a, b});
        EXPECT_EQ(tileNames(list), QStringList({"Floor(0)", "Floor(1)"}));
        // Each picture is named after its map's ID.
        const QString emap = settingsFolder(live.run) + "/E-Map/";
        const QStringList ids = databaseRows(live.run.folder(), "SELECT ID FROM TEmap ORDER BY ID");
        ASSERT_EQ(ids.size(), 2);
        EXPECT_EQ(databaseRows(live.run.folder(), "SELECT Name, Path FROM TEmap ORDER BY ID"),
                  QStringList({"Floor(0)|" + emap + ids.at(0) + ".png", "Floor(1)|" + emap + ids.at(1) + ".png"}));
        EXPECT_EQ(QDir(emap).entryList(QDir::Files, QDir::Name), QStringList({ids.at(0) + ".png", ids.at(1) + ".png"}));

        // A third map named Floor(0) is refused with 1197 at the name field.
        QString tip;
        addMaps(list, QStringLiteral("Floor(0)"), {a}, [&](Dialog_Base* frame) {
            tip = QToolTip::text();
            frame->reject();
        });
        EXPECT_EQ(tip, LoadStringFromID(1197));
        EXPECT_EQ(databaseRows(live.run.folder(), "SELECT count(*) FROM TEmap"), QStringList({"2"}));

        // Floor(1) renamed O'Hara through its tile's edit button.
        QWidget* second = list->mapTiles().key(list->mapTiles().values().last());
        for (QWidget* tile : list->mapTiles().keys()) {
            if (list->mapTiles().value(tile)->Name == QLatin1String("Floor(1)")) second = tile;
        }
        auto* tile = qobject_cast<VNCruiseTaskWidget*>(second);
        ASSERT_NE(tile, nullptr);
        onDialog<VNAddEmapWidget>([](Dialog_Base* frame) {
            auto* edit = qobject_cast<VNAddEmapWidget*>(frame->getMainWidget());
            edit->findChild<QLineEdit*>(QStringLiteral("m_pEditMapName"))->setText(QStringLiteral("O'Hara"));
            click(edit->findChildren<QPushButton*>(QStringLiteral("tablebtn")).first());
        });
        click(tile->m_pBtnModify);
        EXPECT_EQ(tileNames(list), QStringList({"Floor(0)", "O'Hara"}));
        EXPECT_EQ(tile->toolTip(), QStringLiteral("O'Hara"));
        // The name is only a label: the picture keeps its name.
        EXPECT_EQ(databaseRows(live.run.folder(), "SELECT Name, Path FROM TEmap ORDER BY ID").value(1),
                  "O'Hara|" + emap + ids.at(1) + ".png");
        EXPECT_TRUE(QFile::exists(emap + ids.at(1) + ".png"));

        // Deleting it: question 1205, Yes.
        QString question;
        onDialog<Widget_ConfirmBox>([&](Dialog_Base* frame) {
            for (QLabel* label : frame->findChildren<QLabel*>()) {
                if (label->text() == LoadStringFromID(1205)) question = label->text();
            }
            click(frame->findChild<Widget_ConfirmBox*>()->findChildren<QPushButton*>().first());
        });
        click(tile->m_pBtnDel);
        EXPECT_EQ(question, LoadStringFromID(1205));
        EXPECT_EQ(tileNames(list), QStringList({"Floor(0)"}));
        liveclient::Spin(300);
        EXPECT_EQ(databaseRows(live.run.folder(), "SELECT Name FROM TEmap"), QStringList({"Floor(0)"}));
        EXPECT_TRUE(QFile::exists(emap + ids.at(1) + ".png"));  // the picture stays on disk
    });
}

// Every file under `folder` but the picture folder, by path.
QStringList filesBesidePictures(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.startsWith(folder + "/E-Map/")) out << path;
    }
    out.sort();
    return out;
}

TEST(EmapClient, HostileNamesAndAHugePictureAreRefusedAndNothingIsWrittenOutsideEMap)
{
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, [&](Live& live) {
        VNEmapPage* page = openEmapPage();
        ASSERT_NE(page, nullptr);
        auto* list = page->findChild<VNSelMapWidget*>(QStringLiteral("m_pSelMapWidget"));
        ASSERT_NE(list, nullptr);
        const QString base = settingsFolder(live.run);
        const QString emap = base + "/E-Map/";
        const QString picture = makePng(live.run.folder() + "/one.png", Qt::red);
        const QString huge = headeronlypng::Write(live.run.folder() + "/huge.png", 20000, 20000);
        ASSERT_FALSE(huge.isEmpty());
        const QStringList before = filesBesidePictures(base);

        struct Case {
            const char* what;
            QString name;
            QString file;
            QString tip;
        };
        const std::vector<Case> cases = {
            {"parent folder", "../x", picture, LoadStringFromID(1446)},
            {"backslash", "..\\x", picture, LoadStringFromID(1446)},
            {"20000 x 20000 picture", "Huge", huge, LoadStringFromID(1448).arg("huge.png")},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            QString tip;
            addMaps(list, c.name, {c.file}, [&](Dialog_Base* frame) {
                tip = QToolTip::text();
                frame->reject();
            });
            EXPECT_EQ(tip, c.tip);
            EXPECT_TRUE(list->mapTiles().isEmpty());
            EXPECT_EQ(databaseRows(live.run.folder(), "SELECT count(*) FROM TEmap"), QStringList({"0"}));
            EXPECT_TRUE(QDir(emap).entryList(QDir::Files).isEmpty());
        }
        // The client keeps writing its database and logs; no picture appeared beside them.
        QStringList added;
        for (const QString& path : filesBesidePictures(base)) {
            if (!before.contains(path) && QRegularExpression("\\.(png|jpe?g|part)$").match(path).hasMatch()) added << path;
        }
        EXPECT_TRUE(added.isEmpty()) << "written outside E-Map: " << added.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(QFileInfo(base).absolutePath() + "/x.png"));

        shot(page, "emap-refused-names");
    });
}

TEST(EmapClient, ADatabaseWithoutPicTypeIsRepairedAtStart)
{
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    databaseRows(run.folder(), "INSERT INTO TEmap(ID, Name, Path) VALUES(1, 'old', '/none.png')", true);
    databaseRows(run.folder(), "DROP INDEX IF EXISTS TEmapObjectByMap", true);
    databaseRows(run.folder(), "ALTER TABLE TEmapObject DROP COLUMN picType", true);
    databaseRows(run.folder(), "INSERT INTO TEmapObject(Type, EmapID, ChannelID, Name) VALUES(0, 1, 999, 'old')", true);
    runClient(run, [&](Live& live) {
        EXPECT_EQ(databaseRows(live.run.folder(), "SELECT Name, picType FROM TEmapObject"), QStringList({"old|0"}));
        VNEmapPage* page = openEmapPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(tileNames(page->findChild<VNSelMapWidget*>()), QStringList({"old"}));
    });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
