// The module loader: a present module hands out its entry; every miss gives null and prints
// one line that says what was looked for and why it failed.
#include "ModuleLoader.h"

#include "ScratchDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using vn::platform::ModuleLoader;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Checks loading an entry from a shared module and the message printed when that fails.
// searchFor() fills in the request, and loadCapturingOutput() runs the loader with standard output
// captured, so each test sees the entry and the printed text together. Success must print nothing,
// while a miss must give null and one line starting with kUnavailable.
constexpr char kEntry[] = "vn_loader_test_entry";
constexpr char kMissingFile[] = "libvn_no_such_module.so";
constexpr char kUnavailable[] = "test module unavailable:";

// entry is the symbol to look up, while entryName is the wording for messages, as in "has no test
// entry". A null buildFolder leaves only the program's own folder to try.
ModuleLoader::Search searchFor(const char* file, const char* buildFolder, const char* entry)
{
    ModuleLoader::Search search;
    search.file = file;
    search.buildFolder = buildFolder;
    search.entry = entry;
    search.entryName = "test entry";
    search.unavailable = kUnavailable;
    return search;
}

// What the loader printed while loading, with the entry it gave.
struct Loaded
{
    void* entry = nullptr;
    std::string printed;
};

Loaded loadCapturingOutput(const ModuleLoader::Search& search)
{
    ::testing::internal::CaptureStdout();
    // Capturing has to begin before load() and end after it, or the message would escape to the
    // test's own output.
    Loaded loaded;
    loaded.entry = ModuleLoader::load(search);
    loaded.printed = ::testing::internal::GetCapturedStdout();
    return loaded;
}

std::string besideTheProgram(const std::string& file)
{
    // The link leads to the running program, so the result does not depend on the working
    // directory.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/" + file;
}

} // namespace

TEST(ModuleLoader, APresentModuleHandsOutItsEntryQuietly)
{
    const Loaded loaded = loadCapturingOutput(searchFor(VN_LOADER_TEST_MODULE_FILE, VN_LOADER_TEST_MODULE_DIR, kEntry));
    ASSERT_NE(loaded.entry, nullptr) << loaded.printed;
    // The cast must match the entry's real signature, which takes nothing and returns int.
    EXPECT_EQ(reinterpret_cast<int (*)()>(loaded.entry)(), 4217);
    EXPECT_EQ(loaded.printed, "");
}

TEST(ModuleLoader, AMissGivesNullAndOneLineWithItsReason)
{
    vntest::ScratchDir scratch("vn-module-loader");
    const std::string notAModule = scratch.file("libvn_not_a_module.so");
    // The temporary stream closes at the end of this statement, so the text is written before the
    // loader opens the file.
    std::ofstream(notAModule) << "not a shared library\n";
    const std::string moduleFolder = VN_LOADER_TEST_MODULE_DIR;

    struct Case
    {
        const char* name;
        ModuleLoader::Search search;
        ::testing::Matcher<std::string> line;
    };
    // The first three lines are compared in full, including the order of the paths: the program's
    // folder, then the build folder. The last case contains the system loader's own wording, so
    // only its start, its end and the file path are checked.
    const Case cases[] = {
        {"no candidate exists: every path tried is named",
         searchFor(kMissingFile, moduleFolder.c_str(), kEntry),
         std::string(kUnavailable) + " none of " + besideTheProgram(kMissingFile) + " " + moduleFolder + "/" +
             kMissingFile + "\n"},
        {"without a build folder only the program's is tried",
         searchFor(kMissingFile, nullptr, kEntry),
         std::string(kUnavailable) + " none of " + besideTheProgram(kMissingFile) + "\n"},
        {"the module lacks the entry",
         searchFor(VN_LOADER_TEST_MODULE_FILE, moduleFolder.c_str(), "vn_loader_test_absent"),
         std::string(kUnavailable) + " " + moduleFolder + "/" + VN_LOADER_TEST_MODULE_FILE +
             " has no test entry;\n"},
        {"the file does not load: the loader's own reason",
         searchFor("libvn_not_a_module.so", scratch.path().c_str(), kEntry),
         ::testing::AllOf(StartsWith(std::string(kUnavailable) + " "), HasSubstr(notAModule), EndsWith(";\n"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = loadCapturingOutput(c.search);
        EXPECT_EQ(loaded.entry, nullptr);
        EXPECT_THAT(loaded.printed, c.line);
    }
}
