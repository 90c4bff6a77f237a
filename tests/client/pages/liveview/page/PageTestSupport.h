#pragma once

// Helpers of the live page's tests: a device facade that records what the page, the grid and
// the cells ask of it, devices with channels in the device list and the group tree (account
// login) or as the device-login device, a super user, and the text of the last toast.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "DeviceItemTestSupport.h"
#include "DeviceIteminfo.h"
#include "TreeTestSupport.h"
#include "vnChannelData.h"
#include "FakeFacade.h"
#include "LiveTestSupport.h"

namespace pagetest {

using livetest::FacadeLog;
using livetest::FakeFacade;

struct DeviceSpec {
    quint64 id = 100;
    int devType = 3;       // 3 network recorder, 4 IP camera
    int channels = 2;
    int analog = 0;
    int factoryType = 0;   // 0 the maker's protocol, 3 ONVIF
    QJsonObject caps;      // capability report, merged into the login answer
};

// One logged-in device with a fake facade and channels 0 .. n-1 (IDs id*100 + n); its group
// node in the tree has the ID id + 1000 and is online.
struct TestDevice {
    std::unique_ptr<DeviceIteminfo> dev;
    std::vector<vnChannelData*> channels;  // the tree's nodes (account) or owned (device login)
    std::vector<std::unique_ptr<vnChannelData>> owned;
    FakeFacade* facade = nullptr;

    ~TestDevice();
    vnChannelData* ch(int i) const { return channels.at(size_t(i)); }
};

// The services of one test: the device list, the group tree under a model tester, a super
// user, in account mode (0) or device-login mode (1).
class PageWorld
{
public:
    explicit PageWorld(int loginType);
    ~PageWorld();

    // Adds a device; in account mode its group and channels go into the tree (call build()
    // after the last device).
    TestDevice* add(const DeviceSpec& spec);
    void build();

    vnGroupData* group(const TestDevice* d) const;

    FacadeLog log;
    devitemtest::Services services;
    std::unique_ptr<treetest::CheckedTree> tree;
    std::vector<std::unique_ptr<TestDevice>> devices;

private:
    QList<treetest::GroupRow> m_groups;
    QList<treetest::ChannelRow> m_channels;
    std::vector<QByteArray> m_names;
};

using livetest::Drain;
using livetest::LastToast;
using livetest::MarkToasts;
using livetest::Text;

}  // namespace pagetest
