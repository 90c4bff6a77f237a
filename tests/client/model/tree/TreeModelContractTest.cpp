// The tree model as views use it: indexes, parents, flags, display roles, and the device
// view of the channel-add dialog, all under a fatal QAbstractItemModelTester.

#include <gtest/gtest.h>

#include "XmlLanguage.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "TreeTestSupport.h"
#include "VNEquipmentModel.h"

using namespace treetest;

namespace {

// Devices of the device list, installed in the service locator.
struct DeviceList {
    // Declare this before the tree in a test: locals are destroyed in reverse order, so the tree
    // then goes while the devices still exist.
    DeviceList() { Model_ServiceLocator::vn_equipmentModel = &model; }
    ~DeviceList()
    {
        Model_ServiceLocator::vn_equipmentModel = nullptr;
        // Map and list hold the same pointers, so deleting through one of them is enough; doing it
        // through both would delete each device twice.
        qDeleteAll(model.m_devList);
    }
    // The returned pointer is for setting up and comparing; the device stays owned by this list. A
    // nonzero group ties the device to the tree group of that ID.
    DeviceIteminfo* add(quint64 id, const char* name, quint32 channels, quint64 group = 0)
    {
        auto* dev = new DeviceIteminfo(false, nullptr);
        dev->ID = id;
        dev->Name = QString::fromLatin1(name);
        dev->ChannelNum = channels;
        dev->GroupID = group;
        model.m_devMap.insert(id, dev);
        model.m_devList.append(dev);
        return dev;
    }
    VNEquipmentModel model;
};

}  // namespace

TEST(TreeModelContract, IndexesExistOnlyForRowsOfColumnZero)
{
    CheckedTree tree;
    tree.load({{1, 0, "Top"}, {5, 1, "b"}, {3, 1, "a"}}, {{20, 5, 100, 0}});
    const QModelIndex top = tree->index(0, 0);
    ASSERT_TRUE(top.isValid());
    // The top group has two children, a and b, so row 2 is one past the end. At the root there is
    // a single row, so row 1 is refused there. The remaining cases have a negative row or a column
    // other than 0.
    struct Case {
        int row, column;
        bool underTop;
    } refused[] = {{0, 3, false}, {0, 1, true}, {2, 0, true}, {-1, 0, true}, {1, 0, false}, {0, -1, false}};
    for (const Case& c : refused) {
        EXPECT_FALSE(tree->index(c.row, c.column, c.underTop ? top : QModelIndex()).isValid())
            << c.row << "," << c.column << (c.underTop ? " under the top group" : "");
    }
    EXPECT_EQ(tree->rowCount(top), 2);
    EXPECT_EQ(tree->columnCount(), 1);
    EXPECT_FALSE(tree->headerData(0, Qt::Horizontal).isValid());
    // An invalid index stands for the root when asked for a type, yet gives no node pointer, so
    // callers have to check the pointer.
    EXPECT_EQ(tree->objectTypeFromIndex(QModelIndex()), vnItemData::kTypeRoot);
    EXPECT_EQ(tree->objectPointFromIndex(QModelIndex()), nullptr);
    EXPECT_EQ(tree->objectTypeFromIndex(top), vnItemData::kTypeTopGroup);
    EXPECT_FALSE(tree->data(top, Qt::UserRole + 64).isValid());
}

TEST(TreeModelContract, ParentAnswersTheParentsCurrentRow)
{
    CheckedTree tree;
    tree.load({{1, 0, "Top"}, {5, 1, "b"}, {3, 1, "a"}, {7, 5, "c"}}, {});
    vnGroupData* c = tree->getGroupByGrpID(7);
    const QModelIndex cIndex = tree->getModelIndex(c);
    // The children of Top are sorted by name, a at row 0 and b at row 1.
    ASSERT_EQ(tree->parent(cIndex).row(), 1);
    vnGroupData* b = tree->getGroupByGrpID(5);
    const QModelIndex bBefore = tree->getModelIndex(b);
    // A group sorted in before "b" moves b down one row.
    auto* first = new vnGroupData;
    first->m_nID = 9;
    first->m_strName = QStringLiteral("0first");
    // A null parent places the group below the top group, as the shape further down shows.
    // "0first" sorts ahead of "a", which moves b from row 1 to row 2.
    tree->addChild(static_cast<vnItemData*>(nullptr), first);
    tree->m_groupMap.insert(9, first);
    // b keeps the row it had when a view last asked for it; its parent index does not.
    b->setModelIndex(bBefore);
    EXPECT_EQ(tree->parent(cIndex).row(), 2);
    EXPECT_EQ(tree->objectPointFromIndex(tree->parent(cIndex)), b);
    EXPECT_EQ(Shape(*tree), "Top(0first a b(c))");
    EXPECT_FALSE(tree->parent(tree->index(0, 0)).isValid()) << "the top group's parent is the root";
}

TEST(TreeModelContract, FlagsAndDisplayRoles)
{
    CheckedTree tree;
    tree.load({{1, 0, "Top"}, {5, 1, "b"}}, {{20, 5, 100, 0}});
    // The inner index is Top, the outer one its first child, b.
    const QModelIndex b = tree->index(0, 0, tree->index(0, 0));
    // The value is 32 + 16 + 8 + 4 + 1 in Qt's item flags: enabled, checkable, drop, drag and
    // selectable. The missing 2 is editable.
    EXPECT_EQ(int(tree->flags(b)), 0x3d);
    EXPECT_EQ(int(tree->flags(QModelIndex())), 0);
    tree->SetItemDisable(true);
    EXPECT_EQ(int(tree->flags(b)), 0);
    tree->SetItemDisable(false);

    EXPECT_EQ(tree->data(b, Qt::DisplayRole).toString(), "b");
    EXPECT_EQ(tree->data(b, Qt::ToolTipRole).toString(), "b") << "no device in the list has this group";
    EXPECT_EQ(tree->data(b, Qt::ForegroundRole).value<QColor>(), QColor("#000000"));
    // The channel row gives no name; the channel shows as "#" and its ID.
    EXPECT_EQ(tree->data(tree->index(0, 0, b), Qt::DisplayRole).toString(), "#20");

    // No drag index is set yet, so the role has no value at all, which differs from a value of
    // false.
    EXPECT_FALSE(tree->data(b, vnItemData::kRoleDropAllowed).isValid());
    tree->m_dragIndex = b;
    tree->m_bDropAllowed = true;
    EXPECT_TRUE(tree->data(b, vnItemData::kRoleDropAllowed).toBool());
    tree->m_hoverIndex = b;
    EXPECT_TRUE(tree->data(b, vnItemData::kRoleHoverTop).toBool());
    // The hover role has a value for the hovered row and none for its parent.
    EXPECT_FALSE(tree->data(tree->index(0, 0), vnItemData::kRoleHoverTop).isValid());
    for (int role : {int(vnItemData::kRoleGroupOnlineIcon), int(vnItemData::kRolePbWindowCheck)}) {
        EXPECT_FALSE(tree->data(b, role).isValid()) << role;
    }
}

TEST(TreeModelContract, UpdateInfoRefreshesEveryRowOfTheSubtree)
{
    CheckedTree tree;
    tree.load({{1, 0, "Top"}, {5, 1, "b"}, {7, 5, "c"}, {3, 1, "a"}}, {{20, 7, 100, 0}, {21, 5, 100, 1}});
    QStringList rows;
    QObject watcher;
    // Each signal has to span a single row, so the collected names count rows one by one. The
    // watcher is declared last and so destroyed first, which cuts the connection before the
    // captured list goes away.
    QObject::connect(tree.model.get(), &QAbstractItemModel::dataChanged, &watcher,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         EXPECT_EQ(from, to);
                         rows << from.data().toString();
                     });
    tree->getGroupByGrpID(5)->updateInfo();
    // Sorted because the order of the signals is not part of the check. Top and a must be missing,
    // as they lie outside b's subtree.
    rows.sort();
    EXPECT_EQ(rows, QStringList({"#20", "#21", "b", "c"}));
}

TEST(TreeModelContract, GroupToolTipNamesItsDevice)
{
    // Read in the English texts, as the operator reads it.
    InitXmlLanguage(QStringLiteral(VN_ENGLISH_TABLE));
    DeviceList devices;
    // The last argument is the device's group; 5 is the ID of b, and that is how the tooltip finds
    // the device.
    DeviceIteminfo* dev = devices.add(40, "door", 0, 5);
    CheckedTree tree;
    tree.load({{1, 0, "Top"}, {5, 1, "b"}}, {});
    const QModelIndex b = tree->index(0, 0, tree->index(0, 0));
    const QString tip = tree->data(b, Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.startsWith("b\n")) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(dev->getDevLoginStatus())) << tip.toStdString();
    // Two line breaks make three lines: the group's name, the login type and the login status.
    EXPECT_EQ(tip.count('\n'), 2);
    EXPECT_EQ(tip.section('\n', 1, 1), QStringLiteral("Login type: Address login")) << "a label, a colon and the type";
    // Unloads the texts so that later tests in the same process do not run with them.
    UnInitXmlLanguage();
}

TEST(TreeModelContract, DeviceViewHoldsEachDeviceOnceWithItsChannels)
{
    DeviceList devices;
    devices.add(40, "door", 2);
    devices.add(41, "yard", 300);  // more than a login answer can hold
    devices.add(42, "empty", 0);
    CheckedTree tree;
    tree.load({{1, 0, "Top"}, {5, 1, "b"}}, {{20, 5, 40, 1}});
    // Set before the device view is built, because the state is copied to the device's channel
    // node at that point.
    tree->getChForID(20)->m_bOnline = true;
    tree->initDeviceModel();
    // The second call must add nothing; the counts below would double if it did.
    tree->initDeviceModel();
    EXPECT_FALSE(tree->m_bNeedInitDevice);
    ASSERT_EQ(tree->m_devNodeMap.size(), 3);
    ASSERT_EQ(tree->rowCount(), 4) << "three device nodes and the top group";
    // "door" gives 2 nodes, "yard" is cut from 300 to 256, and "empty" gives none, though it still
    // has its device node.
    EXPECT_EQ(tree->m_devChnList.size(), 2 + 256) << "channel counts are capped at 256";
    vnGroupData* door = tree->m_devNodeMap.value(40);
    EXPECT_EQ(door->m_nTreeItemType, vnItemData::kTypeDevice);
    ASSERT_EQ(door->childCount(), 2);
    auto* second = qobject_cast<vnChannelData*>(door->childAt(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_nTreeItemType, vnItemData::kTypeDeviceChannel);
    // Channel numbers count from 0, so the second child is channel 1, the number in the placed
    // channel's row.
    EXPECT_EQ(second->m_nChannelNo, 1u);
    EXPECT_TRUE(second->m_bOnline) << "copied from the placed channel 1 of the device";
    EXPECT_FALSE(qobject_cast<vnChannelData*>(door->childAt(0))->m_bOnline);
    QList<vnChannelData*> out;
    // The last argument picks the channel number, so one of the two channels comes back.
    tree->getChsForRealDev(40, out, 1);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0], second);

    // A device added later gets its nodes at the next call.
    devices.add(43, "late", 1);
    // m_bNeedInitDevice is already false here, so the call must not return on that flag alone; it
    // has to notice the device that has no node yet.
    tree->initDeviceModel();
    EXPECT_EQ(tree->m_devNodeMap.size(), 4);
}
