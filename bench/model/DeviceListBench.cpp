// Adding and deleting many devices through the device list and the tree.
//
// found_devices_add: 256 found devices of 16 channels each handed to the device table as one
// batch (as the device table hands over found devices), to the last answer, then their groups
// and channels into the tree and the devices into the list. Baseline: the same entries as
// 256 one-entry batches, to the last answer, then the same tree and list work. Goal: at most
// 0.5 times the baseline.
//
// checked_devices_delete: deleting 200 checked devices among 1,000 with 16 channels each,
// with their groups and channels (the database job runs afterwards and is not timed).
// Baseline: taking the same 3,200 channel nodes out of the tree with delChild(node, true).
// Goal: at most 3 times the baseline (no walk of every channel per device).
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

#include "DataBaseWrap.h"
#include "DeviceIteminfo.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "QDataBaseEvent.h"
#include "VNEquipmentModel.h"
#include "VNEquipmentTable.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

namespace {

constexpr int kFoundDevices = 256;
constexpr int kChannelsPerDevice = 16;
constexpr int kDevices = 1000;
constexpr int kCheckedEvery = 5;  // 200 of 1,000

// The worker's database: a copy of the template database; the worker lives until the end.
struct Database {
    QTemporaryDir dir;
    bool ready = false;

    Database()
    {
        static int argc = 1;
        static char name[] = "bench_model_devicelist";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        const QString file = dir.path() + QStringLiteral("/vnclient.db");
        if (!QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), file)) {
            return;
        }
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
        ready = wrap != nullptr && wrap->openError().isEmpty();
    }

    static void clear()
    {
        for (const char* sql : {"DELETE FROM TDevice", "DELETE FROM TGroup WHERE ID <> 1", "DELETE FROM TGroupChannel",
                                "DELETE FROM TChannelAlarmConfig"}) {
            DataBaseWrap::getDbWrap()->sendSqlexec(QString::fromLatin1(sql), {}, [](QSqlQuery*, bool) {});
        }
    }
};

Database& database()
{
    static Database d;
    return d;
}

// Counts the device table's answers.
class Answers : public QObject
{
public:
    int count = 0;
    void waitFor(int n)
    {
        while (count < n) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

protected:
    void customEvent(QEvent* e) override
    {
        if (dynamic_cast<QDataBaseEvent*>(e)) ++count;
    }
};

// A tree with the top group and a device list, both installed in the service locator.
struct Models {
    Models()
    {
        auto* top = new vnGroupData;
        top->m_nID = vnTreeModel::kTopGroupID;
        tree.m_groupMap.insert(top->m_nID, top);
        tree.initModel();
        Model_ServiceLocator::vn_nLoginType = 0;
        Model_ServiceLocator::vn_treeModel = &tree;
        Model_ServiceLocator::vn_equipmentModel = &devices;
    }
    ~Models()
    {
        Model_ServiceLocator::vn_treeModel = nullptr;
        Model_ServiceLocator::vn_equipmentModel = nullptr;
        qDeleteAll(std::exchange(devices.m_devList, {}));
        qDeleteAll(owned);
    }
    vnTreeModel tree;
    VNEquipmentModel devices;
    QList<DeviceIteminfo*> owned;
};

// Found devices as the device table prepares them: a group named after each and its channels.
// Virtual devices: the figure is the storing, not the logins.
QMap<unsigned int, vnDeviceInfos> foundBatch()
{
    QMap<unsigned int, vnDeviceInfos> batch;
    for (int d = 0; d < kFoundDevices; ++d) {
        auto* dev = new DeviceIteminfo(false, nullptr);
        dev->Name = QStringLiteral("found %1").arg(d);
        dev->Address = QStringLiteral("10.1.%1.%2").arg(d / 250).arg(d % 250 + 1);
        dev->Port = 6036;
        dev->User = QStringLiteral("admin");
        dev->Password = QStringLiteral("123456");
        dev->ChannelNum = kChannelsPerDevice;
        dev->IsVirtualDevice = true;
        auto* group = new vnGroupData;
        group->m_strName = dev->Name;
        group->m_nParentID = vnTreeModel::kTopGroupID;
        QList<vnChannelData*> channels;
        for (int c = 0; c < kChannelsPerDevice; ++c) {
            auto* ch = new vnChannelData;
            ch->m_strName = QStringLiteral("IP%1_").arg(c + 1) + dev->Name;
            ch->m_nChannelNo = quint64(c);
            channels << ch;
        }
        batch.insert(unsigned(d), {dev, group, channels});
    }
    return batch;
}

void takeOver(Models& m, const QMap<unsigned int, vnDeviceInfos>& batch)
{
    for (const vnDeviceInfos& entry : batch) {
        m.tree.addGroup(entry.group, false);
        m.tree.addChannel(entry.channels);
        m.devices.addDeviceInfo(entry.device);
    }
}

void runAdd(benchmark::State& state, bool oneJob)
{
    if (!database().ready) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Database::clear();
        auto m = std::make_unique<Models>();
        QMap<unsigned int, vnDeviceInfos> batch = foundBatch();
        std::vector<QMap<unsigned int, vnDeviceInfos>> single;
        if (!oneJob) {
            for (auto it = batch.cbegin(); it != batch.cend(); ++it) single.push_back({{it.key(), it.value()}});
        }
        Answers answers;
        state.ResumeTiming();
        if (oneJob) {
            VNEquipmentTable().addDevices(batch, &answers);
            answers.waitFor(1);
        } else {
            for (auto& entry : single) VNEquipmentTable().addDevices(entry, &answers);
            answers.waitFor(kFoundDevices);
        }
        takeOver(*m, batch);
        state.PauseTiming();
        if (m->devices.m_devList.size() != kFoundDevices || m->tree.getmChannel().size() != kFoundDevices * kChannelsPerDevice) {
            state.SkipWithError("not every device was added");
        }
        m.reset();
        state.ResumeTiming();
    }
}

void found_devices_add(benchmark::State& state)
{
    runAdd(state, true);
    state.SetLabel("ms for 256 devices of 16 channels; goal: at most 0.5 times the baseline");
}

void found_devices_add_baseline(benchmark::State& state)
{
    runAdd(state, false);
}

// 1,000 listed devices, each with its own group below the top group and 16 channels; every
// fifth device checked.
void fillDevices(Models& m)
{
    for (int d = 0; d < kDevices; ++d) {
        auto* group = new vnGroupData;
        group->m_nID = quint64(10 + d);
        group->m_nParentID = vnTreeModel::kTopGroupID;
        group->m_strName = QStringLiteral("device %1").arg(d, 4, 10, QLatin1Char('0'));
        m.tree.addGroup(group, false);
        auto* dev = new DeviceIteminfo(false, nullptr);
        dev->ID = quint64(d + 1);
        dev->GroupID = group->m_nID;
        dev->Name = group->m_strName;
        dev->IsVirtualDevice = true;
        dev->m_nCheckState = d % kCheckedEvery == 0 ? Qt::Checked : Qt::Unchecked;
        m.devices.m_devList.append(dev);
        m.devices.m_devMap.insert(dev->ID, dev);
        m.devices.m_devNameMap.insert(dev->Name, dev->ID);
    }
    // Channel IDs interleave the devices, as devices added one after another and grown later do.
    QList<vnChannelData*> channels;
    for (int c = 0; c < kDevices * kChannelsPerDevice; ++c) {
        auto* ch = new vnChannelData;
        ch->m_nID = quint64(100000 + c);
        ch->m_nDeviceID = quint64(c % kDevices + 1);
        ch->m_nGroupID = quint64(10 + c % kDevices);
        ch->m_nChannelNo = quint64(c / kDevices);
        channels << ch;
    }
    m.tree.addChannel(channels);
}

void checked_devices_delete(benchmark::State& state)
{
    if (!database().ready) {
        state.SkipWithError("no database");
        return;
    }
    Answers answers;
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<Models>();
        fillDevices(*m);
        QList<DeviceIteminfo*> checked;
        for (DeviceIteminfo* dev : qAsConst(m->devices.m_devList)) {
            if (dev->m_nCheckState == Qt::Checked) checked << dev;
        }
        m->owned = checked;
        const int before = answers.count;
        state.ResumeTiming();
        m->devices.deletepartInfo(&answers);
        state.PauseTiming();
        answers.waitFor(before + 1);
        if (m->tree.getmChannel().size() != (kDevices - kDevices / kCheckedEvery) * kChannelsPerDevice) {
            state.SkipWithError("not every channel of the checked devices went");
        }
        m.reset();
        state.ResumeTiming();
    }
    state.SetLabel("ms for 200 of 1,000 devices of 16 channels; goal: at most 3 times the baseline");
}

void checked_devices_delete_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<Models>();
        fillDevices(*m);
        QList<vnChannelData*> nodes;
        for (vnChannelData* ch : m->tree.getmChannel()) {
            if ((ch->m_nDeviceID - 1) % kCheckedEvery == 0) nodes << ch;
        }
        state.ResumeTiming();
        for (vnChannelData* ch : qAsConst(nodes)) m->tree.delChild(ch, true);
        state.PauseTiming();
        if (nodes.size() != kDevices / kCheckedEvery * kChannelsPerDevice) {
            state.SkipWithError("wrong number of channel nodes");
        }
        m.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(found_devices_add)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(found_devices_add_baseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(checked_devices_delete)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(checked_devices_delete_baseline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
