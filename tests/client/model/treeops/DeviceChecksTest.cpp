// The per-device check pages: face and human-and-vehicle search with their limits of three
// groups and three devices, attendance and repeat visitors with one device at a time, and
// the operations with which the pages clear their ticks.

#include <QSignalSpy>

#include "DeviceIteminfo.h"
#include "TreeOpsSupport.h"
#include "XmlLanguage.h"

using namespace checktest;
using namespace treeops;

namespace {
constexpr int kFace = vnItemData::kRoleFaceCheck;
constexpr int kHV = vnItemData::kRoleHVCheck;
constexpr int kAttendance = vnItemData::kRoleAttendanceCheck;
constexpr int kVisitors = vnItemData::kRoleRepeatVisitorsCheck;
constexpr int kLogSearch = vnItemData::kRoleLogSearchCheck;

}  // namespace

using DeviceChecks = DeviceGroupsTree;

TEST_F(DeviceChecks, FaceSearchTakesAtMostThreeGroups)
{
    // Both roles run on the same tree, so the second pass also shows that three groups ticked for
    // face search do not use up the limit of the other page.
    for (int role : {kFace, kHV}) {
        SCOPED_TRACE(role);
        ASSERT_TRUE(tick(kD1, Qt::Checked, role));
        ASSERT_TRUE(tick(kD2, Qt::Checked, role));
        ASSERT_TRUE(tick(301, Qt::Checked, role));  // D3 only partly: it counts
        ASSERT_EQ(state(kD3, role), Qt::PartiallyChecked);
        markToast();
        // D1, D2 and the partly ticked D3 already make three, so the fourth group is refused with
        // a message and neither it nor its channel changes.
        EXPECT_FALSE(tick(kD4, Qt::Checked, role));
        EXPECT_EQ(toastText(), LoadStringFromID(750));
        EXPECT_EQ(state(kD4, role), Qt::Unchecked);
        EXPECT_EQ(state(401, role), Qt::Unchecked);

        // Unticking one group frees its place, and D4 is then accepted.
        ASSERT_TRUE(tick(kD2, Qt::Unchecked, role));
        EXPECT_TRUE(tick(kD4, Qt::Checked, role));
        EXPECT_EQ(listed(role), (QList<quint64>{101, 102, 301, 401}));
    }
}

TEST_F(DeviceChecks, FaceSearchRefusesAGroupOfGroupsAndAFourthDevice)
{
    markToast();
    // Ticking a group that holds groups is refused with its own message, but unticking it is
    // accepted.
    EXPECT_FALSE(tick(kParent, Qt::Checked, kFace));
    EXPECT_EQ(toastText(), LoadStringFromID(751));
    EXPECT_EQ(state(501, kFace), Qt::Unchecked);
    EXPECT_TRUE(tick(kParent, Qt::Unchecked, kFace));

    // Three channels of three devices fill the device limit. A channel tick is held against
    // devices, hence message 752 here and not the group message 750.
    for (quint64 id : {101, 201, 301}) ASSERT_TRUE(tick(id, Qt::Checked, kFace));
    markToast();
    EXPECT_FALSE(tick(401, Qt::Checked, kFace));
    EXPECT_EQ(toastText(), LoadStringFromID(752));
    EXPECT_FALSE(tick(401, Qt::Unchecked, kFace)) << "refused whatever the value";
    // Channel 102 belongs to device 1, which is already counted, so it is still accepted. D1 stays
    // partly checked because 103 is not ticked.
    EXPECT_TRUE(tick(102, Qt::Checked, kFace));
    EXPECT_EQ(listed(kFace), (QList<quint64>{101, 201, 301, 102}));
    EXPECT_EQ(state(kD1, kFace), Qt::PartiallyChecked);
}

TEST_F(DeviceChecks, AFaceGroupTickTakesTheChannelsOfItsFirstDevice)
{
    // D1 holds #101 and #102 of device 1 and #103 of device 2.
    QSignalSpy face(tree.model.get(), &vnTreeModel::createFaceDevBtnReq);
    QSignalSpy hv(tree.model.get(), &vnTreeModel::createHVObjDevBtnReq);
    ASSERT_TRUE(tick(kD1, Qt::Checked, kFace));
    // Ticking the group again adds no duplicates to the list but emits the button request a second
    // time, which gives the two signals below.
    ASSERT_TRUE(tick(kD1, Qt::Checked, kFace));
    EXPECT_EQ(listed(kFace), (QList<quint64>{101, 102}));
    EXPECT_EQ(state(103, kFace), Qt::Unchecked);
    ASSERT_EQ(face.size(), 2);
    EXPECT_TRUE(face.at(0).at(0).toBool());

    ASSERT_TRUE(tick(kD1, Qt::Checked, kHV));
    EXPECT_EQ(listed(kHV), (QList<quint64>{101, 102}));
    ASSERT_EQ(hv.size(), 1);
    // The two pages have separate signals, and the flag differs as well: true for face search,
    // false for human-and-vehicle search.
    EXPECT_FALSE(hv.at(0).at(0).toBool());
    EXPECT_EQ(face.size(), 2);

    ASSERT_TRUE(tick(kD1, Qt::PartiallyChecked, kFace));  // a partly checked group unticks
    EXPECT_TRUE(listed(kFace).isEmpty());
    // The other page's list is untouched, as each role keeps its own ticks.
    EXPECT_EQ(listed(kHV), (QList<quint64>{101, 102}));
}

// Ticks of one device add up, even across groups, while a tick on another device replaces them
// all. Each tick emits the page's signal with the device now in use, or null once nothing is
// ticked.
TEST_F(DeviceChecks, AttendanceAndVisitorsKeepOneDevice)
{
    struct Case {
        int role;
        void (vnTreeModel::*signal)(DeviceIteminfo*);
    } const cases[] = {{kAttendance, &vnTreeModel::UpdataAttendance}, {kVisitors, &vnTreeModel::UpdataRepeatVisitors}};
    // The spy stores the pointer in a QVariant, which needs the type to be registered.
    qRegisterMetaType<DeviceIteminfo*>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        QSignalSpy told(tree.model.get(), c.signal);
        ASSERT_TRUE(tick(kD2, Qt::Checked, c.role));
        ASSERT_TRUE(tick(103, Qt::Checked, c.role));  // device 2 as well, in D1
        // Channel 103 comes first although it was ticked last, so this list is not in tick order,
        // unlike the face list.
        EXPECT_EQ(listed(c.role), (QList<quint64>{103, 201, 202}));

        // Channel 101 is of device 1, so all three channels of device 2 lose their ticks and D2
        // goes back to unchecked.
        ASSERT_TRUE(tick(101, Qt::Checked, c.role));
        EXPECT_EQ(listed(c.role), (QList<quint64>{101}));
        EXPECT_EQ(state(kD2, c.role), Qt::Unchecked);
        EXPECT_EQ(state(kD1, c.role), Qt::PartiallyChecked);
        ASSERT_EQ(told.size(), 3);
        EXPECT_EQ(told.last().at(0).value<DeviceIteminfo*>(), device(1));

        ASSERT_TRUE(tick(101, Qt::Unchecked, c.role));
        EXPECT_TRUE(listed(c.role).isEmpty());
        EXPECT_EQ(told.last().at(0).value<DeviceIteminfo*>(), nullptr);
    }
}

TEST_F(DeviceChecks, TopAndOfflineGroupsCannotBeTicked)
{
    for (int role : {kFace, kHV, kAttendance, kVisitors}) {
        SCOPED_TRACE(role);
        for (quint64 id : {kTop, kOffline}) {
            clearChanged();
            // The call reports success although nothing is ticked, unlike the refusal for a group
            // of groups; no row is reported as changed and the channel below stays unticked.
            EXPECT_TRUE(tick(id, Qt::Checked, role));
            EXPECT_EQ(state(id, role), Qt::Unchecked);
            EXPECT_EQ(state(601, role), Qt::Unchecked);
            EXPECT_TRUE(changedRows().isEmpty());
        }
        EXPECT_TRUE(listed(role).isEmpty());
    }
}

TEST_F(DeviceChecks, ClearingOperationsUntickSilently)
{
    ASSERT_TRUE(tick(kD1, Qt::Checked, kFace));
    ASSERT_TRUE(tick(kD2, Qt::Checked, kHV));
    ASSERT_TRUE(tick(kD2, Qt::Checked, kAttendance));
    ASSERT_TRUE(tick(kD2, Qt::Checked, kVisitors));
    // The ticks above reported rows of their own; forgetting them here lets the later check see
    // just what the clearing calls report.
    clearChanged();

    tree->updateTreeForface(node(kD1), true);
    EXPECT_TRUE(listed(kFace).isEmpty());
    EXPECT_EQ(state(101, kFace), Qt::Unchecked);
    // The flag chooses the page: false clears human-and-vehicle search, true clears face search.
    tree->ClearTreeForFaceOrVehicle(false);
    EXPECT_TRUE(listed(kHV).isEmpty());
    EXPECT_EQ(state(kD2, kHV), Qt::Unchecked);
    tree->clearChkForAttendance();
    EXPECT_TRUE(listed(kAttendance).isEmpty());
    EXPECT_EQ(state(201, kAttendance), Qt::Unchecked);
    // Checked before the repeat-visitor part, so silence is required of the three clears above and
    // not of what follows.
    EXPECT_TRUE(changedRows().isEmpty());

    // Repeat visitors: a deleted device leaves the list but keeps its ticks; the clear
    // unticks what is listed and its groups follow.
    tree->removeRepeatvisitorsChForDev(2);
    EXPECT_TRUE(listed(kVisitors).isEmpty());
    EXPECT_EQ(state(201, kVisitors), Qt::Checked);
    // Ticking again puts the channels back in the list; with an empty list the clear would have
    // nothing to go by and 201 would stay ticked.
    ASSERT_TRUE(tick(kD2, Qt::Checked, kVisitors));
    tree->clearChkForRepeatVisitors();
    EXPECT_TRUE(listed(kVisitors).isEmpty());
    EXPECT_EQ(state(201, kVisitors), Qt::Unchecked);
    EXPECT_EQ(state(kD2, kVisitors), Qt::Unchecked);
}

TEST_F(DeviceChecks, DeletedChannelsLeaveTheSearchLists)
{
    ASSERT_TRUE(tick(kD2, Qt::Checked, kFace));
    ASSERT_TRUE(tick(kD2, Qt::Checked, kHV));
    ASSERT_TRUE(tick(kD2, Qt::Checked, kLogSearch));
    ASSERT_TRUE(tick(101, Qt::Checked, kFace));
    QList<quint64> deleted;
    tree->delChnByDevID(2, deleted);
    // Device 2 also has a channel in D1, so 103 is deleted along with those in D2. Channel 101 of
    // device 1 is what remains in the face list.
    EXPECT_EQ(deleted, (QList<quint64>{103, 201, 202}));
    EXPECT_EQ(listed(kFace), (QList<quint64>{101}));
    EXPECT_TRUE(listed(kHV).isEmpty());
    EXPECT_TRUE(listed(kLogSearch).isEmpty());
}
