/*
 * Builds the device list and channel tree that the check tests tick in, and reads back what a tick
 * left behind. SetUp publishes the device list, loads the tree and only then starts recording
 * dataChanged, so loading adds nothing to the recorded rows. A tick goes through the model's
 * setData, while state reads the node's field and shown asks the model's data, so a test can tell
 * a stored state from a displayed one. TearDown ends the recording and withdraws the device list
 * before the fixture's members go.
 */
#include "CheckTestSupport.h"

#include "DeviceIteminfo.h"
#include "GlobalArg.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "Widget_Popup.h"

namespace checktest {

namespace {
const char kToastMark[] = "no toast since the mark";
}  // namespace

// The same pointer goes into the map and the list, so a lookup by ID and a walk through the list
// find the same device.
DeviceIteminfo* CheckTree::addDevice(quint64 id)
{
    auto* dev = new DeviceIteminfo(false, &devices);
    dev->ID = id;
    devices.m_devMap.insert(id, dev);
    devices.m_devList.append(dev);
    return dev;
}

void CheckTree::SetUp()
{
    // The global pointer refers to a member of this fixture, so TearDown has to clear it before
    // the member dies.
    Model_ServiceLocator::vn_equipmentModel = &devices;
    *GlobalArg::supportPlayBackWnd() = kWindows;
    // A failed ASSERT in loadTree returns from loadTree alone. The wrapper makes SetUp stop as
    // well instead of going on with a wrong tree.
    ASSERT_NO_FATAL_FAILURE(loadTree());
    m_changed = std::make_unique<QSignalSpy>(tree.model.get(), &QAbstractItemModel::dataChanged);
}

void CheckTree::loadTree()
{
    devA = addDevice(kDevA);
    devB = addDevice(kDevB);
    QList<treetest::ChannelRow> channels;
    // Channel numbers count from 0, so ID 20 is number 0 and ID 36 is number 16. That makes 17
    // channels, one more than the 16 windows.
    for (quint64 id = kFirstA; id <= kLastA; ++id) {
        channels.append({id, kGroupA, kDevA, id - kFirstA});
    }
    channels.append({40, kGroupB, kDevB, 0});
    channels.append({41, kGroupB, kDevB, 1});
    channels.append({50, kGroupC, kDevB, 2});
    channels.append({60, kGroupB, kUnknownDev, 0});
    tree.load({{kTop, 0, "Top"}, {kGroupA, kTop, "A"}, {kGroupB, kTop, "B"}, {kGroupC, kGroupB, "C"}}, channels);
    // Fixes the row order that the tests rely on: within B the subgroup C comes before the
    // channels, although it was loaded for the same parent as they were.
    ASSERT_EQ(treetest::Shape(*tree),
              "Top(A(#20 #21 #22 #23 #24 #25 #26 #27 #28 #29 #30 #31 #32 #33 #34 #35 #36) "
              "B(C(#50) #40 #41 #60))");
}

void CheckTree::TearDown()
{
    m_changed.reset();
    Model_ServiceLocator::vn_equipmentModel = nullptr;
}

vnItemData* CheckTree::node(quint64 id)
{
    // Channels are looked up first, so an ID shared by a group and a channel would give the
    // channel. The rows here keep the two ranges apart.
    if (vnChannelData* ch = tree->getChForID(id)) {
        return ch;
    }
    return tree->getGroupByGrpID(id);
}

QModelIndex CheckTree::index(quint64 id)
{
    return tree->getModelIndex(node(id));
}

bool CheckTree::tick(quint64 id, int value, int role)
{
    return tree->setData(index(id), value, role);
}

int CheckTree::state(quint64 id, int role)
{
    vnItemData* n = node(id);
    switch (role) {
    case vnItemData::kRoleRemotePbCheck:
    // The window role has no field of its own; it reads the same state as the remote playback
    // role, and listOf pairs their lists likewise.
    case vnItemData::kRolePbWindowCheck:
        return n->m_nRemotePbCheck;
    case vnItemData::kRoleLocalPbCheck:
        return n->m_nLocalPbCheck;
    case vnItemData::kRolePicPbCheck:
        return n->m_nPicPbCheck;
    case vnItemData::kRoleRightsCheck:
        return n->m_nRightsCheck;
    case vnItemData::kRoleAlarmConfigCheck:
        return n->m_nAlarmConfigCheck;
    case vnItemData::kRoleLogSearchCheck:
        return n->m_nLogSearchCheck;
    case vnItemData::kRoleLocalRecordCheck:
        return n->m_nLocalRecordCheck;
    case vnItemData::kRoleFaceCheck:
        return n->m_nFaceCheck;
    case vnItemData::kRoleHVCheck:
        return n->m_nHVCheck;
    case vnItemData::kRoleAttendanceCheck:
        return n->m_nAttendanceCheck;
    case vnItemData::kRoleRepeatVisitorsCheck:
        return n->m_nRepeatVisitorsCheck;
    default:
        // ADD_FAILURE marks the test failed but lets it run on, and -1 is no Qt::CheckState, so it
        // cannot pass for a real answer.
        ADD_FAILURE() << "no state for role " << role;
        return -1;
    }
}

QVariant CheckTree::shown(quint64 id, int role)
{
    return tree->data(index(id), role);
}

QList<vnChannelData*>* CheckTree::listOf(int role)
{
    switch (role) {
    case vnItemData::kRoleRemotePbCheck:
    case vnItemData::kRolePbWindowCheck:
        return &tree->m_pbCheckList;
    case vnItemData::kRoleLocalPbCheck:
        return &tree->m_localPbCheckList;
    case vnItemData::kRoleLogSearchCheck:
        return &tree->m_logSearchCheckList;
    case vnItemData::kRoleFaceCheck:
        return &tree->m_faceCheckList;
    case vnItemData::kRoleHVCheck:
        return &tree->m_hvCheckList;
    case vnItemData::kRoleAttendanceCheck:
        return &tree->m_attendanceCheckList;
    case vnItemData::kRoleRepeatVisitorsCheck:
        return &tree->m_repeatVisitorsCheckList;
    default:
        return nullptr;
    }
}

QList<quint64> CheckTree::listed(int role)
{
    QList<quint64> ids;
    if (QList<vnChannelData*>* list = listOf(role)) {
        for (vnChannelData* ch : *list) {
            ids << ch->m_nID;
        }
    }
    return ids;
}

void CheckTree::markToast()
{
    *Msg() << ToastKind::Success << QString::fromLatin1(kToastMark);
}

QString CheckTree::toastText()
{
    Widget_Popup* popup = Msg()->popup();
    // A popup that is missing or hidden reads as empty text, so an old message no longer on screen
    // does not count as a toast.
    return popup != nullptr && popup->isVisible() ? popup->text() : QString();
}

QStringList CheckTree::changedRows()
{
    QStringList rows;
    for (const QList<QVariant>& args : *m_changed) {
        // One signal may cover several rows: a range from row 2 to row 4 gives three names. Names
        // are read at this call and not when the signal came, so ask before rows are moved or
        // deleted.
        const QModelIndex from = args.at(0).toModelIndex();
        const QModelIndex to = args.at(1).toModelIndex();
        for (int row = from.row(); row <= to.row(); ++row) {
            rows << tree->data(from.siblingAtRow(row), Qt::DisplayRole).toString();
        }
    }
    return rows;
}

}  // namespace checktest
