// The recording schedule page (520) as the operator meets it in the whole client against the
// device simulator (four channels, their schedule records seeded with every day armed all
// day and reserved bits in every slot): the settings page shows a day's mask as "NormalLo"
// 4294967295 and "NormalHi" 65535; clearing one slot and saving sends one set request in
// which only that slot's bit changed.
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
#include "SimBytes.h"
#include "VNEquipmentDelegate.h"
#include "VNEquipmentModel.h"
#include "XmlLanguage.h"
#include "widget_device_table.h"

// Named apart: the test sources are compiled in batches.
namespace recordclient {

using devsim::SimMessage;

constexpr int kWaitMs = 15000;
constexpr uint32_t kChannels = 4;
constexpr uint16_t kRecPlan = 520;
constexpr uint16_t kWrite = 216;
constexpr std::size_t kRecordBytes = 2268;
constexpr std::size_t kSlotBytes = 348;
constexpr std::size_t kSlotWords = 732;

// Channel ch's schedule: bytes that differ per channel and offset, no smart schedule, and
// every slot byte of the eight days "Normal" with reserved bits 3 and 5 beside it.
std::vector<uint8_t> seededRecord(uint32_t ch)
{
    std::vector<uint8_t> r(kRecordBytes);
    for (std::size_t at = 4; at < r.size(); ++at) r[at] = uint8_t(0x13 * (ch + 1) + at);
    devsim::SimSet<uint32_t>(r, 0, kRecordBytes);
    r[136] = 0;
    for (std::size_t at = kSlotBytes; at < kSlotWords; ++at) r[at] = 0x29;
    return r;
}

QVariant js(QWebView* view, const QString& code)
{
    return view->page()->mainFrame()->evaluateJavaScript(code);
}

bool waitJs(QWebView* view, const QString& condition)
{
    return liveclient::WaitUntil([&] { return js(view, condition).toBool(); }, kWaitMs);
}

QString statusText(QWebView* view)
{
    return js(view, QStringLiteral("document.getElementById('status').textContent")).toString();
}

void click(QWebView* view, const QString& id)
{
    js(view, QStringLiteral("document.getElementById('%1').click()").arg(id));
}

// The value a field of the settings form shows.
QString field(QWebView* view, const QString& path)
{
    return js(view, QStringLiteral("(function () { var f = document.querySelector('#form [data-path=\"%1\"]');"
                                   " return f ? f.value : null; })()")
                        .arg(path))
        .toString();
}

// Types into a field of the form as the operator does.
void edit(QWebView* view, const QString& path, const QString& value)
{
    js(view, QStringLiteral("var f = document.querySelector('#form [data-path=\"%1\"]');"
                            " f.value = '%2'; f.dispatchEvent(new Event('input'))")
                 .arg(path, value));
}

std::size_t writesOf(devsim::CDevSim& sim, uint16_t command)
{
    std::size_t n = 0;
    for (const SimMessage& m : sim.Requests(kWrite)) n += m.head.subType == command ? 1 : 0;
    return n;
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

// Reads the schedule, clears slot 0 of day 2 on channel 3 and saves.
void readAndClearOneSlot(devsim::CDevSim& sim, QWebView* view)
{
    ASSERT_TRUE(liveclient::WaitUntil([&] { return view->url().path() == QLatin1String("/www/res/settings.html"); }, kWaitMs))
        << view->url().toString().toStdString();
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('#list li.page[data-key=\"520\"]')")))
        << js(view, "document.getElementById('list').textContent").toString().toStdString();
    EXPECT_EQ(js(view, QStringLiteral("document.querySelector('#list li.page[data-key=\"520\"]').textContent")).toString(),
              QStringLiteral("RecPlan (520)"));
    js(view, QStringLiteral("document.querySelector('#list li.page[data-key=\"520\"]').click()"));
    click(view, QStringLiteral("read"));
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.querySelectorAll('#form > .group > .tabs > .tabbar > .tab').length === 4")))
        << statusText(view).toStdString();
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
        for (int day = 0; day < 7; ++day) {
            SCOPED_TRACE(ch * 10 + day);
            const QString at = QStringLiteral("/%1/Normal/%2/").arg(ch).arg(day);
            EXPECT_EQ(field(view, at + "NormalLo"), QStringLiteral("4294967295"));
            EXPECT_EQ(field(view, at + "NormalHi"), QStringLiteral("65535"));
            EXPECT_EQ(field(view, QStringLiteral("/%1/Motion/%2/MotionLo").arg(ch).arg(day)), QStringLiteral("0"));
        }
    }

    edit(view, QStringLiteral("/2/Normal/2/NormalLo"), QStringLiteral("4294967294"));
    const std::size_t writes = sim.Params().Writes().size();
    const std::size_t saves = writesOf(sim, kRecPlan);
    click(view, QStringLiteral("save"));
    ASSERT_TRUE(liveclient::WaitUntil([&] { return statusText(view) == LoadStringFromID(18); }, kWaitMs))
        << statusText(view).toStdString();
    EXPECT_EQ(writesOf(sim, kRecPlan), saves + 1) << "one save";
    const auto written = sim.Params().Writes();
    ASSERT_EQ(written.size(), writes + 1);
    EXPECT_EQ(written.back().command, kRecPlan);
    ASSERT_EQ(written.back().records.size(), std::size_t(kChannels));
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
        SCOPED_TRACE(ch);
        std::vector<uint8_t> expected = seededRecord(ch);
        if (ch == 2) expected[kSlotBytes + 48 * 2] = 0x28;  // bit 0 of one slot; bits 3 and 5 kept
        EXPECT_EQ(written.back().records[ch], expected);
    }
}

}  // namespace recordclient

TEST(ParamPagesClient, TheRecordSchedulePageClearsOneSlotToTheBit)
{
    liveclient::Options options;
    options.channels = recordclient::kChannels;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            devsim::CDevSim& sim = run.sim();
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
                if (view != nullptr) recordclient::readAndClearOneSlot(sim, view);
                frame->closeDialog();
            });
            recordclient::clickRemoteButton(window->m_pDeviceTable, dev);
            EXPECT_TRUE(ran) << "no remote settings dialog";
        },
        [](liveclient::Run& run) {
            std::vector<std::vector<uint8_t>> records;
            for (uint32_t ch = 0; ch < recordclient::kChannels; ++ch) records.push_back(recordclient::seededRecord(ch));
            run.sim().Params().SetRecords(recordclient::kRecPlan, records);
        });
}
