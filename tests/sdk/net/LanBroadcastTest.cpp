// LAN broadcast search and network settings change, run by InNetns.sh in a private
// network namespace whose loopback carries 127.0.0.1 and 10.9.9.9: simulated devices all
// bind 0.0.0.0 on the LAN port and all receive each broadcast.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "LanSearch.h"
#include "LanTestSupport.h"
#include "LocalAddresses.h"
#include "NetLog.h"
#include "NetTuning.h"
#include "ScratchDir.h"
#include "SimBytes.h"
#include "SimLanDevice.h"

using namespace vnnet;
using devsim::CSimLanDevice;
using devsim::SimLanConfig;
using lantest::SearchCollector;

namespace {

// Runs the LAN search and settings calls against simulated devices in the same process, or in a
// forked simulator for one test, and checks both ends: the result the caller gets and the messages
// the devices recorded. Devices join through the fixture and answer after a set delay, which fixes
// the arrival order that the expected lists rely on. Search leaves its records in the fixture for
// closer checks. Time-outs live in process-wide tuning, so they are reset around each test that
// runs, and a test that shortens them does so before it searches.
constexpr const char* kTag = "VN-SETTINGS-01";

class LanBroadcastTest : public ::testing::Test {
protected:
    // The skip returns from here at once and keeps the test body from running, but TearDown still
    // runs, then with an empty device list.
    void SetUp() override
    {
        const char* inNetns = std::getenv("VN_NETNS");
        if (inNetns == nullptr || std::string(inNetns) != "1") {
            GTEST_SKIP() << "needs a private network namespace (run through InNetns.sh); namespaces are refused here";
        }
        Tuning().Reset();
        Tuning().lanSettingsRecvTimeoutMs = 500;
    }
    void TearDown() override
    {
        // A test may already have stopped some of these devices, so Stop has to accept a second
        // call.
        for (auto& d : devices) d->Stop();
        Tuning().Reset();
    }

    // The reference stays valid while more devices are added, because the vector holds pointers
    // and only those move when it grows. Clearing the vector ends it. A failed start is reported
    // with EXPECT since ASSERT cannot be used in a function that returns a value.
    CSimLanDevice& AddDevice(SimLanConfig config)
    {
        devices.push_back(std::make_unique<CSimLanDevice>(config));
        EXPECT_TRUE(devices.back()->Start());
        return *devices.back();
    }

    static SimLanConfig Device(const std::string& ip, const std::string& mac, uint32_t delayMs = 0)
    {
        SimLanConfig config;
        config.ip = ip;
        config.mac = mac;
        config.delayMs = delayMs;
        return config;
    }

    // Blocks until the search reports its end or 10 s pass, then checks the closing rule for every
    // caller: exactly one null record, and no record after it. Returns the addresses in the order
    // they were collected.
    std::vector<std::string> Search(int8_t oem = 0)
    {
        SearchCollector found;
        const VNNetSearchDevParam param = found.Param(oem);
        VNNetSearchDev(&param);
        EXPECT_TRUE(found.WaitDone(10000));
        EXPECT_EQ(found.nulls, 1);
        EXPECT_FALSE(found.recordAfterNull);
        last = found.records;
        return found.Ips();
    }

    // Zero-filled first, so pointToPoint stays 0 and the change is broadcast unless a test sets
    // it. The addresses end in 64 and 65, which lets the body checks tell the current one from the
    // new one by a single byte.
    static VNNetNewDevInfoParam Settings(const char* user, const char* password)
    {
        VNNetNewDevInfoParam p{};
        std::snprintf(p.tag, sizeof p.tag, "%s", kTag);
        std::snprintf(p.userName, sizeof p.userName, "%s", user);
        std::snprintf(p.password, sizeof p.password, "%s", password);
        const uint8_t cur[4] = {192, 168, 1, 64};
        const uint8_t next[4] = {192, 168, 1, 65};
        std::memcpy(p.curIp, cur, 4);
        std::memcpy(p.newIp, next, 4);
        std::snprintf(p.mac, sizeof p.mac, "%s", "00:1a:2b:3c:4d:5e");
        p.mediaPort = 6000;
        p.webPort = 80;
        p.netMode = 2;
        p.option1 = 1;
        return p;
    }

    static uint8_t Change(const VNNetNewDevInfoParam& param) { return VNNetSetNewDevInfoEx(&param); }

    // Sizes of the settings bodies a device got, by message type.
    static std::multiset<std::pair<uint16_t, uint32_t>> Bodies(const CSimLanDevice& device)
    {
        // A multiset keeps repeats, so the same body sent from two local addresses counts twice,
        // while the order of arrival does not matter.
        std::multiset<std::pair<uint16_t, uint32_t>> bodies;
        for (const auto& m : device.Got()) bodies.insert({m.head.type, uint32_t(m.body.size())});
        return bodies;
    }

    // Holds the latest search only; each call of Search replaces it.
    std::vector<SearchDevRsp> last;
    std::vector<std::unique_ptr<CSimLanDevice>> devices;
};

TEST_F(LanBroadcastTest, OneRecordPerMacInArrivalOrderThenNull)
{
    SimLanConfig twice = Device("10.0.0.1", "mac-A");
    twice.answers = 2;
    AddDevice(twice);
    AddDevice(Device("10.0.0.2", "mac-B", 40));
    AddDevice(Device("10.0.0.3", "mac-A", 80));  // shares the first one's MAC
    SimLanConfig noisy = Device("10.0.0.4", "mac-C", 120);
    noisy.wrongSeqNoise = true;
    AddDevice(noisy);
    EXPECT_EQ(Search(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.4"}));
    for (const auto& d : devices) {
        ASSERT_EQ(d->Got().size(), 1u);
        EXPECT_EQ(d->Got()[0].head.type, 11);
    }
}

TEST_F(LanBroadcastTest, SimulatorProgramAnswersWithLan)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        // On success this does not return. If it fails, _exit leaves without running the exit
        // handlers or flushing the stdio buffers copied from the test process.
        execl(VN_DEVSIM_PROGRAM, "vn_devsim", "--port", "0", "--lan", "--channels", "9", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's write end closed, fgets sees end of file if the child dies early;
    // otherwise it would wait forever.
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char line[256] = {};
    const bool started = fgets(line, sizeof line, lines) != nullptr;
    // EXPECT rather than ASSERT, so that a failed start still reaches the kill and waitpid below
    // and leaves no child behind.
    EXPECT_TRUE(started);
    EXPECT_NE(std::string(line).find("answers LAN searches on 0.0.0.0:9333"), std::string::npos) << line;
    if (started) {
        EXPECT_EQ(Search(), (std::vector<std::string>{"192.168.1.64"}));
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(last[0].channelCount, 9);
        EXPECT_EQ(std::string(last[0].mac), "00:1a:2b:3c:4d:5e");
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    fclose(lines);
}

TEST_F(LanBroadcastTest, NoDeviceStillEndsWithTheNullRecord)
{
    EXPECT_TRUE(Search().empty());
}

TEST_F(LanBroadcastTest, AnswerAfterTheWindowIsDroppedAndEndsTheWait)
{
    // The window is scaled down from 5 s; the receive time-out is longer so that only the
    // window can drop the late answer.
    Tuning().lanSearchAnswerWindowMs = 300;
    // Answers come at 0, 400 and 1000 ms. The one at 400 is past the 300 ms window, and even the
    // one at 1000 would beat this time-out, so finishing within 900 ms shows that the late answer
    // itself ended the wait.
    Tuning().lanSearchRecvTimeoutMs = 1500;
    AddDevice(Device("10.0.0.1", "mac-A"));
    AddDevice(Device("10.0.0.2", "mac-B", 400));
    AddDevice(Device("10.0.0.3", "mac-C", 1000));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Search(), (std::vector<std::string>{"10.0.0.1"}));
    // The late answer ended the wait: the third device's answer was not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));

    // The delayed devices must be gone before the second search, where 200 ms falls inside the
    // window and the answer is kept.
    for (auto& d : devices) d->Stop();
    devices.clear();
    AddDevice(Device("10.0.0.1", "mac-A"));
    AddDevice(Device("10.0.0.2", "mac-B", 200));
    EXPECT_EQ(Search(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
}

TEST_F(LanBroadcastTest, OemTypeChoosesTheSearchMessage)
{
    auto& device = AddDevice(Device("10.0.0.1", "mac-A"));
    const struct {
        // An int, so that a failure message prints the number; an int8_t would be printed as a
        // character.
        int oem;
        uint16_t type;
    } cases[] = {{7, 628}, {9, 11}, {-2, 11}, {-1, 631}};
    for (const auto& c : cases) {
        device.ClearGot();
        Search(int8_t(c.oem));
        const auto got = device.Got();
        ASSERT_EQ(got.size(), 1u) << c.oem;
        EXPECT_EQ(got[0].head.type, c.type) << c.oem;
        EXPECT_EQ(got[0].head.subType, 0);
        EXPECT_EQ(got[0].head.size, 0u);
        EXPECT_EQ(got[0].head.mode, 0);
        EXPECT_EQ(last.size(), 1u) << "the answer echoes the type, so it is kept";
    }
}

TEST_F(LanBroadcastTest, AnswersAreCutOrZeroFilledTo448Bytes)
{
    SimLanConfig longer = Device("10.0.0.1", "mac-long");
    longer.answerSize = 500;
    longer.channels = 16;
    SimLanConfig shorter = Device("10.0.0.2", "mac-short", 50);
    shorter.answerSize = 100;
    AddDevice(longer);
    AddDevice(shorter);
    ASSERT_EQ(Search(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    const auto* full = reinterpret_cast<const uint8_t*>(&last[0]);
    // The 500-byte answer is cut after byte 447, which still holds the device's filler. The
    // 100-byte one must read as zero from byte 100 on.
    EXPECT_EQ(full[447], 0xA5);
    EXPECT_EQ(std::string(last[0].mac), "mac-long");
    EXPECT_EQ(last[0].channelCount, 16);
    EXPECT_EQ(last[0].mediaPort, 6000);
    const uint64_t typeCode = last[0].devTypeCode;  // a packed field: no reference to it
    EXPECT_EQ(typeCode, 0x0102030405060708ull);
    const auto* cut = reinterpret_cast<const uint8_t*>(&last[1]);
    for (std::size_t i = 100; i < sizeof(SearchDevRsp); ++i) ASSERT_EQ(cut[i], 0) << i;
    EXPECT_EQ(std::string(last[1].netmask), "255.255.255.0");
}

TEST_F(LanBroadcastTest, SettingsChangeSendsBothBodiesOnEveryLocalAddress)
{
    const auto local = LocalAddresses::Ipv4Up();
    // The counts below depend on these two addresses: two bodies sent from each make four
    // messages.
    ASSERT_EQ(local, (std::vector<std::string>{"127.0.0.1", "10.9.9.9"}));
    auto& device = AddDevice(Device("10.0.0.1", "mac-A"));

    // 12-character user, 8-character password: the older body goes out as well.
    EXPECT_EQ(Change(Settings("twelve-chars", "8-chars!")), 1);
    using Body = std::pair<uint16_t, uint32_t>;
    EXPECT_EQ(Bodies(device), (std::multiset<Body>{{12, 116}, {12, 116}, {13, 744}, {13, 744}}));
    std::set<std::string> sources;
    for (const auto& m : device.Got()) {
        char text[16];
        inet_ntop(AF_INET, &m.from.sin_addr, text, sizeof text);
        sources.insert(text);
        EXPECT_EQ(devsim::SimFieldText(m.body, 0, 16), kTag);
        if (m.head.type == 12) {
            // The older layout has 10 bytes for the user, so the 12-character name arrives cut,
            // while the newer one has 64 and carries it whole.
            EXPECT_EQ(devsim::SimFieldText(m.body, 16, 10), "twelve-cha");
            EXPECT_EQ(devsim::SimFieldText(m.body, 26, 14), "8-chars!");
            EXPECT_EQ(m.body[43], 64);
            EXPECT_EQ(m.body[47], 65);
            EXPECT_EQ(devsim::SimGet<uint16_t>(m.body, 64), 6000);
            EXPECT_EQ(devsim::SimFieldText(m.body, 80, 36), "00:1a:2b:3c:4d:5e");
        } else {
            EXPECT_EQ(devsim::SimFieldText(m.body, 16, 64), "twelve-chars");
            EXPECT_EQ(devsim::SimFieldText(m.body, 80, 64), "8-chars!");
            EXPECT_EQ(m.body[151], 65);
            EXPECT_EQ(m.body[225], 1);
        }
    }
    EXPECT_EQ(sources, (std::set<std::string>{"127.0.0.1", "10.9.9.9"}));

    // A 14-character password: the newer body alone.
    device.ClearGot();
    EXPECT_EQ(Change(Settings("twelve-chars", "fourteen-chars")), 1);
    EXPECT_EQ(Bodies(device), (std::multiset<Body>{{13, 744}, {13, 744}}));

    // The older request goes out converted, in both layouts.
    device.ClearGot();
    const VNNetOldDevInfo old = LanSearch::OldBody(Settings("user", "secret"));
    EXPECT_EQ(VNNetSetNewDevInfo(&old), 1);
    EXPECT_EQ(Bodies(device), (std::multiset<Body>{{12, 116}, {12, 116}, {13, 744}, {13, 744}}));
}

TEST_F(LanBroadcastTest, SettingsChangeSucceedsWhenAnySenderIsAcknowledged)
{
    const struct {
        const char* what;
        bool answers;
        bool answersOld;
        uint16_t ack;
        uint8_t result;
    } cases[] = {
        {"acknowledged", true, true, 0, 1},
        {"only the newer body is known", true, false, 0, 1},
        {"refused", true, true, 50, 0},
        {"silent", false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SimLanConfig config = Device("10.0.0.1", "mac-A");
        config.answerSettings = c.answers;
        config.answerOldSettings = c.answersOld;
        config.settingsAck = c.ack;
        auto& device = AddDevice(config);
        EXPECT_EQ(Change(Settings("admin", "pw")), c.result) << c.what;
        // Both bodies go out from both addresses whatever the device answers, so the count is four
        // even when it refuses or stays silent.
        EXPECT_EQ(device.Got().size(), 4u) << c.what;
        // Stopped devices stay in the list until TearDown; one left running could acknowledge the
        // next case and turn an expected 0 into 1.
        device.Stop();
    }
}

TEST_F(LanBroadcastTest, PointToPointGoesToTheCurrentAddressOnly)
{
    SimLanConfig config = Device("127.0.0.1", "mac-A");
    auto& device = AddDevice(config);
    VNNetNewDevInfoParam p = Settings("twelve-chars", "fourteen-chars");
    const uint8_t loopback[4] = {127, 0, 0, 1};
    std::memcpy(p.curIp, loopback, 4);
    p.pointToPoint = 1;
    EXPECT_EQ(VNNetSetNewDevInfoEx(&p), 1);
    // The long password leaves only the newer body, so two arrivals match one per local address.
    EXPECT_EQ(device.Got().size(), 2u);
    // An address this namespace cannot reach: nothing is sent, nothing acknowledged.
    const uint8_t elsewhere[4] = {192, 168, 1, 64};
    std::memcpy(p.curIp, elsewhere, 4);
    EXPECT_EQ(VNNetSetNewDevInfoEx(&p), 0);
    EXPECT_EQ(device.Got().size(), 2u);
}

TEST_F(LanBroadcastTest, PasswordNeverReachesTheLog)
{
    vntest::ScratchDir dir("vnnet-lan-log");
    VNNetInitLogParam log{};
    std::snprintf(log.logPath, sizeof log.logPath, "%s", dir.file("net.log").c_str());
    std::memset(&log.enableNetErr, 1, 13);
    // Closing first makes the IsOpen check below speak for this call and not for a log that was
    // open before.
    CNetLog::Close();
    VNNetInitLog(&log);
    ASSERT_TRUE(CNetLog::IsOpen());
    AddDevice(Device("10.0.0.1", "mac-A"));
    EXPECT_EQ(Change(Settings("operator-one", "Pw-9x7Secret")), 1);
    const VNNetOldDevInfo old = LanSearch::OldBody(Settings("operator-two", "Pw-9x7Secret"));
    EXPECT_EQ(VNNetSetNewDevInfo(&old), 1);
    // The log is closed before it is read, so that the file is complete.
    CNetLog::Close();
    std::ifstream in(dir.file("net.log"));
    std::stringstream text;
    text << in.rdbuf();
    // Finding the user name proves that the request was logged; without it, a missing password
    // would prove nothing. The password is searched by its first six characters, so a shortened
    // copy is caught too.
    EXPECT_NE(text.str().find("operator-one"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("Pw-9x7"), std::string::npos) << text.str();
}

}  // namespace
