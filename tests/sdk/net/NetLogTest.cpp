// The SDK log: line format and cut, area switches, the open-once rule, masked secrets,
// and the library-state functions.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "DevSim.h"
#include "NetLog.h"
#include "NetState.h"
#include "VNNet.h"
#include "VNSyncSocketWrapper.h"

using namespace vnnet;

namespace {

// Checks the SDK log from one formatted line up to the file that a whole login leaves behind, then
// the last-error, encryption and sequence functions. Format passes a fixed time to
// CNetLog::FormatLine, where year 126 counts from 1900 and month 11 is December, so the expected
// prefix is known exactly. The file test opens the log through VNNetInitLog, writes, closes it and
// searches the text. Log file, switches and counters belong to the process, so the order of steps
// within a test matters.
std::size_t Format(char* line, const char* format, ...)
{
    struct tm t {};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 12;
    t.tm_hour = 4;
    t.tm_min = 5;
    t.tm_sec = 6;
    va_list args;
    va_start(args, format);
    const std::size_t n = CNetLog::FormatLine(line, t, format, args);
    va_end(args);
    return n;
}

// Returns the whole file as one string, or an empty one when it cannot be opened.
std::string ReadLogText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process ID keeps test runs in the same directory from sharing a file.
std::string TempPath(const char* name)
{
    return std::string(VN_TEST_BINARY_DIR) + "/" + name + "." + std::to_string(getpid()) + ".log";
}

// Gives the socket the account for its login. The password is the text that must not appear in the
// log later.
class LogFakeOwner : public ISocketOwner {
public:
    std::string UserName() const override { return "admin"; }
    std::string Password() const override { return "S3cretPw"; }
    int CommandSocketMode() const override { return kSocketModePlain; }
};

}  // namespace

TEST(NetLogLine, DatedPrefixAndNewline)
{
    char line[kLogLineBytes];
    EXPECT_EQ(Format(line, "hello %d", 5), std::strlen("[2026-12-12 04:05:06] hello 5\n"));
    EXPECT_STREQ(line, "[2026-12-12 04:05:06] hello 5\n");
    // A message that brings its own newline does not get a second one.
    Format(line, "already\n");
    EXPECT_STREQ(line, "[2026-12-12 04:05:06] already\n");
}

TEST(NetLogLine, LongLinesAreCutTo1023CharactersEndingInNewline)
{
    char line[kLogLineBytes];
    // The prefix takes 22 characters, so 1,001 more make 1,023 and leave no room for the newline;
    // it replaces the last x at index 1022.
    for (std::size_t messageLength : {std::size_t(1001), std::size_t(1002), std::size_t(5000)}) {
        const std::string message(messageLength, 'x');
        const std::size_t n = Format(line, "%s", message.c_str());
        EXPECT_EQ(n, 1023u) << messageLength;
        EXPECT_EQ(std::strlen(line), 1023u);
        EXPECT_EQ(line[1022], '\n');
    }
    // One character shorter than the cut still ends in its own newline.
    const std::string fits(1000, 'y');
    EXPECT_EQ(Format(line, "%s", fits.c_str()), 1023u);
    EXPECT_EQ(line[1021], 'y');
    EXPECT_EQ(line[1022], '\n');
}

// One test owns the process-wide log file: switches, opening once, secrets.
TEST(NetLogFile, SwitchesOpenOnceAndSecretsNeverAppear)
{
    const std::string path = TempPath("vnnet_log");
    std::remove(path.c_str());

    VNNetInitLogParam none{};
    std::snprintf(none.logPath, sizeof none.logPath, "%s", path.c_str());
    none.directory = "/tmp/logdir";
    // With the switches off no file is opened, although a path is given, but the directory is
    // still stored.
    VNNetInitLog(&none);
    EXPECT_FALSE(CNetLog::IsOpen());
    EXPECT_STREQ(g_vnnet_log_file_directory, "/tmp/logdir");

    VNNetInitLogParam param = none;
    param.enableMsgStatus = 1;
    VNNetInitLog(&param);
    ASSERT_TRUE(CNetLog::IsOpen());
    CNetLog::Write(gEnableMsgStatus, "message line %d", 1);
    CNetLog::Write(gEnableNetErr, "socket line %d", 2);

    // While the file is open a second call changes nothing, not even the switches.
    VNNetInitLogParam all{};
    // Sets 13 switches in one step, which relies on their being adjacent single bytes from
    // enableNetErr on.
    std::memset(&all.enableNetErr, 1, 13);
    VNNetInitLog(&all);
    EXPECT_FALSE(gEnableNetErr.load());
    CNetLog::Write(gEnableNetErr, "socket line %d", 3);
    // Needed before the next VNNetInitLog, which would otherwise be ignored.
    CNetLog::Close();

    // All switches on: a whole login with the password leaves no trace of it.
    std::snprintf(all.logPath, sizeof all.logPath, "%s", path.c_str());
    VNNetInitLog(&all);
    ASSERT_TRUE(CNetLog::IsOpen());
    {
        devsim::DevSimConfig config;
        config.srp = true;
        config.users = {{"admin", "S3cretPw"}};
        devsim::CDevSim sim(config);
        ASSERT_TRUE(sim.Start(0));
        LogFakeOwner owner;
        VNSyncSocketWrapper socket(&owner);
        ASSERT_TRUE(socket.CreateSocket("127.0.0.1", sim.Port(), true));
        ASSERT_TRUE(socket.ConnectTimeout(5000));
        std::vector<uint8_t> body(80, 0);
        std::memcpy(body.data(), "admin", 5);
        // The password is in the message body too, so a log of the bytes sent would also be
        // caught.
        std::memcpy(body.data() + 36, "S3cretPw", 8);
        MsgHeadWrap head{};
        head.Mode = kModeBitsScrambled;
        head.MsgType = 31;
        head.MsgSize = 80;
        auto buf = std::make_unique<MsgBuf>();
        ASSERT_TRUE(socket.SendAndRecvMsg(head, body.data(), *buf, true));
        EXPECT_EQ(buf->Head.AckFlag, 0);
        CNetLog::Write(gEnableLoginStatus, "dev(%s,%u) name=%s psd=%s\n", "127.0.0.1", 6000u, "admin",
                       CNetLog::Mask("S3cretPw"));
        socket.Close();
        sim.Stop();
    }
    CNetLog::Close();

    const std::string text = ReadLogText(path);
    EXPECT_NE(text.find("] message line 1\n"), std::string::npos);
    // Covers both socket lines, as the switch was off at each write.
    EXPECT_EQ(text.find("socket line"), std::string::npos);
    // Shows that the socket code did log during the login; without it, a missing password would
    // prove little.
    EXPECT_NE(text.find("create sock = "), std::string::npos);
    EXPECT_NE(text.find("psd=******"), std::string::npos);
    EXPECT_EQ(text.find("S3cretPw"), std::string::npos);
    std::remove(path.c_str());
}

TEST(NetLibraryState, LastErrorReportsOnlyTheSdkErrorSpace)
{
    // An errno outside the SDK's own range is reported as 0.
    errno = 2;
    EXPECT_EQ(VNNetGetLastError(), 0u);
    errno = int(VNNetEDualtalkBusy);
    EXPECT_EQ(VNNetGetLastError(), VNNetEDualtalkBusy);
}

TEST(NetLibraryState, EncryptionSwitchAndSequenceCounter)
{
    EXPECT_EQ(gEncryptionSwitch.load(), 1);
    VNNetSetEncription(0);
    EXPECT_EQ(gEncryptionSwitch.load(), 0);
    // Nonzero values are stored as 1. The call also leaves the switch on, as the test found it.
    VNNetSetEncription(7);
    EXPECT_EQ(gEncryptionSwitch.load(), 1);
    const uint32_t first = NextSeq();
    EXPECT_NE(first, 0u);
    // Holds only while no other thread takes a number between the two calls.
    EXPECT_EQ(NextSeq(), first + 1);
}
