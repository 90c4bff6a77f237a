// Nodes that are destroyed leave every map and list of the model, and drops are answered
// only for the model's own live nodes.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "TreeTestSupport.h"
#include "VNEquipmentModel.h"

using namespace treetest;

namespace {

// The services' device list, holding one device for the tree's device view while the
// test runs; taken off the services and deleted at the end.
class ListedDevice
{
public:
    ListedDevice(quint64 id, int channelNum) : m_dev(new DeviceIteminfo(false, nullptr))
    {
        // The services get a plain pointer into this object, so it has to outlive each model that
        // reads the device list through it.
        Model_ServiceLocator::vn_equipmentModel = &m_devices;
        m_dev->ID = id;
        m_dev->ChannelNum = channelNum;
        m_devices.m_devMap.insert(id, m_dev);
        m_devices.m_devList.append(m_dev);
    }
    ~ListedDevice()
    {
        // The pointer goes first, so the services no longer reach a list whose device is about to
        // be deleted. It is set to null and not to an earlier value, so two of these must not
        // overlap.
        Model_ServiceLocator::vn_equipmentModel = nullptr;
        delete m_dev;
    }
    // A copy would delete the same device a second time and clear the services' pointer while the
    // first object still lives.
    ListedDevice(const ListedDevice&) = delete;
    ListedDevice& operator=(const ListedDevice&) = delete;

private:
    VNEquipmentModel m_devices;
    DeviceIteminfo* m_dev;
};

// Appends without looking for an existing entry, so two calls for one channel leave it twice in
// each of these lists.
void TickEverywhere(vnTreeModel& tree, vnChannelData* ch)
{
    for (QList<vnChannelData*>* list : {&tree.m_pbCheckList, &tree.m_faceCheckList, &tree.m_attendanceCheckList,
                                        &tree.m_repeatVisitorsCheckList, &tree.m_localPbCheckList, &tree.m_hvCheckList,
                                        &tree.m_logSearchCheckList}) {
        list->append(ch);
    }
    tree.m_streamChnList.append(ch);
}

::testing::AssertionResult NowhereIn(vnTreeModel& tree, const vnItemData* node)
{
    // The node may already be deleted when this runs, so it is compared by address alone and must
    // not be dereferenced here, not even for a failure text.
    const QList<vnChannelData*>* lists[] = {&tree.m_pbCheckList,       &tree.m_faceCheckList,
                                            &tree.m_attendanceCheckList, &tree.m_repeatVisitorsCheckList,
                                            &tree.m_localPbCheckList,  &tree.m_hvCheckList,
                                            &tree.m_logSearchCheckList, &tree.m_devChnList,
                                            &tree.m_faceChnList};
    for (const auto* list : lists) {
        for (const vnChannelData* entry : *list) {
            if (static_cast<const vnItemData*>(entry) == node) return ::testing::AssertionFailure() << "in a list";
        }
    }
    for (const vnItemData* entry : tree.m_streamChnList) {
        if (entry == node) return ::testing::AssertionFailure() << "in the stream list";
    }
    for (const vnGroupData* g : tree.m_groupMap) {
        if (g == node) return ::testing::AssertionFailure() << "in the group map";
    }
    for (const vnChannelData* ch : tree.m_channelMap) {
        if (ch == node) return ::testing::AssertionFailure() << "in the channel map";
    }
    for (const vnGroupData* g : tree.m_devNodeMap) {
        if (g == node) return ::testing::AssertionFailure() << "in the device node map";
    }
    // The address is passed as a number, which lets the model answer for a node that no longer
    // exists.
    if (tree.liveNodeFromAddress(quintptr(node))) return ::testing::AssertionFailure() << "still live";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(TreeLifetime, DestroyedNodesLeaveMapsAndLists)
{
    CheckedTree tree;
    // Group rows are ID, parent, name; channel rows are ID, group, device, channel number. So Top
    // holds b, b holds c and channel 20, and c holds channels 21 and 22.
    tree.load({{1, 0, "Top"}, {5, 1, "b"}, {7, 5, "c"}}, {{20, 5, 100, 0}, {21, 7, 100, 1}, {22, 7, 100, 2}});
    QSignalSpy destroyed(tree.model.get(), &vnTreeModel::nodeDestroyed);
    vnChannelData* ch20 = tree->getChForID(20);
    vnChannelData* ch21 = tree->getChForID(21);
    vnChannelData* ch22 = tree->getChForID(22);
    vnGroupData* c = tree->getGroupByGrpID(7);
    TickEverywhere(*tree, ch20);
    TickEverywhere(*tree, ch21);
    // The second round puts ch21 twice into each ticked list; a removal that stops at the first
    // match would leave one behind. ch22 is ticked nowhere.
    TickEverywhere(*tree, ch21);

    // With true the node is deleted as well as taken out of the tree; the false case further down
    // keeps it.
    tree->delChild(ch20, true);
    EXPECT_TRUE(NowhereIn(*tree, ch20));
    ASSERT_EQ(destroyed.count(), 1);
    // The node is half destroyed: read the pointer without casting it.
    EXPECT_EQ(*static_cast<vnItemData* const*>(destroyed.at(0).at(0).constData()), ch20);

    // A group takes its channels with it.
    tree->delChild(c, true);
    for (const vnItemData* gone : {static_cast<const vnItemData*>(c), static_cast<const vnItemData*>(ch21),
                                   static_cast<const vnItemData*>(ch22)}) {
        EXPECT_TRUE(NowhereIn(*tree, gone));
    }
    // One signal for ch20 before, then three for c, ch21 and ch22: 1 + 3 = 4.
    EXPECT_EQ(destroyed.count(), 4);
    EXPECT_EQ(Shape(*tree), "Top(b)");
    EXPECT_EQ(tree->getChannelbyDevID(100).size(), 0);

    // Removed but kept: the node stays in the map, only its row left the tree.
    vnGroupData* b = tree->getGroupByGrpID(5);
    tree->delChild(b, false);
    EXPECT_EQ(tree->getGroupByGrpID(5), b);
    // Without a parent nothing in the tree will delete b, so the test has to.
    EXPECT_EQ(b->parent(), nullptr);
    // b has already left the tree, so it is its own destruction that has to clear the map entry.
    delete b;
    EXPECT_EQ(tree->getGroupByGrpID(5), nullptr);
}

TEST(TreeLifetime, AnotherNodeWithTheSameIdLeavesTheEntry)
{
    CheckedTree tree;
    tree.load({{1, 0, "Top"}, {5, 1, "b"}}, {{20, 5, 100, 0}});
    vnChannelData* kept = tree->getChForID(20);
    {
        // The twins carry the IDs of live nodes but were never added to this model. They die at
        // the end of the block; an entry dropped by ID alone would take the real nodes out of the
        // maps.
        vnChannelData twin;
        twin.m_nID = 20;
        vnGroupData groupTwin;
        groupTwin.m_nID = 5;
    }
    EXPECT_EQ(tree->getChForID(20), kept);
    EXPECT_NE(tree->getGroupByGrpID(5), nullptr);
}

TEST(TreeLifetime, DeviceViewNodesLeaveTheirListAndMap)
{
    // Declared outside the block, so the tree is gone before the device and its list are.
    ListedDevice listed(40, 3);
    {
        CheckedTree tree;
        tree.load({{1, 0, "Top"}}, {});
        tree->initDeviceModel();
        ASSERT_EQ(tree->m_devChnList.size(), 3);
        vnChannelData* first = tree->m_devChnList.first();
        tree->delChild(first, true);
        EXPECT_TRUE(NowhereIn(*tree, first));
        EXPECT_EQ(tree->m_devChnList.size(), 2);
        vnGroupData* node = tree->m_devNodeMap.value(40);
        // Two channel nodes are still below the device node, and they have to leave the list along
        // with it.
        tree->delChild(node, true);
        EXPECT_TRUE(tree->m_devNodeMap.isEmpty());
        EXPECT_TRUE(tree->m_devChnList.isEmpty());
    }
}

TEST(TreeLifetime, DropAddressesAreAcceptedOnlyForOwnLiveNodes)
{
    ListedDevice listed(40, 1);
    {
        vnTreeModel other;
        vnGroupData foreignGroup;
        CheckedTree tree;
        tree.load({{1, 0, "Top"}, {5, 1, "b"}}, {{20, 5, 40, 0}});
        tree->initDeviceModel();
        // One node of each origin: the root, the top group, a plain group, a placed channel, a
        // device node and a channel below that device node.
        const vnItemData* own[] = {tree->getRoot(), tree->getGroupByGrpID(1), tree->getGroupByGrpID(5),
                                   tree->getChForID(20), tree->m_devNodeMap.value(40), tree->m_devChnList.value(0)};
        for (const vnItemData* node : own) {
            // The value() lookups give null when the device view was not built, and a null here
            // would otherwise be dereferenced for the name below.
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(tree->liveNodeFromAddress(quintptr(node)), node) << node->m_strName.toStdString();
        }
        int notANode = 0;
        // Refused are null, the root of another model, a group that was never added, an int, and
        // an address one byte into a live channel: the match has to be exact, and belong to this
        // model.
        const quintptr foreign[] = {0, quintptr(other.getRoot()), quintptr(&foreignGroup), quintptr(&notANode),
                                    quintptr(tree->getChForID(20)) + 1};
        for (quintptr address : foreign) {
            EXPECT_EQ(tree->liveNodeFromAddress(address), nullptr) << address;
        }
        // Taken as a number before the deletion, since the ID no longer leads to the node
        // afterwards.
        const quintptr gone = quintptr(tree->getChForID(20));
        tree->delChild(tree->getChForID(20), true);
        EXPECT_EQ(tree->liveNodeFromAddress(gone), nullptr) << "a deleted node";
    }
}
