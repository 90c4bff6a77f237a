// The device list's operations on all devices: logging every device in and out against
// simulated devices over loopback, and the lists of devices with face operations or remote
// log queries.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <vector>

#include "DevSim.h"
#include "DeviceItemTestSupport.h"
#include "DeviceIteminfo.h"
#include "VNDevParamWrap.h"
#include "VNEquipmentModel.h"

using namespace devitemtest;

namespace {

constexpr int kLoginWaitMs = 20000;

// The pointers are read without a check, so the list must not hold a null entry.
std::vector<quint64> IdsOf(const QList<DeviceIteminfo*>& devices)
{
    std::vector<quint64> ids;
    for (const DeviceIteminfo* dev : devices) ids.push_back(dev->ID);
    return ids;
}

}  // namespace

TEST(DeviceWideOperations, LoginAllLogsEveryDeviceInAndLogoutAllLogsThemOut)
{
    // Declared first and so destroyed last: when the test ends the devices go first, then the
    // simulators, and the services outlive both.
    Services services(0);
    VNEquipmentModel& model = *services.devices;
    constexpr int kSims = 3;
    std::vector<std::unique_ptr<devsim::CDevSim>> sims;
    std::vector<std::unique_ptr<DeviceIteminfo>> devices;
    for (int i = 0; i < kSims; ++i) {
        sims.push_back(std::make_unique<devsim::CDevSim>());
        ASSERT_TRUE(sims.back()->Start(0));
        devices.push_back(MakeDevice(quint64(i + 1), sims.back()->Port()));
        services.addDevice(devices.back().get());
    }
    // A virtual device has nothing to log in to.
    devices.push_back(MakeDevice(9, sims[0]->Port()));
    devices.back()->IsVirtualDevice = true;
    services.addDevice(devices.back().get());
    // A device that already logged in is left alone.
    devices[2]->login(true);
    ASSERT_TRUE(WaitUntil([&] { return devices[2]->m_isOnline; }, kLoginWaitMs));
    ASSERT_EQ(sims[2]->LoginCount(), 1);

    // Starts listening only after the third device is online, which is why just ids 1 and 2 are
    // looked for in the reports.
    QSignalSpy status(&model, &VNEquipmentModel::devConnectStatusChange);
    // Four devices are listed but no row is shown yet; rows appear only when the list is
    // refreshed.
    EXPECT_EQ(model.rowCount(), 0);
    model.LoginAllDevice();
    ASSERT_TRUE(WaitUntil([&] { return devices[0]->m_isOnline && devices[1]->m_isOnline; }, kLoginWaitMs))
        << devices[0]->m_loginStatus << " " << devices[1]->m_loginStatus;
    // A surplus login would come late, so it gets time to reach the simulators before they are
    // counted.
    Spin(300);
    for (int i = 0; i < kSims; ++i) {
        EXPECT_EQ(sims[i]->LoginCount(), 1) << i;
        EXPECT_NE(devices[i]->m_dev, nullptr) << i;
    }
    EXPECT_EQ(devices[3]->m_dev, nullptr);
    EXPECT_FALSE(devices[3]->m_isOnline);
    std::vector<quint64> reported;
    // The first argument of the signal is the device id. A device may report more than once, so
    // the ids are searched for and not compared as a whole.
    for (const QList<QVariant>& call : status) reported.push_back(call.at(0).toULongLong());
    for (quint64 id : {1, 2}) {
        EXPECT_NE(std::find(reported.begin(), reported.end(), id), reported.end()) << id;
    }
    // The logins told the list the channel counts, which refreshed the rows.
    EXPECT_EQ(model.rowCount(), 4);
    // No channel count was set on the simulators, so 4 is what they report by default.
    EXPECT_EQ(devices[0]->ChannelNum, 4u);

    // A second pass starts nothing new.
    model.LoginAllDevice();
    Spin(300);
    for (int i = 0; i < kSims; ++i) EXPECT_EQ(sims[i]->LoginCount(), 1) << i;

    model.LogoutAllDevice();
    // Covers the virtual device as well: it never had a session, yet it must end in the same
    // logged-out state.
    for (const auto& dev : devices) {
        EXPECT_EQ(dev->m_dev, nullptr) << dev->ID;
        EXPECT_EQ(dev->m_connState, DeviceIteminfo::kConnLoggedOut) << dev->ID;
    }
    // The devices drop their sessions at once, but the simulators notice the closed links later,
    // so their side is waited for.
    EXPECT_TRUE(WaitUntil([&] {
        for (const auto& sim : sims) {
            if (sim->LoggedInLinkCount() != 0) return false;
        }
        return true;
    }));
}

TEST(DeviceWideOperations, DevicesWithFaceOperationsOrRemoteLogQueries)
{
    Services services(0);
    VNEquipmentModel& model = *services.devices;
    EXPECT_TRUE(model.getSupportFaceOPDev().isEmpty());
    EXPECT_TRUE(model.getSupportRemoteLogOPDev().isEmpty());

    // Remote log queries need the flag and the right bit 0x10 of "UserSetRight".
    const struct {
        quint64 id;
        bool face;
        // Whether the device is built with its connection objects, and so whether it has a
        // parameter wrapper to hold capabilities.
        bool wired;
        QJsonObject capabilities;
    } cases[] = {
        {1, true, true, {{"RemoteSearchLogFlag", 1}, {"UserSetRight", 0x10}}},
        {2, false, true, {{"RemoteSearchLogFlag", true}, {"UserSetRight", 0xFF}}},
        {3, true, true, {{"RemoteSearchLogFlag", 1}, {"UserSetRight", 0xEF}}},
        {4, false, true, {{"RemoteSearchLogFlag", 0}, {"UserSetRight", 0x10}}},
        {5, true, true, {{"UserSetRight", "16"}}},
        {6, true, false, {}},
        {7, false, true, {{"RemoteSearchLogFlag", 1}, {"UserSetRight", 0x30}}},
    };
    std::vector<std::unique_ptr<DeviceIteminfo>> devices;
    for (const auto& k : cases) {
        devices.push_back(std::make_unique<DeviceIteminfo>(k.wired, nullptr));
        DeviceIteminfo* dev = devices.back().get();
        dev->ID = k.id;
        dev->SupportFaceOP = k.face;
        // Device 6 has no wrapper. It must still be listed for its face flag and be passed over
        // for log queries.
        if (dev->m_paramWrap) {
            QJsonObject answer = k.capabilities;
            dev->m_paramWrap->init(3, answer, 0);
        }
        services.addDevice(dev);
    }
    // The face flag alone decides here; capabilities and sessions play no part.
    EXPECT_EQ(IdsOf(model.getSupportFaceOPDev()), (std::vector<quint64>{1, 3, 5, 6}));
    // 0x10, 0xFF and 0x30 all contain the bit, while 0xEF is 0xFF without it and drops device 3.
    // Device 4 has the right but a flag of 0, and device 5 has no flag at all.
    EXPECT_EQ(IdsOf(model.getSupportRemoteLogOPDev()), (std::vector<quint64>{1, 2, 7}));
    // In list order, whatever the order of the ids.
    model.m_devList = {devices[6].get(), devices[0].get()};
    EXPECT_EQ(IdsOf(model.getSupportFaceOPDev()), (std::vector<quint64>{1}));
    EXPECT_EQ(IdsOf(model.getSupportRemoteLogOPDev()), (std::vector<quint64>{7, 1}));
}

TEST(DeviceWideOperations, InUseAndFacePageQuestionsAskOnlyCheckedDevices)
{
    Services services(0);
    VNEquipmentModel& model = *services.devices;
    const struct {
        quint64 id;
        int check;
        bool facePage;
    } cases[] = {{1, Qt::Unchecked, true}, {2, Qt::Checked, false}, {3, Qt::PartiallyChecked, true}};
    std::vector<std::unique_ptr<DeviceIteminfo>> devices;
    for (const auto& k : cases) {
        devices.push_back(std::make_unique<DeviceIteminfo>(false, nullptr));
        devices.back()->ID = k.id;
        devices.back()->m_nCheckState = k.check;
        devices.back()->m_facePageOpen = k.facePage;
        services.addDevice(devices.back().get());
    }
    // No device has a session: nothing is in use, and a former answer is not kept.
    model.m_playingDevList = {devices[0].get()};
    EXPECT_FALSE(model.hasDevPlaying());
    EXPECT_TRUE(model.m_playingDevList.isEmpty());
    // Devices 1 and 3 have the page open but are unchecked and partially checked, and neither
    // state counts as checked.
    EXPECT_FALSE(model.hasDevOpenFaceIDOP());
    // Device 2 is the only checked one, so opening its page is enough to turn the answer.
    devices[1]->m_facePageOpen = true;
    EXPECT_TRUE(model.hasDevOpenFaceIDOP());
}
