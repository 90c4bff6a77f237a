// The parameter pages as the operator meets them in the whole client against the device
// simulator (four channels, the main-stream encoding records seeded with bytes that differ
// per channel and per offset): the device table's remote settings button opens our pages,
// the settings page lists "MainEncode (570)" under its group, reads it, saves one changed
// field to the byte, then meets the device's refusals, and "Defaultparam (521)" saves its
// flags without a read, and "IPCSet (530)" binds a camera the recorder found to a free IP
// channel slot. Closing the dialog asks for the channel names as before.
//
// The page is read and driven with evaluateJavaScript on the dialog's web view, found by its
// object name. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QTableView>
#include <QTest>
#include <QVariant>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "DeviceIteminfo.h"
#include "ManagementClientSupport.h"
#include "QDevDataEvent.h"
#include "SimBytes.h"
#include "VNEquipmentDelegate.h"
#include "VNEquipmentModel.h"
#include "VNEventTypes.h"
#include "XmlLanguage.h"
#include "widget_device_table.h"

namespace {

using devsim::SimMessage;

constexpr int kWaitMs = 15000;
constexpr uint32_t kChannels = 4;
constexpr uint16_t kMainEncode = 570;
constexpr uint16_t kQuery = 211, kWrite = 216, kQueryDefault = 217;
constexpr uint16_t kNoRightAck = 50;
constexpr std::size_t kRecordBytes = 132;
constexpr std::size_t kFpsByte = 17;
constexpr std::size_t kAudioEncTypeByte = 117;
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

// Channel ch's seeded encode record: its size, then bytes that differ per channel and offset.
std::vector<uint8_t> seededRecord(uint32_t ch)
{
    std::vector<uint8_t> r(kRecordBytes);
    for (std::size_t at = 4; at < r.size(); ++at) r[at] = uint8_t(0x11 * (ch + 1) + at);
    devsim::SimSet<uint32_t>(r, 0, kRecordBytes);
    return r;
}

// ---- The page, read and driven with its script ------------------------------------------

QVariant js(QWebView* view, const QString& code)
{
    return view->page()->mainFrame()->evaluateJavaScript(code);
}

bool waitJs(QWebView* view, const QString& condition, int ms = kWaitMs)
{
    return liveclient::WaitUntil([&] { return js(view, condition).toBool(); }, ms);
}

QString statusText(QWebView* view)
{
    return js(view, QStringLiteral("document.getElementById('status').textContent")).toString();
}

void click(QWebView* view, const QString& id)
{
    js(view, QStringLiteral("document.getElementById('%1').click()").arg(id));
}

bool shown(QWebView* view, const QString& id)
{
    return js(view, QStringLiteral("document.getElementById('%1').offsetWidth > 0").arg(id)).toBool();
}

bool enabled(QWebView* view, const QString& id)
{
    return !js(view, QStringLiteral("document.getElementById('%1').disabled").arg(id)).toBool();
}

int count(QWebView* view, const QString& selector)
{
    return js(view, QStringLiteral("document.querySelectorAll('%1').length").arg(selector)).toInt();
}

// The settings form's fields: data-path -> shown value.
QMap<QString, QString> formFields(QWebView* view)
{
    const QString code = QStringLiteral(
        "JSON.stringify(Array.prototype.map.call(document.querySelectorAll('#form [data-path]'), function (e) {"
        " return [e.getAttribute('data-path'), e.value !== undefined ? e.value : e.textContent]; }))");
    QMap<QString, QString> out;
    for (const QJsonValue& pair : QJsonDocument::fromJson(js(view, code).toString().toUtf8()).array())
        out.insert(pair.toArray().at(0).toString(), pair.toArray().at(1).toString());
    return out;
}

// Types into a field of the form as the operator does.
void edit(QWebView* view, const QString& path, const QString& value)
{
    js(view, QStringLiteral("var f = document.querySelector('#form [data-path=\"%1\"]');"
                            " f.value = '%2'; f.dispatchEvent(new Event('input'))")
                 .arg(path, value));
}

void choose(QWebView* view, int key)
{
    js(view, QStringLiteral("document.querySelector('#list li.page[data-key=\"%1\"]').click()").arg(key));
}

// The text of the group head a listed page stands under.
QString groupOf(QWebView* view, int key)
{
    return js(view, QStringLiteral("(function () { var e = document.querySelector('#list li.page[data-key=\"%1\"]');"
                                   " while (e && e.className !== 'grouphead') e = e.previousElementSibling;"
                                   " return e ? e.textContent : ''; })()")
                        .arg(key))
        .toString();
}

void screenshot(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(VN_PARAM_SHOTS));
    QTest::qWait(100);
    widget->grab().save(QStringLiteral(VN_PARAM_SHOTS "/%1.png").arg(name));
}

// ---- The simulator's side ----------------------------------------------------------------

std::vector<SimMessage> requestsOf(devsim::CDevSim& sim, uint16_t type, uint16_t command)
{
    std::vector<SimMessage> out;
    for (const SimMessage& m : sim.Requests(type)) {
        if (m.head.subType == command) out.push_back(m);
    }
    return out;
}

// The request block of every channel: its own length, then all 256 channel bits.
std::vector<uint8_t> everyChannelBlock()
{
    std::vector<uint8_t> block(36, 0xFF);
    devsim::SimSet<uint32_t>(block, 0, 36);
    return block;
}

void clickRemoteButton(widget_device_table* table, DeviceIteminfo* dev)
{
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    const QModelIndex index = devices->index(devices->m_showDevList.indexOf(dev), VNEquipmentModel::kColActions);
    const int upgrade = index.data(VNEquipmentModel::kRoleUpgradeState).toInt();
    const QPoint at =
        VNEquipmentDelegate::buttonRect(table->tableView->visualRect(index), VNEquipmentDelegate::kRemote, upgrade).center();
    QTest::mouseMove(table->tableView->viewport(), at);
    QTest::mouseClick(table->tableView->viewport(), Qt::LeftButton, Qt::NoModifier, at);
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
void readAndSave(devsim::CDevSim& sim, QWebView* view, Dialog_Base* frame)
{
    ASSERT_TRUE(liveclient::WaitUntil([&] { return view->url().path() == QLatin1String("/www/res/settings.html"); }, kWaitMs))
        << view->url().toString().toStdString();
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('#list li.page[data-key=\"570\"]')")))
        << js(view, "document.getElementById('list').textContent").toString().toStdString();
    EXPECT_EQ(js(view, QStringLiteral("document.querySelector('#list li.page[data-key=\"570\"]').textContent")).toString(),
              QStringLiteral("MainEncode (570)"));
    EXPECT_EQ(groupOf(view, kMainEncode), QStringLiteral("Encoding"));

    const std::size_t queries = requestsOf(sim, kQuery, kMainEncode).size();
    choose(view, kMainEncode);
    click(view, QStringLiteral("read"));
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.querySelectorAll('#form > .group > .tabs > .tabbar > .tab').length === 4")))
        << statusText(view).toStdString() << js(view, "document.getElementById('form').innerHTML").toString().left(600).toStdString();
    const std::vector<SimMessage> sent = requestsOf(sim, kQuery, kMainEncode);
    ASSERT_EQ(sent.size(), queries + 1) << "one query of every channel";
    const std::vector<uint8_t>& body = sent.back().body;
    ASSERT_EQ(body.size(), 40u);
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + 4, body.end()), everyChannelBlock());
    EXPECT_EQ(js(view, QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#form > .group > .tabs > .tabbar > .tab'),"
                                      " function (e) { return e.textContent; }).join('|')"))
                  .toString(),
              QStringLiteral("Channel 1|Channel 2|Channel 3|Channel 4"));
    QMap<QString, QString> fields = formFields(view);
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
        SCOPED_TRACE(ch);
        const std::vector<uint8_t> r = seededRecord(ch);
        EXPECT_EQ(fields.value(QStringLiteral("/%1/ch").arg(ch)), QString::number(ch));
        EXPECT_EQ(fields.value(QStringLiteral("/%1/Fps").arg(ch)), QString::number(r[kFpsByte]));
        EXPECT_EQ(fields.value(QStringLiteral("/%1/CustomBitrate").arg(ch)),
                  QString::number(devsim::SimGet<uint16_t>(r, 10)));
    }
    EXPECT_FALSE(fields.contains(QStringLiteral("/0/AudioEncType"))) << "the main stream's query does not hand it out";

    // Channel 2's tab (ch 1), as the operator sees it.
    js(view, QStringLiteral("document.querySelectorAll('#form > .group > .tabs > .tabbar > .tab')[1].click()"));
    edit(view, QStringLiteral("/1/Fps"), QString::number(kNewFps));
    screenshot(frame, QStringLiteral("settings-570"));

    const std::size_t writes = sim.Params().Writes().size();
    const std::size_t saves = requestsOf(sim, kWrite, kMainEncode).size();
    click(view, QStringLiteral("save"));
    ASSERT_TRUE(liveclient::WaitUntil([&] { return statusText(view) == LoadStringFromID(18); }, kWaitMs))
        << statusText(view).toStdString();
    EXPECT_EQ(requestsOf(sim, kWrite, kMainEncode).size(), saves + 1) << "one save";
    const auto written = sim.Params().Writes();
    ASSERT_EQ(written.size(), writes + 1);
    EXPECT_EQ(written.back().command, kMainEncode);
    ASSERT_EQ(written.back().records.size(), std::size_t(kChannels));
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
        SCOPED_TRACE(ch);
        std::vector<uint8_t> expected = seededRecord(ch);
        // The save writes "AudioEncType", which the query leaves out: absent, it stores 0.
        expected[kAudioEncTypeByte] = 0;
        if (ch == 1) expected[kFpsByte] = kNewFps;
        EXPECT_EQ(written.back().records[ch], expected);
    }
}

// The device refuses the page: no right to read, an empty list of defaults.
void refusals(devsim::CDevSim& sim, QWebView* view)
{
    sim.Params().Refuse(kQuery, kMainEncode, kNoRightAck);
    sim.Params().Refuse(kQueryDefault, kMainEncode, kNoRightAck);
    const std::size_t queries = requestsOf(sim, kQuery, kMainEncode).size();
    click(view, QStringLiteral("read"));
    ASSERT_TRUE(liveclient::WaitUntil([&] { return statusText(view) == QLatin1String("no right"); }, kWaitMs))
        << statusText(view).toStdString();
    EXPECT_EQ(requestsOf(sim, kQuery, kMainEncode).size(), queries + 1);
    EXPECT_EQ(count(view, QStringLiteral("#form *")), 0) << "no form, not even the one read before";
    EXPECT_FALSE(enabled(view, QStringLiteral("save")));

    const std::size_t defaults = requestsOf(sim, kQueryDefault, kMainEncode).size();
    click(view, QStringLiteral("defaults"));
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('#form .empty')"))) << statusText(view).toStdString();
    EXPECT_EQ(requestsOf(sim, kQueryDefault, kMainEncode).size(), defaults + 1);
    EXPECT_EQ(js(view, QStringLiteral("document.getElementById('form').textContent")).toString(), QStringLiteral("(empty)"));
    EXPECT_EQ(count(view, QStringLiteral("#form [data-path]")), 0);
    EXPECT_EQ(statusText(view), QString());
}

// The restore-defaults page offers its save alone, and saves the ticked flags.
void restoreDefaults(devsim::CDevSim& sim, QWebView* view)
{
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('#list li.page[data-key=\"521\"]')")));
    EXPECT_EQ(js(view, QStringLiteral("document.querySelector('#list li.page[data-key=\"521\"]').textContent")).toString(),
              QStringLiteral("Defaultparam (521)"));
    choose(view, 521);
    for (const char* id : {"read", "defaults", "requestButton", "readChannel", "saveChannel"}) {
        EXPECT_FALSE(shown(view, QString::fromLatin1(id))) << id;
    }
    EXPECT_TRUE(shown(view, QStringLiteral("save")));
    ASSERT_TRUE(enabled(view, QStringLiteral("save")));
    const std::size_t writes = sim.Params().Writes().size();
    edit(view, QStringLiteral("/NetworkSet_flag"), QStringLiteral("1"));
    click(view, QStringLiteral("save"));
    ASSERT_TRUE(liveclient::WaitUntil([&] { return statusText(view) == LoadStringFromID(18); }, kWaitMs))
        << statusText(view).toStdString();
    const auto written = sim.Params().Writes();
    ASSERT_EQ(written.size(), writes + 1);
    EXPECT_EQ(written.back().command, 521);
    std::vector<uint8_t> flags(24, 0);
    flags[0] = 24;
    flags[6] = 1;
    EXPECT_EQ(written.back().lead, flags);
    EXPECT_TRUE(written.back().records.empty());
}

// The IP channel page: the search leaves out the camera of the bound slot, and the found
// one goes to the first free slot with the operator's password.
void bindFoundCamera(devsim::CDevSim& sim, QWebView* view, Dialog_Base* frame)
{
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('#list li.page[data-key=\"530\"]')")));
    EXPECT_EQ(groupOf(view, kIpChannels), QStringLiteral("Channel"));
    choose(view, kIpChannels);
    ASSERT_TRUE(shown(view, QStringLiteral("ipcBox")));
    click(view, QStringLiteral("ipcSearch"));
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.querySelectorAll('#ipcFound tr[data-found]').length > 0")))
        << statusText(view).toStdString();
    EXPECT_EQ(js(view, QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#ipcFound tr[data-found]'),"
                                      " function (e) { return e.cells[0].textContent; }).join('|')"))
                  .toString(),
              QStringLiteral("10.0.0.7")) << "the bound camera is left out";
    EXPECT_EQ(count(view, QStringLiteral("#ipcSlots tr[data-slot]")), kIpSlots);
    EXPECT_EQ(js(view, QStringLiteral("document.getElementById('ipcSlot').value")).toString(), QStringLiteral("2"))
        << "the first free slot offered";
    js(view, QStringLiteral("document.querySelector('#ipcFound tr[data-found]').click();"
                            " document.getElementById('ipcSlot').value = '%1';"
                            " document.getElementById('ipcPassword').value = 'cam-pw'")
                 .arg(kBoundSlot + 1));
    screenshot(frame, QStringLiteral("settings-530"));

    const std::size_t writes = sim.Params().Writes().size();
    click(view, QStringLiteral("ipcAdd"));
    ASSERT_TRUE(liveclient::WaitUntil([&] { return statusText(view) == LoadStringFromID(18); }, kWaitMs))
        << statusText(view).toStdString();
    const auto written = sim.Params().Writes();
    ASSERT_EQ(written.size(), writes + 1);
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
    ASSERT_TRUE(waitJs(view, bound));
    EXPECT_EQ(statusText(view), LoadStringFromID(18));
}

}  // namespace

TEST(ParamPagesClient, TheSettingsPageReadsAndSavesTheMainStreamEncodingToTheByte)
{
    liveclient::Options options;
    options.channels = kChannels;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            devsim::CDevSim& sim = run.sim();
            VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
            ASSERT_FALSE(devices->m_showDevList.isEmpty());
            DeviceIteminfo* dev = devices->m_showDevList.first();
            VNEquipmentmanagement* window = mgmtclient::openManagementWindow();
            ASSERT_NE(window, nullptr);

            ChannelNameAnswers names;
            dev->installEventFilter(&names);
            bool ran = false;
            int namesBeforeClose = 0;
            mgmtclient::whenShown<QWidget>([&](Dialog_Base* frame, QWidget* content) {
                ran = true;
                EXPECT_STREQ(content->metaObject()->className(), "vnWebPage");
                auto* view = frame->findChild<QWebView*>(QStringLiteral("webView"));
                EXPECT_NE(view, nullptr) << "no web view of that name";
                if (view != nullptr) {
                    [&] {
                        ASSERT_NO_FATAL_FAILURE(readAndSave(sim, view, frame));
                        ASSERT_NO_FATAL_FAILURE(refusals(sim, view));
                        ASSERT_NO_FATAL_FAILURE(restoreDefaults(sim, view));
                        ASSERT_NO_FATAL_FAILURE(bindFoundCamera(sim, view, frame));
                    }();
                }
                namesBeforeClose = names.answers;
                frame->closeDialog();
            });
            clickRemoteButton(window->m_pDeviceTable, dev);
            EXPECT_TRUE(ran) << "no remote settings dialog";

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

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
