// Ticks that spread through the whole tree (account rights, alarm configuration, log
// search), the operations that tick or untick everything, and deleted ticked channels.

#include "CheckTestSupport.h"

using namespace checktest;

namespace {
constexpr int kRights = vnItemData::kRoleRightsCheck;
constexpr int kAlarm = vnItemData::kRoleAlarmConfigCheck;
constexpr int kLogSearch = vnItemData::kRoleLogSearchCheck;
// What data() answers in place of a state when a node has no box on the page.
const QVariant kNoBox(QStringLiteral("UnShowCheckBox"));
}  // namespace

using TreeWideChecks = CheckTree;

// A group's tick is copied to everything below it, while a channel's tick makes its groups work
// out their state again from their children.
TEST_F(TreeWideChecks, RightsTickSpreadsDownAndCountsUp)
{
    ASSERT_TRUE(tick(kGroupB, Qt::Checked, kRights));
    QList<int> below;
    // The casts give every element one type, which the deduced initializer list of a range-for
    // needs.
    for (quint64 id : {kGroupC, quint64(50), quint64(40), quint64(41), quint64(60)}) {
        below << state(id, kRights);
    }
    EXPECT_EQ(below, (QList<int>{2, 2, 2, 2, 2}));
    // Every node below is announced; the clicked group and its ancestors are not.
    QStringList rows = changedRows();
    // Sorted because the order of the announcements is left open; a row announced twice would
    // still show as a double entry.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"#40", "#41", "#50", "#60", "C"}));
    EXPECT_EQ(shown(kTop, kRights), kNoBox);

    clearChanged();
    // C, 40 and 60 stay checked, so B falls back from checked to partly checked. In A, one ticked
    // channel out of 17 likewise gives a partial state.
    ASSERT_TRUE(tick(41, Qt::Unchecked, kRights));
    EXPECT_EQ(state(kGroupB, kRights), Qt::PartiallyChecked);
    ASSERT_TRUE(tick(20, Qt::Checked, kRights));
    EXPECT_EQ(state(kGroupA, kRights), Qt::PartiallyChecked);
    // Neither the clicked channels nor their recalculated groups are announced, so a view has to
    // repaint those rows by other means.
    EXPECT_TRUE(changedRows().isEmpty());

    // The top group has no box on this page: a click changes nothing and is not refused.
    EXPECT_TRUE(tick(kTop, Qt::Checked, kRights));
    // A stays partly checked, which shows that the click on Top did not spread downwards either.
    EXPECT_EQ(state(kTop, kRights), Qt::Unchecked);
    EXPECT_EQ(state(kGroupA, kRights), Qt::PartiallyChecked);
}

// The parent steps are called directly, on children whose states are set by hand, so that every
// mix can be tried without a tick spreading in between.
TEST_F(TreeWideChecks, PartlyCheckedChildrenMakeTheParentPartlyChecked)
{
    struct Case {
        int role;
        void (vnTreeModel::*parentStep)(vnItemData*);
    } const cases[] = {
        {kRights, &vnTreeModel::updateParentChkStateForRights},
        {kAlarm, &vnTreeModel::updateParentChkStateForAlarmConfigs},
        {kLogSearch, &vnTreeModel::updateParentChkStateForLogSearch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        // B holds C and three channels.
        auto set = [&](quint64 id, int s) {
            // Writes only the field of the role under test, so a step that read another page's
            // field would find it unchecked.
            vnItemData* n = node(id);
            if (c.role == kRights) n->m_nRightsCheck = s;
            if (c.role == kAlarm) n->m_nAlarmConfigCheck = s;
            if (c.role == kLogSearch) n->m_nLogSearchCheck = s;
        };
        set(kGroupC, Qt::Checked);
        // Four children are now not unchecked, but only C is fully checked. A step that counted
        // partial children as checked would wrongly reach a full parent here.
        for (quint64 id : {40, 41, 60}) set(id, Qt::PartiallyChecked);
        (tree.model.get()->*c.parentStep)(node(kGroupB));
        EXPECT_EQ(state(kGroupB, c.role), Qt::PartiallyChecked);
        set(kGroupC, Qt::PartiallyChecked);
        (tree.model.get()->*c.parentStep)(node(kGroupB));
        EXPECT_EQ(state(kGroupB, c.role), Qt::PartiallyChecked) << "every child partly checked";
        set(kGroupC, Qt::Checked);
        for (quint64 id : {40, 41, 60}) set(id, Qt::Checked);
        (tree.model.get()->*c.parentStep)(node(kGroupB));
        EXPECT_EQ(state(kGroupB, c.role), Qt::Checked);
        // The way back: with no child checked or partly checked, B must drop to unchecked and not
        // stay partial.
        for (quint64 id : {quint64(kGroupC), quint64(40), quint64(41), quint64(60)}) set(id, Qt::Unchecked);
        (tree.model.get()->*c.parentStep)(node(kGroupB));
        EXPECT_EQ(state(kGroupB, c.role), Qt::Unchecked);
    }
}

// On this page Top has a box too, and even the root above it takes part in the state.
TEST_F(TreeWideChecks, AlarmConfigurationTicksEveryNodeAndFollowsTheStrategy)
{
    tree->m_nCurAlarmStrategyID = 9;
    ASSERT_TRUE(tick(kTop, Qt::Checked, kAlarm));
    EXPECT_EQ(state(50, kAlarm), Qt::Checked);
    // Ticking stamps the current strategy's ID on the channel, here 9, as well as setting its
    // state.
    EXPECT_EQ(node(50)->m_nAlarmStrategyID, 9u);
    EXPECT_EQ(state(kTop, kAlarm), Qt::Checked);
    EXPECT_EQ(tree->getRoot()->m_nAlarmConfigCheck, Qt::Checked);
    EXPECT_TRUE(changedRows().isEmpty());

    ASSERT_TRUE(tick(50, Qt::Unchecked, kAlarm));
    // Unticking replaces the strategy by quint64(-1), the largest value of the type, and so tells
    // it apart from 9.
    EXPECT_EQ(node(50)->m_nAlarmStrategyID, quint64(-1));
    // Channel 50 is C's only child, so C becomes unchecked, while B still has 40, 41 and 60
    // checked and stays partial, as does Top.
    EXPECT_EQ(state(kGroupC, kAlarm), Qt::Unchecked);
    EXPECT_EQ(state(kGroupB, kAlarm), Qt::PartiallyChecked);
    EXPECT_EQ(state(kTop, kAlarm), Qt::PartiallyChecked);

    tree->ClearInitTree();
    EXPECT_EQ(state(40, kAlarm), Qt::Unchecked);
    EXPECT_EQ(node(40)->m_nAlarmStrategyID, 9u) << "the clearing keeps strategies";
}

// The tick reaches the channels of nested groups, but the list holds channels only; C and B
// themselves are never entered.
TEST_F(TreeWideChecks, LogSearchListsChannelsOfATickedGroupAndClears)
{
    ASSERT_TRUE(tick(kGroupB, Qt::Checked, kLogSearch));
    // C's channel 50 leads because the subgroup stands before B's own channels in the tree.
    EXPECT_EQ(listed(kLogSearch), (QList<quint64>{50, 40, 41, 60}));
    EXPECT_EQ(state(kTop, kLogSearch), Qt::Unchecked);
    QStringList rows = changedRows();
    rows.sort();
    // Unlike a rights tick, this one also announces the clicked group itself.
    EXPECT_EQ(rows, (QStringList{"#40", "#41", "#50", "#60", "B", "C"}));

    ASSERT_TRUE(tick(kGroupB, Qt::Checked, kLogSearch));
    EXPECT_EQ(listed(kLogSearch).size(), 4) << "a second tick of the group lists nothing twice";

    clearChanged();
    // Clearing empties the list and also resets the groups, which the list alone could not name.
    tree->clearChkForLogSearch();
    EXPECT_TRUE(tree->m_logSearchCheckList.isEmpty());
    EXPECT_EQ(state(kGroupB, kLogSearch), Qt::Unchecked);
    EXPECT_EQ(state(kGroupC, kLogSearch), Qt::Unchecked);
    EXPECT_TRUE(changedRows().contains("B"));
    EXPECT_EQ(shown(kTop, kLogSearch), kNoBox);
}

// Channel 60 is ticked as well although its device is unknown, so B counts as fully checked. Top
// has no box for rights and stays unchecked.
TEST_F(TreeWideChecks, AllChannelCheckTicksEveryChannelAndItsGroups)
{
    tree->AllChannelCheck();
    for (vnChannelData* ch : tree->getmChannel()) {
        EXPECT_EQ(ch->m_nRightsCheck, Qt::Checked) << ch->m_nID;
    }
    for (quint64 id : {kGroupA, kGroupB, kGroupC}) {
        EXPECT_EQ(state(id, kRights), Qt::Checked) << id;
    }
    EXPECT_EQ(state(kTop, kRights), Qt::Unchecked);
}

// Covers both ways a channel can go: 41 is deleted itself, and 50 goes with its group C. Each of
// the seven lists holds these two channels beforehand.
TEST_F(TreeWideChecks, ADeletedTickedChannelIsInNoList)
{
    for (int role : {int(vnItemData::kRoleRemotePbCheck), int(vnItemData::kRoleLocalPbCheck), kLogSearch}) {
        ASSERT_TRUE(tick(41, Qt::Checked, role));
        ASSERT_TRUE(tick(50, Qt::Checked, role));
    }
    // The per-device pages' lists are filled by their own rules; here they are filled by hand.
    QList<QList<vnChannelData*>*> perDevice = {&tree->m_faceCheckList, &tree->m_hvCheckList,
                                               &tree->m_attendanceCheckList, &tree->m_repeatVisitorsCheckList};
    for (QList<vnChannelData*>* list : perDevice) {
        *list << tree->getChForID(41) << tree->getChForID(50);
    }
    const QList<QList<vnChannelData*>*> lists = QList<QList<vnChannelData*>*>{
        &tree->m_pbCheckList, &tree->m_localPbCheckList, &tree->m_logSearchCheckList} + perDevice;

    // The pointer is kept only to compare addresses with the list entries; after the deletion it
    // must not be dereferenced.
    vnChannelData* gone = tree->getChForID(41);
    tree->delChild(gone, true);
    // The group's deletion takes its channel with it.
    vnChannelData* goneWithGroup = tree->getChForID(50);
    tree->delChild(node(kGroupC), true);
    for (QList<vnChannelData*>* list : lists) {
        EXPECT_FALSE(list->contains(gone));
        EXPECT_FALSE(list->contains(goneWithGroup));
        // An empty list also rules out a leftover entry that equals neither pointer, such as a
        // null.
        EXPECT_EQ(list->size(), 0);
    }
    // The remaining ticks still work against the window count.
    EXPECT_TRUE(tick(40, Qt::Checked, vnItemData::kRoleRemotePbCheck));
    // Exactly one entry shows that the deleted channels no longer take up windows.
    EXPECT_EQ(listed(vnItemData::kRoleRemotePbCheck), QList<quint64>{40});
}
