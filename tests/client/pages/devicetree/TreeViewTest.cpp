// The tree view as the operator drives it: drags of rows through a page's proxy carry the
// tree model's node, which the model's lookup accepts; menus' expand action; row levels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "DeviceIteminfo.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "TreeFilterMode.h"
#include "TreeTestSupport.h"
#include "VNEquipmentModel.h"
#include "VnTreeView.h"
#include "vnTreeModelProxy.h"

using namespace treetest;

namespace {

// Top(1) > A(5): #20; B(6) > C(7) > #50; #40, shown through a live-view style proxy.
class TreeViewDrag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The depth of a row matters to these tests: #20 and #40 are third-level rows, #50 is a
        // fourth-level one.
        tree.load({{1, 0, "Top"}, {5, 1, "A"}, {6, 1, "B"}, {7, 6, "C"}},
                  {{20, 5, 100, 0}, {40, 6, 200, 0}, {50, 7, 200, 1}});
        proxy.setRexType(TreeFilterMode::kChannelNameMatch);
        proxy.setSourceModel(tree.model.get());
        // The view gets the proxy twice, as its model and through setProxyModel().
        view.setModel(&proxy);
        view.setProxyModel(&proxy);
        view.resize(300, 400);
        view.show();
        // Rows under a collapsed parent have an empty visualRect(), so the tree is opened before a
        // test presses on a row.
        view.expandAll();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // The view works with proxy indexes while the tests hold tree nodes. A node that the filter
    // hides would give an invalid index.
    QModelIndex rowOf(vnItemData* node)
    {
        return proxy.mapFromSource(tree->getModelIndex(node));
    }

    // Presses the left button on the row and moves by `distance` with the button held; the
    // drag that started, if any. Its payload is read before the drag object goes away.
    bool dragRow(vnItemData* node, int distance, QByteArray* payload)
    {
        const QPoint start = view.visualRect(rowOf(node)).center();
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, start);
        // A move event has no button of its own; the held left button shows only in the buttons
        // state, which is what marks this as a drag.
        QMouseEvent move(QEvent::MouseMove, start + QPoint(distance, 0), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        // sendEvent() delivers the event before it returns, so a started drag can be looked for
        // right away among the view's children.
        QApplication::sendEvent(view.viewport(), &move);
        QDrag* drag = view.findChild<QDrag*>();
        const bool started = drag != nullptr;
        if (started) {
            *payload = drag->mimeData()->data(QStringLiteral("DragedIndex"));
            // Deleting the drag here keeps the next findChild() from returning an old one.
            delete drag;
        }
        // The release comes whether or not a drag started, so the next case begins with no button
        // held.
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(distance, 0));
        return started;
    }

    // The view is destroyed before the proxy, and the proxy before the tree it reads from.
    CheckedTree tree;
    vnTreeModelProxy proxy{true};
    VnTreeView view;
};

}  // namespace

TEST_F(TreeViewDrag, ARowDragCarriesItsKindAndTheTreeNodesAddress)
{
    // This is the shortest move that must start a drag; one pixel less, in the last case, must
    // not.
    const int far = QApplication::startDragDistance();
    // Kind 1 is a top-level group, 2 a second-level group, which obeys the device switch, and 3 a
    // channel at either depth. Where no drag is expected, the other switches are often on, to show
    // that the row's own switch decides.
    struct Case {
        const char* what;
        vnItemData* node;
        bool group, device, channel;
        int distance;
        int kind;  // 0: no drag
    } const cases[] = {
        {"channel, third level", tree->getChForID(40), false, false, true, far, 3},
        {"channel, fourth level", tree->getChForID(50), false, false, true, far, 3},
        {"second-level group as device", tree->getGroupByGrpID(6), false, true, false, far, 2},
        {"top-level group", tree->getGroupByGrpID(1), true, false, false, far, 1},
        {"device drag off, channel on", tree->getGroupByGrpID(5), false, false, true, far, 0},
        {"channel drag off", tree->getChForID(20), true, true, false, far, 0},
        {"below the drag distance", tree->getChForID(20), true, true, true, far - 1, 0},
    };
    for (const Case& c : cases) {
        // One view serves the whole table, so all three switches are set again for each case.
        view.setGroupDragEnabled(c.group);
        view.setDeviceDragEnabled(c.device);
        view.setChannelDragEnabled(c.channel);
        QByteArray payload;
        const bool started = dragRow(c.node, c.distance, &payload);
        ASSERT_EQ(started, c.kind != 0) << c.what;
        if (!started) {
            continue;
        }
        qint32 kind = 0;
        quint64 address = 0;
        ASSERT_TRUE(VnTreeView::readDragPayload(payload, &kind, &address)) << c.what;
        EXPECT_EQ(kind, c.kind) << c.what;
        // The address must be that of the tree model's node, not of anything in the proxy, because
        // the model's lookup has to find it on a drop.
        EXPECT_EQ(address, quint64(quintptr(c.node))) << c.what;
        EXPECT_EQ(tree->liveNodeFromAddress(quintptr(address)), c.node) << c.what;
    }
}

TEST_F(TreeViewDrag, ARightPressDoesNotMoveTheDragStart)
{
    // Only channel drags are on. If the right press took over the drag start, the row there would
    // be the top group, which may not be dragged.
    view.setChannelDragEnabled(true);
    const QPoint left = view.visualRect(rowOf(tree->getChForID(40))).center();
    const QPoint right = view.visualRect(rowOf(tree->getGroupByGrpID(1))).center();
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, left);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, left);
    QTest::mousePress(view.viewport(), Qt::RightButton, Qt::NoModifier, right);
    QTest::mouseRelease(view.viewport(), Qt::RightButton, Qt::NoModifier, right);
    // Held left button, moved far from the right press: the drag measures from the left press.
    QMouseEvent move(QEvent::MouseMove, left + QPoint(QApplication::startDragDistance(), 0), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QDrag* drag = view.findChild<QDrag*>();
    ASSERT_NE(drag, nullptr);
    quint64 address = 0;
    // The kind is not needed here; the reader accepts null for a result the caller does not want.
    ASSERT_TRUE(VnTreeView::readDragPayload(drag->mimeData()->data(QStringLiteral("DragedIndex")), nullptr, &address));
    EXPECT_EQ(address, quint64(quintptr(tree->getChForID(40))));
    delete drag;
}

TEST_F(TreeViewDrag, ADropReaderRefusesForeignAddressesAndBrokenBytes)
{
    // The payloads below are well formed but name no node of this tree: a group outside any model,
    // another model's root, an address 8 bytes past a live node, and null.
    vnGroupData foreign;
    vnTreeModel otherModel;
    const QByteArray foreignPayloads[] = {
        VnTreeView::dragPayload(3, quintptr(&foreign)),
        VnTreeView::dragPayload(3, quintptr(otherModel.getRoot())),
        VnTreeView::dragPayload(3, quintptr(tree->getChForID(40)) + 8),
        VnTreeView::dragPayload(3, 0),
    };
    for (const QByteArray& bytes : foreignPayloads) {
        quint64 address = 0;
        // The reader checks only the form of the bytes, so it succeeds here. Telling whether the
        // address is a live node is left to liveNodeFromAddress(), which must answer null.
        ASSERT_TRUE(VnTreeView::readDragPayload(bytes, nullptr, &address));
        EXPECT_EQ(tree->liveNodeFromAddress(quintptr(address)), nullptr) << address;
    }
    const QByteArray whole = VnTreeView::dragPayload(3, quintptr(tree->getChForID(40)));
    EXPECT_EQ(whole.size(), 12) << "a 32-bit kind and a 64-bit address";
    // The cuts leave nothing, a part of the 4-byte kind, and one byte less than the whole 12.
    for (int cut : {0, 3, 11}) {
        EXPECT_FALSE(VnTreeView::readDragPayload(whole.left(cut), nullptr, nullptr)) << cut;
    }
}

TEST_F(TreeViewDrag, ExpandGroupOpensTheGroupAndItsChildrenOnly)
{
    view.collapseAll();
    // The menu's actions work on the current row, so Top is made current before they are
    // triggered.
    view.setCurrentIndex(rowOf(tree->getGroupByGrpID(1)));
    // Actions are picked by position, 0 to expand and 1 to collapse, so a new order in the menu
    // breaks this test.
    view.GroupMenu()->actions().at(0)->trigger();
    EXPECT_TRUE(view.isExpanded(rowOf(tree->getGroupByGrpID(1))));
    EXPECT_TRUE(view.isExpanded(rowOf(tree->getGroupByGrpID(6))));
    // C is a grandchild of Top: expanding goes one level below the chosen group and stops.
    EXPECT_FALSE(view.isExpanded(rowOf(tree->getGroupByGrpID(7))));
    view.GroupMenu()->actions().at(1)->trigger();
    EXPECT_FALSE(view.isExpanded(rowOf(tree->getGroupByGrpID(1))));
    // Collapsing closes the child group as well, so opening Top again would not show B already
    // open.
    EXPECT_FALSE(view.isExpanded(rowOf(tree->getGroupByGrpID(6))));
}

TEST_F(TreeViewDrag, RowLevelsFollowTheViewsModel)
{
    EXPECT_TRUE(view.isGroup(rowOf(tree->getGroupByGrpID(1))));
    // The level comes from the row's depth and not from the node's type: B is a group in the tree,
    // yet as a second-level row it counts as a device.
    EXPECT_TRUE(view.isDevice(rowOf(tree->getGroupByGrpID(6))));
    EXPECT_TRUE(view.isChannel(rowOf(tree->getChForID(40))));
    // This differs from dragging, where #50 still travels as a channel of kind 3.
    EXPECT_FALSE(view.isChannel(rowOf(tree->getChForID(50)))) << "a fourth-level row";
    EXPECT_FALSE(view.isDevice(rowOf(tree->getChForID(40))));
    EXPECT_TRUE(view.isGroup(QModelIndex())) << "an index without a model";
    EXPECT_FALSE(view.isDevice(QModelIndex()));
}

TEST(TreeViewAddChannels, TickedDeviceChannelsGoToTheCurrentGroupOnce)
{
    *GlobalArg::supportPlayBackWnd() = 16;
    VNEquipmentModel devices;
    Model_ServiceLocator::vn_equipmentModel = &devices;
    auto* dev = new DeviceIteminfo(false, &devices);
    dev->ID = 100;
    dev->Name = QStringLiteral("dev100");
    dev->ChannelNum = 3;
    devices.m_devMap.insert(100, dev);
    devices.m_devList.append(dev);
    {
        // The inner scope destroys the view, the proxy and the tree while the locator and the
        // devices are still valid.
        CheckedTree tree;
        tree.load({{1, 0, "Top"}, {5, 1, "A"}}, {{20, 5, 100, 0}});
        tree->initDeviceModel();
        // Fatal on purpose, since at(0) below needs the list to be filled. The three entries are
        // channels 0 to 2 of device 100.
        ASSERT_EQ(tree->m_devChnList.size(), 3);
        vnTreeModelProxy proxy(true);
        proxy.setRexType(TreeFilterMode::kChannelNameMatch);
        proxy.setSourceModel(tree.model.get());
        VnTreeView view;
        view.setModel(&proxy);
        view.setProxyModel(&proxy);
        // The channels go to the view's current group, here A, which already holds channel 0.
        view.setCurrentIndex(proxy.mapFromSource(tree->getModelIndex(tree->getGroupByGrpID(5))));
        // The signal tells the two runs apart: none when there is nothing to add, one when there
        // is.
        QSignalSpy waiting(&view, &VnTreeView::StartWaitForDialg);

        // Channel 0 is in the group already; ticking only it adds nothing.
        vnChannelData* held = tree->m_devChnList.at(0);
        ASSERT_TRUE(tree->setData(tree->getModelIndex(held), int(Qt::Checked), vnItemData::kRoleRemotePbCheck));
        view.addChildChannels(nullptr);
        EXPECT_EQ(waiting.count(), 0);
        EXPECT_EQ(held->m_nRemotePbCheck, Qt::Unchecked) << "the tick is cleared all the same";

        // Now channels 1 and 2 are new to the group and channel 0 is still a duplicate. The signal
        // must come once for the whole batch, not once per channel.
        for (vnChannelData* ch : tree->m_devChnList) {
            ASSERT_TRUE(tree->setData(tree->getModelIndex(ch), int(Qt::Checked), vnItemData::kRoleRemotePbCheck));
        }
        view.addChildChannels(nullptr);
        EXPECT_EQ(waiting.count(), 1);
        for (vnChannelData* ch : tree->m_devChnList) {
            EXPECT_EQ(ch->m_nRemotePbCheck, Qt::Unchecked);
        }
        // Clearing the ticks must also empty the model's list of ticked channels, not only reset
        // the state in each node.
        EXPECT_TRUE(tree->m_pbCheckList.isEmpty());
    }
    // The devices object is local to this test, so the locator must not keep its address
    // afterwards.
    Model_ServiceLocator::vn_equipmentModel = nullptr;
}
