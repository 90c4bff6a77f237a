/*
 * The path doubles as the ownership mark: it is set only once the folder exists, and the
 * destructor deletes nothing while it is empty.
 */
#ifndef VN_TEST_SCRATCH_DIR_H
#define VN_TEST_SCRATCH_DIR_H

// A fresh folder in the temporary folder (TMPDIR, or /tmp) for one test, removed with
// everything in it afterwards.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vntest {

class ScratchDir {
public:
    explicit ScratchDir(const char* prefix = "vn-test")
    {
        std::error_code noTemporaryFolder;
        std::string parent = std::filesystem::temp_directory_path(noTemporaryFolder).string();
        if (noTemporaryFolder || parent.empty()) parent = "/tmp";
        std::string pattern = parent + "/" + prefix + "-XXXXXX";
        // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer;
        // on failure it returns null and m_path stays empty.
        if (const char* made = ::mkdtemp(pattern.data())) {
            m_path = made;
        }
    }
    ~ScratchDir()
    {
        // With an error code, a failed removal is not thrown out of the destructor, which would
        // end the program.
        std::error_code ignored;
        if (!m_path.empty()) {
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    // A copy would delete the folder while the other object still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return m_path; }
    // Only joins the strings and creates nothing; with an empty m_path, "a.txt" becomes "/a.txt",
    // so check path() first.
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace vntest

#endif
