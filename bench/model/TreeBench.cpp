// The device tree at the sizes of a large installation.
//
// tree_load_build: the start-up load of 500 groups (50 below the top group, nine below each
// of those) and 8,000 channels as the loaders hand them over: copies of the loaded nodes,
// then the tree build. Baseline: the same copies, then the same tree built from channel
// lists prepared per group, in the same order. Goal: at most 1.5 times the baseline (the
// build must not walk every channel for each group).
//
// tree_device_report: one device's report of its 16 channels among 1,000 devices with 16
// channels each. Baseline: the same per-channel update of the device's 16 nodes, found
// beforehand. Goal: at most 3 times the baseline (no walk of every channel per report).
#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <memory>

#include "DeviceIteminfo.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

namespace {

constexpr int kTopLevelGroups = 50;
constexpr int kSubGroupsEach = 9;
constexpr int kGroups = kTopLevelGroups * (1 + kSubGroupsEach);
constexpr int kChannels = 8000;
constexpr int kDevices = 1000;
constexpr int kChannelsPerDevice = 16;
constexpr quint64 kFirstGroupID = 2;

void setUpOnce()
{
    static int argc = 1;
    static char name[] = "bench_model_tree";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

quint64 parentOf(int g)
{
    return g < kTopLevelGroups ? 1 : kFirstGroupID + quint64((g - kTopLevelGroups) / kSubGroupsEach);
}

// Fills the model's maps as the two loaders do: the top group, kGroups groups and the
// channels spread over the groups, interleaved by ID; then copies them as every tree build
// starts.
void load(vnTreeModel& model)
{
    auto* top = new vnGroupData;
    top->m_nID = 1;
    top->m_strName = QStringLiteral("Top");
    model.m_groupMap.insert(1, top);
    for (int g = 0; g < kGroups; ++g) {
        auto* group = new vnGroupData;
        group->m_nID = kFirstGroupID + quint64(g);
        group->m_nParentID = parentOf(g);
        group->m_strName = QStringLiteral("group %1").arg(g, 4, 10, QLatin1Char('0'));
        model.m_groupMap.insert(group->m_nID, group);
    }
    for (int c = 0; c < kChannels; ++c) {
        auto* ch = new vnChannelData;
        ch->m_nID = quint64(1000 + c);
        ch->m_nGroupID = kFirstGroupID + quint64(c % kGroups);
        ch->m_nDeviceID = quint64(c % kGroups);
        ch->m_nChannelNo = quint64(c / kGroups);
        ch->m_strName = QStringLiteral("channel %1").arg(c);
        model.m_channelMap.insert(ch->m_nID, ch);
    }
    model.copyGroupData(model.m_groupMap, true);
    model.copyChannelData();
}

void tree_load_build(benchmark::State& state)
{
    setUpOnce();
    for (auto _ : state) {
        vnTreeModel model;
        load(model);
        model.initModel();
        if (model.getRoot()->childAt(0)->childCount() != kTopLevelGroups) {
            state.SkipWithError("the tree was not built");
            return;
        }
    }
    state.SetLabel("ms for 500 groups and 8,000 channels; goal: at most 1.5 times the baseline");
}

void tree_load_build_baseline(benchmark::State& state)
{
    setUpOnce();
    for (auto _ : state) {
        vnTreeModel model;
        load(model);
        QHash<quint64, QList<vnChannelData*>> byGroup;
        for (vnChannelData* ch : qAsConst(model.m_channelMap)) byGroup[ch->m_nGroupID].append(ch);
        vnGroupData* top = model.m_groupMap.value(1);
        top->m_nTreeItemType = vnItemData::kTypeTopGroup;
        model.InitRootChild(top);
        auto placeWithChannels = [&](vnGroupData* parent, vnGroupData* group) {
            model.addChild(parent, group);
            for (vnChannelData* ch : byGroup.value(group->m_nID)) model.addChild(group, ch);
        };
        for (vnGroupData* group : *model.m_childGroupHash.value(1)) {
            placeWithChannels(top, group);
            for (vnGroupData* sub : *model.m_childGroupHash.value(group->m_nID)) placeWithChannels(group, sub);
        }
        qDeleteAll(model.m_childGroupHash);
        model.m_childGroupHash.clear();
        if (top->childCount() != kTopLevelGroups) {
            state.SkipWithError("the tree was not built");
            return;
        }
    }
}

// 1,000 devices, each with its own group below the top group and 16 channels.
struct DeviceTree {
    DeviceTree()
    {
        auto* top = new vnGroupData;
        top->m_nID = 1;
        model.m_groupMap.insert(1, top);
        for (int d = 0; d < kDevices; ++d) {
            auto* group = new vnGroupData;
            group->m_nID = kFirstGroupID + quint64(d);
            group->m_nParentID = 1;
            group->m_strName = QStringLiteral("device %1").arg(d, 4, 10, QLatin1Char('0'));
            model.m_groupMap.insert(group->m_nID, group);
        }
        for (int c = 0; c < kDevices * kChannelsPerDevice; ++c) {
            auto* ch = new vnChannelData;
            ch->m_nID = quint64(100000 + c);
            ch->m_nDeviceID = quint64(c % kDevices);
            ch->m_nGroupID = kFirstGroupID + ch->m_nDeviceID;
            ch->m_nChannelNo = quint64(c / kDevices);
            model.m_channelMap.insert(ch->m_nID, ch);
        }
        model.initModel();
        dev.ID = kDevices / 2;
        dev.m_isOnline = true;
        dev.m_connState = DeviceIteminfo::kConnLoggedIn;
    }
    vnTreeModel model;
    DeviceIteminfo dev{false, nullptr};
};

void tree_device_report(benchmark::State& state)
{
    setUpOnce();
    DeviceTree t;
    for (auto _ : state) {
        t.model.updateChStates(&t.dev, -1, true, 0);
    }
    state.SetLabel("us for one device's 16 channels among 16,000; goal: at most 3 times the baseline");
}

void tree_device_report_baseline(benchmark::State& state)
{
    setUpOnce();
    DeviceTree t;
    QList<vnChannelData*> nodes;
    for (vnChannelData* ch : qAsConst(t.model.m_channelMap)) {
        if (ch->m_nDeviceID == t.dev.ID) nodes.append(ch);
    }
    if (nodes.size() != kChannelsPerDevice) {
        state.SkipWithError("the device does not have 16 channels");
        return;
    }
    for (auto _ : state) {
        for (vnChannelData* ch : qAsConst(nodes)) {
            const int event = t.dev.getChState(int(ch->m_nChannelNo)) == 2 ? 0 : 2;
            ch->syncStatusWithDevice(event);
            ch->synChnAndRecordStatus(event, 0);
            t.model.updateItemIcon(ch);
        }
    }
}

}  // namespace

BENCHMARK(tree_load_build)->Unit(benchmark::kMillisecond);
BENCHMARK(tree_load_build_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(tree_device_report)->Unit(benchmark::kMicrosecond);
BENCHMARK(tree_device_report_baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
