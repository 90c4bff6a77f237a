// The network base page as the operator meets it on our settings page in the whole client
// against the device simulator (base 511, IPv6 600 and RTSP 548 seeded, the device using
// IPv6): "NetBase (511)" under "Network" reads the three records into one form; one changed
// field of the base record saved sends the RTSP, base and IPv6 records in that order, the
// base record changed only at that field's bytes, and the page says string 18.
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
#include <vector>

#include "DeviceIteminfo.h"
#include "ManagementClientSupport.h"
#include "SimNetBaseRecords.h"
#include "VNEquipmentDelegate.h"
#include "VNEquipmentModel.h"
#include "XmlLanguage.h"
#include "widget_device_table.h"

namespace {

constexpr int kWaitMs = 15000;
constexpr int kNetBase = 511;
constexpr uint16_t kQuery = 211;
constexpr std::size_t kPortAt = 16;
constexpr uint32_t kNewPort = 6100;

const devsim::SimNetBase kSeed;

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

// The text of the group head a listed page stands under.
QString groupOf(QWebView* view, int key)
{
    return js(view, QStringLiteral("(function () { var e = document.querySelector('#list li.page[data-key=\"%1\"]');"
                                   " while (e && e.className !== 'grouphead') e = e.previousElementSibling;"
                                   " return e ? e.textContent : ''; })()")
                        .arg(key))
        .toString();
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

std::size_t reads(devsim::CDevSim& sim, uint16_t command)
{
    std::size_t n = 0;
    for (const devsim::SimMessage& m : sim.Requests(kQuery)) n += m.head.subType == command ? 1 : 0;
    return n;
}

void readChangeAndSave(devsim::CDevSim& sim, QWebView* view)
{
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('#list li.page[data-key=\"511\"]')")))
        << js(view, "document.getElementById('list').textContent").toString().toStdString();
    EXPECT_EQ(js(view, QStringLiteral("document.querySelector('#list li.page[data-key=\"511\"]').textContent")).toString(),
              QStringLiteral("NetBase (511)"));
    EXPECT_EQ(groupOf(view, kNetBase), QStringLiteral("Network"));
    const std::vector<uint16_t> commands = {devsim::kSimNetBase, devsim::kSimIpv6, devsim::kSimRtsp};
    std::vector<std::size_t> readBefore;
    for (uint16_t command : commands) readBefore.push_back(reads(sim, command));
    js(view, QStringLiteral("document.querySelector('#list li.page[data-key=\"511\"]').click()"));
    click(view, QStringLiteral("read"));
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('#form [data-path=\"/Port\"]')")))
        << statusText(view).toStdString();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(reads(sim, commands[i]), readBefore[i] + 1) << commands[i];
    }

    // One form: the base, IPv6 and RTSP keys side by side.
    const std::vector<uint8_t> base = devsim::SimNetBaseRecord(kSeed);
    const QMap<QString, QString> fields = formFields(view);
    EXPECT_EQ(fields.value(QStringLiteral("/Port")), QString::number(devsim::SimGet<uint32_t>(base, kPortAt)));
    EXPECT_EQ(fields.value(QStringLiteral("/IPAddr/0/item")), QString::number(base[4]));
    EXPECT_EQ(fields.value(QStringLiteral("/PPPOEuser")), QString::fromStdString(kSeed.pppoeUser));
    EXPECT_EQ(fields.value(QStringLiteral("/UseIPV6")), QStringLiteral("1"));
    EXPECT_EQ(fields.value(QStringLiteral("/Global_ipv6_addr")), QString::fromStdString(kSeed.globalIpv6));
    EXPECT_EQ(fields.value(QStringLiteral("/prefixlen")), QString::number(kSeed.prefixLength));
    EXPECT_EQ(fields.value(QStringLiteral("/RtspPort")), QString::number(kSeed.rtspPort));
    EXPECT_EQ(fields.value(QStringLiteral("/RtspExtPort")), QString::number(kSeed.rtspExtPort));
    EXPECT_EQ(fields.value(QStringLiteral("/IpEyeEnable")), QString::number(kSeed.ipEye));

    edit(view, QStringLiteral("/Port"), QString::number(kNewPort));
    const std::size_t before = sim.Params().Writes().size();
    click(view, QStringLiteral("save"));
    ASSERT_TRUE(liveclient::WaitUntil([&] { return statusText(view) == LoadStringFromID(18); }, kWaitMs))
        << statusText(view).toStdString();
    const auto writes = sim.Params().Writes();
    ASSERT_EQ(writes.size(), before + 3);
    EXPECT_EQ(writes[before].command, devsim::kSimRtsp);
    EXPECT_EQ(writes[before + 1].command, devsim::kSimNetBase);
    EXPECT_EQ(writes[before + 2].command, devsim::kSimIpv6);
    EXPECT_EQ(writes[before].lead, devsim::SimRtspRecord(kSeed));
    EXPECT_EQ(writes[before + 2].lead, devsim::SimIpv6Record(kSeed));
    std::vector<uint8_t> expected = base;
    devsim::SimSet<uint32_t>(expected, kPortAt, kNewPort);
    EXPECT_EQ(writes[before + 1].lead, expected) << "only the port's bytes changed";
}

}  // namespace

TEST(NetBaseClient, TheSettingsPageReadsTheThreeRecordsAsOneFormAndSavesOneChangedField)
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
                    }();
                }
                frame->closeDialog();
            });
            clickRemoteButton(window->m_pDeviceTable, dev);
            EXPECT_TRUE(ran) << "no remote settings dialog";
        },
        [](liveclient::Run& run) { devsim::SimSetNetBase(run.sim().Params(), kSeed); });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
