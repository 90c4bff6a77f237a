// The shared library as the client sees it, through its public header alone: the host
// opens the SDK's log, sessions write to it, and release closes it again.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "VNOnvif.h"

namespace {

// A loopback port where nothing listens.
uint16_t ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Starts a session and stops it at once; the stop writes its log line before it returns.
void StartAndStop(uint16_t port)
{
    VNNetConnectionParam param{};
    param.address = "127.0.0.1";
    param.port = port;
    param.user = "admin";
    param.password = "admin123";
    void* handle = VNOnvifConnectionStart(&param);
    VNOnvifConnectionStop(&handle);
}

TEST(OnvifSharedLibraryTest, TheHostOpensTheLogAndReleaseClosesIt)
{
    const std::string path = ::testing::TempDir() + "vnonvif_shared_library_test.log";
    std::remove(path.c_str());
    const uint16_t port = ClosedPort();
    ASSERT_NE(port, 0);
    EXPECT_FALSE(onvif_log_open(nullptr));
    EXPECT_FALSE(onvif_log_open("/nonexistent-folder/x.log"));

    ASSERT_EQ(VNOnvifInit(), 0);
    ASSERT_TRUE(onvif_log_open(path.c_str()));
    StartAndStop(port);
    EXPECT_NE(ReadAll(path).find("VNNetLog.PreviewStatus "), std::string::npos);
    EXPECT_NE(ReadAll(path).find(":stop \n"), std::string::npos);

    EXPECT_EQ(VNOnvifRelease(), 0);
    const std::string atRelease = ReadAll(path);
    StartAndStop(port);
    ASSERT_EQ(VNOnvifInit(), 0); // a new start does not open the log by itself
    StartAndStop(port);
    EXPECT_EQ(ReadAll(path), atRelease);
    std::remove(path.c_str());
}

// Session threads are detached and may still be inside a request when the host exits: the
// exit must not pull shared state (the crypto library's locks) from under them.
TEST(OnvifSharedLibraryDeathTest, AHostExitsCleanlyWhileSessionThreadsAreAtWork)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const uint16_t port = ClosedPort();
    ASSERT_NE(port, 0);
    // The threads race the exit: a few rounds make a torn-down lock show.
    for (int round = 0; round < 10; ++round) {
        ASSERT_EXIT(
            {
                VNOnvifInit();
                void* handles[64];
                for (void*& handle : handles) {
                    VNNetConnectionParam param{};
                    param.address = "127.0.0.1";
                    param.port = port;
                    param.user = "admin";
                    param.password = "admin123";
                    handle = VNOnvifConnectionStart(&param);
                }
                for (int i = 0; i < 64; i += 2) {
                    VNOnvifConnectionStop(&handles[i]);
                }
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
