// The management platform page (529) as the operator meets it on our settings page in the
// whole client against the device simulator: listed under "Platform", read into a form,
// one field changed and saved so that only that field's bytes reach the device differently;
// then the device refuses the read and the page shows "no right" and no form at all, so
// nothing cleared can be saved over the device's settings.
//
// The page is read and driven with evaluateJavaScript on the dialog's web view, found by its
// object name. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QTableView>
#include <QTest>
#include <QVariant>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

#include <cstdint>
#include <string>
#include <vector>

#include "DeviceIteminfo.h"
#include "ManagementClientSupport.h"
#include "SimBytes.h"
#include "VNEquipmentDelegate.h"
#include "VNEquipmentModel.h"
#include "XmlLanguage.h"
#include "widget_device_table.h"

namespace {

constexpr int kWaitMs = 15000;
constexpr uint16_t kPlatform = 529;
constexpr uint16_t kProtocols = 589;
constexpr uint16_t kQuery = 211;
constexpr uint16_t kNoRightAck = 50;
constexpr std::size_t kRecordBytes = 88;
constexpr std::size_t kPortAt = 76;
constexpr uint32_t kPort = 5060, kNewPort = 7100;

// The platform record as the device holds it: readable texts, the port, and bytes that
// differ per offset everywhere else (the reserved tail included).
std::vector<uint8_t> platformRecord()
{
    std::vector<uint8_t> r(kRecordBytes);
    for (std::size_t at = 4; at < r.size(); ++at) r[at] = uint8_t(0x2B + 7 * at);
    devsim::SimSet<uint32_t>(r, 0, kRecordBytes);
    devsim::SimSetText(r, 4, 36, "puid-0042");
    devsim::SimSetText(r, 40, 36, "platform.example");
    devsim::SimSet<uint32_t>(r, kPortAt, kPort);
    return r;
}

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
    for (const QJsonValue& pair : QJsonDocument::fromJson(js(view, code).toString().toUtf8()).array()) {
        out.insert(pair.toArray().at(0).toString(), pair.toArray().at(1).toString());
    }
    return out;
}

// Types into a field of the form as the operator does.
void edit(QWebView* view, const QString& path, const QString& value)
{
    js(view, QStringLiteral("var f = document.querySelector('#form [data-path=\"%1\"]');"
                            " f.value = '%2'; f.dispatchEvent(new Event('input'))")
                 .arg(path, value));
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

std::size_t reads(devsim::CDevSim& sim)
{
    std::size_t n = 0;
    for (const devsim::SimMessage& m : sim.Requests(kQuery)) n += m.head.subType == kPlatform ? 1 : 0;
    return n;
}

void clickRemoteButton(widget_device_table* table, DeviceIteminfo* dev)
{
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    const QModelIndex index = devices->index(devices->m_showDevList.indexOf(dev), VNEquipmentModel::kColActions);
    const int upgrade = index.data(VNEquipmentModel::kRoleUpgradeState).toInt();
    const QRect cell = table->tableView->visualRect(index);
    const QPoint at = VNEquipmentDelegate::buttonRect(cell, VNEquipmentDelegate::kRemote, upgrade).center();
    QTest::mouseMove(table->tableView->viewport(), at);
    QTest::mouseClick(table->tableView->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Read, change the port, save: the device gets its record back but for the port's bytes.
void readChangeAndSave(devsim::CDevSim& sim, QWebView* view)
{
    const QString item = QStringLiteral("#list li.page[data-key=\"%1\"]").arg(kPlatform);
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('%1')").arg(item)))
        << js(view, "document.getElementById('list').textContent").toString().toStdString();
    EXPECT_EQ(js(view, QStringLiteral("document.querySelector('%1').textContent").arg(item)).toString(),
              QStringLiteral("PlatformSet (529)"));
    EXPECT_EQ(groupOf(view, kPlatform), QStringLiteral("Platform"));
    EXPECT_EQ(groupOf(view, kProtocols), QStringLiteral("Platform"));

    js(view, QStringLiteral("document.querySelector('%1').click()").arg(item));
    const std::size_t before = reads(sim);
    click(view, QStringLiteral("read"));
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('#form [data-path=\"/PlatPort\"]')")))
        << statusText(view).toStdString();
    EXPECT_EQ(reads(sim), before + 1);
    const std::vector<uint8_t> record = platformRecord();
    const QMap<QString, QString> fields = formFields(view);
    EXPECT_EQ(fields.value(QStringLiteral("/PlatPuid")), QStringLiteral("puid-0042"));
    EXPECT_EQ(fields.value(QStringLiteral("/PlatAddr")), QStringLiteral("platform.example"));
    EXPECT_EQ(fields.value(QStringLiteral("/PlatPort")), QString::number(kPort));
    EXPECT_EQ(fields.value(QStringLiteral("/PlatSelect")), QString::number(record[80]));
    EXPECT_EQ(fields.value(QStringLiteral("/PlatEnable")), QString::number(record[81]));
    EXPECT_EQ(fields.value(QStringLiteral("/PlatProtocol")), QString::number(record[82]));
    EXPECT_EQ(fields.size(), 6);

    edit(view, QStringLiteral("/PlatPort"), QString::number(kNewPort));
    const std::size_t writes = sim.Params().Writes().size();
    click(view, QStringLiteral("save"));
    ASSERT_TRUE(liveclient::WaitUntil([&] { return statusText(view) == LoadStringFromID(18); }, kWaitMs))
        << statusText(view).toStdString();
    const auto written = sim.Params().Writes();
    ASSERT_EQ(written.size(), writes + 1);
    EXPECT_EQ(written.back().command, kPlatform);
    EXPECT_TRUE(written.back().records.empty());
    std::vector<uint8_t> expected = record;
    devsim::SimSet<uint32_t>(expected, kPortAt, kNewPort);
    EXPECT_EQ(written.back().lead, expected) << "only the port's bytes changed";
}

// The device refuses the read: "no right", and no form left to save.
void refusedRead(devsim::CDevSim& sim, QWebView* view)
{
    sim.Params().Refuse(kQuery, kPlatform, kNoRightAck);
    const std::size_t before = reads(sim);
    click(view, QStringLiteral("read"));
    ASSERT_TRUE(liveclient::WaitUntil([&] { return statusText(view) == QLatin1String("no right"); }, kWaitMs))
        << statusText(view).toStdString();
    EXPECT_EQ(reads(sim), before + 1);
    EXPECT_EQ(count(view, QStringLiteral("#form *")), 0) << "no form, not even the one read before";
    EXPECT_FALSE(enabled(view, QStringLiteral("save")));
}

}  // namespace

TEST(PlatformPagesClient, PlatformPageSavesOneFieldToTheByteAndARefusedReadShowsNoForm)
{
    liveclient::Options options;
    options.channels = 2;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
            ASSERT_FALSE(devices->m_showDevList.isEmpty());
            DeviceIteminfo* dev = devices->m_showDevList.first();
            VNEquipmentmanagement* window = mgmtclient::openManagementWindow();
            ASSERT_NE(window, nullptr);
            bool ran = false;
            mgmtclient::whenShown<QWidget>([&](Dialog_Base* frame, QWidget*) {
                ran = true;
                auto* view = frame->findChild<QWebView*>(QStringLiteral("webView"));
                EXPECT_NE(view, nullptr) << "no web view of that name";
                if (view != nullptr) {
                    [&] {
                        ASSERT_TRUE(liveclient::WaitUntil(
                            [&] { return view->url().path() == QLatin1String("/www/res/settings.html"); }, kWaitMs));
                        ASSERT_NO_FATAL_FAILURE(readChangeAndSave(run.sim(), view));
                        ASSERT_NO_FATAL_FAILURE(refusedRead(run.sim(), view));
                    }();
                }
                frame->closeDialog();
            });
            clickRemoteButton(window->m_pDeviceTable, dev);
            EXPECT_TRUE(ran) << "no remote settings dialog";
        },
        [](liveclient::Run& run) {
            devsim::SimParamValue value;
            value.record = platformRecord();
            run.sim().Params().Set(kPlatform, value);
        });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
