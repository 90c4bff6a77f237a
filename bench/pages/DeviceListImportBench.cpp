// The import of a device list file of 500 devices of 16 channels each into an installation
// without devices.
//
// device_list_import: the file's root children read by the device table page and stored
// through the tree model's import job, until the import is in the tree. Baseline: the same
// devices, their groups and channels stored by one VNEquipmentTable::addDevices job, until
// its answer. Goal: at most 1.5 times the baseline.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtXml/QDomDocument>

#include <benchmark/benchmark.h>

#include "DataBaseWrap.h"
#include "DeviceIteminfo.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "VNEquipmentTable.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"
#include "widget_device_table.h"

namespace {

// Both benchmarks store the same amount: 500 devices with 16 channels each make 500 groups and
// 8,000 channels per round.
constexpr int kDevices = 500;
constexpr int kChannels = 16;
// The number by which Answer recognises the reply of the baseline's job. The baseline's wait ends
// on this event type alone, so with a number that does not match it would never end.
constexpr int kDbDeviceEvent = 1030;

// Shared by both benchmarks. The constructor returns early when the database cannot be copied or
// opened; ready then stays false and the benchmarks skip themselves instead of timing nothing.
struct Fixture {
    QTemporaryDir dir;
    QDomDocument file;
    bool ready = false;

    Fixture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        // HOME and the settings path lead into the temporary directory before the database wrapper
        // is asked for, so keep these steps ahead of getDbWrap().
        qputenv("HOME", dir.path().toUtf8());
        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        const QString dbFile = dir.path() + QStringLiteral("/vnclient.db");
        if (!QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), dbFile)) {
            return;
        }
        // QFile::copy carries the source's permissions over, so a copy of a read-only default
        // database would refuse the writes that follow.
        QFile::setPermissions(dbFile, QFile::ReadOwner | QFile::WriteOwner);
        DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
        if (wrap == nullptr || !wrap->openError().isEmpty()) {
            return;
        }
        // Devices, groups and channels are all direct children of the root, tied together by ids
        // alone. The id ranges stay apart: devices 1000 to 1499, groups 2000 to 2499, channels
        // 10000 to 17999.
        QDomElement tree = file.createElement(QStringLiteral("tree"));
        file.appendChild(tree);
        const QString password = PasswordCipher::MEncrypt(QStringLiteral("123456"));
        const QString user = PasswordCipher::MEncrypt(QStringLiteral("admin"));
        for (int d = 0; d < kDevices; ++d) {
            QDomElement e = file.createElement(QStringLiteral("Devices"));
            e.setAttribute(QStringLiteral("DeviceName"), QStringLiteral("dev%1").arg(d));
            e.setAttribute(QStringLiteral("IP"), QStringLiteral("10.1.%1.%2").arg(d / 250).arg(d % 250 + 1));
            e.setAttribute(QStringLiteral("MediaPort"), 6000);
            e.setAttribute(QStringLiteral("ChannelNum"), kChannels);
            e.setAttribute(QStringLiteral("nID"), 1000 + d);
            e.setAttribute(QStringLiteral("GroupID"), 2000 + d);
            e.setAttribute(QStringLiteral("encode"), 1);
            e.setAttribute(QStringLiteral("Password"), password);
            e.setAttribute(QStringLiteral("UserName"), user);
            tree.appendChild(e);
        }
        for (int d = 0; d < kDevices; ++d) {
            QDomElement e = file.createElement(QStringLiteral("Groups"));
            e.setAttribute(QStringLiteral("GroupName"), QStringLiteral("dev%1").arg(d));
            e.setAttribute(QStringLiteral("ID"), 2000 + d);
            // The parent is the one TGroup row that empty() leaves in place.
            e.setAttribute(QStringLiteral("ParentID"), 1);
            tree.appendChild(e);
        }
        for (int d = 0; d < kDevices; ++d) {
            for (int c = 0; c < kChannels; ++c) {
                QDomElement e = file.createElement(QStringLiteral("Channels"));
                // Unique across devices: channel 3 of device 2 gets 10000 + 2 * 16 + 3 = 10035.
                e.setAttribute(QStringLiteral("ID"), 10000 + d * kChannels + c);
                e.setAttribute(QStringLiteral("GroupID"), 2000 + d);
                e.setAttribute(QStringLiteral("DeviceID"), 1000 + d);
                e.setAttribute(QStringLiteral("ChannelName"), QStringLiteral("CH%1_dev%2").arg(c + 1).arg(d));
                // Counts from 0 while the name counts from 1: CH1_dev0 has number 0.
                e.setAttribute(QStringLiteral("number"), c);
                tree.appendChild(e);
            }
        }
        ready = true;
    }

    // Back to an installation without devices.
    static void empty()
    {
        DataBaseWrap::getDbWrap()->sendSqlexec([](QSqlQuery* q, bool) {
            for (const char* sql : {"DELETE FROM TDevice", "DELETE FROM TGroup WHERE ID <> 1", "DELETE FROM TGroupChannel",
                                    "DELETE FROM TChannelRight", "DELETE FROM TChannelAlarmConfig"}) {
                q->exec(QLatin1String(sql));
            }
        });
    }
};

Fixture& fixture()
{
    // Built at the first call, not at program start, and then kept, so the database copy and the
    // large document are made once.
    static Fixture f;
    return f;
}

// A tree with the top group only, installed for the page.
std::unique_ptr<vnTreeModel> emptyTree()
{
    // The caller owns the tree, while the service locator holds a plain pointer to it. Whoever
    // frees the tree must clear that pointer first.
    auto tree = std::make_unique<vnTreeModel>();
    auto* top = new vnGroupData(nullptr);
    top->m_nID = vnTreeModel::kTopGroupID;
    tree->m_groupMap.insert(top->m_nID, top);
    tree->initModel();
    Model_ServiceLocator::vn_treeModel = tree.get();
    return tree;
}

void device_list_import(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("no database");
        return;
    }
    widget_device_table page;
    // The document is built and its list fetched outside the loop, so the timed part begins with
    // elements already in memory, not with parsing a file.
    const QDomNodeList children = f.file.documentElement().childNodes();
    for (auto _ : state) {
        state.PauseTiming();
        // Each round needs empty tables and a fresh tree; otherwise the second import would meet
        // the devices of the first.
        Fixture::empty();
        std::unique_ptr<vnTreeModel> tree = emptyTree();
        state.ResumeTiming();
        page.analysis_xmlimportdev(children);
        // The import may go on after the page's call returns, so events are handled until the
        // model reports its end.
        while (tree->isImporting()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        state.PauseTiming();
        // An import that stops early would look fast, so the round counts only with all 8,000
        // channels in the tree.
        if (tree->m_channelMap.size() != kDevices * kChannels) {
            state.SkipWithError("the import did not store every channel");
        }
        // Cleared before the tree is freed, so the locator does not point at a deleted model.
        // Freeing it is not timed.
        Model_ServiceLocator::vn_treeModel = nullptr;
        tree.reset();
        state.ResumeTiming();
    }
    state.SetLabel("goal: ratio <= 1.5");
}

// Receives the job's reply: the event's arrival sets the flag that the baseline polls, and its
// content is not read.
class Answer : public QObject
{
public:
    bool answered = false;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Type(kDbDeviceEvent)) {
            answered = true;
            return true;
        }
        return QObject::event(e);
    }
};

void device_list_import_baseline(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Fixture::empty();
        // Built anew each round, untimed, because the objects it points to are deleted at the
        // round's end.
        QMap<unsigned int, vnDeviceInfos> batch;
        for (int d = 0; d < kDevices; ++d) {
            vnDeviceInfos entry;
            entry.device = new DeviceIteminfo(true, nullptr);
            entry.device->Name = QStringLiteral("dev%1").arg(d);
            entry.device->Address = QStringLiteral("10.1.%1.%2").arg(d / 250).arg(d % 250 + 1);
            entry.device->Port = 6000;
            entry.device->ChannelNum = kChannels;
            // Given in clear here, whereas the file holds both values as MEncrypt returned them.
            entry.device->User = QStringLiteral("admin");
            entry.device->Password = QStringLiteral("123456");
            entry.group = new vnGroupData(nullptr);
            entry.group->setTreeItemName(entry.device->Name);
            entry.group->m_nParentID = vnTreeModel::kTopGroupID;
            for (int c = 0; c < kChannels; ++c) {
                auto* ch = new vnChannelData(nullptr);
                ch->setTreeItemName(QStringLiteral("CH%1_dev%2").arg(c + 1).arg(d));
                ch->m_nChannelNo = quint64(c);
                entry.channels.append(ch);
            }
            batch.insert(unsigned(d), entry);
        }
        Answer answer;
        state.ResumeTiming();
        // The table object is a temporary that ends with this statement; the reply reaches answer
        // later, through the event loop below.
        VNEquipmentTable().addDevices(batch, &answer);
        while (!answer.answered) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        state.PauseTiming();
        // The entries hold plain pointers to objects created without a parent, so they are deleted
        // here by hand, and only after the reply has arrived.
        for (const vnDeviceInfos& entry : qAsConst(batch)) {
            qDeleteAll(entry.channels);
            delete entry.group;
            delete entry.device;
        }
        state.ResumeTiming();
    }
}

}  // namespace

// With a fixed count the library does not repeat the run to find one; five rounds already store
// 40,000 channels.
BENCHMARK(device_list_import)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(device_list_import_baseline)->Unit(benchmark::kMillisecond)->Iterations(5);
