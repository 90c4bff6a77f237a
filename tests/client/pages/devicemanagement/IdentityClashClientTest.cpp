// The device's identity as the client reads it at every login (502, asked for without the
// extended record), in the whole client against the device simulator: two devices that answer
// with the same P2P identifier raise the clash on the red urgent bar, naming the other
// device; a device that refuses the read logs in as before and raises nothing.

#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <string>

#include "DeviceIteminfo.h"
#include "Dialog_Alarm.h"
#include "ManagementClientSupport.h"
#include "SimBytes.h"
#include "SimSystemRecords.h"
#include "VNEquipmentModel.h"
#include "VNWindBase.h"
#include "XmlLanguage.h"

namespace {

constexpr int kWaitMs = 20000;
constexpr int kClashAlarmName = 567;
constexpr uint16_t kQuery = 211;
constexpr uint16_t kNoRightAck = 50;
const char* const kSharedId = "SHARED-P2P-0001";

QList<EagerAlarm> pending()
{
    return VNWindBase::Alarmdialog != nullptr ? VNWindBase::Alarmdialog->pendingAlarms() : QList<EagerAlarm>();
}

// The identity reads the device received: single-record queries of 502, no request block.
std::size_t identityReads(devsim::CDevSim& sim)
{
    std::size_t n = 0;
    for (const devsim::SimMessage& m : sim.Requests(kQuery)) {
        n += m.head.subType == devsim::kSimIdentity && m.body.empty() ? 1 : 0;
    }
    return n;
}

QList<DeviceIteminfo*> devices()
{
    VNEquipmentModel* model = Model_ServiceLocator::getDevicesModel();
    return model != nullptr ? model->m_showDevList : QList<DeviceIteminfo*>();
}

bool loggedIn(DeviceIteminfo* dev)
{
    return dev->m_loginStatus == DeviceIteminfo::kStatusSuccess;
}

}  // namespace

TEST(IdentityClashClient, TwoDevicesSharingAP2pIdRaiseTheClashOnTheUrgentBar)
{
    liveclient::Options options;
    options.channels = 2;
    options.analog = 2;
    options.twinDevice = true;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            ASSERT_TRUE(liveclient::WaitUntil(
                [&] { return identityReads(run.sim()) > 0 && identityReads(run.twin()) > 0; }, kWaitMs))
                << "both devices are asked for their identity at login";
            ASSERT_TRUE(liveclient::WaitUntil(
                [] {
                    const QList<EagerAlarm> alarms = pending();
                    return std::any_of(alarms.begin(), alarms.end(), [](const EagerAlarm& a) {
                        return a.alarmName == LoadStringFromID(kClashAlarmName);
                    });
                },
                kWaitMs));
            ASSERT_EQ(pending().size(), 1) << "one clash, raised by the second answer";
            const EagerAlarm clash = pending().front();
            const QList<DeviceIteminfo*> list = devices();
            ASSERT_EQ(list.size(), 2);
            const bool firstRaised = clash.devName == list.at(0)->Name;
            DeviceIteminfo* raiser = firstRaised ? list.at(0) : list.at(1);
            DeviceIteminfo* holder = firstRaised ? list.at(1) : list.at(0);
            EXPECT_EQ(clash.devName, raiser->Name);
            EXPECT_TRUE(clash.alarmInfo.contains(holder->Name)) << clash.alarmInfo.toStdString();
            EXPECT_EQ(holder->P2PID, QString::fromLatin1(kSharedId));
            EXPECT_EQ(holder->EquipmentType, QStringLiteral("NVR"));
            EXPECT_TRUE(raiser->P2PID.isEmpty()) << "the clashing identifier is not taken over";
            ASSERT_NE(VNWindBase::Alarmdialog, nullptr);
            EXPECT_TRUE(VNWindBase::Alarmdialog->isVisible()) << "the red bar shows";
        },
        [](liveclient::Run& run) {
            devsim::SimIdentity identity;
            identity.p2pUid = kSharedId;
            devsim::SimSetIdentity(run.sim().Params(), identity);
            identity.deviceName = "Second recorder";
            devsim::SimSetIdentity(run.twin().Params(), identity);
        });
}

TEST(IdentityClashClient, ADeviceRefusingItsIdentityLogsInAsBefore)
{
    liveclient::Options options;
    options.channels = 2;
    options.analog = 2;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            // The shown list is filled when the device's first login answer comes, which on a
            // loaded machine may be after the main window showed.
            ASSERT_TRUE(liveclient::WaitUntil([] { return !devices().isEmpty(); }, kWaitMs));
            ASSERT_EQ(devices().size(), 1);
            DeviceIteminfo* dev = devices().first();
            ASSERT_TRUE(liveclient::WaitUntil([&] { return identityReads(run.sim()) > 0 && loggedIn(dev); }, kWaitMs))
                << "status " << dev->m_loginStatus;
            liveclient::Spin(1000);
            EXPECT_TRUE(loggedIn(dev)) << "still logged in";
            EXPECT_TRUE(dev->EquipmentType.isEmpty()) << "no model taken from a refusal";
            EXPECT_TRUE(dev->P2PID.isEmpty());
            EXPECT_TRUE(pending().isEmpty());
        },
        [](liveclient::Run& run) { run.sim().Params().Refuse(kQuery, devsim::kSimIdentity, kNoRightAck); });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
