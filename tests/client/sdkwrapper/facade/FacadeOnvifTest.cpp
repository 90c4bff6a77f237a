// An ONVIF camera through the facade, against the simulated camera over loopback: the
// connection events, the online channel message, the stand-in login answer, motion alarms
// as JSON messages, and a logout while the camera is silent.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CONVIFDevice.h"
#include "FacadeTestSupport.h"
#include "OnvifSim.h"
#include "VNEventTypes.h"
#include "VNOnvif.h"
#include "devBase.h"
#include "onvif_connection.h"
#include "onvif_sdk_wrapper.h"

namespace {

using facadetest::Recorder;
using facadetest::Seen;
using facadetest::WaitUntil;

// The values are joined in without JSON escaping, so a password given here must not hold a quote
// or a backslash.
std::string OnvifLogin(uint16_t port, const char* password = "admin123")
{
    return "{\"ip or id\": \"127.0.0.1\", \"media port\": " + std::to_string(port) +
           ", \"user\": \"admin\", \"password\": \"" + password + "\"}";
}

QJsonDocument Json(const std::string& text)
{
    return QJsonDocument::fromJson(QByteArray(text.data(), int(text.size())));
}

class FacadeOnvif : public ::testing::Test {
protected:
    // The facade already exists when this runs, because the member initializer of dev creates it.
    // No login happens here: a test first sets its faults on the simulated camera and then calls
    // Connect.
    void SetUp() override
    {
        ASSERT_EQ(VNOnvifInit(), 0);
        ASSERT_NE(dev->device, nullptr);
        ASSERT_TRUE(sim.Start());
    }
    // The facade goes first, while the camera still runs and the recorder, a fixture member, is
    // still alive to receive events. A test may have destroyed the facade itself; dev is then null
    // and this call is made with a pointer to null.
    void TearDown() override
    {
        devBase::destroyDev(&dev);
        sim.Stop();
    }
    int Connect(const char* password = "admin123")
    {
        // The text is kept in a member so that the pointer passed to startConnect stays valid
        // after this method returns, until the next Connect replaces it.
        login = OnvifLogin(sim.Port(), password);
        return dev->startConnect(_Connect_Params_{&recorder, &marker, login.c_str()});
    }
    // Channel status messages and motion alarms share the DevJsonAlarm event type, so only the
    // name tells them apart. The order of arrival is kept.
    std::vector<Seen> JsonAlarms(const char* name) const
    {
        std::vector<Seen> out;
        for (const auto& e : recorder.ofType(VNEvent::DevJsonAlarm))
            if (e.name == QString(name)) out.push_back(e);
        return out;
    }

    onvifsim::OnvifSim sim;
    std::string login;
    Recorder recorder;
    int marker = 0;
    devBase* dev = devBase::createDev(VENDOR_ONVIF);
};

TEST_F(FacadeOnvif, LoginEventsOnlineChannelAndStandInAnswer)
{
    ASSERT_EQ(Connect(), 0);
    // The wait is for the channel message, not for the login status, since the checks below need
    // both.
    ASSERT_TRUE(WaitUntil([&] { return !JsonAlarms("VNSDKChannelStatus").empty(); }))
        << ::testing::PrintToString(recorder.statuses(VNEvent::DevConnect));
    const auto statuses = recorder.statuses(VNEvent::DevConnect);
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses[0], "connecting");
    EXPECT_EQ(statuses[1], "success");
    for (const auto& e : recorder.ofType(VNEvent::DevConnect)) EXPECT_EQ(e.user, &marker);
    const Seen online = JsonAlarms("VNSDKChannelStatus").front();
    // JSON alarms carry the facade as their user, whereas the connection events carry the marker
    // given to startConnect.
    EXPECT_EQ(online.user, dev);
    const QJsonDocument channels = Json(online.data);
    ASSERT_TRUE(channels.isArray());
    ASSERT_EQ(channels.array().size(), 1);
    EXPECT_EQ(channels.array().at(0).toObject().value("online"), QJsonValue(true));

    EXPECT_EQ(dev->getDevType(), 4);
    int channelCount = 0;
    int analog = -1;
    EXPECT_TRUE(dev->getchNums(channelCount, analog));
    EXPECT_EQ(channelCount, 1);
    EXPECT_EQ(analog, 0);
    QJsonObject rsp;
    ASSERT_TRUE(dev->getDevRsp(rsp));
    EXPECT_EQ(rsp.value("HighType").toVariant().toLongLong(), 1263010817LL);
    EXPECT_EQ(rsp.value("LowType").toVariant().toLongLong(), 65792LL);
    EXPECT_EQ(rsp.value("PreviewChannel").toVariant().toLongLong(), 252645135LL);
    EXPECT_TRUE(recorder.ofType(VNEvent::DevAlarm).empty()) << "no fixed-layout alarms for ONVIF cameras";
}

TEST_F(FacadeOnvif, WrongPasswordReportsUserOrPasswordError)
{
    // Connect answers 0 even with a wrong password: it only starts the login, and the refusal
    // arrives later as a status event.
    ASSERT_EQ(Connect("wrong"), 0);
    ASSERT_TRUE(WaitUntil([&] { return recorder.hasStatus(VNEvent::DevConnect, "user or password error"); }))
        << ::testing::PrintToString(recorder.statuses(VNEvent::DevConnect));
    EXPECT_FALSE(recorder.hasStatus(VNEvent::DevConnect, "success"));
}

TEST_F(FacadeOnvif, MotionReportsBecomeJsonAlarmsAndDiskReportsNothing)
{
    ASSERT_EQ(Connect(), 0);
    ASSERT_TRUE(WaitUntil([&] { return recorder.hasStatus(VNEvent::DevConnect, "success"); }));
    // The test feeds reports straight into the link's callback, with the link as the user pointer,
    // so it does not depend on the camera raising an alarm.
    onvif_connection* link = &CONVIFDevice::get_device(dev->device, false)->link();

    // The report starts as zeros and only the needed fields are filled: the status at byte 4, the
    // year at 8, then month, day, hour, minute and second at 10 to 14. All the date and time
    // values differ, so two swapped fields would show: 2024, 3, 5, 7, 8, 9 must come out as
    // 03-05-2024 07:08:09.
    std::vector<uint8_t> motion(552, 0);
    const int32_t status = 1;
    const uint16_t year = 2024;
    std::memcpy(&motion[4], &status, sizeof status);
    std::memcpy(&motion[8], &year, sizeof year);
    motion[10] = 3;
    motion[11] = 5;
    motion[12] = 7;
    motion[13] = 8;
    motion[14] = 9;
    onvif_connection::alarm_callback_fun(213, motion.data(), uint32_t(motion.size()), link);
    // The same bytes go in under another command number, so the command alone decides that nothing
    // is posted.
    onvif_connection::alarm_callback_fun(191, motion.data(), uint32_t(motion.size()), link);
    ASSERT_TRUE(WaitUntil([&] { return !JsonAlarms("MsgMotionAlarm").empty(); }));
    // The wait ends at the first motion alarm; the extra time lets a wrongly posted second event
    // arrive before the count.
    facadetest::Spin(100);
    const auto alarms = JsonAlarms("MsgMotionAlarm");
    ASSERT_EQ(alarms.size(), 1u) << "the disk report posts nothing";
    EXPECT_EQ(alarms[0].user, dev);
    const QJsonDocument text = Json(alarms[0].data);
    ASSERT_TRUE(text.isArray());
    const QJsonObject alarm = text.array().at(0).toObject();
    EXPECT_EQ(alarm.value("AlarmTime").toString(), QString("03-05-2024 07:08:09"));
    EXPECT_EQ(alarm.value("Channel"), QJsonValue(0));
    // Counting against the channel messages, however many came, also catches an alarm posted under
    // an unexpected name.
    EXPECT_EQ(recorder.ofType(VNEvent::DevJsonAlarm).size(), JsonAlarms("VNSDKChannelStatus").size() + 1);
}

TEST_F(FacadeOnvif, DestroyDevOfASilentCameraReturns)
{
    // The fault must be set before Connect, so that the login runs into the unanswered request.
    sim.SetFault("Device.GetCapabilities", onvifsim::Fault::Silence);
    ASSERT_EQ(Connect(), 0);
    // Once "connecting" has been heard the login is under way, so the facade is destroyed in the
    // middle of it and not before it began.
    ASSERT_TRUE(WaitUntil([&] { return recorder.hasStatus(VNEvent::DevConnect, "connecting"); }));
    {
        // The inner scope ends the watchdog right after destroyDev, so its limit covers that call
        // alone.
        facadetest::Watchdog watchdog("destroyDev of a silent camera", 30);
        devBase::destroyDev(&dev);
    }
    EXPECT_EQ(dev, nullptr);
    // Events already posted are delivered first and counted; after that the number must not grow,
    // which shows that the destroyed facade posts nothing more.
    facadetest::Drain();
    const std::size_t delivered = recorder.seen.size();
    facadetest::Spin(300);
    EXPECT_EQ(recorder.seen.size(), delivered);
}

}  // namespace
