#include "FileRevealer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

namespace {
const char kFileManagerService[] = "org.freedesktop.FileManager1";
const char kFileManagerPath[] = "/org/freedesktop/FileManager1";
const char kFileManagerInterface[] = "org.freedesktop.FileManager1";
const char kShowItemsMethod[] = "ShowItems";
// A browser that has to start first may take a while to answer.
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
    const ShowItemsCall call = showItemsCall();
    const bool shown = call ? call(uris) : showItemsOverDBus(uris);
    if (shown) {
        return true;
    }
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).path());
    const FolderOpener opener = folderOpener();
    return opener ? opener(folder) : openFolderOnDesktop(folder);
}

bool FileRevealer::showItemsOverDBus(const QStringList& uris)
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
    const QDBusMessage reply = bus.call(call, QDBus::Block, kShowItemsTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool FileRevealer::openFolderOnDesktop(const QUrl& folder)
{
    return QDesktopServices::openUrl(folder);
}
