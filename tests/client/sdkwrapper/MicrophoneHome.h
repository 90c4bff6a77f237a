#ifndef VN_TESTS_SDKWRAPPER_MICROPHONE_HOME_H
#define VN_TESTS_SDKWRAPPER_MICROPHONE_HOME_H

// A home for the test process whose ALSA configuration makes the default PCM the null
// device with a hint, so that Qt lists one capture device, which delivers silence. ALSA
// reads the configuration once per process: register this environment in a program whose
// tests all talk, before anything looks for a sound device.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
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
        if (const char* home = std::getenv("HOME")) m_previous = home;
        setenv("HOME", m_home.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_previous.empty()) {
            unsetenv("HOME");
        } else {
            setenv("HOME", m_previous.c_str(), 1);
        }
        std::remove((m_home + "/.asoundrc").c_str());
        rmdir(m_home.c_str());
    }

private:
    std::string m_home;
    std::string m_previous;
};

}  // namespace wraptest

#endif
