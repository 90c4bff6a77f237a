// The tree built from the loaded group and channel rows: where groups and channels hang,
// their order, rows whose parent chain never reaches the top group, and the channels that a
// device's reported channel count keeps.

#include <gtest/gtest.h>

#include <climits>

#include "TreeTestSupport.h"

using namespace treetest;

TEST(TreeBuild, GroupsHangBelowTheirParentsInNameOrder)
{
    CheckedTree tree;
    tree.load({{1, 0, "Top"}, {5, 1, "b"}, {3, 1, "a"}, {7, 5, "c"}}, {});
    EXPECT_EQ(Shape(*tree), "Top(a b(c))");
    EXPECT_FALSE(tree->m_bNeedInitTree);
    vnGroupData* top = tree->getGroupByGrpID(1);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->m_nTreeItemType, vnItemData::kTypeTopGroup);
    EXPECT_EQ(top->m_nStatus, 0) << "the top group shows online";
    EXPECT_TRUE(top->m_bFaceDevice);
    EXPECT_EQ(tree->getGroupByGrpID(7)->parent(), tree->getGroupByGrpID(5));
}

TEST(TreeBuild, EqualNamesKeepLoadOrderAndCodeUnitOrderRules)
{
    CheckedTree tree;
    // Loaded in ascending ID order; "B" < "a" in code-unit order.
    tree.load({{1, 0, "Top"}, {9, 1, "x"}, {4, 1, "x"}, {6, 1, "a"}, {8, 1, "B"}, {2, 1, "x"}}, {});
    EXPECT_EQ(Shape(*tree, QModelIndex(), true), "Top#1(B#8 a#6 x#2 x#4 x#9)");
}

TEST(TreeBuild, ChannelsFollowTheirGroupsInIdOrder)
{
    CheckedTree tree;
    tree.load({{1, 0, "Top"}, {5, 1, "b"}, {7, 5, "c"}},
              {{30, 5, 100, 1}, {20, 5, 100, 0}, {40, 77, 100, 2}, {25, 7, 101, 0}});
    EXPECT_EQ(Shape(*tree), "Top(b(c(#25) #20 #30))");
    vnChannelData* lost = tree->getChForID(40);
    ASSERT_NE(lost, nullptr) << "a channel of an unknown group is still found by ID";
    EXPECT_EQ(lost->parent(), nullptr);
    vnChannelData* ch = tree->getChForID(20);
    EXPECT_EQ(ch->m_nGroupID, 5u);
    EXPECT_EQ(ch->m_nStreamType, 1u) << "copied from the loaded row";
    EXPECT_EQ(ch->m_nSortKey, 0u);
}

// Parent chains that miss the top group: each group is left out, the rest of the tree is
// built, and nothing hangs.
TEST(TreeBuild, GroupsOutsideTheTopGroupsChainAreLeftOut)
{
    const QList<GroupRow> strays = {
        {11, 11, "self"},      // its own parent
        {12, 13, "p"},         // a two-group cycle
        {13, 12, "q"},
        {15, 12, "below-cycle"},
        {14, 99, "orphan"},    // unknown parent
        {16, 0, "no-parent"},
    };
    QList<GroupRow> rows = {{1, 0, "Top"}, {3, 1, "a"}};
    rows += strays;
    CheckedTree tree;
    tree.load(rows, {{50, 11, 9, 0}, {51, 13, 9, 1}, {52, 3, 9, 2}});
    EXPECT_EQ(Shape(*tree), "Top(a(#52))");
    for (const GroupRow& row : strays) {
        vnGroupData* g = tree->getGroupByGrpID(row.id);
        ASSERT_NE(g, nullptr) << row.id;
        EXPECT_EQ(g->parent(), nullptr) << row.id;
        EXPECT_EQ(g->childCount(), 0) << row.id;
    }
    EXPECT_EQ(tree->getChForID(50)->parent(), nullptr);
    EXPECT_TRUE(tree->m_childGroupHash.isEmpty());
}

TEST(TreeBuild, WithoutTopGroupTheTreeStaysEmpty)
{
    CheckedTree tree;
    tree.load({{5, 1, "b"}}, {});
    EXPECT_EQ(tree->rowCount(), 0);
    EXPECT_TRUE(tree->m_bNeedInitTree);
    // The top group loaded later builds the tree.
    auto* top = LoadedGroup({1, 0, "Top"});
    tree->m_groupMap.insert(1, top);
    tree->initModel();
    EXPECT_EQ(Shape(*tree), "Top(b)");
}

TEST(TreeBuild, DuplicateRowsKeepTheFirst)
{
    CheckedTree tree;
    QMap<quint64, vnGroupData*> loaded;
    loaded.insert(1, LoadedGroup({1, 0, "Top"}));
    loaded.insert(2, LoadedGroup({3, 1, "first"}));
    loaded.insert(3, LoadedGroup({3, 1, "second"}));
    tree->copyGroupData(loaded, true);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded.value(3)->m_strName, "first");
    qDeleteAll(loaded);
}

TEST(TreeBuild, LookupsByDeviceAndGroup)
{
    CheckedTree tree;
    tree.load({{1, 0, "Top"}, {5, 1, "b"}, {6, 1, "c"}},
              {{30, 5, 100, 1}, {20, 5, 100, 0}, {21, 6, 101, 0}, {22, 6, 100, 2}});
    QList<vnChannelData*> out{tree->getChForID(21)};
    tree->getChsForDev(100, out, -1);
    ASSERT_EQ(out.size(), 4) << "appended, not cleared";
    EXPECT_EQ(out[1]->m_nID, 20u);
    EXPECT_EQ(out[2]->m_nID, 22u);
    EXPECT_EQ(out[3]->m_nID, 30u);
    out.clear();
    tree->getChsForDev(100, out, 2);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0]->m_nID, 22u);
    EXPECT_TRUE(tree->getChannelbyDevID(555).isEmpty());
    out.clear();
    tree->getChnsByGroupID(out, 6);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0]->m_nID, 21u);
    EXPECT_EQ(tree->getGroupByGrpID(42), nullptr);
    EXPECT_EQ(tree->getChForID(42), nullptr);

    // A channel entered into the map later is found by its device at once.
    auto* late = LoadedChannel({23, 5, 100, 3});
    tree->m_channelMap.insert(23, late);
    EXPECT_EQ(tree->getChannelbyDevID(100).size(), 4);
    tree->m_groupIDMap.clear();
    tree->getAllGroupID(1);
    EXPECT_EQ(tree->m_groupIDMap.keys(), QList<quint64>({1, 5, 6}));
}

// A device that reports its channel count keeps the channels below it and loses the rest;
// a count below one tells nothing and removes nothing.
TEST(TreeBuild, ChannelCountsKeepTheChannelsBelowThem)
{
    struct Case {
        int count;
        const char* shape;
        QList<int> kept;
    } cases[] = {
        {2, "Top(b(#20 #21 #40))", {0, 1}},
        {4, "Top(b(#20 #21 #22 #23 #40))", {0, 1, 2, 3}},
        {9, "Top(b(#20 #21 #22 #23 #40))", {0, 1, 2, 3}},
        {0, "Top(b(#20 #21 #22 #23 #40))", {0, 1, 2, 3}},
        {-1, "Top(b(#20 #21 #22 #23 #40))", {0, 1, 2, 3}},
        {INT_MIN, "Top(b(#20 #21 #22 #23 #40))", {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CheckedTree tree;
        tree.load({{1, 0, "Top"}, {5, 1, "b"}},
                  {{20, 5, 100, 0}, {21, 5, 100, 1}, {22, 5, 100, 2}, {23, 5, 100, 3}, {40, 5, 101, 3}});
        const QMap<int, bool> kept = tree->updateChannels(100, c.count);
        EXPECT_EQ(kept.keys(), c.kept);
        EXPECT_EQ(Shape(*tree).toStdString(), c.shape);
        EXPECT_EQ(tree->getChannelbyDevID(100).size(), c.kept.size());
    }
}
