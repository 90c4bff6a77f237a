#ifndef VN_TESTS_PAGES_WEB_SETTINGS_PAGE_DRIVER_H
#define VN_TESTS_PAGES_WEB_SETTINGS_PAGE_DRIVER_H

// The road the whole-client tests of the parameter pages share: the first device's remote
// settings dialog opened with its button in the device management window, and our settings
// page in the dialog's web view read and driven with its own script as the operator does
// (choose a page, read, type into a field, save and wait for string 18), with the requests
// and writes the device simulator took meanwhile.

#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

#include "DevSim.h"

class DeviceIteminfo;
class Dialog_Base;
class QWebView;
class QWidget;

namespace webclient {

constexpr int kWaitMs = 15000;

class SettingsPageDriver
{
public:
    explicit SettingsPageDriver(QWebView* view) : m_view(view) {}

    QWebView* view() const { return m_view; }
    QVariant js(const QString& code) const;
    // Waits until the script's condition holds.
    bool waitJs(const QString& condition, int ms = kWaitMs) const;
    QString statusText() const;
    QString listText() const;
    void click(const QString& id) const;
    bool shown(const QString& id) const;
    bool enabled(const QString& id) const;
    int count(const QString& selector) const;

    // The settings form's fields: data-path -> shown value.
    QMap<QString, QString> formFields() const;
    // The value a field of the form shows; empty when there is no such field.
    QString field(const QString& path) const;
    // Types into a field of the form as the operator does.
    void edit(const QString& path, const QString& value) const;

    // The list's entry of page `key`, as a selector.
    static QString pageItem(int key);
    // Waits until page `key` is listed.
    bool waitListed(int key) const;
    // Page `key`'s entry in the list as "name (number)".
    QString pageTitle(int key) const;
    // The text of the group head a listed page stands under.
    QString groupOf(int key) const;
    void choose(int key) const;

    // Waits until the status line says `text`.
    bool waitStatus(const QString& text) const;
    // Clicks `button` and waits for string 18; `written` gets the writes the simulator took
    // meanwhile. A fatal failure when the string did not come.
    void save(devsim::CDevSim& sim, std::vector<devsim::SimParamWrite>* written,
              const QString& button = QStringLiteral("save")) const;

private:
    QWebView* m_view;
};

// The first device of the device list; null when there is none.
DeviceIteminfo* firstDevice();

// Opens `dev`'s remote settings dialog with its button in the device management window's
// table; inside the dialog's event loop, once its web view (object name "webView") shows our
// settings page, runs `steps`, then closes the dialog. Fails when the window, the dialog,
// the web view or the page did not come.
void withRemoteSettings(DeviceIteminfo* dev,
                        const std::function<void(Dialog_Base* frame, QWidget* content, SettingsPageDriver& page)>& steps);

// The requests of message `type` about `command` that the simulator took, and their count.
std::vector<devsim::SimMessage> requestsOf(devsim::CDevSim& sim, uint16_t type, uint16_t command);
std::size_t requestCount(devsim::CDevSim& sim, uint16_t type, uint16_t command);

}  // namespace webclient

#endif
