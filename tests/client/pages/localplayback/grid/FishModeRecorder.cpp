#include "FishModeRecorder.h"

#include <dlfcn.h>

#include <mutex>

namespace lpgtest {

namespace {

std::mutex g_mutex;
std::vector<int> g_modes;

}  // namespace

std::vector<int> FishModes()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_modes;
}

void ClearFishModes()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_modes.clear();
}

}  // namespace lpgtest

// The program's own definition comes before the player library's; the call goes on to it.
extern "C" __attribute__((visibility("default"))) int VNPlayFishSetMode(void* handle, int mode)
{
    using Entry = int (*)(void*, int);
    static const Entry player = reinterpret_cast<Entry>(dlsym(RTLD_NEXT, "VNPlayFishSetMode"));
    {
        std::lock_guard<std::mutex> lock(lpgtest::g_mutex);
        lpgtest::g_modes.push_back(mode);
    }
    return player != nullptr ? player(handle, mode) : -1;
}
