// The device's user accounts (505) as the operator meets them on our settings page in the
// whole client against the device simulator: read with the request text {"nClient":165}, the
// passwords show as masks; saving the form as read sends every account back with the
// device's short passwords unchanged.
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
#include "SimSystemRecords.h"
#include "VNEquipmentDelegate.h"
#include "VNEquipmentModel.h"
#include "XmlLanguage.h"
#include "widget_device_table.h"

namespace {

constexpr int kWaitMs = 15000;
constexpr int kUsers = 505;
constexpr uint16_t kQuery = 211;

const std::vector<devsim::SimUser> kAccounts = {
    {"admin", "adm-pw", "admin-long-password", true},
    {"guest", "gst-pw", "", true},
};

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

std::size_t usersReads(devsim::CDevSim& sim)
{
    std::size_t n = 0;
    for (const devsim::SimMessage& m : sim.Requests(kQuery)) n += m.head.subType == kUsers ? 1 : 0;
    return n;
}

// The masked read and the save of what it showed.
void readMaskedAndSave(devsim::CDevSim& sim, QWebView* view)
{
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('#list li.page[data-key=\"505\"]')")))
        << js(view, "document.getElementById('list').textContent").toString().toStdString();
    js(view, QStringLiteral("document.querySelector('#list li.page[data-key=\"505\"]').click()"));
    js(view, QStringLiteral("document.getElementById('requestText').value = '{\"nClient\":165}'"));
    const std::size_t reads = usersReads(sim);
    click(view, QStringLiteral("requestButton"));
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('#form [data-path=\"/1/Password\"]')")))
        << statusText(view).toStdString();
    EXPECT_EQ(usersReads(sim), reads + 1);
    const QMap<QString, QString> fields = formFields(view);
    for (int u = 0; u < 2; ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(fields.value(QStringLiteral("/%1/Password").arg(u)), QStringLiteral("********"));
        EXPECT_EQ(fields.value(QStringLiteral("/%1/Password2").arg(u)), QStringLiteral("********"));
        EXPECT_EQ(fields.value(QStringLiteral("/%1/UserName").arg(u)), QString::fromStdString(kAccounts[u].name));
    }
    EXPECT_EQ(fields.value(QStringLiteral("/0/c32Password")), QStringLiteral("*************"));
    EXPECT_EQ(fields.value(QStringLiteral("/1/c32Password")), QString());
    EXPECT_EQ(fields.value(QStringLiteral("/0/IsHavePsw")), QStringLiteral("1"));

    const std::size_t writes = sim.Params().Writes().size();
    click(view, QStringLiteral("save"));
    ASSERT_TRUE(liveclient::WaitUntil([&] { return statusText(view) == LoadStringFromID(18); }, kWaitMs))
        << statusText(view).toStdString();
    const auto written = sim.Params().Writes();
    ASSERT_EQ(written.size(), writes + 1);
    EXPECT_EQ(written.back().command, kUsers);
    ASSERT_EQ(written.back().records.size(), kAccounts.size());
    for (std::size_t u = 0; u < kAccounts.size(); ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(written.back().records[u], devsim::SimUserRecord(kAccounts[u])) << "the device's passwords stay";
    }
}

}  // namespace

TEST(UserPagesClient, MaskedPasswordsShowAsMasksAndASaveKeepsTheDevicesPasswords)
{
    liveclient::Options options;
    options.channels = 2;
    options.analog = 2;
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
                        ASSERT_NO_FATAL_FAILURE(readMaskedAndSave(run.sim(), view));
                    }();
                }
                frame->closeDialog();
            });
            clickRemoteButton(window->m_pDeviceTable, dev);
            EXPECT_TRUE(ran) << "no remote settings dialog";
        },
        [](liveclient::Run& run) { devsim::SimSetUsers(run.sim().Params(), kAccounts); });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
