#ifndef VN_TESTS_MODEL_TREEOPS_TREE_OPS_SUPPORT_H
#define VN_TESTS_MODEL_TREEOPS_TREE_OPS_SUPPORT_H

// The check tests' tree, with the process's database worker behind the rights of an
// ordinary user and the record engine's channels observed as the main window shows them.

#include <QList>
#include <QMetaObject>

#include "CheckTestSupport.h"

namespace treeops {

class OpsTree : public checktest::CheckTree
{
protected:
    void SetUp() override;
    void TearDown() override;

    void joinStrategy(const QList<quint64>& channels, int strategy);
    QList<int> strategies(const QList<quint64>& channels);
    // The channels whose state in the role is checked, in ascending ID order.
    QList<quint64> ticked(int role);

    // Makes an ordinary user current in an account login; it may schedule local recording
    // of the given channels only (every channel of the tree gets a rights row).
    void loginOrdinary(const QList<quint64>& schedulable);

    // The record engine's channels: the ones it was given and not yet told to stop.
    void scheduleInEngine(const QList<quint64>& channels);
    QList<quint64> engineChannels();

private:
    QMetaObject::Connection m_engineLink;
};

// Device groups as the per-device pages see them, all online but the last:
//   Top(1) > D1(11): #101 #102 of device 1, #103 of device 2
//          > D2(12): #201 #202 of device 2
//          > D3(13): #301 #302 of device 3
//          > D4(14): #401 of device 4
//          > P(15) > D5(16): #501 of device 5
//          > OFF(17): #601 of device 6, offline
constexpr quint64 kD1 = 11, kD2 = 12, kD3 = 13, kD4 = 14, kParent = 15, kD5 = 16, kOffline = 17;

class DeviceGroupsTree : public OpsTree
{
protected:
    void loadTree() override;
    DeviceIteminfo* device(quint64 id);
};

}  // namespace treeops

#endif
