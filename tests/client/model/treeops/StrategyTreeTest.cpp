// The local-record schedule page's side of the tree: selecting, saving and deleting a
// strategy, the schedule tick (role 365) that counts only channels the user may schedule,
// and the record engine's channels after a change of user.

#include "TreeOpsSupport.h"

#include "DeviceIteminfo.h"
#include "VNLocalRecordOperator.h"

using namespace checktest;
using namespace treeops;

namespace {
constexpr int kSchedule = vnItemData::kRoleLocalRecordCheck;
constexpr int kAlarm = vnItemData::kRoleAlarmConfigCheck;
}  // namespace

using Strategies = OpsTree;

TEST_F(Strategies, SelectingAStrategyTicksExactlyItsChannels)
{
    joinStrategy({20, 21}, 2);
    joinStrategy({40, 41, 50, 60}, 3);
    tree->updateTreeForLocalRecordStategyID(2);
    EXPECT_EQ(ticked(kSchedule), (QList<quint64>{20, 21}));
    EXPECT_EQ(state(kGroupA, kSchedule), Qt::PartiallyChecked);
    EXPECT_EQ(state(kGroupB, kSchedule), Qt::Unchecked);

    tree->updateTreeForLocalRecordStategyID(3);
    EXPECT_EQ(ticked(kSchedule), (QList<quint64>{40, 41, 50, 60}));
    EXPECT_EQ(state(kGroupA, kSchedule), Qt::Unchecked);
    EXPECT_EQ(state(kGroupC, kSchedule), Qt::Checked);
    EXPECT_EQ(state(kGroupB, kSchedule), Qt::Checked);
    EXPECT_EQ(tree->m_nCurLocalRecordStrategyID, 3u);
}

TEST_F(Strategies, SavingMovesTickedChannelsIntoTheSelectedStrategy)
{
    joinStrategy({20, 21}, 2);
    joinStrategy({40}, 3);
    tree->updateTreeForLocalRecordStategyID(2);
    ASSERT_TRUE(tick(22, Qt::Checked, kSchedule));    // new member
    ASSERT_TRUE(tick(21, Qt::Unchecked, kSchedule));  // leaves strategy 2
    ASSERT_TRUE(tick(40, Qt::Checked, kSchedule));    // moves over from strategy 3
    scheduleInEngine({21, 40});

    QList<quint64> changed{7};  // appended to, never emptied
    QMap<quint64, vnChannelData*> saved;
    tree->SaveCurRecordStategy(changed, saved);

    EXPECT_EQ(changed, (QList<quint64>{7, 20, 21, 40}));
    EXPECT_EQ(saved.keys(), (QList<quint64>{20, 22, 40}));
    EXPECT_EQ(strategies({20, 21, 22, 40}), (QList<int>{2, -1, 2, 2}));
    EXPECT_EQ(engineChannels(), (QList<quint64>{20, 22, 40})) << "21's recording stops";
}

TEST_F(Strategies, SavingLeavesOtherStrategiesAndSchedulesOnlyPermittedChannels)
{
    joinStrategy({40}, 3);
    loginOrdinary({20});
    tree->updateTreeForLocalRecordStategyID(2);
    ASSERT_TRUE(tick(20, Qt::Checked, kSchedule));
    ASSERT_TRUE(tick(21, Qt::Checked, kSchedule));  // no schedule right

    QList<quint64> changed;
    QMap<quint64, vnChannelData*> saved;
    tree->SaveCurRecordStategy(changed, saved);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(saved.keys(), (QList<quint64>{20, 21}));
    EXPECT_EQ(strategies({20, 21, 40}), (QList<int>{2, 2, 3}));
    EXPECT_EQ(engineChannels(), (QList<quint64>{20}));
}

TEST_F(Strategies, DeletingEmptiesTheStrategyAndClearsOnlyScheduleTicks)
{
    joinStrategy({20, 40}, 2);
    joinStrategy({21}, 3);
    scheduleInEngine({20, 21, 40});
    tree->updateTreeForLocalRecordStategyID(2);
    ASSERT_TRUE(tick(kGroupC, Qt::Checked, kAlarm));

    tree->delTreeForLocalRecordStategyID(2);
    EXPECT_EQ(strategies({20, 21, 40}), (QList<int>{-1, 3, -1}));
    EXPECT_TRUE(ticked(kSchedule).isEmpty());
    EXPECT_EQ(state(kGroupA, kSchedule), Qt::Unchecked);
    EXPECT_EQ(engineChannels(), (QList<quint64>{21}));
    EXPECT_EQ(state(50, kAlarm), Qt::Checked);
    EXPECT_EQ(state(kGroupB, kAlarm), Qt::PartiallyChecked);
}

TEST_F(Strategies, GroupsCountOnlyChannelsTheUserMaySchedule)
{
    // B holds C(#50), #40, #41 and #60; the user may not schedule #60.
    loginOrdinary({40, 41, 50});
    ASSERT_TRUE(tick(40, Qt::Checked, kSchedule));
    ASSERT_TRUE(tick(41, Qt::Checked, kSchedule));
    EXPECT_EQ(state(kGroupB, kSchedule), Qt::PartiallyChecked) << "C is a group: it always counts";
    ASSERT_TRUE(tick(50, Qt::Checked, kSchedule));
    EXPECT_EQ(state(kGroupC, kSchedule), Qt::Checked);
    EXPECT_EQ(state(kGroupB, kSchedule), Qt::Checked) << "#60 stays unticked";
    EXPECT_EQ(state(kTop, kSchedule), Qt::PartiallyChecked);

    // Ticking a group ticks every channel below it, permitted or not.
    ASSERT_TRUE(tick(kGroupB, Qt::Unchecked, kSchedule));
    ASSERT_TRUE(tick(kGroupB, Qt::Checked, kSchedule));
    EXPECT_EQ(state(60, kSchedule), Qt::Checked);
}

TEST_F(Strategies, AChangeOfUserReappliesTicksAndTheEngineChannels)
{
    joinStrategy({40, 41, 50}, 2);
    tree->updateTreeForLocalRecordStategyID(2);
    ASSERT_TRUE(tick(60, Qt::Checked, kSchedule));
    EXPECT_EQ(state(kGroupB, kSchedule), Qt::Checked);
    scheduleInEngine({20, 40, 41, 50});

    // #41 and #60 are out of reach of the next user; #20 belongs to no strategy.
    loginOrdinary({20, 40, 50});
    tree->AddOrDelChnForPermission();
    EXPECT_EQ(engineChannels(), (QList<quint64>{40, 50}));
    EXPECT_EQ(state(kGroupB, kSchedule), Qt::Checked) << "#41 and #60 no longer count";
    ASSERT_TRUE(tick(41, Qt::Unchecked, kSchedule));
    EXPECT_EQ(state(kGroupB, kSchedule), Qt::Checked);
}

TEST_F(Strategies, DeletedChannelsRefreshTheSelectedStrategy)
{
    joinStrategy({20, 40}, 2);
    tree->updateTreeForLocalRecordStategyID(2);
    ASSERT_TRUE(tick(41, Qt::Checked, kSchedule));  // not saved: the refresh drops it
    QList<quint64> deleted;
    tree->delChnByDevID(kDevA, deleted);
    EXPECT_EQ(ticked(kSchedule), (QList<quint64>{40}));
    EXPECT_EQ(state(kGroupB, kSchedule), Qt::PartiallyChecked);
}

TEST_F(Strategies, DeletingCheckedDevicesRefreshesTheSelectedStrategyOnce)
{
    // The deletion of several devices recounts the ticks once, after the last removal: the
    // result is the one a recount after each device gives.
    joinStrategy({20, 40, 50}, 2);
    tree->updateTreeForLocalRecordStategyID(2);
    ASSERT_TRUE(tick(21, Qt::Checked, kSchedule));  // not saved: the refresh drops it
    devB->m_nCheckState = Qt::Checked;
    devices.deletepartInfo(nullptr);
    EXPECT_EQ(devices.m_devList, QList<DeviceIteminfo*>{devA});
    EXPECT_EQ(ticked(kSchedule), (QList<quint64>{20}));
    EXPECT_EQ(state(kGroupA, kSchedule), Qt::PartiallyChecked);
    EXPECT_EQ(state(kGroupB, kSchedule), Qt::Unchecked) << "#60 alone is left, unticked";
    EXPECT_EQ(state(kTop, kSchedule), Qt::PartiallyChecked);

    // Nothing checked: nothing is removed, and the ticks stay as they are.
    ASSERT_TRUE(tick(22, Qt::Checked, kSchedule));
    devices.deletepartInfo(nullptr);
    EXPECT_EQ(ticked(kSchedule), (QList<quint64>{20, 22}));
}
