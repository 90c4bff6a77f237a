// The map list and the page on offscreen widgets: one tile per map of the model after the
// add tile, adding through the add tile's dialog, deleting with 1205 answered Yes or not,
// opening a map on the page's stack and going back, and the tree's channel selection.

#include <gtest/gtest.h>

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

#include "Dialog_Base.h"
#include "EmapPageTestSupport.h"
#include "EmapTestSupport.h"
#include "Model_ServiceLocator.h"
#include "SSToolButton.h"
#include "TreeTestSupport.h"
#include "VNAddEmapWidget.h"
#include "VNConfigEmapWidget.h"
#include "VNCruiseTaskWidget.h"
#include "VNEMapsModel.h"
#include "VNEmap.h"
#include "VNEmapObject.h"
#include "VNEmapObjectTable.h"
#include "VNEmapPage.h"
#include "VNSelMapWidget.h"

using namespace emappagetest;

namespace {

// Joins the table fixture with a picture folder emptied before each test, a small tree and the
// model. The model is a member, so each test starts with a new one.
class MapListTest : public emaptest::EmapTablesTest
{
protected:
    void SetUp() override
    {
        EmapTablesTest::SetUp();
        ClearEmapFolder();
        // Channels 20 and 21 sit under node 5, which sits under node 1; the selection test uses 21
        // and its parent.
        tree.load({{1, 0, "Top"}, {5, 1, "door"}}, {{20, 5, 100, 0}, {21, 5, 100, 1}});
        // The widgets under test are built without a model argument, so this has to be set before
        // a list or page is made.
        Model_ServiceLocator::vn_eMapModel = &model;
    }
    void TearDown() override
    {
        // Cleared before the fixture's members are destroyed, so that the static pointer does not
        // outlive the model.
        Model_ServiceLocator::vn_eMapModel = nullptr;
        EmapTablesTest::TearDown();
    }
    VNEmap* addMap(const QString& name)
    {
        auto* map = new VNEmap(name, MakePng(source.path() + "/" + name + ".png"));
        EXPECT_TRUE(model.addEmap(map));
        return map;
    }
    static QStringList tileNames(const VNSelMapWidget& list)
    {
        QStringList names;
        for (VNEmap* map : list.mapTiles()) names << map->Name;
        // The tiles are keyed by widget pointer, so their order follows addresses and not the
        // order of adding. Sorting gives the tests a fixed order to compare with.
        names.sort();
        return names;
    }

    QTemporaryDir source;
    treetest::CheckedTree tree;
    VNEMapsModel model;
};

}  // namespace

TEST_F(MapListTest, ShowsTheAddTileFirstAndOneTileOfEveryMap)
{
    addMap("A");
    addMap("O'Hara");
    VNSelMapWidget list;
    EXPECT_EQ(list.layout()->itemAt(0)->widget(), list.addTile());
    // One add tile and two map tiles.
    EXPECT_EQ(list.layout()->count(), 3);
    EXPECT_EQ(tileNames(list), QStringList({"A", "O'Hara"}));
    for (QWidget* tile : list.mapTiles().keys()) {
        EXPECT_EQ(tile->size(), QSize(VNSelMapWidget::kTileWidth, VNSelMapWidget::kTileHeight));
        EXPECT_EQ(tile->toolTip(), list.mapTiles().value(tile)->Name);
    }
}

TEST_F(MapListTest, TheAddTileAddsMapsOnALeftPressOnly)
{
    VNSelMapWidget list;
    list.show();
    int dialogs = 0;
    // Rejects a dialog that should not appear, so that a failure shows up as a count of 1 and does
    // not block the test.
    QTimer* watch = AnswerNextDialog([&](QDialog& dialog) {
        ++dialogs;
        dialog.reject();
    });
    QTest::mouseClick(list.addTile(), Qt::RightButton);
    // The watch polls every 10 ms, so 100 ms gives it several chances to find a dialog.
    QTest::qWait(100);
    EXPECT_EQ(dialogs, 0);
    // A watch that had fired would already have deleted itself, so the pointer may be used only
    // when the count is still 0.
    if (dialogs == 0) StopAnswering(watch);

    const QString a = MakePng(source.path() + "/a.png");
    const QString b = MakePng(source.path() + "/b.png");
    AnswerNextDialog([&](QDialog& dialog) {
        ++dialogs;
        auto* add = dialog.findChild<VNAddEmapWidget*>();
        ASSERT_NE(add, nullptr);
        add->findChild<QLineEdit*>(QStringLiteral("m_pEditMapName"))->setText(QStringLiteral("Floor"));
        add->setChosenFiles({a, b});
        // The first of the buttons named tablebtn confirms the dialog.
        add->findChildren<QPushButton*>(QStringLiteral("tablebtn")).first()->click();
    });
    QTest::mouseClick(list.addTile(), Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
    // Two pictures chosen under one name become two maps, numbered from 0.
    EXPECT_EQ(tileNames(list), QStringList({"Floor(0)", "Floor(1)"}));
    EXPECT_EQ(model.toList().size(), 2);
    EXPECT_EQ(tabletest::Count("TEmap"), 2);
    EXPECT_EQ(list.layout()->count(), 3);
}

TEST_F(MapListTest, DeleteAskedWith1205RemovesTheMapOnYesOnly)
{
    VNEmap* keep = addMap("keep");
    VNEmap* gone = addMap("gone");
    VNEmapObject spot = emaptest::HotSpot(gone->ID, 20);
    // Gives the map an object, so that the count of 0 at the end shows its objects go with it.
    ASSERT_TRUE(VNEmapObjectTable().addEmapObject(&spot));
    VNSelMapWidget list;
    // A reverse lookup from map to tile, taken while the map still exists; gone must not be used
    // after the confirmed delete.
    QWidget* goneTile = list.mapTiles().key(gone);
    auto* deleteButton = qobject_cast<VNCruiseTaskWidget*>(goneTile)->m_pBtnDel;
    ASSERT_NE(deleteButton, nullptr);

    // Closing the question without an answer has to count as No.
    AnswerNextDialog([](QDialog& dialog) { dialog.reject(); });
    deleteButton->click();
    EXPECT_EQ(tileNames(list), QStringList({"gone", "keep"}));

    AnswerNextDialog([](QDialog& dialog) { EXPECT_TRUE(PressYes(dialog)); });
    deleteButton->click();
    EXPECT_EQ(tileNames(list), QStringList({"keep"}));
    EXPECT_EQ(model.toList(), QList<VNEmap*>{keep});
    // The tiles and the model are checked straight after the click, the tables only once Drain has
    // returned.
    emaptest::Drain();
    EXPECT_EQ(tabletest::Count("TEmap"), 1);
    EXPECT_EQ(tabletest::Count("TEmapObject"), 0);
    EXPECT_EQ(list.layout()->count(), 2);
}

TEST_F(MapListTest, DoubleClickOpensTheMapOnThePageAndBackReturnsToTheList)
{
    VNEmap* a = addMap("A");
    VNEmap* b = addMap("B");
    VNEmapPage page;
    page.resize(999, 723);
    page.show();
    auto* list = page.findChild<VNSelMapWidget*>(QStringLiteral("m_pSelMapWidget"));
    auto* stack = page.findChild<QStackedWidget*>(QStringLiteral("m_pStackedWidget"));
    ASSERT_NE(list, nullptr);
    QTest::mouseDClick(list->mapTiles().key(a), Qt::LeftButton);
    // The list stays at index 0 and an opened map is put on top of it, so one open map makes two
    // pages.
    ASSERT_EQ(stack->count(), 2);
    auto* first = qobject_cast<VNConfigEmapWidget*>(stack->currentWidget());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getEmap(), a);
    EXPECT_EQ(model.currentEmapID(), a->ID);

    // A hot region opens its linked map on top; back returns to the map below.
    emit first->openRegionReq(b, first);
    auto* second = qobject_cast<VNConfigEmapWidget*>(stack->currentWidget());
    ASSERT_NE(second, first);
    EXPECT_EQ(model.currentEmapID(), b->ID);
    // Becomes null when the editor is destroyed, which lets the test check that going back frees
    // it and does not merely hide it.
    QPointer<VNConfigEmapWidget> secondAlive(second);
    // The widget to return to is the one given when the map was opened, here first, so a chain of
    // linked maps unwinds one step at a time.
    emit second->onBackReq(second->prevWidget());
    EXPECT_EQ(stack->currentWidget(), first);
    EXPECT_EQ(model.currentEmapID(), a->ID);
    // Runs pending events first, so an editor that is deleted later and not at once also passes
    // the check.
    QApplication::processEvents();
    EXPECT_TRUE(secondAlive.isNull());
    emit first->onBackReq(first->prevWidget());
    EXPECT_EQ(stack->currentIndex(), 0);
    EXPECT_EQ(stack->count(), 1);
}

TEST_F(MapListTest, ATreeChannelIsPassedOnOnlyWhileAMapIsShown)
{
    VNEmap* a = addMap("A");
    VNEmapPage page;
    page.show();
    auto* view = page.findChild<QTreeView*>(QStringLiteral("m_pTreeView"));
    QSignalSpy passed(&page, &VNEmapPage::onTreeChannelSig);
    page.pressObjectResponse(21);  // selects and reveals channel 21
    const QModelIndex current = view->currentIndex();
    ASSERT_TRUE(current.isValid());
    page.pressTreeChannel(current);
    // The list is showing, so there is no open map to receive the channel.
    EXPECT_EQ(passed.count(), 0);
    // Emits the list's own signal, which opens the map without a double click on its tile.
    emit page.findChild<VNSelMapWidget*>()->openEmapEdit(a, nullptr);
    page.pressTreeChannel(current);
    ASSERT_EQ(passed.count(), 1);
    EXPECT_EQ(passed.first().at(0).toULongLong(), 21u);
    page.pressTreeChannel(current.parent());  // a group
    page.pressObjectResponse(999);            // no such channel
    // Neither the group nor the unknown id added a signal, so the count is still the 1 from
    // channel 21.
    EXPECT_EQ(passed.count(), 1);
}
