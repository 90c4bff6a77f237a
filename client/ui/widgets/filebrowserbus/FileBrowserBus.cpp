// The session-bus side of the file revealer, built as a module of its own
// (libvn_file_browser_bus.so): it alone links QtDBus, so the bus library and what it brings
// (the system's bus client and its logging and compression libraries) are loaded the first
// time a file is revealed, not at every start. GUI thread only.
#include "FileBrowserBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace {
const char kFileManagerService[] = "org.freedesktop.FileManager1";
const char kFileManagerPath[] = "/org/freedesktop/FileManager1";
const char kFileManagerInterface[] = "org.freedesktop.FileManager1";
const char kShowItemsMethod[] = "ShowItems";
// A browser that has to start first may take a while to answer; the window goes on meanwhile.
constexpr int kShowItemsTimeoutMs = 5000;
} // namespace

extern "C" __attribute__((visibility("default"))) bool vn_file_browser_show_items(const QStringList* uris,
                                                                                  FileBrowserAnswered* answered)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kFileManagerService),
                                                       QLatin1String(kFileManagerPath),
                                                       QLatin1String(kFileManagerInterface),
                                                       QLatin1String(kShowItemsMethod));
    call << *uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kShowItemsTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answered = std::move(*answered)](QDBusPendingCallWatcher* done) {
                         const bool shown = !done->isError();
                         done->deleteLater();
                         if (answered) {
                             answered(shown);
                         }
                     });
    return true;
}
