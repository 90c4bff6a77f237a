// The attendance page's ticks on a tree of 64 devices with 16 channels each, every device
// in a logged-in group of its own.
//
// tree_attendance_tick: one channel ticked with role 372, each tick on another device, so
// that the channels of the device ticked before are unticked and the page's list is
// rebuilt. Baseline: the same list rebuilt from the channel states by one pass over the
// channels. Goal: at most 2 times the baseline.
#include <QList>
#include <QModelIndex>

#include <benchmark/benchmark.h>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

namespace {

constexpr int kDevices = 64;
constexpr int kChannelsPerDevice = 16;
constexpr quint64 kFirstGroupID = 2;
constexpr quint64 kFirstChannelID = 1000;

struct AttendanceTree {
    AttendanceTree()
    {
        for (int d = 0; d < kDevices; ++d) {
            auto* dev = new DeviceIteminfo(false, &devices);
            dev->ID = quint64(d);
            devices.m_devMap.insert(dev->ID, dev);
            devices.m_devList.append(dev);
        }
        Model_ServiceLocator::vn_equipmentModel = &devices;
        auto* top = new vnGroupData;
        top->m_nID = 1;
        model.m_groupMap.insert(1, top);
        for (int d = 0; d < kDevices; ++d) {
            auto* group = new vnGroupData;
            group->m_nID = kFirstGroupID + quint64(d);
            group->m_nParentID = 1;
            group->m_strName = QStringLiteral("device %1").arg(d, 2, 10, QLatin1Char('0'));
            model.m_groupMap.insert(group->m_nID, group);
        }
        for (int c = 0; c < kDevices * kChannelsPerDevice; ++c) {
            auto* ch = new vnChannelData;
            ch->m_nID = kFirstChannelID + quint64(c);
            ch->m_nDeviceID = quint64(c / kChannelsPerDevice);
            ch->m_nGroupID = kFirstGroupID + ch->m_nDeviceID;
            ch->m_nChannelNo = quint64(c % kChannelsPerDevice);
            model.m_channelMap.insert(ch->m_nID, ch);
        }
        model.initModel();
        for (vnGroupData* group : qAsConst(model.m_groupMap)) group->m_nStatus = 0;
        // One channel of each device in turn, so every tick moves to another device.
        for (int d = 0; d < kDevices; ++d) {
            vnChannelData* ch = model.getChForID(kFirstChannelID + quint64(d * kChannelsPerDevice + d % kChannelsPerDevice));
            ticks.append(model.getModelIndex(ch));
        }
    }
    ~AttendanceTree() { Model_ServiceLocator::vn_equipmentModel = nullptr; }

    VNEquipmentModel devices;
    vnTreeModel model;
    QList<QModelIndex> ticks;
};

void tree_attendance_tick(benchmark::State& state)
{
    AttendanceTree t;
    int i = 0;
    for (auto _ : state) {
        if (!t.model.setData(t.ticks.at(i++ % kDevices), int(Qt::Checked), vnItemData::kRoleAttendanceCheck) ||
            t.model.m_attendanceCheckList.size() != 1) {
            state.SkipWithError("the tick did not leave one channel ticked");
            return;
        }
    }
    state.SetLabel("us for one tick among 64 x 16 channels; goal: at most 2 times the baseline");
}

void tree_attendance_tick_baseline(benchmark::State& state)
{
    AttendanceTree t;
    if (!t.model.setData(t.ticks.first(), int(Qt::Checked), vnItemData::kRoleAttendanceCheck)) {
        state.SkipWithError("the tick was refused");
        return;
    }
    QList<vnChannelData*>& list = t.model.m_attendanceCheckList;
    for (auto _ : state) {
        list.clear();
        for (vnChannelData* ch : qAsConst(t.model.m_channelMap)) {
            if (ch->m_nAttendanceCheck != Qt::Unchecked) list.append(ch);
        }
        benchmark::DoNotOptimize(list.size());
    }
}

}  // namespace

BENCHMARK(tree_attendance_tick)->Unit(benchmark::kMicrosecond);
BENCHMARK(tree_attendance_tick_baseline)->Unit(benchmark::kMicrosecond);
