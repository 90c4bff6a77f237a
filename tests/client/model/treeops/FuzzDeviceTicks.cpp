// The per-device and schedule ticks (roles 361, 365, 370, 372, 374) fed random trees, nodes
// and values, values outside 0-2 included, mixed with the pages' clearing operations and
// device deletions. After every step each page's list holds live channels once each and
// agrees with the channel states; a refused tick changes nothing; a model tester watches
// every notification.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLoggingCategory>
#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

namespace {

// Reading past the end yields 0 instead of failing, so a short input still builds a complete tree.
// Only more() tells real bytes from padding, and it is what ends the step loop.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool more() const { return pos < size; }
    uint8_t next() { return pos < size ? data[pos++] : 0; }
};

// The order matters: an op's role number indexes this array and the exact flags alike, and the
// repeat visitors' removal clears exact[4] by position.
constexpr int kRoles[] = {vnItemData::kRoleFaceCheck, vnItemData::kRoleLocalRecordCheck, vnItemData::kRoleHVCheck,
                          vnItemData::kRoleAttendanceCheck, vnItemData::kRoleRepeatVisitorsCheck};
// Listing 2 twice makes a full tick likelier. 65538 is 65536 + 2, so it would pass for 2 if it
// were cut to 16 bits.
constexpr int kValues[] = {0, 1, 2, 2, 3, -1, 65538};
constexpr quint64 kDevices = 5;  // devices 0-3 are listed, 4 is unknown

[[noreturn]] void Fail(const char* what, int role, quint64 id)
{
    std::fprintf(stderr, "device ticks fuzz: %s (role %d, node %llu)\n", what, role, static_cast<unsigned long long>(id));
    std::abort();
}

// The local-record role falls under default, so a role added to kRoles without its own case would
// silently read the schedule state.
int stateOf(const vnItemData* n, int role)
{
    switch (role) {
    case vnItemData::kRoleFaceCheck:
        return n->m_nFaceCheck;
    case vnItemData::kRoleHVCheck:
        return n->m_nHVCheck;
    case vnItemData::kRoleAttendanceCheck:
        return n->m_nAttendanceCheck;
    case vnItemData::kRoleRepeatVisitorsCheck:
        return n->m_nRepeatVisitorsCheck;
    default:
        return n->m_nLocalRecordCheck;
    }
}

// Null means the role keeps no list: CheckList then has nothing to compare, and Snapshot records
// the states alone.
QList<vnChannelData*>* listOf(vnTreeModel& model, int role)
{
    switch (role) {
    case vnItemData::kRoleFaceCheck:
        return &model.m_faceCheckList;
    case vnItemData::kRoleHVCheck:
        return &model.m_hvCheckList;
    case vnItemData::kRoleAttendanceCheck:
        return &model.m_attendanceCheckList;
    case vnItemData::kRoleRepeatVisitorsCheck:
        return &model.m_repeatVisitorsCheckList;
    default:
        return nullptr;
    }
}

// The role's states of every group and channel, and its list.
QList<int> Snapshot(vnTreeModel& model, int role)
{
    // List entries are recorded in list order, so a mere reordering also counts as a change. The
    // -7 after each entry cannot be taken for an ID, since channel IDs start at 10.
    QList<int> out;
    for (vnGroupData* g : qAsConst(model.m_groupMap)) out << stateOf(g, role);
    for (vnChannelData* ch : qAsConst(model.m_channelMap)) out << stateOf(ch, role);
    if (QList<vnChannelData*>* list = listOf(model, role)) {
        for (vnChannelData* ch : *list) out << int(ch->m_nID) << -7;
    }
    return out;
}

// exact: the list is what the last tick of the role rebuilt or kept; otherwise the list may
// have lost channels that stay ticked (a deleted device's repeat visitors).
void CheckList(vnTreeModel& model, int role, bool exact)
{
    QList<vnChannelData*>* list = listOf(model, role);
    if (list == nullptr) return;
    QSet<vnChannelData*> listed;
    for (vnChannelData* ch : *list) {
        if (listed.contains(ch)) Fail("a channel listed twice", role, ch->m_nID);
        if (model.getChForID(ch->m_nID) != ch) Fail("a listed channel is not in the tree", role, ch->m_nID);
        listed.insert(ch);
    }
    // These two pages list every channel with a non-zero state, in map order. The face and HV
    // lists take only state 2, in any order. A channel in state 1 therefore belongs on the
    // attendance list but is an error on the face list.
    const bool oneDevice = role == vnItemData::kRoleAttendanceCheck || role == vnItemData::kRoleRepeatVisitorsCheck;
    QList<vnChannelData*> expected;
    for (vnChannelData* ch : qAsConst(model.m_channelMap)) {
        const int s = stateOf(ch, role);
        if (oneDevice ? s != 0 : s == 2) expected << ch;
        else if (listed.contains(ch)) Fail("a listed channel is not ticked", role, ch->m_nID);
    }
    // The checks above hold in every case: no duplicates, no stranger to the tree, nothing listed
    // without its tick. Only the reverse, that each ticked channel is listed, depends on exact.
    if (!exact) return;
    if (oneDevice ? *list != expected : listed != QSet<vnChannelData*>(expected.cbegin(), expected.cend())) {
        Fail("the list and the ticked channels differ", role, 0);
    }
}

}  // namespace

// The first bytes shape the tree and the group states, and the rest are read as steps until none
// remain. The application and the device list survive from one input to the next, while the tree
// model is built afresh for each.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // QApplication keeps a reference to argc and uses argv for its whole life, so all three must
    // outlive this call.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Has to precede the QApplication constructor, which picks the platform plugin. The final
        // 0 leaves a value already set in the environment in force.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
        return QCoreApplication::instance() ? nullptr : new QApplication(argc, argv);
    }();
    (void)app;
    static VNEquipmentModel* devices = [] {
        auto* list = new VNEquipmentModel;
        for (quint64 id = 0; id + 1 < kDevices; ++id) {
            auto* dev = new DeviceIteminfo(false, list);
            dev->ID = id;
            list->m_devMap.insert(id, dev);
            list->m_devList.append(dev);
        }
        Model_ServiceLocator::vn_equipmentModel = list;
        return list;
    }();
    (void)devices;

    Bytes in{data, size};
    auto model = std::make_unique<vnTreeModel>();
    // Declared after the model, so it is destroyed first and never watches a dead one. Fatal mode
    // turns a broken model rule into an abort, which the fuzzer records as a crash.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Groups 2-9 below the top group or an earlier group, channels 10-49 in any of them (the
    // top group holds no channels).
    auto* top = new vnGroupData;
    top->m_nID = 1;
    top->m_strName = QStringLiteral("Top");
    model->m_groupMap.insert(1, top);
    const int groups = in.next() % 9;
    for (int i = 0; i < groups; ++i) {
        auto* g = new vnGroupData;
        g->m_nID = quint64(2 + i);
        // The remainder gives a parent from 1 to the group's own ID minus 1, so the parent already
        // exists and no cycle can form. For group 4 a byte of 5 gives 1 + 5 % 3 = 3.
        g->m_nParentID = 1 + in.next() % (g->m_nID - 1);
        g->m_strName = QStringLiteral("g%1").arg(i);
        model->m_groupMap.insert(g->m_nID, g);
    }
    // Without groups there must be no channels, as picking a channel's group would then divide by
    // zero.
    const int channels = groups > 0 ? in.next() % 40 : 0;
    for (int i = 0; i < channels; ++i) {
        auto* ch = new vnChannelData;
        ch->m_nID = quint64(10 + i);
        ch->m_nGroupID = 2 + in.next() % quint64(groups);
        ch->m_nDeviceID = in.next() % kDevices;
        ch->m_nChannelNo = quint64(i);
        model->m_channelMap.insert(ch->m_nID, ch);
    }
    model->copyGroupData(model->m_groupMap, true);
    model->copyChannelData();
    model->initModel();
    // A set bit gives status 1, which the tick check below treats as offline. Group 9 shares bit 1
    // with the top group, because 9 % 8 = 1.
    const uint8_t online = in.next();
    for (vnGroupData* g : qAsConst(model->m_groupMap)) {
        g->m_nStatus = (online >> (g->m_nID % 8)) & 1 ? 1 : 0;
    }

    // Indexed like kRoles. An entry is true while the role's list has to match the ticked channels
    // completely, and false while it may lack some of them.
    bool exact[5] = {true, true, true, true, true};
    while (in.more()) {
        const uint8_t op = in.next();
        const int r = op % 5;
        const int role = kRoles[r];
        // Kinds 0-5 are the clearing and deleting operations; the other ten are ticks. For
        // example, op 43 gives role index 43 % 5 = 3 and kind 43 >> 3 = 5, a device deletion that
        // ignores the role.
        const int kind = (op >> 3) % 16;
        QList<vnItemData*> nodes;
        for (vnGroupData* g : qAsConst(model->m_groupMap)) nodes << g;
        for (vnChannelData* ch : qAsConst(model->m_channelMap)) nodes << ch;
        // The nodes are gathered anew in each step because a deletion can take channels out of the
        // maps. The byte is consumed for every kind, even those that use no node.
        vnItemData* node = nodes.isEmpty() ? nullptr : nodes.at(in.next() % nodes.size());
        if (kind == 0) {
            model->ClearTreeForFaceOrVehicle(in.next() & 1);
        } else if (kind == 1 && node != nullptr) {
            model->updateTreeForface(node, in.next() & 1);
        } else if (kind == 2) {
            model->clearChkForAttendance();
        } else if (kind == 3) {
            model->clearChkForRepeatVisitors();
        } else if (kind == 4) {
            model->removeRepeatvisitorsChForDev(in.next() % kDevices);
            exact[4] = false;
        } else if (kind == 5) {
            QList<quint64> deleted;
            model->delChnByDevID(in.next() % kDevices, deleted);
        } else if (node != nullptr) {
            const int value = kValues[in.next() % (sizeof(kValues) / sizeof(kValues[0]))];
            const QList<int> before = Snapshot(*model, role);
            const bool done = model->setData(model->getModelIndex(node), value, role);
            if (!done) {
                // Only the face and HV roles may refuse a tick; for the other three a false result
                // is itself a failure, whatever the value was.
                if (role != vnItemData::kRoleFaceCheck && role != vnItemData::kRoleHVCheck)
                    Fail("a tick without limits was refused", role, node->m_nID);
                if (Snapshot(*model, role) != before) Fail("a refused tick changed something", role, node->m_nID);
            } else {
                // The per-device pages answer true for the top group and offline groups and
                // change nothing.
                const auto* group = qobject_cast<vnGroupData*>(node);
                // The schedule role is left out because its ticks also apply to the top group and
                // to offline groups.
                const bool untouched = role != vnItemData::kRoleLocalRecordCheck &&
                                       (node->m_nTreeItemType == vnItemData::kTypeTopGroup ||
                                        (group != nullptr && group->m_nStatus == 1));
                if (untouched && Snapshot(*model, role) != before)
                    Fail("a tick of the top group or an offline group changed something", role, node->m_nID);
                // A tick that reached the page rebuilt or kept its list, so full agreement can be
                // demanded again. An untouched one proves nothing and leaves the flag as it was.
                exact[r] = exact[r] || !untouched;
            }
        }
        // All five roles are checked, not just the one ticked, so a step that disturbs another
        // page's list is caught at once.
        for (int i = 0; i < 5; ++i) CheckList(*model, kRoles[i], exact[i]);
    }
    return 0;
}
