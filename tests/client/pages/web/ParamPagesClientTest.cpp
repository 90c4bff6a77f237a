// The parameter pages as the operator meets them in the whole client against the device
// simulator (four channels, the main-stream encoding records seeded with bytes that differ
// per channel and per offset): the device table's remote settings button opens our pages,
// the settings page lists "Main stream encoding" under its group, reads it (keys in the
// record's order, the audio switch a check box), saves one changed field to the byte and a
// ticked switch as 1, refuses what the device would store differently, then meets the
// device's refusals, and "Defaultparam (521)" saves its
// flags without a read, "IPCSet (530)" binds a camera the recorder found to a free IP
// channel slot. Closing the dialog asks for the channel names as before.
//
// The page is read and driven with evaluateJavaScript on the dialog's web view, found by its
// object name. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QWebView>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "DeviceIteminfo.h"
#include "ManagementClientSupport.h"
#include "QDevDataEvent.h"
#include "SettingsPageDriver.h"
#include "SimBytes.h"
#include "VNEventTypes.h"
#include "XmlLanguage.h"

namespace {

using devsim::SimMessage;
using webclient::kWaitMs;
using webclient::requestsOf;
using webclient::SettingsPageDriver;

constexpr uint32_t kChannels = 4;
constexpr uint16_t kMainEncode = 570;
constexpr uint16_t kQuery = 211, kWrite = 216, kQueryDefault = 217;
constexpr uint16_t kNoRightAck = 50;
constexpr std::size_t kRecordBytes = 132;
constexpr std::size_t kFpsByte = 17;
constexpr std::size_t kAudioEncTypeByte = 117;
constexpr std::size_t kAudioSwitchByte = 14;
constexpr uint8_t kNewFps = 25;
constexpr int kChannelNames = 573;

constexpr uint16_t kIpChannels = 530;
constexpr std::size_t kSlotBytes = 528;
constexpr int kIpSlots = 4;
constexpr uint32_t kBoundSlot = 2;

// IP channel slot s as the recorder holds it: slot 0 bound to the camera at 10.0.0.5:6000.
std::vector<uint8_t> slotRecord(uint32_t s)
{
    std::vector<uint8_t> r(kSlotBytes);
    for (std::size_t at = 8; at < r.size(); ++at) r[at] = uint8_t(0x21 * (s + 1) + at);
    devsim::SimSet<uint32_t>(r, 0, kSlotBytes);
    devsim::SimSet<uint32_t>(r, 4, 1u << s);
    r[90] = s == 0 ? 1 : 0;
    if (s == 0) {
        const uint8_t address[4] = {10, 0, 0, 5};
        std::copy(std::begin(address), std::end(address), r.begin() + 8);
        devsim::SimSet<uint32_t>(r, 12, 6000);
        devsim::SimSetText(r, 328, 64, "10.0.0.5");
        devsim::SimSetText(r, 176, 36, "IPC");
    }
    return r;
}

std::vector<uint8_t> foundCamera(uint8_t last)
{
    const uint8_t address[4] = {10, 0, 0, last};
    return devsim::CSimParamHandler::FoundCamera(address, 6000, "IPC", "admin", "");
}

// Channel ch's seeded encode record: its size, then bytes that differ per channel and offset;
// the audio switch on for odd channels.
std::vector<uint8_t> seededRecord(uint32_t ch)
{
    std::vector<uint8_t> r(kRecordBytes);
    for (std::size_t at = 4; at < r.size(); ++at) r[at] = uint8_t(0x11 * (ch + 1) + at);
    devsim::SimSet<uint32_t>(r, 0, kRecordBytes);
    r[kAudioSwitchByte] = uint8_t(ch % 2);
    return r;
}

// ---- The page ---------------------------------------------------------------------------

void screenshot(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(VN_PARAM_SHOTS));
    QTest::qWait(100);
    widget->grab().save(QStringLiteral(VN_PARAM_SHOTS "/%1.png").arg(name));
}

// ---- The simulator's side ----------------------------------------------------------------

// The request block of every channel: its own length, then all 256 channel bits.
std::vector<uint8_t> everyChannelBlock()
{
    std::vector<uint8_t> block(36, 0xFF);
    devsim::SimSet<uint32_t>(block, 0, 36);
    return block;
}

// Counts the answers to the device item's channel name queries.
class ChannelNameAnswers : public QObject
{
public:
    int answers = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == VNEvent::ParamQuery && static_cast<QDevDataEvent*>(event)->value1() == kChannelNames)
            ++answers;
        return false;
    }
};

// ---- The steps inside the remote settings dialog -----------------------------------------

// The list, a read of every channel, one channel's frame rate changed and saved.
void readAndSave(devsim::CDevSim& sim, SettingsPageDriver& page, Dialog_Base* frame)
{
    ASSERT_TRUE(page.waitListed(kMainEncode)) << page.listText().toStdString();
    EXPECT_EQ(page.pageTitle(kMainEncode), QStringLiteral("Main stream encoding (570)"));
    EXPECT_EQ(page.groupOf(kMainEncode), QStringLiteral("Encoding"));
    screenshot(frame, QStringLiteral("settings-list"));

    const std::size_t queries = requestsOf(sim, kQuery, kMainEncode).size();
    page.choose(kMainEncode);
    page.click(QStringLiteral("read"));
    ASSERT_TRUE(page.waitJs(QStringLiteral("document.querySelectorAll('#form > .group > .tabs > .tabbar > .tab').length === 4")))
        << page.statusText().toStdString()
        << page.js("document.getElementById('form').innerHTML").toString().left(600).toStdString();
    const std::vector<SimMessage> sent = requestsOf(sim, kQuery, kMainEncode);
    ASSERT_EQ(sent.size(), queries + 1) << "one query of every channel";
    const std::vector<uint8_t>& body = sent.back().body;
    ASSERT_EQ(body.size(), 40u);
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + 4, body.end()), everyChannelBlock());
    EXPECT_EQ(page.js(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#form > .group > .tabs > .tabbar > .tab'),"
                                     " function (e) { return e.textContent; }).join('|')"))
                  .toString(),
              QStringLiteral("Channel 1|Channel 2|Channel 3|Channel 4"));
    QMap<QString, QString> fields = page.formFields();
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
        SCOPED_TRACE(ch);
        const std::vector<uint8_t> r = seededRecord(ch);
        EXPECT_EQ(fields.value(QStringLiteral("/%1/ch").arg(ch)), QString::number(ch));
        EXPECT_EQ(fields.value(QStringLiteral("/%1/Fps").arg(ch)), QString::number(r[kFpsByte]));
        EXPECT_EQ(fields.value(QStringLiteral("/%1/CustomBitrate").arg(ch)),
                  QString::number(devsim::SimGet<uint16_t>(r, 10)));
    }
    EXPECT_FALSE(fields.contains(QStringLiteral("/0/AudioEncType"))) << "the main stream's query does not hand it out";
    // The keys in the order of the record's bytes, the switches as check boxes.
    EXPECT_EQ(page.js(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#form [data-path^=\"/0/\"]'),"
                                     " function (e) { return e.getAttribute('data-key'); }).join(' ')"))
                  .toString(),
              QStringLiteral("ch BitRateMode Bitrate CustomBitrate BitrateType VideoQuality AudioSwitch Num IFrameInterval Fps "
                             "ResolutionsetIndex HaveAudio FrameRateMin FrameRateMax ResolutionWidth ResolutionHight "
                             "BitrateRange VideoEncType ProfileLevel UsedEncType AMRSwitch SoleResolutionMode HideEncType UseJPEG"));
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(page.js(QStringLiteral("(function () { var e = document.querySelector('#form [data-path=\"/%1/AudioSwitch\"]');"
                                         " return e.type + ':' + e.checked; })()")
                              .arg(ch))
                      .toString(),
                  ch % 2 == 1 ? QStringLiteral("checkbox:true") : QStringLiteral("checkbox:false"));
    }

    // Channel 2's tab (ch 1), as the operator sees it.
    page.js(QStringLiteral("document.querySelectorAll('#form > .group > .tabs > .tabbar > .tab')[1].click()"));
    page.edit(QStringLiteral("/1/Fps"), QString::number(kNewFps));
    screenshot(frame, QStringLiteral("settings-570"));

    const std::size_t saves = requestsOf(sim, kWrite, kMainEncode).size();
    std::vector<devsim::SimParamWrite> written;
    ASSERT_NO_FATAL_FAILURE(page.save(sim, &written));
    EXPECT_EQ(requestsOf(sim, kWrite, kMainEncode).size(), saves + 1) << "one save";
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.back().command, kMainEncode);
    ASSERT_EQ(written.back().records.size(), std::size_t(kChannels));
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
        SCOPED_TRACE(ch);
        std::vector<uint8_t> expected = seededRecord(ch);
        if (ch == 1) expected[kFpsByte] = kNewFps;
        EXPECT_EQ(written.back().records[ch], expected) << "only the frame rate of channel 2 differs";
        EXPECT_EQ(written.back().records[ch][kAudioEncTypeByte], seededRecord(ch)[kAudioEncTypeByte])
            << "the audio encoding as read";
    }
}

// Ticking a switch saves 1 into its byte, clearing one saves 0; nothing else changes.
void switchSaved(devsim::CDevSim& sim, SettingsPageDriver& page)
{
    page.js(QStringLiteral("document.querySelector('#form [data-path=\"/1/AudioSwitch\"]').click();"
                           " document.querySelector('#form [data-path=\"/2/AudioSwitch\"]').click()"));
    std::vector<devsim::SimParamWrite> written;
    ASSERT_NO_FATAL_FAILURE(page.save(sim, &written));
    ASSERT_EQ(written.size(), 1u);
    ASSERT_EQ(written.back().records.size(), std::size_t(kChannels));
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
        SCOPED_TRACE(ch);
        std::vector<uint8_t> expected = seededRecord(ch);
        if (ch == 1) expected[kFpsByte] = kNewFps;
        if (ch == 1) expected[kAudioSwitchByte] = 0;
        if (ch == 2) expected[kAudioSwitchByte] = 1;
        EXPECT_EQ(written.back().records[ch], expected);
    }
}

// What the device would store differently is never sent: read-only keys are text, a frame rate
// that does not fit its byte is refused, and a save without a change sends nothing.
void refusedValues(devsim::CDevSim& sim, SettingsPageDriver& page, Dialog_Base* frame)
{
    for (const char* key : {"Num", "HaveAudio", "SoleResolutionMode", "FrameRateMax"}) {
        EXPECT_EQ(page.count(QStringLiteral("#form input[data-key=\"%1\"]").arg(QLatin1String(key))), 0) << key;
        EXPECT_EQ(page.count(QStringLiteral("#form .readonly[data-key=\"%1\"]").arg(QLatin1String(key))), int(kChannels))
            << key;
    }
    const std::size_t writes = sim.Params().Writes().size();
    const std::size_t saves = requestsOf(sim, kWrite, kMainEncode).size();
    page.click(QStringLiteral("save"));
    ASSERT_TRUE(page.waitStatus(QStringLiteral("Nothing was changed, so nothing was sent to the device.")))
        << page.statusText().toStdString();

    page.edit(QStringLiteral("/1/Fps"), QStringLiteral("300"));
    page.click(QStringLiteral("save"));
    ASSERT_TRUE(page.waitStatus(LoadStringFromID(17) + QLatin1Char(' ') + LoadStringFromID(1627)))
        << page.statusText().toStdString();
    EXPECT_TRUE(page.js(QStringLiteral("document.querySelector('#form [data-path=\"/1/Fps\"]').className")).toString()
                    .contains(QLatin1String("bad")))
        << "the field is marked";
    screenshot(frame, QStringLiteral("settings-570-refused"));
    liveclient::Spin(300);
    EXPECT_EQ(requestsOf(sim, kWrite, kMainEncode).size(), saves) << "nothing sent";
    EXPECT_EQ(sim.Params().Writes().size(), writes);
    EXPECT_TRUE(page.enabled(QStringLiteral("save"))) << "the page takes the next request";
}

// The device refuses the page: no right to read, an empty list of defaults.
void refusals(devsim::CDevSim& sim, SettingsPageDriver& page)
{
    sim.Params().Refuse(kQuery, kMainEncode, kNoRightAck);
    sim.Params().Refuse(kQueryDefault, kMainEncode, kNoRightAck);
    const std::size_t queries = requestsOf(sim, kQuery, kMainEncode).size();
    page.click(QStringLiteral("read"));
    ASSERT_TRUE(page.waitStatus(QStringLiteral("no right"))) << page.statusText().toStdString();
    EXPECT_EQ(requestsOf(sim, kQuery, kMainEncode).size(), queries + 1);
    EXPECT_EQ(page.count(QStringLiteral("#form *")), 0) << "no form, not even the one read before";
    EXPECT_FALSE(page.enabled(QStringLiteral("save")));

    const std::size_t defaults = requestsOf(sim, kQueryDefault, kMainEncode).size();
    page.click(QStringLiteral("defaults"));
    ASSERT_TRUE(page.waitJs(QStringLiteral("!!document.querySelector('#form .empty')"))) << page.statusText().toStdString();
    EXPECT_EQ(requestsOf(sim, kQueryDefault, kMainEncode).size(), defaults + 1);
    EXPECT_EQ(page.js(QStringLiteral("document.getElementById('form').textContent")).toString(), QStringLiteral("(empty)"));
    EXPECT_EQ(page.count(QStringLiteral("#form [data-path]")), 0);
    EXPECT_EQ(page.statusText(), QString());
}

// The restore-defaults page offers its save alone, and saves the ticked flags.
void restoreDefaults(devsim::CDevSim& sim, SettingsPageDriver& page)
{
    ASSERT_TRUE(page.waitListed(521));
    EXPECT_EQ(page.pageTitle(521), QStringLiteral("Restore defaults (521)"));
    page.choose(521);
    for (const char* id : {"read", "defaults", "requestButton", "readChannel", "saveChannel"}) {
        EXPECT_FALSE(page.shown(QString::fromLatin1(id))) << id;
    }
    EXPECT_TRUE(page.shown(QStringLiteral("save")));
    ASSERT_TRUE(page.enabled(QStringLiteral("save")));
    page.edit(QStringLiteral("/NetworkSet_flag"), QStringLiteral("1"));
    std::vector<devsim::SimParamWrite> written;
    ASSERT_NO_FATAL_FAILURE(page.save(sim, &written));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.back().command, 521);
    std::vector<uint8_t> flags(24, 0);
    flags[0] = 24;
    flags[6] = 1;
    EXPECT_EQ(written.back().lead, flags);
    EXPECT_TRUE(written.back().records.empty());
}

// The IP channel page: the search leaves out the camera of the bound slot, and the found
// one goes to the first free slot with the operator's password.
void bindFoundCamera(devsim::CDevSim& sim, SettingsPageDriver& page, Dialog_Base* frame)
{
    ASSERT_TRUE(page.waitListed(kIpChannels));
    EXPECT_EQ(page.groupOf(kIpChannels), QStringLiteral("Channel"));
    page.choose(kIpChannels);
    ASSERT_TRUE(page.shown(QStringLiteral("ipcBox")));
    page.click(QStringLiteral("ipcSearch"));
    ASSERT_TRUE(page.waitJs(QStringLiteral("document.querySelectorAll('#ipcFound tr[data-found]').length > 0")))
        << page.statusText().toStdString();
    EXPECT_EQ(page.js(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#ipcFound tr[data-found]'),"
                                     " function (e) { return e.cells[0].textContent; }).join('|')"))
                  .toString(),
              QStringLiteral("10.0.0.7")) << "the bound camera is left out";
    EXPECT_EQ(page.count(QStringLiteral("#ipcSlots tr[data-slot]")), kIpSlots);
    EXPECT_EQ(page.js(QStringLiteral("document.getElementById('ipcSlot').value")).toString(), QStringLiteral("2"))
        << "the first free slot offered";
    page.js(QStringLiteral("document.querySelector('#ipcFound tr[data-found]').click();"
                           " document.getElementById('ipcSlot').value = '%1';"
                           " document.getElementById('ipcPassword').value = 'cam-pw'")
                .arg(kBoundSlot + 1));
    screenshot(frame, QStringLiteral("settings-530"));

    std::vector<devsim::SimParamWrite> written;
    ASSERT_NO_FATAL_FAILURE(page.save(sim, &written, QStringLiteral("ipcAdd")));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.back().command, kIpChannels);
    ASSERT_EQ(written.back().records.size(), 1u);
    const std::vector<uint8_t>& sent = written.back().records[0];
    ASSERT_EQ(sent.size(), kSlotBytes);
    EXPECT_EQ(devsim::SimGet<uint32_t>(sent, 4), 1u << kBoundSlot);
    EXPECT_EQ(sent[90], 1) << "enabled";
    EXPECT_EQ(devsim::SimGet<uint32_t>(sent, 12), 6000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[16])), "admin");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[52])), "cam-pw");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[328])), "10.0.0.7");
    devsim::SimParamValue stored;
    ASSERT_TRUE(sim.Params().Get(kIpChannels, stored));
    ASSERT_EQ(stored.elements.size(), std::size_t(kIpSlots));
    EXPECT_EQ(stored.elements[kBoundSlot], sent) << "on the slot its selector names";
    EXPECT_EQ(stored.elements[0], slotRecord(0));
    // The page's table as saved, shown without asking the device again.
    const QString bound = QStringLiteral("(function () {"
                                         " var r = document.querySelector('#ipcSlots tr[data-slot=\"%1\"]');"
                                         " return !!r && r.cells[2].textContent === '10.0.0.7'; })()")
                              .arg(kBoundSlot);
    ASSERT_TRUE(page.waitJs(bound));
    EXPECT_EQ(page.statusText(), LoadStringFromID(18));
}

}  // namespace

TEST(ParamPagesClient, TheSettingsPageReadsAndSavesTheMainStreamEncodingToTheByte)
{
    liveclient::Options options;
    options.channels = kChannels;
    // A recorder with IP channels: the IP channel page is listed only for one.
    options.analog = kChannels / 2;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            devsim::CDevSim& sim = run.sim();
            DeviceIteminfo* dev = webclient::firstDevice();
            ASSERT_NE(dev, nullptr);

            ChannelNameAnswers names;
            dev->installEventFilter(&names);
            int namesBeforeClose = 0;
            ASSERT_NO_FATAL_FAILURE(webclient::withRemoteSettings(
                dev, [&](Dialog_Base* frame, QWidget* content, SettingsPageDriver& page) {
                    EXPECT_STREQ(content->metaObject()->className(), "vnWebPage");
                    [&] {
                        ASSERT_NO_FATAL_FAILURE(readAndSave(sim, page, frame));
                        ASSERT_NO_FATAL_FAILURE(switchSaved(sim, page));
                        ASSERT_NO_FATAL_FAILURE(refusedValues(sim, page, frame));
                        ASSERT_NO_FATAL_FAILURE(refusals(sim, page));
                        ASSERT_NO_FATAL_FAILURE(restoreDefaults(sim, page));
                        ASSERT_NO_FATAL_FAILURE(bindFoundCamera(sim, page, frame));
                    }();
                    namesBeforeClose = names.answers;
                }));

            // As before the pages: closing asks for the channel names once more, to be taken
            // over (the wrapper holds no page of them and answers at once).
            EXPECT_TRUE(liveclient::WaitUntil([&] { return names.answers > namesBeforeClose; }, kWaitMs));
            liveclient::Spin(300);
            EXPECT_EQ(names.answers, namesBeforeClose + 1);
            EXPECT_TRUE(dev->m_pullChNames);
        },
        [](liveclient::Run& run) {
            std::vector<std::vector<uint8_t>> records;
            for (uint32_t ch = 0; ch < kChannels; ++ch) records.push_back(seededRecord(ch));
            run.sim().Params().SetRecords(kMainEncode, records);
            std::vector<std::vector<uint8_t>> ipSlots;
            for (uint32_t s = 0; s < kIpSlots; ++s) ipSlots.push_back(slotRecord(s));
            run.sim().Params().SetRecords(kIpChannels, ipSlots);
            run.sim().Params().SetFoundCameras({foundCamera(5), foundCamera(7)});
        });
}

// The device stops while its settings are open: the page shows it offline, and a read is
// answered at once instead of waiting for good.
TEST(ParamPagesClient, AStoppedDeviceIsShownOfflineAndAReadIsAnsweredAtOnce)
{
    liveclient::Options options;
    options.channels = kChannels;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            devsim::CDevSim& sim = run.sim();
            DeviceIteminfo* dev = webclient::firstDevice();
            ASSERT_NE(dev, nullptr);
            ASSERT_NO_FATAL_FAILURE(webclient::withRemoteSettings(
                dev, [&](Dialog_Base* frame, QWidget*, SettingsPageDriver& page) {
                    ASSERT_TRUE(page.waitListed(kMainEncode));
                    const QString state = QStringLiteral("document.getElementById('linkState').textContent");
                    page.choose(kMainEncode);
                    sim.Stop();
                    // Within the worker's time-out the read is answered: at once once the
                    // client has found the link gone, by the page's own give-up before that.
                    page.click(QStringLiteral("read"));
                    ASSERT_TRUE(liveclient::WaitUntil(
                        [&] {
                            return page.statusText() == LoadStringFromID(1310) ||
                                   page.statusText() == LoadStringFromID(51) ||
                                   page.statusText() == QStringLiteral("The device did not answer.");
                        },
                        30000))
                        << page.statusText().toStdString();
                    // The client finds the link gone within its own time-out, and the page says so.
                    EXPECT_TRUE(page.waitJs(QStringLiteral("%1 === '%2'").arg(state, LoadStringFromID(67)), 30000))
                        << page.js(state).toString().toStdString();
                    EXPECT_TRUE(page.enabled(QStringLiteral("read")));
                    EXPECT_EQ(page.count(QStringLiteral("#form *")), 0);
                    screenshot(frame, QStringLiteral("settings-offline"));
                }));
        },
        [](liveclient::Run& run) {
            std::vector<std::vector<uint8_t>> records;
            for (uint32_t ch = 0; ch < kChannels; ++ch) records.push_back(seededRecord(ch));
            run.sim().Params().SetRecords(kMainEncode, records);
        });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
