// An ONVIF camera through the per-device object, against the simulated camera over
// loopback: its one channel follows the login, and motion reports (fed to the camera
// connection's alarm callback) open and close JSON alarms by an injected clock.

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <vector>

#include "CONVIFDevice.h"
#include "DeviceItemTestSupport.h"
#include "OnvifSim.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "VNDevParamWrap.h"
#include "VNOnvif.h"
#include "devBase.h"
#include "onvif_connection.h"

using namespace devitemtest;

namespace {

constexpr int kOnvifVendor = 3;
constexpr uint16_t kMotion = 191;
constexpr std::size_t kReportBytes = 552;

// A motion or cover report as the ONVIF SDK sends it: status at 4, date and time at 8.
std::vector<uint8_t> Report(int32_t status, const QDateTime& t)
{
    std::vector<uint8_t> bytes(kReportBytes, 0);
    const uint16_t year = uint16_t(t.date().year());
    std::memcpy(&bytes[4], &status, sizeof status);
    std::memcpy(&bytes[8], &year, sizeof year);
    bytes[10] = uint8_t(t.date().month());
    bytes[11] = uint8_t(t.date().day());
    bytes[12] = uint8_t(t.time().hour());
    bytes[13] = uint8_t(t.time().minute());
    bytes[14] = uint8_t(t.time().second());
    return bytes;
}

}  // namespace

TEST(DeviceItemOnvif, CameraChannelAndMotionAlarmsOpenAndExpire)
{
    ASSERT_EQ(VNOnvifInit(), 0);
    onvifsim::OnvifSim sim;
    ASSERT_TRUE(sim.Start());
    Services services(0);
    auto dev = MakeDevice(51, sim.Port(), QStringLiteral("admin123"));
    dev->FactoryType = kOnvifVendor;
    services.addDevice(dev.get());
    SignalLog log(dev.get());
    dev->login(true);
    ASSERT_TRUE(WaitUntil([&] { return log.has("connect 1 0"); }, 20000)) << log.joined();
    EXPECT_EQ(dev->m_devType, 4);
    EXPECT_TRUE(dev->isIPCDevice());
    EXPECT_EQ(dev->getChState(0), 2);

    QDateTime now = QDateTime::currentDateTime();
    dev->m_paramWrap->setClock([&] { return now; });
    dev->m_paramWrap->setExpiryInterval(5);
    std::vector<std::string> alarms;
    QObject::connect(dev->m_paramWrap, &VNDevParamWrap::updateChAlaram,
                     [&](qulonglong ch, int type, int state, DateTime) {
                         alarms.push_back(std::to_string(ch) + " " + std::to_string(type) + " " + std::to_string(state));
                     });
    onvif_connection* link = &CONVIFDevice::get_device(dev->m_dev->device, false)->link();
    auto feed = [&](uint16_t kind) {
        std::vector<uint8_t> bytes = Report(1, now);
        onvif_connection::alarm_callback_fun(kind, bytes.data(), uint32_t(bytes.size()), link);
    };

    feed(kMotion);
    ASSERT_TRUE(WaitUntil([&] { return alarms.size() == 1; })) << "motion opens";
    EXPECT_EQ(alarms[0], "0 191 1");
    now = now.addSecs(10);
    feed(kMotion);
    Spin(100);
    EXPECT_EQ(alarms.size(), 1u) << "a motion that is still open is only kept open";
    now = now.addSecs(35);
    Spin(50);
    EXPECT_EQ(alarms.size(), 1u) << "35 s after the last report it is still open";
    now = now.addSecs(1);
    ASSERT_TRUE(WaitUntil([&] { return alarms.size() == 2; }));
    EXPECT_EQ(alarms[1], "0 191 0");

    // A second kind on the same channel opens and closes on its own.
    alarms.clear();
    feed(kMotion);
    ASSERT_TRUE(WaitUntil([&] { return alarms.size() == 1; }));
    // Cover alarms come as JSON messages of their own kind.
    const std::string hide = "[{\"Channel\":0,\"Status\":1,\"AlarmTime\":\"" +
                             now.toString("MM-dd-yyyy HH:mm:ss").toStdString() + "\"}]";
    QCoreApplication::postEvent(dev.get(), FromFacade(new QDevDataEvent(VNEvent::DevJsonAlarm, "MsgVideoHideAlarm",
                                                                        hide.c_str(), dev->m_dev),
                                                      dev.get()));
    ASSERT_TRUE(WaitUntil([&] { return alarms.size() == 2; })) << ::testing::PrintToString(alarms);
    EXPECT_EQ(alarms[1], "0 207 1");
    now = now.addSecs(36);
    ASSERT_TRUE(WaitUntil([&] { return std::count_if(alarms.begin(), alarms.end(), [](const std::string& a) {
                                           return a.back() == '0';
                                       }) == 2; }))
        << ::testing::PrintToString(alarms);
    dev->logout();
    Drain();
}
