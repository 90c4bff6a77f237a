/*
 * Creates the shared QSettings object on first use, under a mutex, and hands out the raw pointer;
 * reopening syncs and deletes it, so a pointer kept from before dangles.
 */
#include "VNAppSettingItem.h"

#include "GlobalArg.h"

#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_storeMutex;
QSettings* g_store = nullptr;
bool g_storeDestroyed = false;
bool g_exitHandlerSet = false;

} // namespace

QSettings* VNAppSettingItemBase::settings()
{
    std::lock_guard<std::mutex> lock(g_storeMutex);
    if (g_store == nullptr && !g_storeDestroyed) {
        const QString* path = GlobalArg::settingConfigPath();
        g_store = new QSettings(path != nullptr ? *path : QString(), QSettings::IniFormat);
        // The flag outlives reopenSettings, so a store opened a second time does not register a
        // second exit handler.
        if (!g_exitHandlerSet) {
            g_exitHandlerSet = true;
            std::atexit([] {
                delete g_store;
                g_store = nullptr;
                g_storeDestroyed = true;
            });
        }
    }
    return g_store;
}

void VNAppSettingItemBase::reopenSettings()
{
    std::lock_guard<std::mutex> lock(g_storeMutex);
    if (g_store != nullptr) {
        g_store->sync();
        delete g_store;
        g_store = nullptr;
    }
}
