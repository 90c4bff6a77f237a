/*
 * Holds the process-wide values and derives the program's name and file paths from the
 * executable's path. initFromExecutable has to run before the paths are read; until then they are
 * empty strings.
 */
#include "GlobalArg.h"

#include <QFileInfo>

#include <cstdlib>
#include <mutex>

namespace {

// One value per tag: created on first access, destroyed at process exit.
template <typename T, int Tag>
T* processValue()
{
    // These statics exist once per type and tag, so tags 0 and 1 give two separate strings. A
    // repeated pair would share one value.
    static std::mutex mutex;
    static T* value = nullptr;
    static bool destroyed = false;
    std::lock_guard<std::mutex> lock(mutex);
    // The destroyed flag keeps a late call from creating the value again during exit.
    if (value == nullptr && !destroyed) {
        value = new T();
        std::atexit([] {
            delete value;
            value = nullptr;
            destroyed = true;
        });
    }
    return value;
}

QString g_programFolder;

} // namespace

QString* GlobalArg::companyName() { return processValue<QString, 0>(); }
QString* GlobalArg::programName() { return processValue<QString, 1>(); }
QString* GlobalArg::settingConfigPath() { return processValue<QString, 2>(); }
QString* GlobalArg::statusConfigPath() { return processValue<QString, 3>(); }
QString* GlobalArg::windowIconPath() { return processValue<QString, 4>(); }
int* GlobalArg::supportPlayBackWnd() { return processValue<int, 5>(); }

void GlobalArg::initFromExecutable(const QString& appFilePath)
{
    // "/opt/app/My.Client.bin" gives the name "My.Client" and the settings file
    // "/opt/app/my.client.ini".
    const QFileInfo info(appFilePath);
    QString folder = info.absolutePath();
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    g_programFolder = folder;
    *supportPlayBackWnd() = kSupportedPlayBackWnd;
    *programName() = info.completeBaseName();
    *settingConfigPath() = folder + info.completeBaseName().toLower() + QStringLiteral(".ini");
    *statusConfigPath() = folder + QStringLiteral("statusConfig.ini");
    *windowIconPath() = folder + QStringLiteral("window.png");
}

QString GlobalArg::programFolder()
{
    return g_programFolder;
}
