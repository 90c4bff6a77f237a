// Channel states without a device: the preview-status transitions, the one-second stop,
// the icons chosen per page and the group icon.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "TreeTestSupport.h"
#include "VNEquipmentModel.h"

using namespace treetest;

// Each row puts a fresh channel in its starting status, sends one event and checks the new status,
// an immediate videoState, the stop timer and the alarm list. In {2, 2, 3, false, true, true} a
// previewed channel gets event 2, moves to 3, emits nothing yet, starts the timer and loses its
// alarms. From status 1 the same event leads to 0 without a timer.
TEST(TreeStates, PreviewStatusTransitions)
{
    struct Case {
        int from, event, to;
        bool resumes;    // videoState(false) at once
        bool stopTimer;  // the stop timer runs afterwards
        bool clearsAlarms;
    };
    // Event 0 resumes from 3 and 6 but leaves 2 alone, so an online report does not restart a
    // running preview. The rows {3, 2, 0} and {6, 2, 0} are for a fresh channel with no stop timer
    // running; while a stop is pending, event 2 gives 3 instead, as
    // ALostPreviewStopsOneSecondLaterUnlessItReturns checks.
    const Case cases[] = {
        {2, 0, 2, false, false, false}, {3, 0, 1, true, false, false}, {6, 0, 1, true, false, false},
        {0, 0, 1, false, false, false}, {4, 0, 1, false, false, false}, {5, 0, 1, false, false, false},
        {2, 1, 0, false, false, true},  {3, 1, 0, false, false, true},  {6, 1, 0, false, false, true},
        {2, 2, 3, false, true, true},   {5, 2, 3, false, true, true},   {1, 2, 0, false, false, true},
        {3, 2, 0, false, false, true},  {6, 2, 0, false, false, true},  {2, 3, 6, false, true, false},
        {1, 3, 6, false, false, false}, {0, 3, 6, false, false, false}, {2, 4, 2, false, false, false},
        {1, -1, 1, false, false, false},
    };
    for (const Case& c : cases) {
        vnChannelData ch;
        ch.m_nPreviewStatus = c.from;
        // Two entries to start with, so that a cleared list and one left alone can be told apart.
        ch.m_alarmList = {1, 8};
        QSignalSpy video(&ch, &vnChannelData::videoState);
        ch.syncStatusWithDevice(c.event);
        const std::string what = std::to_string(c.from) + " on " + std::to_string(c.event);
        EXPECT_EQ(ch.m_nPreviewStatus, c.to) << what;
        // The count is read before any event loop runs, so a stop from the timer cannot be in it;
        // a signal here was emitted inside syncStatusWithDevice.
        EXPECT_EQ(video.count(), c.resumes ? 1 : 0) << what;
        if (c.resumes) {
            EXPECT_FALSE(video.at(0).at(0).toBool()) << what;
        }
        EXPECT_EQ(ch.m_alarmTimer.isActive(), c.stopTimer) << what;
        // Events 1 and 2 empty the list in all their rows, while event 3 keeps the alarms even
        // where it starts the timer.
        EXPECT_EQ(ch.m_alarmList.isEmpty(), c.clearsAlarms) << what;
    }
}

TEST(TreeStates, OnlineAndRecordStateFollowOnlyEventZero)
{
    struct Case {
        int event, record;
        bool online;
        int stored;
    } cases[] = {{0, 5, true, 5}, {1, 5, false, 0}, {2, 5, false, 0}, {3, 5, false, 0}};
    for (const Case& c : cases) {
        vnChannelData ch;
        // Starting at 9 tells a reset to 0 apart from a field that was not written: event 1 with
        // record state 5 must store 0, neither 5 nor 9.
        ch.m_nRecordState = 9;
        ch.synChnAndRecordStatus(c.event, c.record);
        EXPECT_EQ(ch.m_bOnline, c.online) << c.event;
        EXPECT_EQ(ch.m_nRecordState, c.stored) << c.event;
    }
}

// Covers both ends of the one-second wait: the timer runs out and videoState(true) asks for the
// stop, or event 0 comes first and gives videoState(false) with no stop later.
TEST(TreeStates, ALostPreviewStopsOneSecondLaterUnlessItReturns)
{
    vnChannelData lost;
    lost.m_nPreviewStatus = 2;
    QSignalSpy lostVideo(&lost, &vnChannelData::videoState);
    QElapsedTimer clock;
    clock.start();
    lost.syncStatusWithDevice(2);
    // wait() runs the event loop, without which the timer could not fire, and returns at the first
    // signal.
    ASSERT_TRUE(lostVideo.wait(3000));
    // The bound is below 1000 because a coarse Qt timer may fire up to five percent early.
    EXPECT_GE(clock.elapsed(), 900);
    ASSERT_EQ(lostVideo.count(), 1);
    EXPECT_TRUE(lostVideo.at(0).at(0).toBool());
    EXPECT_FALSE(lost.m_alarmTimer.isActive());

    vnChannelData back;
    back.m_nPreviewStatus = 2;
    QSignalSpy backVideo(&back, &vnChannelData::videoState);
    back.syncStatusWithDevice(2);
    // No event loop runs between the two reports, so the timer cannot fire first and the resume
    // must come from this call.
    back.syncStatusWithDevice(0);
    ASSERT_EQ(backVideo.count(), 1);
    EXPECT_FALSE(backVideo.at(0).at(0).toBool());
    EXPECT_EQ(back.m_nPreviewStatus, 1);
    // 1500 ms is longer than the stop delay, so a timer left running would show up here as a
    // second signal.
    EXPECT_FALSE(backVideo.wait(1500)) << "no stop after the channel came back";

    // Further offline reports while the stop is pending, also after falling asleep while
    // previewed, still stop the window.
    for (int firstEvent : {2, 3}) {
        // Event 2 twice goes 2, 3, 3; event 3 and then 2 goes 2, 6, 3. The second report must not
        // cancel the pending stop, or the wait below would time out.
        vnChannelData again;
        again.m_nPreviewStatus = 2;
        QSignalSpy againVideo(&again, &vnChannelData::videoState);
        again.syncStatusWithDevice(firstEvent);
        again.syncStatusWithDevice(2);
        EXPECT_EQ(again.m_nPreviewStatus, 3) << firstEvent;
        ASSERT_TRUE(againVideo.wait(3000)) << firstEvent;
        EXPECT_TRUE(againVideo.at(0).at(0).toBool()) << firstEvent;
    }
}

TEST(TreeStates, ChannelIconPerPage)
{
    CheckedTree tree;  // loads the icons
    // QIcon has no equality operator; copies of one icon share its cache key, so equal keys mean
    // the same picture was chosen.
    auto key = [](const QIcon& icon) { return icon.cacheKey(); };
    struct Case {
        int role, preview;
        bool online, onEmap;
        int strategy, ball;
        QIcon* expected;
    };
    // The icon pointers are copied while this array is built, so the tree has to exist before it.
    // The first row sets a preview, an e-map mark and a strategy and still expects the plain
    // online icon, since the decoration role ignores all three. A ball type of 1 selects the Ball
    // pictures.
    const Case cases[] = {
        {Qt::DecorationRole, 2, true, true, 3, 0, Model_ServiceLocator::vn_ChOnline},
        {Qt::DecorationRole, 0, false, false, -1, 1, Model_ServiceLocator::vn_BallChOffline},
        {vnItemData::kRolePreviewIcon, 2, true, false, -1, 0, Model_ServiceLocator::vn_ChOnlinePlay},
        {vnItemData::kRolePreviewIcon, 3, false, false, -1, 1, Model_ServiceLocator::vn_BallChOfflinePlay},
        {vnItemData::kRolePreviewIcon, 6, true, false, -1, 0, Model_ServiceLocator::vn_ChSleep},
        {vnItemData::kRolePreviewIcon, 5, true, false, -1, 0, Model_ServiceLocator::vn_ChAlarmPlay},
        {vnItemData::kRoleEmapIcon, 2, true, true, -1, 0, Model_ServiceLocator::vn_ChOnlineMap},
        {vnItemData::kRoleEmapIcon, 2, false, true, -1, 1, Model_ServiceLocator::vn_BallChOfflineMap},
        {vnItemData::kRoleEmapIcon, 1, true, false, -1, 0, Model_ServiceLocator::vn_ChOnline},
        {vnItemData::kRoleLocalRecordIcon, 0, true, false, 4, 0, Model_ServiceLocator::vn_ChLocalRecOnline},
        {vnItemData::kRoleLocalRecordIcon, 0, false, false, 4, 0, Model_ServiceLocator::vn_ChLocalRecOffline},
        {vnItemData::kRoleLocalRecordIcon, 4, true, false, -1, 0, Model_ServiceLocator::vn_ChAlarm},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.expected, nullptr);
        vnChannelData ch;
        ch.m_nPreviewStatus = c.preview;
        ch.m_bOnline = c.online;
        ch.m_bOnEmap = c.onEmap;
        ch.m_nLocalRecordStrategy = c.strategy;
        ch.m_nBallType = c.ball;
        EXPECT_EQ(key(ch.icon(c.role)), key(*c.expected)) << "role " << c.role << " status " << c.preview;
        // icon() also leaves its choice in m_icon, so the field and the returned icon must agree.
        EXPECT_EQ(key(ch.m_icon), key(*c.expected));
        EXPECT_FALSE(c.expected->pixmap(16, 16).isNull()) << "the picture exists in the resources";
    }
    vnChannelData face;
    // Face channels have no picture in the tree; the result is a null icon, not a default one.
    face.m_nTreeItemType = vnItemData::kTypeFaceChannel;
    EXPECT_TRUE(face.icon(Qt::DecorationRole).isNull());

    vnGroupData g;
    EXPECT_EQ(key(g.icon(Qt::DecorationRole)), key(*Model_ServiceLocator::vn_GrpOffline));
    // This role gives the online picture even though the group is still offline, while the
    // decoration role follows m_nStatus.
    EXPECT_EQ(key(g.icon(vnItemData::kRoleGroupOnlineIcon)), key(*Model_ServiceLocator::vn_GrpOnline));
    g.m_nStatus = 2;
    EXPECT_EQ(key(g.icon(Qt::DecorationRole)), key(*Model_ServiceLocator::vn_GrpAlarm));
}

TEST(TreeStates, GroupIconFollowsItsDevicesLogin)
{
    CheckedTree tree;
    tree.load({{1, 0, "Top"}, {5, 1, "door"}, {6, 1, "other"}}, {});
    DeviceIteminfo dev(false, nullptr);
    dev.ID = 40;
    dev.GroupID = 5;
    dev.SupportFaceOP = true;
    // The group counts as online only with both a successful login status and a logged-in
    // connection; the steps below take away one at a time and expect status 1 each time.
    dev.m_loginStatus = DeviceIteminfo::kStatusSuccess;
    dev.m_connState = DeviceIteminfo::kConnLoggedIn;
    QSignalSpy changed(tree.model.get(), &QAbstractItemModel::dataChanged);
    tree->updateGrpIconStatusForDev(&dev);
    vnGroupData* door = tree->getGroupByGrpID(5);
    EXPECT_EQ(door->m_nStatus, 0);
    EXPECT_TRUE(door->m_bFaceDevice);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(tree->objectPointFromIndex(changed.at(0).at(0).toModelIndex()), door);
    // The sibling group has no device of its own and must stay offline.
    EXPECT_EQ(tree->getGroupByGrpID(6)->m_nStatus, 1);
    dev.m_connState = DeviceIteminfo::kConnLoggedOut;  // a logout keeps the last login status
    tree->updateGrpIconStatusForDev(&dev);
    EXPECT_EQ(door->m_nStatus, 1);
    dev.m_connState = DeviceIteminfo::kConnLoggedIn;
    dev.m_loginStatus = DeviceIteminfo::kStatusClose;
    tree->updateGrpIconStatusForDev(&dev);
    EXPECT_EQ(door->m_nStatus, 1);
    dev.GroupID = 99;
    tree->updateGrpIconStatusForDev(&dev);
    // The three signals are one for each call with group 5. The third call found the status
    // already at 1 and still reported the row.
    EXPECT_EQ(changed.count(), 3) << "a group not in the tree changes nothing";
}

TEST(TreeStates, EmapMarksAndHotSpotRefresh)
{
    CheckedTree tree;
    tree.load({{1, 0, "Top"}, {5, 1, "b"}}, {{20, 5, 100, 0}, {21, 5, 100, 1}});
    // The list mixes a channel id with a group id and an unknown id; just channel 21 gets the mark
    // and the others are passed over.
    tree->updateChannelInMap({21, 5, 999});
    EXPECT_TRUE(tree->getChForID(21)->m_bOnEmap);
    EXPECT_FALSE(tree->getChForID(20)->m_bOnEmap);
    QSignalSpy changed(tree.model.get(), &QAbstractItemModel::dataChanged);
    tree->updateChannelhotSpot(nullptr);
    vnChannelData unplaced;
    // A null channel and one that was never put in the tree have no row to refresh, so neither may
    // emit dataChanged.
    tree->updateChannelhotSpot(&unplaced);
    EXPECT_EQ(changed.count(), 0);
    tree->getModelIndex(tree->getChForID(21));
    tree->updateChannelhotSpot(tree->getChForID(21));
    EXPECT_EQ(changed.count(), 1);
}
