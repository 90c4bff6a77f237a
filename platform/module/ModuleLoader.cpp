/*
 * Finds a shared library beside the running program, or else in the build folder, and returns the
 * address of its entry symbol. The first candidate that has the symbol wins; if none does, one
 * line with the reasons is printed and the result is null.
 */
#include "ModuleLoader.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace vn::platform {

namespace {

// The folder of the running program, with its trailing slash; empty when it cannot be read.
std::string runningProgramFolder()
{
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    const std::string program(path, std::size_t(length));
    // "/opt/app/bin/prog" has its last slash at 12, so 13 characters remain: "/opt/app/bin/".
    return program.substr(0, program.rfind('/') + 1);
}

} // namespace

void* ModuleLoader::load(const Search& search)
{
    std::vector<std::string> candidates{runningProgramFolder() + search.file};
    if (search.buildFolder != nullptr) {
        candidates.push_back(std::string(search.buildFolder) + "/" + search.file);
    }
    std::string reasons;
    std::string looked;
    for (const std::string& candidate : candidates) {
        if (access(candidate.c_str(), F_OK) != 0) {
            looked += " " + candidate;
            continue;
        }
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) {
            reasons += std::string(" ") + dlerror() + ";";
            continue;
        }
        if (void* entry = dlsym(handle, search.entry)) {
            return entry;
        }
        reasons += " " + candidate + " has no " + search.entryName + ";";
    }
    // Absent files are listed only when no candidate gave a more telling reason.
    if (reasons.empty()) reasons = " none of" + looked;
    std::printf("%s%s\n", search.unavailable, reasons.c_str());
    std::fflush(stdout);
    return nullptr;
}

} // namespace vn::platform
