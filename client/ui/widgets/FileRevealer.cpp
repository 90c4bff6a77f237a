#include "FileRevealer.h"

#include "FileBrowserBus.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>

#include <cstdio>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// The bus call lives in a module loaded on the first reveal (see FileBrowserBus.h): beside the
// program first (a client folder carries its module), then in the build's own bin folder. Null
// when neither loads; the reveal then opens the folder.
FileBrowserShowItems loadShowItems()
{
    QStringList candidates{QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QLatin1String(kFileBrowserBusModule)};
#ifdef VN_FILE_BROWSER_BUS_DIR
    candidates << QStringLiteral(VN_FILE_BROWSER_BUS_DIR "/") + QLatin1String(kFileBrowserBusModule);
#endif
    QString reasons;
    for (const QString& candidate : candidates) {
        const QByteArray path = candidate.toLocal8Bit();
        if (access(path.constData(), F_OK) != 0) {
            continue;
        }
        // Stays for the rest of the run: the pending calls' watchers live in it.
        void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) {
            reasons += QLatin1Char(' ') + QString::fromLocal8Bit(dlerror()) + QLatin1Char(';');
            continue;
        }
        if (auto entry = reinterpret_cast<FileBrowserShowItems>(dlsym(handle, kFileBrowserShowItemsEntry))) {
            return entry;
        }
        reasons += QLatin1Char(' ') + candidate + QStringLiteral(" has no entry;");
    }
    if (reasons.isEmpty()) reasons = QStringLiteral(" none of ") + candidates.join(QLatin1Char(' '));
    std::printf("file browser bus unavailable:%s\n", qPrintable(reasons));
    std::fflush(stdout);
    return nullptr;
}

FileBrowserShowItems showItemsEntry()
{
    static const FileBrowserShowItems entry = loadShowItems();
    return entry;
}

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
    const FileBrowserShowItems showItems = showItemsEntry();
    FileBrowserAnswered call = std::move(answered);
    return showItems != nullptr && showItems(&uris, &call);
}

bool FileRevealer::openFolderOnDesktop(const QUrl& folder)
{
    return QDesktopServices::openUrl(folder);
}
