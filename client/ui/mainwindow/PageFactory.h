#pragma once

#include <QString>

#include <functional>

class QWidget;

// The main window's page table: page index 0 to 18 to page key, tab icon and tab text, and
// the factories that build the pages. Each page's library registers its factory at start-up,
// so the window includes no page header; a page whose factory is not registered opens as a
// placeholder that shows its key, icon and text. GUI thread only.
class PageFactory
{
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    static constexpr int kPageCount = 19;
    // The live page, the one page that may be open more than once.
    static constexpr int kLivePage = 0;
    static constexpr int kRecordPage = 10;
    // Indexed by the table, but always an empty page.
    static constexpr int kEmptyPage = 12;
    // The device web page of a device login; it has no index.
    static const char* const kRemoteSettingKey;

    // Key of a page index; empty outside 0 to 18.
    static QString keyOf(int index);
    // Index of a key; -1 for an unknown key and for "Remote_Setting".
    static int indexOf(const QString& key);
    // Resource name of the tab icon ("home/Header/..."); the selected icon adds "_on".
    // Empty for an unknown key.
    static QString iconOf(const QString& key);
    static QString selectedIconOf(const QString& key);
    // Tab text: the interface string of the key, or its own literal text.
    static QString textOf(const QString& key);

    // Registers (or, with an empty function, removes) the factory of a key or an index. An
    // index outside the table or an empty key is ignored.
    static void registerFactory(const QString& key, Factory factory);
    static void registerFactory(int index, Factory factory);
    static bool hasFactory(const QString& key);
    // Removes every registered factory (tests).
    static void clearFactories();

    // Builds the page of a key with the given parent: the registered factory's page, an
    // empty page for the empty index, a placeholder otherwise. Null for an unknown key.
    // The page is not named; the caller gives it its key. A page whose library is loaded on
    // demand (the device web page) has its library loaded here, the first time it is needed
    // without a registered factory; the library registers the factory as it is loaded.
    static QWidget* create(const QString& key, QWidget* parent);

    // The file name of the shared library of a key's page ("libvn_pages_web.so"), empty for
    // pages linked into the client.
    static QString libraryOf(const QString& key);
    // Loads the library of a key's page, if it has one, and runs its registration. True when
    // the key has a factory afterwards. The library is looked for beside the executable, then
    // in the build's library folder; a library that cannot be loaded leaves the placeholder.
    static bool loadPageLibrary(const QString& key);
};
