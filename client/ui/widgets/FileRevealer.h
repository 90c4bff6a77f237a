#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Shows a file, selected, in the desktop's file browser: first through the freedesktop
// file-manager interface on the session bus, and when no browser answers there by opening
// the file's folder. The bus call never waits for its answer: a browser that takes seconds
// to start must not freeze the window; its answer (or the call's time-out) comes back as an
// event, and only a refusal then opens the folder. Both steps can be replaced, since test
// machines have no session bus and no browser. GUI thread only.
class FileRevealer
{
public:
    // Asks a file browser to show the items (file URIs); true when one accepted the call.
    using ShowItemsCall = std::function<bool(const QStringList& uris)>;
    // Opens a folder (a file URL); true when it was handed to a program.
    using FolderOpener = std::function<bool(const QUrl& folder)>;

    // Reveals the file at path, taken as it is (no character is rewritten). True when either
    // step succeeded or the browser on the bus was asked (a refusal opens the folder later);
    // an empty path reveals nothing.
    static bool reveal(const QString& path);

    // Replace a step; an empty function restores the desktop's own.
    static void setShowItemsCall(ShowItemsCall call);
    static void setFolderOpener(FolderOpener opener);

    // The desktop's own steps. showItemsOverDBus returns at once: false when there is no
    // session bus or its module cannot be loaded (answered is not called), else true, and
    // answered runs later on this thread with whether a browser showed the items. The bus
    // call is a module loaded on its first use, so that a start does not load the bus library.
    static bool showItemsOverDBus(const QStringList& uris, std::function<void(bool shown)> answered);
    static bool openFolderOnDesktop(const QUrl& folder);

private:
    static bool openFolder(const QUrl& folder);
    static ShowItemsCall& showItemsCall();
    static FolderOpener& folderOpener();
};
