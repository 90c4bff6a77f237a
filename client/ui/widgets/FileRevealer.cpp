#include "FileRevealer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace {
const char kFileManagerService[] = "org.freedesktop.FileManager1";
const char kFileManagerPath[] = "/org/freedesktop/FileManager1";
const char kFileManagerInterface[] = "org.freedesktop.FileManager1";
const char kShowItemsMethod[] = "ShowItems";
// A browser that has to start first may take a while to answer; the window goes on meanwhile.
constexpr int kShowItemsTimeoutMs = 5000;
} // namespace

FileRevealer::ShowItemsCall& FileRevealer::showItemsCall()
{
    static ShowItemsCall call;
    return call;
}

FileRevealer::FolderOpener& FileRevealer::folderOpener()
{
    static FolderOpener opener;
    return opener;
}

void FileRevealer::setShowItemsCall(ShowItemsCall call)
{
    showItemsCall() = std::move(call);
}

void FileRevealer::setFolderOpener(FolderOpener opener)
{
    folderOpener() = std::move(opener);
}

bool FileRevealer::reveal(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    // A file URL carries every character of the name percent-encoded where needed, so blanks,
    // quotes and backslashes reach the browser unchanged. The path is taken as given: the
    // client names its files by absolute paths.
    const QStringList uris{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)};
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).path());
    const ShowItemsCall call = showItemsCall();
    if (call) {
        return call(uris) || openFolder(folder);
    }
    const bool asked = showItemsOverDBus(uris, [folder](bool shown) {
        if (!shown) {
            openFolder(folder);
        }
    });
    return asked || openFolder(folder);
}

bool FileRevealer::openFolder(const QUrl& folder)
{
    const FolderOpener opener = folderOpener();
    return opener ? opener(folder) : openFolderOnDesktop(folder);
}

bool FileRevealer::showItemsOverDBus(const QStringList& uris, std::function<void(bool shown)> answered)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kFileManagerService),
                                                       QLatin1String(kFileManagerPath),
                                                       QLatin1String(kFileManagerInterface),
                                                       QLatin1String(kShowItemsMethod));
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kShowItemsTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answered = std::move(answered)](QDBusPendingCallWatcher* done) {
                         const bool shown = !done->isError();
                         done->deleteLater();
                         if (answered) {
                             answered(shown);
                         }
                     });
    return true;
}

bool FileRevealer::openFolderOnDesktop(const QUrl& folder)
{
    return QDesktopServices::openUrl(folder);
}
