#ifndef VN_TESTS_MODEL_CHECKS_CHECK_TEST_SUPPORT_H
#define VN_TESTS_MODEL_CHECKS_CHECK_TEST_SUPPORT_H

// A tree to tick in: two devices in the device list, 16 playback windows, and the rows
//   Top(1) > A(5): channels 20..36 of device 100
//          > B(6): channels 40, 41 of device 200, channel 60 of an unknown device,
//                  and C(7): channel 50 of device 200
// under a fatal QAbstractItemModelTester. The toast of the run is observed through the
// message helper's popup.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

#include <memory>

#include "TreeTestSupport.h"
#include "VNEquipmentModel.h"

class DeviceIteminfo;

namespace checktest {

constexpr quint64 kTop = 1, kGroupA = 5, kGroupB = 6, kGroupC = 7;
constexpr quint64 kFirstA = 20, kLastA = 36;  // 17 channels of device 100
constexpr quint64 kDevA = 100, kDevB = 200, kUnknownDev = 999;
constexpr int kWindows = 16;

class CheckTree : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Adds devices A and B and loads the rows above; a fixture of other rows replaces it.
    virtual void loadTree();
    DeviceIteminfo* addDevice(quint64 id);

    vnItemData* node(quint64 id);  // a group or channel by ID
    QModelIndex index(quint64 id);
    bool tick(quint64 id, int value, int role);
    int state(quint64 id, int role);
    QVariant shown(quint64 id, int role);

    // The check list the role fills, or null for roles without one.
    QList<vnChannelData*>* listOf(int role);
    // The IDs of the channels in the role's list, in list order.
    QList<quint64> listed(int role);

    // Marks the popup so that the next toast is seen; the text the popup shows.
    void markToast();
    QString toastText();

    // dataChanged as "name" per announced row, recorded from SetUp on.
    QStringList changedRows();
    void clearChanged() { m_changed->clear(); }

    treetest::CheckedTree tree;
    VNEquipmentModel devices;
    DeviceIteminfo* devA = nullptr;
    DeviceIteminfo* devB = nullptr;

private:
    std::unique_ptr<QSignalSpy> m_changed;
};

}  // namespace checktest

#endif
