// The face search page's device tabs as the tree's ticks make and close them, the stop
// messages of a closing page, the tab button itself and the two tree delegates.

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "FaceOperateObj.h"
#include "FacePageFixture.h"
#include "VNFaceDevBtn.h"
#include "VNFaceIDModelDelege.h"
#include "VNFaceImageWidget.h"
#include "VNFacePlaybackWidget.h"
#include "VNHVObjectModelDelege.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace facepagetest {
namespace {

using pagetest::LastToast;
using pagetest::MarkToasts;
using pagetest::Text;

// Adds what the tab tests need on top of the fixture: ticks are read from the tree's model rather
// than from the page, so a test can check that closing a tab also reached the tree.
class FaceTabs : public FacePageFixture
{
protected:
    // The model belongs to the world, so it can still be read after the page is reset, but a
    // pointer taken before `world.reset()` must not be kept.
    vnTreeModel* tree() const { return world->tree->model.get(); }
    bool searchEnabled() const { return child<QWidget>("m_pBtnSearch")->isEnabled(); }
    // Devices (by their ids) that have face ticks in the tree.
    QList<quint64> tickedDevices() const
    {
        QList<quint64> out;
        // The list holds channels, so a device with two ticked channels occurs twice; the
        // `contains` check reduces it to one id.
        for (vnChannelData* ch : tree()->getFaceCheckLs()) {
            if (!out.contains(ch->m_nDeviceID)) out << ch->m_nDeviceID;
        }
        return out;
    }
    void closeTab(int i)
    {
        page->tabs().at(i)->findChild<QToolButton*>(QStringLiteral("m_pBtnClose"))->click();
        // A closed tab's button is deleted later, not inside the click; draining here lets callers
        // check straight away that it is gone.
        drain();
    }
};

TEST_F(FaceTabs, TicksMakeOneTabPerDeviceBeforeTheSortLabel)
{
    build(2);
    EXPECT_FALSE(searchEnabled());
    tick(0, 0);
    // A second channel of the same device must join the existing tab, so the row still shows only
    // "dev100*". The tick on the other device then adds a tab without taking the selection.
    tick(0, 1);
    EXPECT_EQ(tabRow(), QStringList({"dev100*"}));
    tick(1, 0);
    EXPECT_EQ(tabRow(), QStringList({"dev100*", "dev200"}));
    EXPECT_EQ(page->currentDevice(), devices[0].dev());
    EXPECT_TRUE(searchEnabled());
    auto* row = page->findChild<QHBoxLayout*>(QStringLiteral("m_pDevBtnHBox"));
    // The two tabs hold positions 0 and 1 of the layout, so the label at 2 shows that tabs are
    // inserted before it, not appended.
    EXPECT_EQ(row->indexOf(child<QLabel>("label")), 2);
    for (VNFaceDevBtn* tab : page->tabs()) EXPECT_EQ(tab->objectName(), QStringLiteral("faceDevBtn"));

    // Unticking is a second click on the same box. Both channels of device 100 have to go before
    // its tab may close, and the selection then passes to device 200.
    untick(0, 0);
    untick(0, 1);
    EXPECT_EQ(tabRow(), QStringList({"dev200*"}));
    EXPECT_EQ(page->currentDevice(), devices[1].dev());
    untick(1, 0);
    EXPECT_TRUE(tabRow().isEmpty());
    EXPECT_FALSE(searchEnabled());
}

// Closing a tab by its close button: the selected last tab hands over to its left neighbour,
// the selected first to its right one; an unselected one keeps the selection but empties the
// results; the last one leaves an empty page. The device's ticks go; the button goes later.
TEST_F(FaceTabs, ClosingTabsMovesTheSelectionAndClearsTheDevicesTicks)
{
    struct Case {
        int select;  // tab clicked first
        int close;
        QStringList after;
        int current;  // device index
    } cases[] = {
        {2, 2, {"dev100[2]", "dev200[2]*"}, 1},
        {0, 0, {"dev200[2]*", "dev300[2]"}, 1},
        {0, 1, {"dev100[2]*", "dev300[2]"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.close);
        // The page goes first because its destructor still sends stop messages and clears ticks in
        // the world. `devices` holds plain pointers into that world, so it is emptied before the
        // world is destroyed.
        page.reset();
        devices.clear();
        world.reset();
        build(3);
        // One channel puts both faces on channel 0, the only one ticked, so every device finds 2
        // and its label ends in "[2]". With the default two channels the faces would alternate and
        // only one would be found.
        for (int d = 0; d < 3; ++d) devices[size_t(d)].facade->sim.SetPlan(TodayFaces(2, 1));
        for (int d = 0; d < 3; ++d) tick(d, 0);
        click("m_pBtnSearch");
        clickTab(page->tabs().at(c.select));
        ASSERT_EQ(page->tabs().at(c.select)->selectedEx(), true);
        // Planted text: without it, the check for an emptied field below could pass on a field
        // that was never filled.
        child<QLineEdit>("m_pEditChEx")->setText("CH9");
        QPointer<VNFaceDevBtn> closed = page->tabs().at(c.close);
        closeTab(c.close);
        EXPECT_EQ(tabRow(), c.after);
        EXPECT_EQ(page->currentDevice(), devices[size_t(c.current)].dev());
        EXPECT_TRUE(closed.isNull());
        // Ids run 100, 200, 300 by index, so closing tab 2 must clear the ticks of device 300. The
        // other two devices keep theirs.
        EXPECT_FALSE(tickedDevices().contains(quint64(100 * (c.close + 1))));
        EXPECT_EQ(tickedDevices().size(), 2);
        if (c.select != c.close) {
            EXPECT_TRUE(tiles().isEmpty());
            EXPECT_TRUE(textOf("m_pEditChEx").isEmpty());
        }
    }
    // The last case leaves two tabs, dev100 and dev300. After the first close the remaining one
    // moves to index 0, so the same index closes both.
    closeTab(0);
    closeTab(0);
    EXPECT_TRUE(tabRow().isEmpty());
    EXPECT_EQ(page->currentDevice(), nullptr);
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/0"));
    EXPECT_EQ(textOf("m_pEditPage"), QStringLiteral("0"));
    EXPECT_FALSE(searchEnabled());
    EXPECT_TRUE(page->findChildren<VNFaceDevBtn*>().isEmpty());
    // Without a current device, Return and the sort order do nothing.
    MarkToasts();
    // With a current device and results, an empty page number brings up a toast. The marker still
    // being the last toast shows that Return stopped before that check.
    enterPage(QString());
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));
}

TEST_F(FaceTabs, SwitchingBackShowsTheSavedPageAndPlaybackHoldsTheTab)
{
    build(2);
    devices[0].facade->sim.SetPlan(TodayFaces(45, 1));
    devices[1].facade->sim.SetPlan(TodayFaces(3, 1));
    tick(0, 0);
    tick(1, 0);
    click("m_pBtnSearch");
    click("m_pBtnNext");
    ASSERT_EQ(textOf("m_pEditPage"), QStringLiteral("2"));
    // Counted once the search has fetched both first pages and Next has fetched the second page of
    // device 100, so any later request would show up as a difference.
    const size_t before = sent.sent.size();

    clickTab(page->tabs().at(1));
    EXPECT_EQ(tabRow(), QStringList({"dev100[45]", "dev200[3]*"}));
    EXPECT_EQ(tiles().size(), 3);
    EXPECT_EQ(textOf("m_pEditPage"), QStringLiteral("1"));
    // Device 100 comes back on page 2 with 45 - 30 = 15 tiles, not on page 1: the page number is
    // kept per device.
    clickTab(page->tabs().at(0));
    EXPECT_EQ(tiles().size(), 15);
    EXPECT_EQ(textOf("m_pEditPage"), QStringLiteral("2"));
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/2"));
    // Both pages were in the devices' caches.
    EXPECT_EQ(sent.sent.size(), before);

    auto* video = child<VNFacePlaybackWidget>("m_pVideo");
    // Setting the flag directly stands for a running playback; no video is opened.
    video->m_bPlaying = true;
    MarkToasts();
    // Clicking the tab that is already current is no switch, so it brings no toast even during
    // playback. Only the click on the other tab below is refused with one.
    clickTab(page->tabs().at(0));
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));
    clickTab(page->tabs().at(1));
    EXPECT_EQ(LastToast(), Text(1377));
    EXPECT_EQ(page->currentDevice(), devices[0].dev());
    // Paging is held as well: a working Previous would show "1" here.
    click("m_pBtnPrev");
    EXPECT_EQ(textOf("m_pEditPage"), QStringLiteral("2"));
    video->m_bPlaying = false;
}

TEST_F(FaceTabs, DeletedDeviceClosesItsTab)
{
    build(2);
    tick(0, 0);
    tick(1, 0);
    // Only the model's signal is emitted; the test itself removes nothing from the world, so what
    // is checked is the page's reaction to the announcement.
    emit tree()->delDevByIDSig(100);
    drain();
    // The remaining tab became current and shows its device's total, none searched yet.
    EXPECT_EQ(tabRow(), QStringList({"dev200[0]*"}));
    EXPECT_EQ(tickedDevices(), QList<quint64>({200}));
}

// Closing the page stops each tab's device search once, with the mode's message, and clears
// the tree's ticks of the mode.
TEST_F(FaceTabs, ClosingThePageStopsEveryTabsSearch)
{
    for (bool face : {true, false}) {
        SCOPED_TRACE(face);
        page.reset();
        devices.clear();
        world.reset();
        // The log belongs to the fixture and outlives the page, so the stops of the first mode
        // would otherwise be counted again in the second.
        sent.sent.clear();
        build(2, face);
        tick(0, 0);
        // Device 100 gets two ticks but has one tab, so it must still get a single stop. No search
        // is started, and the stops are expected all the same.
        tick(0, 1);
        tick(1, 0);
        const QString type = face ? QStringLiteral("AI_stopSearchSnapedFaces") : QStringLiteral("AI_stopSearchSnapedObjects");
        page.reset();
        drain();
        // "Engine" is an array here, while the search messages carry it as a plain number.
        const QJsonObject stop{{"msgType", type}, {"data", QJsonObject{{"MsgId", "VMS"}, {"Engine", QJsonArray{0}}}}};
        // In the order of the tab map, which is no order of the screen's.
        QStringList summary = sent.summary();
        summary.sort();
        EXPECT_EQ(summary, QStringList({"100:" + type, "200:" + type}));
        for (const SentLog::Sent& s : sent.sent) EXPECT_EQ(s.message, stop);
        EXPECT_TRUE((face ? tree()->getFaceCheckLs() : tree()->getHVCheckLs()).isEmpty());
    }
}

TEST(FaceDevBtn, LabelClicksAndSelection)
{
    VNFaceDevBtn tab;
    tab.show();
    QSignalSpy clicked(&tab, &VNFaceDevBtn::btnClicked);
    QSignalSpy close(&tab, &VNFaceDevBtn::closeTabReq);
    // Without a name the label is just the count in brackets.
    tab.updateBtnName(5);
    EXPECT_EQ(tab.labelText(), QStringLiteral("[5]"));
    tab.setName(QStringLiteral("Gate"));
    tab.updateBtnName(12);
    EXPECT_EQ(tab.labelText(), QStringLiteral("Gate[12]"));
    // A count given while the tab is hidden does not reach the label: after 3 it still reads 12
    // when the tab is shown again.
    tab.hide();
    tab.updateBtnName(3);
    tab.show();
    EXPECT_EQ(tab.labelText(), QStringLiteral("Gate[12]"));

    // The release lands far outside the tab and the click still counts, unlike with a standard Qt
    // button, which drops it.
    QTest::mousePress(&tab, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(&tab, Qt::LeftButton, Qt::NoModifier, QPoint(500, 500));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(&tab, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1);
    // `click()` sends no mouse event to the tab, so this shows that the close button's own signal
    // does not also select the tab.
    tab.findChild<QToolButton*>(QStringLiteral("m_pBtnClose"))->click();
    EXPECT_EQ(close.count(), 1);
    EXPECT_EQ(clicked.count(), 1);

    struct PropertyCount : QObject {
        int changes = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Setting a dynamic property sends this event to the object. Selecting twice must give
            // one event, so a repeated selection changes nothing.
            if (event->type() == QEvent::DynamicPropertyChange &&
                static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "selected") {
                ++changes;
            }
            return false;
        }
    } count;
    tab.installEventFilter(&count);
    tab.setSelectedEx(true);
    tab.setSelectedEx(true);
    EXPECT_EQ(count.changes, 1);
    EXPECT_TRUE(tab.selectedEx());
    EXPECT_TRUE(tab.property("selected").toBool());
}

// The delegates' click rule on the page's own tree, for a channel's box.
TEST_F(FaceTabs, TreeDelegateClickRule)
{
    build(1);
    auto* view = child<QTreeView>("m_pGrpTree");
    auto* proxy = view->model();
    vnChannelData* ch = devices[0].device->ch(0);
    // The view's rows are the proxy's, so the source model's index has to be mapped before the
    // view, the delegate or the option can use it.
    const QModelIndex index = qobject_cast<QSortFilterProxyModel*>(proxy)->mapFromSource(tree()->getModelIndex(ch));
    auto* delegate = qobject_cast<VNFaceIDModelDelege*>(view->itemDelegate(index));
    ASSERT_NE(delegate, nullptr);
    const QStyleOptionViewItem option = RowOption(view, index);
    const QPoint inBox = delegate->checkBoxRect(option, index).center();
    // Still inside the row, but away from the check box at its other end.
    const QPoint outside = option.rect.bottomRight() - QPoint(2, 2);

    // States are 0 unticked, 1 partly ticked and 2 ticked: a press turns 0 or 1 into 2, and 2 into
    // 0. A double click acts as a press. A release is taken without effect, so one click toggles
    // once, and a key press is likewise swallowed. Other buttons and places are left unhandled.
    struct Case {
        int before;
        QEvent::Type type;
        Qt::MouseButton button;
        bool inside;
        bool handled;
        int after;
    } cases[] = {
        {1, QEvent::MouseButtonPress, Qt::LeftButton, true, true, 2},
        {0, QEvent::MouseButtonPress, Qt::LeftButton, true, true, 2},
        {2, QEvent::MouseButtonPress, Qt::LeftButton, true, true, 0},
        {2, QEvent::MouseButtonDblClick, Qt::LeftButton, true, true, 0},
        {0, QEvent::MouseButtonRelease, Qt::LeftButton, true, true, 0},
        {0, QEvent::MouseButtonPress, Qt::RightButton, true, false, 0},
        {0, QEvent::MouseButtonPress, Qt::LeftButton, false, false, 0},
        {0, QEvent::KeyPress, Qt::NoButton, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.type << " " << c.button << " " << c.inside);
        // The state is written straight into the channel, so no case depends on the one before it.
        ch->m_nFaceCheck = c.before;
        bool handled = false;
        if (c.type == QEvent::KeyPress) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
            handled = delegate->editorEvent(&key, proxy, option, index);
        } else {
            QMouseEvent mouse(c.type, c.inside ? inBox : outside, c.button, c.button, Qt::NoModifier);
            handled = delegate->editorEvent(&mouse, proxy, option, index);
        }
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(ch->m_nFaceCheck, c.after);
        drain();
    }
    // The top group shows no box; a model whose items are off takes no clicks.
    const QModelIndex top = proxy->index(0, 0);
    EXPECT_EQ(proxy->data(top, VNFaceIDModelDelege::kFaceSearchRole).toString(), QStringLiteral("UnShowCheckBox"));
    ch->m_nFaceCheck = 0;
    tree()->SetItemDisable(true);
    QMouseEvent press(QEvent::MouseButtonPress, inBox, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The same press turned 0 into 2 in the table above; with the items off it is neither handled
    // nor applied.
    EXPECT_FALSE(delegate->editorEvent(&press, proxy, option, index));
    EXPECT_EQ(ch->m_nFaceCheck, 0);
    tree()->SetItemDisable(false);

    // Human and vehicle mode: the same rule on its own role.
    VNHVObjectModelDelege hv;
    // This delegate is not installed in the view, which stays in face mode, but is called directly
    // with the same press. Going from 1 to 2 while the face tick stays 0 shows that the two modes
    // keep separate ticks on one channel.
    ch->m_nHVCheck = 1;
    EXPECT_TRUE(hv.editorEvent(&press, proxy, option, index));
    EXPECT_EQ(ch->m_nHVCheck, 2);
    EXPECT_EQ(ch->m_nFaceCheck, 0);
}

}  // namespace
}  // namespace facepagetest
