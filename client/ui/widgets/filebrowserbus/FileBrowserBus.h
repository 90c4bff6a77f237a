#pragma once

#include <QStringList>

#include <functional>

// The one entry of the file-browser bus module: asks the freedesktop file-manager interface on
// the session bus to show the items (file URIs) and returns at once. False when there is no
// session bus (answered is not called); else true, and answered (moved from) runs later on
// this thread with whether a browser showed the items.
using FileBrowserAnswered = std::function<void(bool shown)>;
using FileBrowserShowItems = bool (*)(const QStringList* uris, FileBrowserAnswered* answered);
constexpr char kFileBrowserShowItemsEntry[] = "vn_file_browser_show_items";
constexpr char kFileBrowserBusModule[] = "libvn_file_browser_bus.so";
