// The nodes on their own: where a new child goes among its siblings, the child list, and
// which nodes pass each filter mode.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TreeFilterMode.h"
#include "TreeTestSupport.h"

using namespace treetest;

namespace {

// The key becomes the node's sort key, which matters for channels; the group cases below leave it
// 0 and sort by name.
struct Child {
    char kind;  // 'g' group, 'c' channel, 'd' device node
    const char* name;
    quint64 key;
};

// The caller gets an unowned node and has to give it a parent or delete it. Kinds other than 'c'
// and 'd' become plain groups.
vnItemData* Make(const Child& c)
{
    vnItemData* node = nullptr;
    if (c.kind == 'c') {
        node = new vnChannelData;
    } else {
        node = new vnGroupData;
        if (c.kind == 'd') node->m_nTreeItemType = vnItemData::kTypeDevice;
    }
    node->m_strName = QString::fromLatin1(c.name);
    node->m_nSortKey = c.key;
    return node;
}

QString Names(const vnItemData& parent)
{
    QStringList out;
    for (vnItemData* child : parent.children()) out << child->m_strName;
    return out.join(' ');
}

}  // namespace

// Each child goes where its parent answers at that moment, so the expected order also depends on
// the order of insertion, which is how ties are tested.
TEST(TreeNode, SearchInsertPosKeepsKindsTogetherAndSorted)
{
    struct Case {
        const char* what;
        std::vector<Child> inserted;  // each at the position its parent answers
        const char* order;
    };
    // Channels b 5, a 9, z 1, m 5 go as follows: b; b a; z b a; and m lands after b, which has the
    // same key, giving z b m a. By code unit "A" is 65, "B" 66 and "a" 97, hence A B a and not a
    // mix of cases.
    const Case cases[] = {
        {"code-unit order", {{'g', "B", 0}, {'g', "a", 0}, {'g', "A", 0}}, "A B a"},
        {"equal names after the earlier", {{'g', "x", 0}, {'g', "y", 0}, {'g', "x", 0}}, "x x y"},
        {"a group before channels", {{'c', "c1", 0}, {'c', "c2", 0}, {'g', "z", 0}}, "z c1 c2"},
        {"channels by key only", {{'c', "b", 5}, {'c', "a", 9}, {'c', "z", 1}, {'c', "m", 5}}, "z b m a"},
        {"key 0 goes last among equal keys", {{'c', "k0", 0}, {'c', "k0b", 0}}, "k0 k0b"},
        {"a channel after groups and equal or lower keys",
         {{'c', "c3", 3}, {'g', "g", 0}, {'c', "c1", 1}, {'c', "c2", 2}, {'c', "c3b", 3}},
         "g c1 c2 c3 c3b"},
        {"a new kind first", {{'g', "top", 0}, {'d', "dev", 0}}, "dev top"},
    };
    for (const Case& c : cases) {
        // A new parent for each case; it becomes the QObject parent of the inserted nodes and
        // deletes them at the end of the round.
        vnGroupData parent;
        for (const Child& child : c.inserted) {
            vnItemData* node = Make(child);
            parent.insertChild(node, parent.searchInsertPos(node));
        }
        EXPECT_EQ(Names(parent), c.order) << c.what;
    }
}

TEST(TreeNode, ChildListRefusesOutOfRangeAndTakesNoOwnershipOnRemove)
{
    vnGroupData parent;
    auto* a = new vnGroupData;
    auto* b = new vnChannelData;
    parent.appendChild(a);
    // b goes in front, so the list is b, a and the valid rows are 0 and 1.
    parent.insertChild(b, 0);
    EXPECT_EQ(a->parent(), &parent);
    EXPECT_EQ(parent.childAt(2), nullptr);
    EXPECT_EQ(parent.childAt(-1), nullptr);
    EXPECT_FALSE(parent.removeAt(2));
    EXPECT_FALSE(parent.removeAt(-1));
    // Neither call returns anything, so the unchanged count below is what shows that deleteAt
    // ignored a row past the end.
    parent.deleteAt(5);
    parent.setChildModelIndex(9, QModelIndex());
    EXPECT_EQ(parent.childCount(), 2);
    EXPECT_TRUE(parent.removeOne(b));
    EXPECT_FALSE(parent.removeOne(b));
    EXPECT_EQ(b->parent(), &parent) << "removeOne leaves the QObject parent";
    // a is the last one left. Unlike removeOne, this also clears the QObject parent, so the test
    // owns a from here and deletes it below.
    parent.removeLastChild();
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(parent.childCount(), 0);
    // On an empty list this has to do nothing.
    parent.removeLastChild();
    delete a;

    // A child deleted on its own leaves its parent's list.
    auto* c = new vnGroupData;
    parent.appendChild(c);
    delete c;
    EXPECT_EQ(parent.childCount(), 0);
    // removeOne left b a QObject child of parent, so it is detached before it is deleted by hand.
    b->setParent(nullptr);
    delete b;
}

TEST(TreeNode, NewNodesStartWithTheirDefaults)
{
    vnGroupData g;
    vnChannelData ch;
    EXPECT_EQ(g.m_nTreeItemType, vnItemData::kTypeGroup);
    EXPECT_EQ(ch.m_nTreeItemType, vnItemData::kTypeChannel);
    EXPECT_EQ(g.m_nStatus, 1);
    EXPECT_EQ(g.m_strName, "init_root");
    EXPECT_EQ(ch.m_nTableCheckState, 0);
    EXPECT_EQ(ch.m_nGroupID, 0u);
    EXPECT_EQ(ch.m_nDeviceID, 0u);
    EXPECT_EQ(ch.m_nChannelNo, 0u);
    EXPECT_EQ(ch.m_nStreamType, 0u);
    EXPECT_EQ(ch.m_nBallType, 0);
    // The field is unsigned, so -1 wraps to the largest 64-bit value; "no strategy set" and ID 0
    // therefore stay distinct, and a test for less than zero would never hold.
    EXPECT_EQ(ch.m_nAlarmStrategyID, quint64(-1));
    EXPECT_EQ(ch.m_nLocalRecordStrategy, -1);
    EXPECT_TRUE(ch.m_alarmTimer.isSingleShot());
    // In milliseconds: once started, the timer fires a single time after one second.
    EXPECT_EQ(ch.m_alarmTimer.interval(), 1000);
    EXPECT_FALSE(g.m_icon.isNull()) << "the themed channel-tree picture";
}

TEST(TreeNode, FilterModesPerNodeKind)
{
    // Node kinds: top group, group, device node, face-device node, channel; the name
    // matches the expression "ab" in the first row and not in the second.
    struct Case {
        int mode;
        const char* matching;  // per kind: 1 passes, 0 not
        const char* other;
    };
    // Each digit is one node kind in the order given above. For kChannelNameMatch, "11010" on the
    // other name means that the top group, group and face-device node still pass and the channel
    // does not; the device node fails with either name. Mode 42 matches no listed mode and lets
    // all five kinds pass.
    const Case cases[] = {
        {TreeFilterMode::kNameMatch, "11011", "00000"},
        {TreeFilterMode::kChannelNameMatch, "11011", "11010"},
        {TreeFilterMode::kGroupsOnly, "11010", "00000"},
        {TreeFilterMode::kDeviceView, "01111", "01111"},
        {TreeFilterMode::kLocalRecordSchedule, "11011", "11010"},
        {TreeFilterMode::kFaceGroups, "11101", "11101"},
        {TreeFilterMode::kFaceDevices, "01111", "01111"},
        {42, "11111", "11111"},
    };
    // A fixed string matches anywhere in the name and without regard to case, so "xAby" contains
    // "ab" and "xy" does not.
    const QRegExp rx(QStringLiteral("ab"), Qt::CaseInsensitive, QRegExp::FixedString);
    for (const Case& c : cases) {
        for (int matching = 0; matching < 2; ++matching) {
            const char* expected = matching ? c.matching : c.other;
            const QString name = matching ? QStringLiteral("xAby") : QStringLiteral("xy");
            const int types[] = {vnItemData::kTypeTopGroup, vnItemData::kTypeGroup, vnItemData::kTypeDevice,
                                 vnItemData::kTypeFaceDevice};
            for (int k = 0; k < 4; ++k) {
                vnGroupData g;
                g.m_nTreeItemType = types[k];
                g.m_strName = name;
                // Set on each group node so that the kFaceGroups row depends on the kind alone;
                // the group without the flag is checked after the loop.
                g.m_bFaceDevice = true;
                EXPECT_EQ(g.compare(rx, c.mode), expected[k] == '1') << "mode " << c.mode << " kind " << k;
            }
            vnChannelData ch;
            ch.m_strName = name;
            // Digit 4 belongs to the channel, which is built apart from the four group kinds.
            EXPECT_EQ(ch.compare(rx, c.mode), expected[4] == '1') << "mode " << c.mode << " channel";
        }
    }
    vnGroupData plain;
    EXPECT_FALSE(plain.compare(QRegExp(), TreeFilterMode::kFaceGroups)) << "not a face group";
    EXPECT_TRUE(plain.compare(QRegExp(), TreeFilterMode::kNameMatch)) << "an empty expression matches";
}

TEST(TreeNode, ChannelAccessors)
{
    vnChannelData ch;
    int day = 0, month = 0;
    ch.setRecordDayID(&day);
    ch.setRecordMonID(&month);
    // The channel has no device here, so there is no search to stop and the stored pointers must
    // not be cleared.
    ch.stopRemoteRecordSearch(nullptr, 2);
    EXPECT_EQ(ch.m_pRecordDayID, &day) << "no device: the handles stay";
    EXPECT_EQ(ch.m_pRecordMonID, &month);

    ch.updateAlarmList(1, true);
    ch.updateAlarmList(8, true);
    ch.updateAlarmList(1, true);
    ch.updateAlarmList(1, false);
    ch.updateAlarmList(4, false);
    // A type may be listed more than once, and a removal takes out a single entry, the front one:
    // 1, 8, 1 becomes 8, 1. Removing 4, which is not listed, changes nothing.
    EXPECT_EQ(ch.m_alarmList, QList<int>({8, 1}));

    vnChannelData source;
    source.m_nID = 7;
    source.m_nGroupID = 3;
    source.m_nDeviceID = 9;
    source.m_strName = QStringLiteral("door");
    source.m_strGroupName = QStringLiteral("front");
    source.m_strDeviceName = QStringLiteral("nvr");
    // Differs from the default 0, so the check below can tell that the number was left out of the
    // copy.
    source.m_nChannelNo = 5;
    vnChannelData copy;
    copy.setLocalPbChannelData(&source);
    EXPECT_EQ(copy.m_nID, 7u);
    EXPECT_EQ(copy.m_nGroupID, 3u);
    EXPECT_EQ(copy.m_nDeviceID, 9u);
    EXPECT_EQ(copy.m_strName, "door");
    EXPECT_EQ(copy.m_strGroupName, "front");
    EXPECT_EQ(copy.m_strDeviceName, "nvr");
    EXPECT_EQ(copy.m_nChannelNo, 0u) << "only the identifiers and names";

    vnGroupData group;
    group.m_nID = 4;
    group.m_strName = QStringLiteral("yard");
    vnGroupData groupCopy;
    groupCopy.setLocalPbGropData(&group);
    EXPECT_EQ(groupCopy.m_nID, 4u);
    EXPECT_EQ(groupCopy.m_strName, "yard");
    // A new group starts with status 1, and so does the source here; the 0 is therefore set by the
    // call and not copied.
    EXPECT_EQ(groupCopy.m_nStatus, 0);
}
