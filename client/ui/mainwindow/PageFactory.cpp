/*
 * Resolves page keys through one static table and builds pages through a separate hash of
 * registered factories. create() checks the key against the table, then looks for a factory,
 * loading the page's shared library first if it has one and no factory is registered yet. Without
 * a factory it falls back to an empty widget or a placeholder. The hash is the shared state:
 * registration, library loading and creation all go through factories(), with no locking.
 */
#include "PageFactory.h"

#include "PlaceholderPage.h"
#include "ResFun.h"
#include "XmlLanguage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QWidget>

// Must be spelled like the last row of kPages and the row of kPageLibraries, since keys are
// matched as text.
const char* const PageFactory::kRemoteSettingKey = "Remote_Setting";

namespace {

// The icon is a base name to which selectedIconOf() adds a suffix. A row with textId 0 needs a
// literal, because textOf() then reads it.
struct PageEntry {
    const char* key;
    const char* icon;
    int textId;           // interface string, or 0 when the page has a literal text
    const char* literal;
};

// Indexed by page index; the last row is the device web page, which has no index.
const PageEntry kPages[] = {
    {"Mainview", "home/Header/MainViewTab", 132, nullptr},
    {"Remote_PlayBack", "home/Header/RemotePBTab", 216, nullptr},
    {"Local_PlayBack", "home/Header/LocalPBTab", 1148, nullptr},
    {"Local_Log", "home/Header/LogTab", 744, nullptr},
    {"File_Management", "home/Header/FileTab", 650, nullptr},
    {"Face_ID", "home/Header/HumanTab", 651, nullptr},
    {"Device_Management", "home/Header/DeviceTab", 919, nullptr},
    {"Alarm_Config", "home/Header/AlarmConfigTab", 652, nullptr},
    {"Cruise_Setting", "home/Header/CruiseTab", 653, nullptr},
    {"Account_Management", "home/Header/AccountTab", 654, nullptr},
    {"Local_Record", "home/Header/RecordTab", 1152, nullptr},
    {"System_Config", "home/Header/SystemTab", 279, nullptr},
    {"Intelligent_Search", "home/Header/IntelligentTab", 656, nullptr},
    {"Emap_Config", "home/Header/MapTab", 1236, nullptr},
    {"Car_ID", "home/Header/CarTab", 1238, nullptr},
    {"AI_Search", "home/Header/FaceTab", 1153, nullptr},
    {"Face_Attendance", "home/Header/Attendance", 0, "Face Attendance"},
    {"Repeat_Visitors", "home/Header/Repeat_Visitors", 0, "Repeat Visitors"},
    {"Face_Config", "home/Header/FaceTab", 0, "Face Config"},
    {"Remote_Setting", "home/Header/DeviceTab", 219, nullptr},
};
constexpr int kEntries = int(sizeof kPages / sizeof kPages[0]);
// Catches a row added without raising kPageCount (19 + 1 = 20 rows), but not two rows in the wrong
// order.
static_assert(kEntries == PageFactory::kPageCount + 1, "one row per index and the web page");

// Searches the web page's row too, unlike indexOf(), so "Remote_Setting" has an icon and text
// although its index is -1.
const PageEntry* entryOf(const QString& key)
{
    if (key.isEmpty()) return nullptr;
    for (const PageEntry& entry : kPages) {
        if (key == QLatin1String(entry.key)) return &entry;
    }
    return nullptr;
}

// A function-local static is built on first use, so a registration that runs during static
// initialisation finds a ready table.
QHash<QString, PageFactory::Factory>& factories()
{
    static QHash<QString, PageFactory::Factory> table;
    return table;
}

// A page built as a shared library: its key, the library's base name and the C function that
// registers its factories, called with no argument.
struct PageLibrary {
    const char* key;
    const char* library;
    const char* registration;
};
const PageLibrary kPageLibraries[] = {
    {"Remote_Setting", "vn_pages_web", "vn_pages_web_register"},
};

const PageLibrary* libraryEntryOf(const QString& key)
{
    for (const PageLibrary& entry : kPageLibraries) {
        if (key == QLatin1String(entry.key)) return &entry;
    }
    return nullptr;
}

QStringList libraryFolders()
{
    QStringList folders;
    // applicationDirPath() needs an application object; without one this folder is left out.
    if (QCoreApplication::instance() != nullptr) folders << QCoreApplication::applicationDirPath();
#ifdef VN_PAGE_LIBRARY_DIR
    folders << QStringLiteral(VN_PAGE_LIBRARY_DIR);
#endif
    return folders;
}

}  // namespace

QString PageFactory::keyOf(int index)
{
    // Index 19 is refused although the array has a row there, which keeps the web page reachable
    // by key alone.
    if (index < 0 || index >= kPageCount) return QString();
    return QString::fromLatin1(kPages[index].key);
}

int PageFactory::indexOf(const QString& key)
{
    for (int i = 0; i < kPageCount; ++i) {
        if (key == QLatin1String(kPages[i].key)) return i;
    }
    return -1;
}

QString PageFactory::iconOf(const QString& key)
{
    const PageEntry* entry = entryOf(key);
    return entry != nullptr ? QString::fromLatin1(entry->icon) : QString();
}

QString PageFactory::selectedIconOf(const QString& key)
{
    const QString icon = iconOf(key);
    // An unknown key stays empty instead of turning into a bare "_on". "Mainview" gives
    // "home/Header/MainViewTab_on".
    return icon.isEmpty() ? icon : icon + QStringLiteral("_on");
}

QString PageFactory::textOf(const QString& key)
{
    const PageEntry* entry = entryOf(key);
    if (entry == nullptr) return QString();
    if (entry->textId == 0) return QString::fromLatin1(entry->literal);
    return LoadStringFromID(entry->textId);
}

void PageFactory::registerFactory(const QString& key, Factory factory)
{
    // Keys missing from the table are dropped here. The index overload relies on this, as keyOf()
    // hands it an empty key when out of range.
    if (entryOf(key) == nullptr) return;
    if (factory) {
        factories().insert(key, std::move(factory));
    } else {
        factories().remove(key);
    }
}

void PageFactory::registerFactory(int index, Factory factory)
{
    registerFactory(keyOf(index), std::move(factory));
}

bool PageFactory::hasFactory(const QString& key)
{
    return factories().contains(key);
}

void PageFactory::clearFactories()
{
    factories().clear();
}

QString PageFactory::libraryOf(const QString& key)
{
    const PageLibrary* entry = libraryEntryOf(key);
    if (entry == nullptr) return QString();
    return QStringLiteral("lib%1.so").arg(QLatin1String(entry->library));
}

bool PageFactory::loadPageLibrary(const QString& key)
{
    const PageLibrary* entry = libraryEntryOf(key);
    if (entry == nullptr) return hasFactory(key);
    using Registration = void (*)();
    Registration registration = nullptr;
    // The first folder whose library loads and exports the function wins. A missing file, a failed
    // load or a missing symbol moves on to the next folder.
    for (const QString& folder : libraryFolders()) {
        const QString path = QDir(folder).filePath(libraryOf(key));
        if (!QFileInfo::exists(path)) continue;
        // Stays loaded for the rest of the run: its pages and factories live in it. Every
        // symbol is bound now, so a library that does not fit the client fails here.
        QLibrary library(path);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            qWarning() << "page library" << path << "not loaded:" << library.errorString();
            continue;
        }
        registration = reinterpret_cast<Registration>(library.resolve(entry->registration));
        if (registration != nullptr) break;
        qWarning() << "page library" << path << "has no" << entry->registration;
    }
    if (registration == nullptr) return false;
    registration();
    // Asked again because running the registration does not prove that it registered this
    // particular key.
    return hasFactory(key);
}

QWidget* PageFactory::create(const QString& key, QWidget* parent)
{
    if (entryOf(key) == nullptr) return nullptr;
    // A failed load is not remembered, so the next create() of the same key tries the folders
    // again.
    if (!factories().contains(key) && libraryEntryOf(key) != nullptr) loadPageLibrary(key);
    const auto found = factories().constFind(key);
    if (found != factories().constEnd()) {
        // Copied: a factory may register others while it runs.
        const Factory factory = found.value();
        return factory(parent);
    }
    // Tested after the factories, so a factory registered for index 12 takes precedence over the
    // empty widget.
    if (indexOf(key) == kEmptyPage) return new QWidget(parent);
    return new PlaceholderPage(key, ResFun::GetPngResUrlByName(iconOf(key), true), textOf(key), parent);
}
