/*
 * Runs scripts in a web view's main frame to read and operate the settings page, and measures
 * their effect through the messages and writes the device simulator recorded. The page methods
 * come down to js(), so a plain read sees the page as it is at that instant, while the wait
 * methods repeat such a read until it holds or the time is up. withRemoteSettings() supplies the
 * view: it clicks a device's button in the management table, and the page steps run while the
 * dialog is open, before it is closed again.
 */
#include "SettingsPageDriver.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTableView>
#include <QTest>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

#include "DeviceIteminfo.h"
#include "ManagementClientSupport.h"
#include "VNEquipmentDelegate.h"
#include "VNEquipmentModel.h"
#include "XmlLanguage.h"
#include "widget_device_table.h"

namespace webclient {

QVariant SettingsPageDriver::js(const QString& code) const
{
    return m_view->page()->mainFrame()->evaluateJavaScript(code);
}

// A result that is no value converts to false, so a condition that cannot be worked out yet simply
// keeps the polling going.
bool SettingsPageDriver::waitJs(const QString& condition, int ms) const
{
    return liveclient::WaitUntil([&] { return js(condition).toBool(); }, ms);
}

QString SettingsPageDriver::statusText() const
{
    return js(QStringLiteral("document.getElementById('status').textContent")).toString();
}

QString SettingsPageDriver::listText() const
{
    return js(QStringLiteral("document.getElementById('list').textContent")).toString();
}

void SettingsPageDriver::click(const QString& id) const
{
    js(QStringLiteral("document.getElementById('%1').click()").arg(id));
}

// An element's width is 0 when it, or a parent around it, is not displayed, so hiding a whole
// panel counts as hiding what is in it.
bool SettingsPageDriver::shown(const QString& id) const
{
    return js(QStringLiteral("document.getElementById('%1').offsetWidth > 0").arg(id)).toBool();
}

bool SettingsPageDriver::enabled(const QString& id) const
{
    return !js(QStringLiteral("document.getElementById('%1').disabled").arg(id)).toBool();
}

// The selector lands between single quotes in the script, so attribute values in it need double
// quotes, as pageItem() writes them.
int SettingsPageDriver::count(const QString& selector) const
{
    return js(QStringLiteral("document.querySelectorAll('%1').length").arg(selector)).toInt();
}

// What a form element `e` shows: a switch's tick as 1 or 0, as the record holds it.
const QString kShown = QStringLiteral(
    "(e.type === 'checkbox' ? (e.className === 'switch' ? (e.checked ? '1' : '0') : String(e.checked))"
    " : e.value !== undefined ? e.value : e.textContent)");

QMap<QString, QString> SettingsPageDriver::formFields() const
{
    // The script packs all pairs into one JSON string, so the whole form is read in a single
    // evaluation and no field can change between two reads.
    const QString code = QStringLiteral(
        "JSON.stringify(Array.prototype.map.call(document.querySelectorAll('#form [data-path]'), function (e) {"
        " return [e.getAttribute('data-path'), %1]; }))").arg(kShown);
    QMap<QString, QString> out;
    for (const QJsonValue& pair : QJsonDocument::fromJson(js(code).toString().toUtf8()).array()) {
        // A path that occurs twice in the form keeps the value of its later element.
        out.insert(pair.toArray().at(0).toString(), pair.toArray().at(1).toString());
    }
    return out;
}

// A missing field and an empty one both give an empty string here; formFields() can tell them
// apart, since an absent path has no entry there.
QString SettingsPageDriver::field(const QString& path) const
{
    return js(QStringLiteral("(function () { var e = document.querySelector('#form [data-path=\"%1\"]');"
                             " return e ? %2 : null; })()")
                  .arg(path, kShown))
        .toString();
}

// Setting a value from script raises no event of its own, so the input event is sent by hand for
// the page's listeners to notice the change. Both texts go into quoted script strings unescaped
// and must hold no single quotes or backslashes.
void SettingsPageDriver::edit(const QString& path, const QString& value) const
{
    js(QStringLiteral("var f = document.querySelector('#form [data-path=\"%1\"]');"
                      " f.value = '%2'; f.dispatchEvent(new Event('input'))")
           .arg(path, value));
}

// Key 505 gives #list li.page[data-key="505"]; the double quotes let callers put it inside a
// single-quoted script string.
QString SettingsPageDriver::pageItem(int key)
{
    return QStringLiteral("#list li.page[data-key=\"%1\"]").arg(key);
}

bool SettingsPageDriver::waitListed(int key) const
{
    return waitJs(QStringLiteral("!!document.querySelector('%1')").arg(pageItem(key)));
}

QString SettingsPageDriver::pageTitle(int key) const
{
    return js(QStringLiteral("(function () { var e = document.querySelector('%1');"
                             " return e.firstChild.textContent + ' (' + e.querySelector('.pagekey').textContent + ')'; })()")
                  .arg(pageItem(key)))
        .toString();
}

// Heads and pages are siblings in one flat list, so the group is the nearest head before the
// entry. The text is empty when no head comes before it.
QString SettingsPageDriver::groupOf(int key) const
{
    return js(QStringLiteral("(function () { var e = document.querySelector('%1');"
                             " while (e && e.className !== 'grouphead') e = e.previousElementSibling;"
                             " return e ? e.textContent : ''; })()")
                  .arg(pageItem(key)))
        .toString();
}

void SettingsPageDriver::choose(int key) const
{
    js(QStringLiteral("document.querySelector('%1').click()").arg(pageItem(key)));
}

bool SettingsPageDriver::waitStatus(const QString& text) const
{
    return liveclient::WaitUntil([&] { return statusText() == text; }, kWaitMs);
}

// The simulator's list of writes keeps growing over a test, so the count before the click marks
// where this save begins: with 3 writes before and 4 after, `written` gets only the fourth. On a
// failed wait it is left as it was.
void SettingsPageDriver::save(devsim::CDevSim& sim, std::vector<devsim::SimParamWrite>* written,
                              const QString& button) const
{
    const std::size_t before = sim.Params().Writes().size();
    click(button);
    ASSERT_TRUE(waitStatus(LoadStringFromID(18))) << statusText().toStdString();
    const std::vector<devsim::SimParamWrite> all = sim.Params().Writes();
    written->assign(all.begin() + long(std::min(before, all.size())), all.end());
}

// The wait's own result is not needed: the list is looked at again afterwards, and one still empty
// after ten seconds gives null.
DeviceIteminfo* firstDevice()
{
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    // The table fills from the device store after start-up; a loaded machine may still be at it.
    liveclient::WaitUntil([&] { return !devices->m_showDevList.isEmpty(); }, 10000);
    return devices->m_showDevList.isEmpty() ? nullptr : devices->m_showDevList.first();
}

namespace {

void clickRemoteButton(widget_device_table* table, DeviceIteminfo* dev)
{
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    const QModelIndex index = devices->index(devices->m_showDevList.indexOf(dev), VNEquipmentModel::kColActions);
    const int upgrade = index.data(VNEquipmentModel::kRoleUpgradeState).toInt();
    // The button is found by geometry: the delegate works out its rectangle from the cell and the
    // row's upgrade state. visualRect() answers in viewport coordinates, which is why the mouse
    // events below go to the viewport and not to the table.
    const QRect cell = table->tableView->visualRect(index);
    const QPoint at = VNEquipmentDelegate::buttonRect(cell, VNEquipmentDelegate::kRemote, upgrade).center();
    QTest::mouseMove(table->tableView->viewport(), at);
    QTest::mouseClick(table->tableView->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

void withRemoteSettings(DeviceIteminfo* dev,
                        const std::function<void(Dialog_Base* frame, QWidget* content, SettingsPageDriver& page)>& steps)
{
    ASSERT_NE(dev, nullptr);
    VNEquipmentmanagement* window = mgmtclient::openManagementWindow();
    ASSERT_NE(window, nullptr);
    bool ran = false;
    // This has to be set up before the click, because the steps run inside the dialog's own event
    // loop while the click is still being handled.
    mgmtclient::whenShown<QWidget>([&](Dialog_Base* frame, QWidget* content) {
        ran = true;
        auto* view = frame->findChild<QWebView*>(QStringLiteral("webView"));
        EXPECT_NE(view, nullptr) << "no web view of that name";
        if (view != nullptr) {
            // A fatal assertion returns from the function it stands in. The inner lambda takes
            // that return, so closeDialog() below is still reached when the page does not come.
            [&] {
                ASSERT_TRUE(liveclient::WaitUntil(
                    [&] { return view->url().path() == QLatin1String("/www/res/settings.html"); }, kWaitMs))
                    << view->url().toString().toStdString();
                SettingsPageDriver page(view);
                steps(frame, content, page);
            }();
        }
        frame->closeDialog();
    });
    clickRemoteButton(window->m_pDeviceTable, dev);
    EXPECT_TRUE(ran) << "no remote settings dialog";
}

std::vector<devsim::SimMessage> requestsOf(devsim::CDevSim& sim, uint16_t type, uint16_t command)
{
    std::vector<devsim::SimMessage> out;
    for (const devsim::SimMessage& m : sim.Requests(type)) {
        if (m.head.subType == command) out.push_back(m);
    }
    return out;
}

// Filters as requestsOf() does but keeps no messages, which suits comparing a count before and
// after an action.
std::size_t requestCount(devsim::CDevSim& sim, uint16_t type, uint16_t command)
{
    std::size_t n = 0;
    for (const devsim::SimMessage& m : sim.Requests(type)) n += m.head.subType == command ? 1 : 0;
    return n;
}

}  // namespace webclient
