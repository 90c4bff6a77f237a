// Library set-up and release: the stores, the log configuration file and the inert P2P
// functions.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "LogConfig.h"
#include "NetLog.h"
#include "NetState.h"
#include "VNNet.h"

namespace {

// Follows the library's process-wide state through set-up and release. The first test fills the
// global stores and expects VNNetInit to empty them; the second loads a configuration file, which
// sets the area switches and opens the log, and then reads back the line it wrote. Both end with
// VNNetRelease, and because the globals outlive a test, the second also puts its switch back.
TEST(NetLibraryApi, InitClearsTheStoresAndReleaseClosesTheLog)
{
    VNNetInitDR2PPath("/opt/companion");
    EXPECT_STREQ(vnnet::gDravoP2PPath, "/opt/companion");
    VNNetP2PServerInfo info{};
    std::strcpy(info.mainAddress, "p2p.example");
    info.mainPort = 8000;
    VNNetInitP2PServerInfo(&info);
    EXPECT_STREQ(vnnet::gP2PServerInfo.mainAddress, "p2p.example");
    std::strcpy(vnnet::g_vnnet_log_file_directory, "/tmp/logs");

    EXPECT_EQ(VNNetInit(), 1);
    EXPECT_EQ(vnnet::gDravoP2PPath[0], '\0');
    EXPECT_EQ(vnnet::gP2PServerInfo.mainAddress[0], '\0');
    EXPECT_EQ(vnnet::gP2PServerInfo.mainPort, 0u);
    EXPECT_EQ(vnnet::g_vnnet_log_file_directory[0], '\0');
    EXPECT_FALSE(vnnet::CNetLog::IsOpen());

    // A path longer than the store is cut, keeping the terminator.
    const std::string longPath(400, 'p');
    VNNetInitDR2PPath(longPath.c_str());
    EXPECT_EQ(std::strlen(vnnet::gDravoP2PPath), vnnet::kPathStoreBytes - 1);
    VNNetInitDR2PPath(nullptr);
    VNNetInitP2PServerInfo(nullptr);

    EXPECT_EQ(VNNetInitP2P(), -1);
    EXPECT_EQ(VNNetCheckP2POnlineStatus(nullptr), -1);
    VNNetP2PEnterBackgroundDestroy();
    VNNetRelease();
    // A second release finds nothing left to close and must still return.
    VNNetRelease();
}

TEST(NetLibraryApi, LogConfigurationFileSetsSwitchesAndOpensTheLog)
{
    char dir[] = "/tmp/vnnet_logcfg_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string ini = std::string(dir) + "/net.ini";
    const std::string log = std::string(dir) + "/net.log";
    {
        std::ofstream out(ini);
        // The switch under [Other] is a decoy: it is set to true there and must stay off, since
        // only the log section counts.
        out << "[Other]\ngEnableConnStatus = true\n"
            << "[VNNetLogConig]\nlog_path = " << log << "\ngEnableLoginStatus = true\ngEnableMsgStatus = 0\n";
    }
    // A file that cannot be read, or an empty path, makes Load fail and leaves the log closed.
    EXPECT_FALSE(vnnet::CLogConfig::Load((std::string(dir) + "/missing.ini").c_str()));
    EXPECT_FALSE(vnnet::CLogConfig::Load(""));
    EXPECT_FALSE(vnnet::CNetLog::IsOpen());
    ASSERT_TRUE(vnnet::CLogConfig::Load(ini.c_str()));
    EXPECT_TRUE(vnnet::CNetLog::IsOpen());
    EXPECT_TRUE(vnnet::gEnableLoginStatus);
    EXPECT_FALSE(vnnet::gEnableConnStatus);
    EXPECT_FALSE(vnnet::gEnableMsgStatus);
    vnnet::CNetLog::Write(vnnet::gEnableLoginStatus, "dev(%s,%u) autoreconnect=%d %s\n", "x", 1u, 0, "probe");
    // Release closes the log, so the line is in the file before it is read.
    VNNetRelease();
    EXPECT_FALSE(vnnet::CNetLog::IsOpen());
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("dev(x,1) autoreconnect=0 probe"), std::string::npos);
    vnnet::gEnableLoginStatus = false;
    std::remove(ini.c_str());
    std::remove(log.c_str());
    // rmdir removes only an empty directory, so both files go first.
    rmdir(dir);
}

}  // namespace
