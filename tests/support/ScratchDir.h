#ifndef VN_TEST_SCRATCH_DIR_H
#define VN_TEST_SCRATCH_DIR_H

// A fresh folder under /tmp for one test, removed with everything in it afterwards.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vntest {

class ScratchDir {
public:
    explicit ScratchDir(const char* prefix = "vn-test")
    {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (const char* made = ::mkdtemp(pattern.data())) {
            m_path = made;
        }
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        if (!m_path.empty()) {
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace vntest

#endif
