#include "FileRevealer.h"

#include "FileBrowserBus.h"
#include "ModuleLoader.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

// The bus call lives in a module loaded on the first reveal (see FileBrowserBus.h); the pending
// calls' watchers live in it. Null when it does not load; the reveal then opens the folder.
FileBrowserShowItems loadShowItems()
{
    vn::platform::ModuleLoader::Search search;
    search.file = kFileBrowserBusModule;
#ifdef VN_FILE_BROWSER_BUS_DIR
    search.buildFolder = VN_FILE_BROWSER_BUS_DIR;
#endif
    search.entry = kFileBrowserShowItemsEntry;
    search.entryName = "entry";
    search.unavailable = "file browser bus unavailable:";
    return reinterpret_cast<FileBrowserShowItems>(vn::platform::ModuleLoader::load(search));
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
