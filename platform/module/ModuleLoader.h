#ifndef VN_PLATFORM_MODULE_LOADER_H
#define VN_PLATFORM_MODULE_LOADER_H

namespace vn::platform {

// Loads a module of the build (a shared library the client opens itself, so that a start maps
// neither it nor the libraries it links) and hands out its one entry. The module is looked for
// beside the running program first (a client folder carries its modules), then in the build's
// folder of it. A loaded module stays for the rest of the run: the objects and threads it makes
// live in it.
//
// Loading prints one line when no candidate gives the entry, so a caller that loads once
// prints once.
class ModuleLoader
{
public:
    // What a caller looks for, and the words of its line when nothing loads:
    // "<unavailable> none of <paths>" when no candidate exists, else the reasons of those that
    // do, each as "<dlerror text>;" or "<path> has no <entryName>;".
    struct Search
    {
        const char* file = nullptr;        // the module's file name
        const char* buildFolder = nullptr; // where the build puts it; null when it has no such folder
        const char* entry = nullptr;       // the entry's symbol
        const char* entryName = nullptr;   // how the line names a missing entry
        const char* unavailable = nullptr; // the line's opening
    };

    // The entry's address, or null after the line is printed.
    static void* load(const Search& search);
};

} // namespace vn::platform

#endif
