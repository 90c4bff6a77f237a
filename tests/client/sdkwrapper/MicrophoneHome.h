#ifndef VN_TESTS_SDKWRAPPER_MICROPHONE_HOME_H
#define VN_TESTS_SDKWRAPPER_MICROPHONE_HOME_H

// A home for the test process whose ALSA configuration makes the default PCM the null
// device with a hint, so that Qt lists one capture device, which delivers silence. ALSA
// reads the configuration once per process: register this environment in a program whose
// tests all talk, before anything looks for a sound device.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace wraptest {

class MicrophoneHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/vn-talk-home-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_home = pattern;
        std::ofstream(m_home + "/.asoundrc") << "pcm.!default {\n"
                                                "    type null\n"
                                                "    hint {\n"
                                                "        show on\n"
                                                "        description \"Silent test input\"\n"
                                                "    }\n"
                                                "}\n";
        // The sound server's client keeps its runtime files under the runtime folder, or
        // in a new folder of /tmp when there is none: keep them in the home as well.
        const std::string runtime = m_home + "/run";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        m_saved = {Saved("HOME"), Saved("XDG_RUNTIME_DIR")};
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override
    {
        for (const Saved& v : m_saved) {
            if (v.set) {
                setenv(v.name, v.value.c_str(), 1);
            } else {
                unsetenv(v.name);
            }
        }
        // The sound libraries leave files of their own in it.
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

private:
    struct Saved {
        explicit Saved(const char* variable) : name(variable)
        {
            if (const char* v = std::getenv(variable)) {
                set = true;
                value = v;
            }
        }
        const char* name;
        bool set = false;
        std::string value;
    };

    std::string m_home;
    std::vector<Saved> m_saved;
};

}  // namespace wraptest

#endif
