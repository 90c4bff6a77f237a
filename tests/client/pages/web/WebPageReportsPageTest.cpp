// The report family on a page: before the pages logged in, connection states and device
// reports are dropped (and not sent later), unknown states are logged, and the face link
// state goes out all the same; once they have, states and reports reach them as client
// messages 0 and 3, shaped by the device's type and alarm-channel flag.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DeviceIteminfo.h"
#include "vnDev.h"
#include "vnWebConext.h"
#include "vnWebPage.h"
#include "vnWebView.h"

namespace {

// A logged-in device whose facade answers the login reply with the given alarm-channel flag,
// device type and four channels.
class ReportFacade : public vnDev
{
public:
    ReportFacade(bool alarmChannels, int deviceType)
        : vnDev(1, nullptr)
        , m_reply(alarmChannels ? R"({"GetAlarmChns":true})" : R"({"GetAlarmChns":false})")
        , m_deviceType(deviceType)
    {
    }
    bool getDevRspchar(char* buffer, int size) override
    {
        // Copies at most size - 1 bytes and leaves the buffer's last byte as it was. The reply is
        // about 22 characters, so in a larger buffer strncpy fills the rest with zeros and ends
        // the text. A size of 0 would wrap to a huge count.
        std::strncpy(buffer, m_reply.c_str(), size_t(size) - 1);
        return true;
    }
    // Report 611 carries no channel count that the test sets, so the 4 given here is what later
    // makes its JSON array four elements long.
    bool getchNums(int& channels, int& analog) override
    {
        channels = 4;
        analog = 4;
        return true;
    }
    int getDevType() override { return m_deviceType; }

private:
    std::string m_reply;
    int m_deviceType;
};

// Members are destroyed in reverse order, so the device goes before the facade it points to. The
// destructor clears m_dev first, because the facade is a plain member here and not an object the
// device could delete.
struct ReportDevice {
    ReportDevice(bool alarmChannels, int deviceType) : facade(alarmChannels, deviceType)
    {
        device.m_loginStatus = DeviceIteminfo::kStatusSuccess;
        device.m_dev = &facade;
    }
    ~ReportDevice() { device.m_dev = nullptr; }
    ReportFacade facade;
    DeviceIteminfo device{false, nullptr};
};

// Text that is not a JSON object gives an empty object, so a malformed message shows up as failed
// value checks and not as a crash.
QJsonObject reportObjectOf(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A global, because qInstallMessageHandler takes a plain function pointer that cannot carry a
// capture. Tests must clear it before use.
QStringList g_log;

void keepLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_log << text;
}

TEST(WebPageReportsPageTest, BeforeTheLoginOnlyTheFaceLinkReachesThePages)
{
    vnWebPage page;
    QSignalSpy sent(page.view()->bridge(), &vnWebConext::sendToWebData);
    ASSERT_FALSE(page.isReady());

    g_log.clear();
    // The previous handler goes back before the first expectation, and no ASSERT stands between
    // the two calls, so the capture cannot leak into other tests.
    const QtMessageHandler previous = qInstallMessageHandler(&keepLog);
    page.connectStatus(5);
    page.connectStatus(4);
    std::vector<unsigned char> report(2220, 1);
    // 190, 610 and 611 are convertible types and 7 is not. Before the login all four must stay
    // silent.
    for (const quint16 type : {quint16(190), quint16(610), quint16(611), quint16(7)}) {
        page.AlarmRpt(type, report.data(), quint32(report.size()));
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(sent.count(), 0);
    // State 4 has no client sub type and is logged even before the login. State 5 has one (104),
    // so it is dropped without a log line.
    EXPECT_TRUE(g_log.contains("web unprocess link state: 4")) << g_log.join('\n').toStdString();
    EXPECT_FALSE(g_log.join('\n').contains("unprocess link state: 5"));

    page.faceLinkStatusRsp(QJsonObject{{"status", "success"}});
    // The comparison is case-sensitive: "SUCCESS" counts as a link that is down.
    page.faceLinkStatusRsp(QJsonObject{{"status", "SUCCESS"}});
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent[0][0].toString(), "{\"Data\":{\"ConStatus\":true},\"MainType\":17,\"SubType\":0}\n");
    EXPECT_EQ(sent[1][0].toString(), "{\"Data\":{\"ConStatus\":false},\"MainType\":17,\"SubType\":0}\n");
}

TEST(WebPageReportsPageTest, OnceLoggedInStatesAndReportsReachThePages)
{
    struct Case {
        bool alarmChannels;
        int deviceType;
    };
    // The three cases take the three ways through report 190: type 3 without alarm channels gets
    // the short record, type 4 without them gets null data, and the alarm-channel flag selects the
    // long record.
    for (const Case c : {Case{false, 3}, Case{false, 4}, Case{true, 6}}) {
        SCOPED_TRACE(std::to_string(c.alarmChannels) + " " + std::to_string(c.deviceType));
        // Declared before the page, so the page is destroyed first and its device is still there
        // while it goes.
        ReportDevice fake(c.alarmChannels, c.deviceType);
        vnWebPage page;
        page.setDev(&fake.device);
        QSignalSpy sent(page.view()->bridge(), &vnWebConext::sendToWebData);
        std::vector<unsigned char> report(2220, 0);
        std::memcpy(report.data(), "\x09\x00\x00\x00", 4);  // channel 9; 611's elements of 9 bytes
        // A report before the login is not kept for later.
        page.AlarmRpt(610, report.data(), quint32(report.size()));
        page.LoginRspToWeb(true);
        ASSERT_TRUE(page.isReady());
        // Drops the login reply, so that index 0 below is the first connection state.
        sent.clear();

        page.connectStatus(5);
        page.connectStatus(4);
        page.connectStatus(12);
        for (const quint16 type : {quint16(190), quint16(610), quint16(611), quint16(612)}) {
            page.AlarmRpt(type, report.data(), quint32(report.size()));
        }
        // Three states and four reports make only five messages: state 4 has no sub type and 612
        // is no known report. What remains is 5 as 104, 12 as 113, then 190, 610 and 611.
        ASSERT_EQ(sent.count(), 5);
        EXPECT_EQ(sent[0][0].toString(), "{\"MainType\":0,\"SubType\":104}\n");
        EXPECT_EQ(sent[1][0].toString(), "{\"MainType\":0,\"SubType\":113}\n");
        const QJsonObject status = reportObjectOf(sent[2][0].toString());
        EXPECT_EQ(status.value("MainType").toInt(), 3);
        EXPECT_EQ(status.value("SubType").toInt(), 190);
        if (c.alarmChannels) {
            EXPECT_EQ(status.value("Data").toObject().value("Channel").toInt(), 9);
            EXPECT_EQ(status.value("Data").toObject().value("AbilitiesArr").toArray().size(), 8);
        } else if (c.deviceType == 3) {
            EXPECT_EQ(status.value("Data").toObject().keys(), QStringList{"Data"});
            // The short record sits one level deeper than the long one: its fields are under a
            // second "Data" inside the message's own.
            EXPECT_EQ(status.value("Data").toObject().value("Data").toObject().value("Channel").toInt(), 9);
        } else {
            EXPECT_TRUE(status.value("Data").isNull());
            // A missing key would also read as no value, so this makes sure that "Data" is sent
            // and holds null.
            EXPECT_TRUE(status.contains("Data"));
        }
        const QJsonObject all = reportObjectOf(sent[3][0].toString());
        EXPECT_EQ(all.value("SubType").toInt(), 610);
        EXPECT_EQ(all.value("Data").toObject().contains("VersFlag"), c.deviceType == 6);
        const QJsonObject channels = reportObjectOf(sent[4][0].toString());
        EXPECT_EQ(channels.value("SubType").toInt(), 611);
        // Four elements come from the device's channel count, not from the report, whose 2220
        // bytes would hold far more elements of 9 bytes.
        EXPECT_EQ(channels.value("Data").toArray().size(), 4);
        // The device came online again: the login reply once more.
        page.connectStatus(1);
        // State 1 is not sent as a state of its own. It yields one more message, the login reply
        // with sub type 101.
        ASSERT_EQ(sent.count(), 6);
        EXPECT_EQ(reportObjectOf(sent[5][0].toString()).value("SubType").toInt(), 101);
    }
}

}  // namespace
