// What the settings page lets an operator save, in the whole client against the device
// simulator (its records filled as the simulator program fills them, a few seeded): a key the
// page's writer never writes back is text (the disks of 503, the channel index of 573, the
// output mask of 807); a text longer than its field, a port outside 1 - 65535 and a bit rate
// outside the choices of the chosen resolution are refused with the field marked, its limit
// beside it, and nothing sent; the e-mail, DDNS and IP channel passwords are masked and empty
// after a read, and a save of another change sends the device's own password bytes back.
//
// The page is read and driven with evaluateJavaScript on the dialog's web view, found by its
// object name. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <QMap>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ManagementClientSupport.h"
#include "SettingsPageDriver.h"
#include "SimBytes.h"
#include "SimParamDefaults.h"
#include "XmlLanguage.h"

namespace {

using webclient::SettingsPageDriver;

constexpr uint16_t kWrite = 216;
constexpr int kEmail = 514, kDdns = 512, kRtsp = 548, kMainEncode = 570, kDisks = 503, kLive = 573, kOutput = 807,
              kIpChannels = 530;

constexpr const char* kMailPassword = "mail-secret-7";
constexpr const char* kDdnsPassword = "ddns-secret-9";
constexpr const char* kCameraPassword = "cam-secret-3";
constexpr std::size_t kEmailBytes = 264, kEmailText = 36, kSmtpAt = 4, kMailPasswordAt = 76;
constexpr std::size_t kDdnsBytes = 304, kHostAt = 4, kDdnsPasswordAt = 76;
constexpr std::size_t kEncodeBytes = 132, kBitrateAt = 9, kCapabilityAt = 20, kCapabilityBytes = 12;
// Bit-rate choices 9 to 22 with the first resolution.
constexpr uint32_t kBitrateChoices = 0x7FFE00;

std::vector<uint8_t> sized(std::size_t bytes)
{
    std::vector<uint8_t> r(bytes, 0);
    devsim::SimSet<uint32_t>(r, 0, uint32_t(bytes));
    return r;
}

std::vector<uint8_t> emailRecord()
{
    std::vector<uint8_t> r = sized(kEmailBytes);
    devsim::SimSetText(r, kSmtpAt, kEmailText, "smtp.example.net");
    devsim::SimSetText(r, 40, kEmailText, "camera@example.net");
    devsim::SimSetText(r, kMailPasswordAt, kEmailText, kMailPassword);
    devsim::SimSet<uint32_t>(r, 220, 25);
    return r;
}

std::vector<uint8_t> ddnsRecord()
{
    std::vector<uint8_t> r = sized(kDdnsBytes);
    devsim::SimSetText(r, kHostAt, 36, "camera.example.net");
    devsim::SimSetText(r, 40, 36, "ddns-user");
    devsim::SimSetText(r, kDdnsPasswordAt, 36, kDdnsPassword);
    return r;
}

std::vector<uint8_t> encodeRecord(uint32_t ch)
{
    std::vector<uint8_t> r = sized(kEncodeBytes);
    devsim::SimSet<uint32_t>(r, 4, 1u << ch);
    r[kBitrateAt] = 12;
    r[17] = 25;  // frame rate
    r[kCapabilityAt + 1] = 30;
    devsim::SimSet<uint16_t>(r, kCapabilityAt + 4, 1920);
    devsim::SimSet<uint16_t>(r, kCapabilityAt + 6, 1080);
    devsim::SimSet<uint32_t>(r, kCapabilityAt + 8, kBitrateChoices);
    return r;
}

std::vector<uint8_t> slotRecord(uint32_t s)
{
    std::vector<uint8_t> r = sized(528);
    devsim::SimSet<uint32_t>(r, 4, 1u << s);
    devsim::SimSetText(r, 16, 36, "admin");
    devsim::SimSetText(r, 52, 36, kCameraPassword);
    return r;
}

QString selector(const QString& path)
{
    return QStringLiteral("#form [data-path=\"%1\"]").arg(path);
}

// Reads page `key` and waits for the field at `path`.
void readPage(SettingsPageDriver& page, int key, const QString& path)
{
    ASSERT_TRUE(page.waitListed(key)) << key << page.listText().toStdString();
    page.choose(key);
    page.click(QStringLiteral("read"));
    ASSERT_TRUE(page.waitJs(QStringLiteral("!!document.querySelector('%1')").arg(selector(path))))
        << key << " " << page.statusText().toStdString();
}

// The input's type, or "text-only" for a field shown as text.
QString kindOf(SettingsPageDriver& page, const QString& path)
{
    return page.js(QStringLiteral("(function () { var e = document.querySelector('%1');"
                                  " return !e ? 'missing' : e.className === 'readonly' ? 'text-only' : e.type; })()")
                       .arg(selector(path)))
        .toString();
}

// The limit shown beside a field.
QString hintOf(SettingsPageDriver& page, const QString& path)
{
    return page.js(QStringLiteral("(function () { var e = document.querySelector('%1').nextSibling;"
                                  " return e && e.className === 'range' ? e.textContent : ''; })()")
                       .arg(selector(path)))
        .toString();
}

// Everything the form holds: its markup and each input's value.
QString formText(SettingsPageDriver& page)
{
    return page
        .js(QStringLiteral("document.getElementById('form').innerHTML + JSON.stringify(Array.prototype.map.call("
                           "document.querySelectorAll('#form input'), function (e) { return e.value; }))"))
        .toString();
}

// `value` typed into `path` is refused: the field marked, 17 shown, nothing sent.
void refused(devsim::CDevSim& sim, SettingsPageDriver& page, int key, const QString& path, const QString& value)
{
    SCOPED_TRACE(path.toStdString());
    const std::size_t writes = sim.Params().Writes().size();
    const std::size_t saves = webclient::requestCount(sim, kWrite, uint16_t(key));
    page.edit(path, value);
    // The page itself refuses: no request leaves it.
    page.js(QStringLiteral("window.sentRequests = 0; (function () { var send = VN.request;"
                           " VN.request = function (t) { ++window.sentRequests; send(t); }; })()"));
    page.click(QStringLiteral("save"));
    ASSERT_TRUE(page.waitStatus(LoadStringFromID(17) + QLatin1Char(' ') + LoadStringFromID(1627)))
        << page.statusText().toStdString();
    EXPECT_EQ(page.js(QStringLiteral("window.sentRequests")).toInt(), 0) << "refused by the page";
    EXPECT_TRUE(page.js(QStringLiteral("document.querySelector('%1').className").arg(selector(path))).toString()
                    .contains(QLatin1String("bad")))
        << "the field is marked";
    liveclient::Spin(300);
    EXPECT_EQ(webclient::requestCount(sim, kWrite, uint16_t(key)), saves) << "nothing sent";
    EXPECT_EQ(sim.Params().Writes().size(), writes);
}

std::vector<std::size_t> differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) out.push_back(i);
    }
    return out;
}

std::vector<uint8_t> bytesAt(const std::vector<uint8_t>& r, std::size_t at, std::size_t n)
{
    return std::vector<uint8_t>(r.begin() + long(at), r.begin() + long(at + n));
}

void email(devsim::CDevSim& sim, SettingsPageDriver& page)
{
    ASSERT_NO_FATAL_FAILURE(readPage(page, kEmail, QStringLiteral("/SMTP")));
    EXPECT_EQ(kindOf(page, QStringLiteral("/SendEmailPW")), QStringLiteral("password"));
    EXPECT_EQ(page.field(QStringLiteral("/SendEmailPW")), QString()) << "empty until typed";
    EXPECT_EQ(hintOf(page, QStringLiteral("/SendEmailPW")), QStringLiteral("set; at most 36 bytes"));
    EXPECT_FALSE(formText(page).contains(QLatin1String(kMailPassword)));
    EXPECT_EQ(hintOf(page, QStringLiteral("/SMTP")), QStringLiteral("at most 36 bytes"));
    EXPECT_EQ(hintOf(page, QStringLiteral("/Port")), QStringLiteral("1 \u2013 65535"));

    ASSERT_NO_FATAL_FAILURE(refused(sim, page, kEmail, QStringLiteral("/SMTP"), QString(300, QLatin1Char('s'))));
    // Thirty-six bytes fill the field; a text of them is taken whole, the password as it was.
    const QString smtp = QStringLiteral("mail.example.org") + QString(20, QLatin1Char('x'));
    page.edit(QStringLiteral("/SMTP"), smtp);
    std::vector<devsim::SimParamWrite> written;
    ASSERT_NO_FATAL_FAILURE(page.save(sim, &written));
    ASSERT_EQ(written.size(), 1u);
    std::vector<uint8_t> expected = emailRecord();
    const std::string typed = smtp.toStdString();
    std::copy(typed.begin(), typed.end(), expected.begin() + long(kSmtpAt));
    EXPECT_EQ(differences(written.back().lead, expected), std::vector<std::size_t>{})
        << "the SMTP server changed, the password sent back as read";
}

void ddns(devsim::CDevSim& sim, SettingsPageDriver& page)
{
    ASSERT_NO_FATAL_FAILURE(readPage(page, kDdns, QStringLiteral("/HostName")));
    EXPECT_EQ(kindOf(page, QStringLiteral("/UserPW")), QStringLiteral("password"));
    EXPECT_EQ(page.field(QStringLiteral("/UserPW")), QString());
    EXPECT_FALSE(formText(page).contains(QLatin1String(kDdnsPassword)));
    page.edit(QStringLiteral("/HostName"), QStringLiteral("recorder.example.net"));
    std::vector<devsim::SimParamWrite> written;
    ASSERT_NO_FATAL_FAILURE(page.save(sim, &written));
    ASSERT_EQ(written.size(), 1u);
    std::vector<uint8_t> expected = ddnsRecord();
    devsim::SimSetText(expected, kHostAt, 36, "recorder.example.net");
    EXPECT_EQ(written.back().lead, expected);
    EXPECT_EQ(bytesAt(written.back().lead, kDdnsPasswordAt, 36), bytesAt(ddnsRecord(), kDdnsPasswordAt, 36));
}

void rtspPort(devsim::CDevSim& sim, SettingsPageDriver& page)
{
    ASSERT_NO_FATAL_FAILURE(readPage(page, kRtsp, QStringLiteral("/RtspPort")));
    EXPECT_EQ(hintOf(page, QStringLiteral("/RtspPort")), QStringLiteral("1 \u2013 65535"));
    ASSERT_NO_FATAL_FAILURE(refused(sim, page, kRtsp, QStringLiteral("/RtspPort"), QStringLiteral("65536")));
}

void bitrate(devsim::CDevSim& sim, SettingsPageDriver& page)
{
    ASSERT_NO_FATAL_FAILURE(readPage(page, kMainEncode, QStringLiteral("/0/Bitrate")));
    EXPECT_EQ(hintOf(page, QStringLiteral("/0/Bitrate")), QStringLiteral("choices 9 \u2013 22"));
    ASSERT_NO_FATAL_FAILURE(refused(sim, page, kMainEncode, QStringLiteral("/0/Bitrate"), QStringLiteral("8")));
    page.edit(QStringLiteral("/0/Bitrate"), QStringLiteral("22"));
    std::vector<devsim::SimParamWrite> written;
    ASSERT_NO_FATAL_FAILURE(page.save(sim, &written));
    ASSERT_EQ(written.size(), 1u);
    ASSERT_FALSE(written.back().records.empty());
    EXPECT_EQ(written.back().records[0][kBitrateAt], 22);
}

// Keys no save writes are text, whatever their kind.
void writerKeeps(SettingsPageDriver& page)
{
    struct Case {
        int key;
        const char* path;
    };
    const Case cases[] = {
        {kDisks, "/0/HddTotalSize"}, {kDisks, "/0/HddState"}, {kDisks, "/0/HddFreeSize"},
        {kLive, "/0/ch"},           {kOutput, "/UseMask"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_NO_FATAL_FAILURE(readPage(page, c.key, QString::fromLatin1(c.path)));
        EXPECT_EQ(kindOf(page, QString::fromLatin1(c.path)), QStringLiteral("text-only"));
    }
    // What a save writes stays an input.
    EXPECT_EQ(kindOf(page, QStringLiteral("/AutoSEQTime/0")), QStringLiteral("text"));
}

// The IP channel page saves through its own panel: its form shows a camera's password only
// as set or not set.
void cameraPassword(SettingsPageDriver& page)
{
    ASSERT_NO_FATAL_FAILURE(readPage(page, kIpChannels, QStringLiteral("/0/UserPW")));
    EXPECT_EQ(kindOf(page, QStringLiteral("/0/UserPW")), QStringLiteral("text-only"));
    EXPECT_EQ(page.field(QStringLiteral("/0/UserPW")), QStringLiteral("set"));
    EXPECT_FALSE(formText(page).contains(QLatin1String(kCameraPassword)));
}

}  // namespace

TEST(SettingsTruthClient, TheFormOffersOnlyWhatASaveWritesAndRefusesWhatTheDeviceWouldNotStore)
{
    liveclient::Options options;
    options.channels = 4;
    options.analog = 2;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            devsim::CDevSim& sim = run.sim();
            webclient::withRemoteSettings(webclient::firstDevice(), [&](Dialog_Base*, QWidget*, SettingsPageDriver& page) {
                [&] { ASSERT_NO_FATAL_FAILURE(email(sim, page)); }();
                [&] { ASSERT_NO_FATAL_FAILURE(ddns(sim, page)); }();
                [&] { ASSERT_NO_FATAL_FAILURE(rtspPort(sim, page)); }();
                [&] { ASSERT_NO_FATAL_FAILURE(bitrate(sim, page)); }();
                [&] { ASSERT_NO_FATAL_FAILURE(writerKeeps(page)); }();
                [&] { ASSERT_NO_FATAL_FAILURE(cameraPassword(page)); }();
            });
        },
        [](liveclient::Run& run) {
            devsim::CSimParamHandler& params = run.sim().Params();
            devsim::SimParamValue value;
            value.record = emailRecord();
            params.Set(kEmail, value);
            value.record = ddnsRecord();
            params.Set(kDdns, value);
            std::vector<std::vector<uint8_t>> encode;
            for (uint32_t ch = 0; ch < 4; ++ch) encode.push_back(encodeRecord(ch));
            params.SetRecords(kMainEncode, encode);
            std::vector<std::vector<uint8_t>> ipSlots;
            for (uint32_t s = 0; s < 2; ++s) ipSlots.push_back(slotRecord(s));
            params.SetRecords(kIpChannels, ipSlots);
            devsim::DevSimConfig config;
            config.channels = 4;
            devsim::CSimParamDefaults::Fill(params, config);
        });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
