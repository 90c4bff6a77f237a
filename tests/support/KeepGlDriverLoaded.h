// Keeps the OpenGL driver that the process has loaded (Mesa's *_dri.so) in memory until the
// process ends. The window system unloads it before the leak checker runs at exit, and what
// the driver keeps until exit is then reported from an unknown module, which no suppression
// can name; loaded, its frames carry the driver's name (tests/support/lsan.supp).
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace vntest {

inline void KeepGlDriverLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const char* name = info->dlpi_name;
            if (name != nullptr && std::strstr(name, "_dri.so") != nullptr) {
                static_cast<std::vector<std::string>*>(data)->push_back(name);
            }
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers) {
        // Only marks the loaded object as never to be unloaded; the reference is kept on purpose.
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

}  // namespace vntest
