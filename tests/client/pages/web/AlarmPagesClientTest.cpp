// The motion detection page (516) as the operator meets it on our settings page in the whole
// client against the device simulator: the alarm pages listed under "Alarm", the four
// channels read into a form, the recording switch of one channel turned on and saved so that
// exactly that byte reaches the device differently; then the device refuses the read and the
// page shows "no right" and no form.
//
// The page is read and driven with evaluateJavaScript on the dialog's web view, found by its
// object name. Needs an X display (Xvfb).

#include <gtest/gtest.h>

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

// The limit for each wait on the page, in milliseconds; a wait ends as soon as its condition
// holds.
constexpr int kWaitMs = 15000;
constexpr uint16_t kMotion = 516;
// Request types as the simulator counts them. Both carry the page number as subtype, which is how
// requestsOf picks out the motion page's own traffic.
constexpr uint16_t kQuery = 211;
constexpr uint16_t kWrite = 216;
constexpr uint16_t kNoRightAck = 50;
constexpr uint32_t kChannels = 4;
constexpr std::size_t kRecordBytes = 440;
// Offset of the one byte the test switches, counted from the start of a channel's record.
constexpr std::size_t kRecordAt = 17;  // "Record"

// A motion record of channel `ch`: its channel bit, recording off, a grid of 8 rows, and
// bytes that differ per offset and channel everywhere else.
std::vector<uint8_t> motionRecord(uint32_t ch)
{
    std::vector<uint8_t> r(kRecordBytes);
    // The sum is cut to a byte. Channel 0 starts 43, 50, 57; channel 1 starts at 56; offset 40 of
    // channel 0 is 323, stored as 67. A byte that moves or comes from another channel therefore
    // shows up in the comparison.
    for (std::size_t at = 0; at < r.size(); ++at) r[at] = uint8_t(0x2B + 7 * at + 13 * ch);
    // The fixed fields are written after the pattern, which would otherwise overwrite them. The
    // first four bytes hold the record's length, 440, and the next four the channel bit, which is
    // 4 for channel 2.
    devsim::SimSet<uint32_t>(r, 0, kRecordBytes);
    devsim::SimSet<uint32_t>(r, 4, 1u << ch);
    r[kRecordAt] = 0;
    r[52] = 8;
    return r;
}

// Runs the code in the page's main frame and returns its value at once. A null result turns into
// false, 0 or an empty string, so a missing element reads as "not yet" in a wait.
QVariant js(QWebView* view, const QString& code)
{
    return view->page()->mainFrame()->evaluateJavaScript(code);
}

// The condition is evaluated again and again until it holds, so it must be an expression without
// side effects.
bool waitJs(QWebView* view, const QString& condition)
{
    return liveclient::WaitUntil([&] { return js(view, condition).toBool(); }, kWaitMs);
}

QString statusText(QWebView* view)
{
    return js(view, QStringLiteral("document.getElementById('status').textContent")).toString();
}

// The id is pasted between single quotes, so it can't contain one. A scripted click on a disabled
// button does nothing, so a button that isn't ready shows up as a wait that times out.
void click(QWebView* view, const QString& id)
{
    js(view, QStringLiteral("document.getElementById('%1').click()").arg(id));
}

// Reads a form field by its data path: "1" or "0" for a check box, the value of other inputs, and
// the text of plain elements. A missing field gives an empty string, which differs from an
// unticked box's "0".
QString field(QWebView* view, const QString& path)
{
    return js(view, QStringLiteral("(function () { var f = document.querySelector('#form [data-path=\"%1\"]');"
                                   " return !f ? null : f.type === 'checkbox' ? (f.checked ? '1' : '0') :"
                                   " f.value !== undefined ? f.value : f.textContent; })()")
                        .arg(path))
        .toString();
}

// The list is flat: group headings and pages are siblings. The walk goes back from the page to the
// nearest element whose class is exactly "grouphead". It gives an empty string when the page isn't
// listed or has no heading before it.
QString groupOf(QWebView* view, int key)
{
    return js(view, QStringLiteral("(function () { var e = document.querySelector('#list li.page[data-key=\"%1\"]');"
                                   " while (e && e.className !== 'grouphead') e = e.previousElementSibling;"
                                   " return e ? e.textContent : ''; })()")
                        .arg(key))
        .toString();
}

// Counts requests of this type for the motion page only, so traffic for other pages doesn't
// disturb it. The count covers the whole run, so callers compare it with an earlier value.
std::size_t requestsOf(devsim::CDevSim& sim, uint16_t type)
{
    std::size_t n = 0;
    for (const devsim::SimMessage& m : sim.Requests(type)) n += m.head.subType == kMotion ? 1 : 0;
    return n;
}

void clickRemoteButton(widget_device_table* table, DeviceIteminfo* dev)
{
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    const QModelIndex index = devices->index(devices->m_showDevList.indexOf(dev), VNEquipmentModel::kColActions);
    // The place of the buttons in the cell depends on the upgrade state, so buttonRect needs the
    // state the row has now to find the remote button.
    const int upgrade = index.data(VNEquipmentModel::kRoleUpgradeState).toInt();
    const QRect cell = table->tableView->visualRect(index);
    const QPoint at = VNEquipmentDelegate::buttonRect(cell, VNEquipmentDelegate::kRemote, upgrade).center();
    QTest::mouseMove(table->tableView->viewport(), at);
    QTest::mouseClick(table->tableView->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Read the four channels, switch recording of channel 2 on, save.
void readSwitchAndSave(devsim::CDevSim& sim, QWebView* view)
{
    const QString item = QStringLiteral("#list li.page[data-key=\"%1\"]").arg(kMotion);
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('%1')").arg(item)))
        << js(view, "document.getElementById('list').textContent").toString().toStdString();
    // textContent joins the title and the page number without a space, hence "Motion
    // detection516".
    EXPECT_EQ(js(view, QStringLiteral("document.querySelector('%1').textContent").arg(item)).toString(),
              QStringLiteral("Motion detection516"));
    for (int key : {516, 723, 838}) EXPECT_EQ(groupOf(view, key), QStringLiteral("Alarm")) << key;

    js(view, QStringLiteral("document.querySelector('%1').click()").arg(item));
    click(view, QStringLiteral("read"));
    // The child selectors count only the tabs of the outermost bar, so tabs nested deeper in a
    // channel's form don't add to the four.
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.querySelectorAll('#form > .group > .tabs > .tabbar > .tab').length === %1")
                                 .arg(kChannels)))
        << statusText(view).toStdString();
    // Each tab must show its own channel number, so records put under the wrong tab are noticed.
    // Recording is off in each, as motionRecord sets it.
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
        EXPECT_EQ(field(view, QStringLiteral("/%1/ch").arg(ch)), QString::number(ch));
        EXPECT_EQ(field(view, QStringLiteral("/%1/Record").arg(ch)), QStringLiteral("0"));
    }

    // The recording switch is a check box: the operator ticks it.
    ASSERT_EQ(js(view, QStringLiteral("document.querySelector('#form [data-path=\"/2/Record\"]').type")).toString(),
              QStringLiteral("checkbox"));
    // A click is used and not an assignment to "checked", because a script that sets the property
    // fires no event and the page would not learn of the change.
    js(view, QStringLiteral("document.querySelector('#form [data-path=\"/2/Record\"]').click()"));
    EXPECT_EQ(field(view, QStringLiteral("/2/Record")), QStringLiteral("1"));
    // Both counts are taken just before the save, so the checks below see only what this click
    // sends.
    const std::size_t writes = sim.Params().Writes().size();
    const std::size_t saves = requestsOf(sim, kWrite);
    click(view, QStringLiteral("save"));
    // The page's success text marks the end of the save; the simulator's counts are read only
    // after it.
    ASSERT_TRUE(liveclient::WaitUntil([&] { return statusText(view) == LoadStringFromID(18); }, kWaitMs))
        << statusText(view).toStdString();
    EXPECT_EQ(requestsOf(sim, kWrite), saves + 1) << "one save";
    const auto written = sim.Params().Writes();
    // This must hold before back() is used, which is undefined on an empty list.
    ASSERT_EQ(written.size(), writes + 1);
    EXPECT_EQ(written.back().command, kMotion);
    ASSERT_EQ(written.back().records.size(), std::size_t(kChannels));
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
        SCOPED_TRACE(ch);
        std::vector<uint8_t> expected = motionRecord(ch);
        // Whole records are compared. Channel 2 may differ from what was loaded only at offset 17,
        // from 0 to 1, and the other channels not at all, so bytes the form doesn't show have to
        // come back unchanged too.
        if (ch == 2) expected[kRecordAt] = 1;
        EXPECT_EQ(written.back().records[ch], expected);
    }
}

// The device refuses the read: "no right", and no form left to save.
void refusedRead(devsim::CDevSim& sim, QWebView* view)
{
    // The form of the successful read is still on screen at this point, so the empty form checked
    // below means the refusal cleared it.
    sim.Params().Refuse(kQuery, kMotion, kNoRightAck);
    const std::size_t before = requestsOf(sim, kQuery);
    click(view, QStringLiteral("read"));
    ASSERT_TRUE(liveclient::WaitUntil([&] { return statusText(view) == QLatin1String("no right"); }, kWaitMs))
        << statusText(view).toStdString();
    // Exactly one more query: the refused read isn't repeated.
    EXPECT_EQ(requestsOf(sim, kQuery), before + 1);
    EXPECT_EQ(js(view, QStringLiteral("document.querySelectorAll('#form *').length")).toInt(), 0);
    EXPECT_TRUE(js(view, QStringLiteral("document.getElementById('save').disabled")).toBool());
}

}  // namespace

TEST(AlarmPagesClient, MotionPageSavesOneSwitchToTheByteAndARefusedReadShowsNoForm)
{
    liveclient::Options options;
    options.channels = kChannels;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
            ASSERT_FALSE(devices->m_showDevList.isEmpty());
            DeviceIteminfo* dev = devices->m_showDevList.first();
            VNEquipmentmanagement* window = mgmtclient::openManagementWindow();
            ASSERT_NE(window, nullptr);
            // The checks live in a callback that runs only when the dialog appears. Without this
            // flag the test would pass if it never did.
            bool ran = false;
            // The callback is set up before the click that opens the dialog, since the click
            // returns only after the dialog has been dealt with.
            mgmtclient::whenShown<QWidget>([&](Dialog_Base* frame, QWidget*) {
                ran = true;
                auto* view = frame->findChild<QWebView*>(QStringLiteral("webView"));
                EXPECT_NE(view, nullptr) << "no web view of that name";
                if (view != nullptr) {
                    // A failed ASSERT returns from the function it stands in. Inside this inner
                    // lambda it skips only the remaining page checks, so closeDialog below still
                    // runs and the click can return.
                    [&] {
                        // Scripts need the settings page itself; before it has loaded they would
                        // run in whatever document the view holds.
                        ASSERT_TRUE(liveclient::WaitUntil(
                            [&] { return view->url().path() == QLatin1String("/www/res/settings.html"); }, kWaitMs));
                        // A failed ASSERT in the helper leaves only the helper. The wrapper stops
                        // here as well, so the refused read isn't tried on a page in an unknown
                        // state.
                        ASSERT_NO_FATAL_FAILURE(readSwitchAndSave(run.sim(), view));
                        ASSERT_NO_FATAL_FAILURE(refusedRead(run.sim(), view));
                    }();
                }
                frame->closeDialog();
            });
            clickRemoteButton(window->m_pDeviceTable, dev);
            EXPECT_TRUE(ran) << "no remote settings dialog";
        },
        [](liveclient::Run& run) {
            std::vector<std::vector<uint8_t>> records;
            // One record per channel, made by the same function the save check uses, so the
            // expected bytes can't drift from the loaded ones.
            for (uint32_t ch = 0; ch < kChannels; ++ch) records.push_back(motionRecord(ch));
            run.sim().Params().SetRecords(kMotion, records);
        });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The client's process object takes its arguments from here, so they are set before the tests
    // start it and after googletest has removed its own flags.
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
