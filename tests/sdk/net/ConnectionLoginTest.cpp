// The command connection's login against the device simulator: the order of statuses for
// plain and SRP devices, the secure-login probe, every refusal, the OEM login forms, the
// login answer checks and the start arguments.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "ConnectionTestSupport.h"
#include "DevConnection.h"
#include "DevSim.h"
#include "LoginRequest.h"

using namespace nettest;
using vnnet::DevConnection;

namespace {

// Each test starts its own simulator, because the device's behaviour is fixed by the configuration
// it is built with. The recorder collects what the connection's callbacks report, and the tests
// wait on it rather than on the connection.
class NetConnectionLogin : public ::testing::Test {
protected:
    void SetUp() override { UseShortTimers(); }
    // The connection is stopped while recorder and simulator still exist. The tuning and the
    // encryption switch are global, so a value left behind would carry over into the next test.
    void TearDown() override
    {
        VNNetConnectionStop(&handle);
        vnnet::Tuning().Reset();
        vnnet::gEncryptionSwitch = 1;
    }
    void StartSim(devsim::DevSimConfig config)
    {
        sim = std::make_unique<devsim::CDevSim>(std::move(config));
        ASSERT_TRUE(sim->Start(0));
    }
    // Reconnecting is on by default, so a refused login is tried again; tests that count passes
    // rely on this or switch it off.
    void Connect(const char* user, const char* password, bool autoReconnect = true, uint8_t oem = 0)
    {
        VNNetConnectionParam p = Request(recorder, user, password, sim->Port(), autoReconnect);
        p.oemType = oem;
        handle = VNNetConnectionStartEx(&p);
        ASSERT_NE(handle, nullptr);
    }
    // One case of a loop over devices: a fresh simulator, a cleared recorder, a new connection.
    void StartCase(devsim::DevSimConfig config, const char* user = "admin", const char* password = "123456")
    {
        ASSERT_NO_FATAL_FAILURE(StartSim(std::move(config)));
        recorder.Clear();
        ASSERT_NO_FATAL_FAILURE(Connect(user, password));
    }
    // Ends what StartCase started, so that the next case begins clean.
    void EndCase()
    {
        VNNetConnectionStop(&handle);
        sim.reset();
    }
    DevConnection& Connection() { return *static_cast<DevConnection*>(handle); }

    std::unique_ptr<devsim::CDevSim> sim;
    Recorder recorder;
    void* handle = nullptr;
};

TEST_F(NetConnectionLogin, PlainDeviceReportsConnectLoginInOrder)
{
    ASSERT_NO_FATAL_FAILURE(StartSim({}));
    ASSERT_NO_FATAL_FAILURE(Connect("admin", "123456"));
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    // The probe is answered 11 by a plain device: the next pass logs in plainly at once.
    const std::vector<uint32_t> expected{0, 1, 100, 0, 1, 100, 101};
    // The first 0, 1, 100 belong to the probe's pass, which ends without a status of its own; the
    // second pass ends in 101. Comparing the leading seven leaves out anything reported later.
    EXPECT_EQ(Prefix(recorder.Statuses(), expected.size()), expected);
    EXPECT_EQ(sim->ProbeCount(), 1);
    EXPECT_EQ(sim->LoginCount(), 1);
    EXPECT_TRUE(Connection().IsLoggedIn());
}

TEST_F(NetConnectionLogin, ProbeAnsweredTwelveGivesPlainLoginWithoutPasswordError)
{
    devsim::DevSimConfig config;
    config.probeAnswer = 12;
    ASSERT_NO_FATAL_FAILURE(StartSim(config));
    // A long retry wait shows that the plain login does not wait for it.
    vnnet::Tuning().retryWaitMs = 60000;
    ASSERT_NO_FATAL_FAILURE(Connect("admin", "123456"));
    // The limit of 3 seconds is far below the retry wait of 60, so a plain login that waited for
    // the retry would miss it.
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess, 1, 3000));
    EXPECT_EQ(recorder.Count(VNNetMsgLoginPasswordError), 0u);
}

TEST_F(NetConnectionLogin, SrpDeviceSeesOnlyEnvelopesAfterLogin)
{
    devsim::DevSimConfig config;
    config.srp = true;
    ASSERT_NO_FATAL_FAILURE(StartSim(config));
    ASSERT_NO_FATAL_FAILURE(Connect("admin", "123456"));
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    // One pass is enough here: the SRP login follows the probe on the same connect, where a plain
    // device needs a second 0, 1, 100.
    const std::vector<uint32_t> expected{0, 1, 100, 101};
    EXPECT_EQ(Prefix(recorder.Statuses(), expected.size()), expected);
    EXPECT_EQ(Connection().CommandSocketMode(), vnnet::kSocketModeEnveloped);

    // A parameter query on the command connection, answered by the simulator's echo.
    const uint8_t query[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const vnnet::MsgHeadWrap head = Connection().MakeHead(1001, 7, sizeof query);
    auto answer = std::make_unique<vnnet::MsgBuf>();
    ASSERT_TRUE(Connection().RequestAndWait(head, query, *answer, 3000));
    // The answer carries the sequence number of the request, which ties the two together while
    // heartbeats share the connection.
    EXPECT_EQ(answer->Head.Seq, head.Seq);
    EXPECT_EQ(std::memcmp(answer->Body(), query, sizeof query), 0);
    EXPECT_TRUE(sim->LastRequest().enveloped);

    // Polls for up to 4 seconds (200 times 20 ms) and leaves early once two heartbeats have
    // arrived.
    for (int i = 0; i < 200 && sim->HeartbeatCount() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(sim->EnvelopedHeartbeatCount(), 2);
    // After the handshake no heartbeat or request may go out in plain form; one sent outside an
    // envelope would be counted here.
    EXPECT_EQ(sim->PlainHeartbeatCount(), 0);
    EXPECT_EQ(sim->PlainRequestCount(), 0);
    EXPECT_EQ(sim->MalformedCount(), 0);

    uint8_t info[1232];
    ASSERT_EQ(VNNetGetDevInfo(handle, info, sizeof info), 1);
    uint16_t magic;
    std::memcpy(&magic, info + 6, 2);
    // The answer holds 'N' (0x4E) at offset 6 and 'V' (0x56) at offset 7; read as a little-endian
    // 16-bit number that is 0x564E.
    EXPECT_EQ(magic, 0x564E);
    EXPECT_EQ(info[6], 'N');
    EXPECT_EQ(info[7], 'V');
    EXPECT_EQ(Connection().LoginId(), 0x00C0FFEEu);
}

TEST_F(NetConnectionLogin, WrongPasswordReportsPasswordErrorOnEveryPass)
{
    for (bool srp : {false, true}) {
        SCOPED_TRACE(srp ? "SRP device" : "plain device");
        devsim::DevSimConfig config;
        config.srp = srp;
        StartCase(config, "admin", "wrong");
        // Three errors need three passes, so this also shows that a wrong password does not stop
        // the retries.
        ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginPasswordError, 3));
        EXPECT_EQ(recorder.Count(VNNetMsgLoginSuccess), 0u);
        EndCase();
    }
}

// The code with which the device refuses a login, and the status the user must see for it.
struct LoginRefusal {
    uint16_t ack;
    uint32_t status;
};

TEST_F(NetConnectionLogin, EachRefusalMapsToItsStatus)
{
    // The codes up to 66 have statuses of their own, while 77 ends in the general login failure.
    const LoginRefusal cases[] = {
        {3, VNNetMsgAdminIsLogin},          {10, VNNetMsgLoginUserLogined},
        {13, VNNetMsgIpFilter},             {14, VNNetMsgLoginUserDisable},
        {15, VNNetMsgLoginForceChangePWD},  {16, VNNetMsgLoginForceCloseBrowser},
        {50, VNNetMsgLoginNoRight},         {66, VNNetMsgOverMaxUser},
        {77, VNNetMsgLoginFail},
    };
    for (bool srp : {false, true}) {
        for (const LoginRefusal& c : cases) {
            SCOPED_TRACE(std::string(srp ? "SRP " : "plain ") + std::to_string(c.ack));
            devsim::DevSimConfig config;
            config.srp = srp;
            // The third member is the device's answer for this user, so the refusal comes although
            // name and password are right.
            config.users = {{"admin", "123456", c.ack}};
            StartCase(config);
            EXPECT_TRUE(recorder.WaitFor(c.status));
            EXPECT_EQ(recorder.Count(VNNetMsgLoginSuccess), 0u);
            EndCase();
        }
    }
}

TEST_F(NetConnectionLogin, UnknownUserReportsNoUserNameOnPlainAndSrpDevices)
{
    for (bool srp : {false, true}) {
        SCOPED_TRACE(srp ? "SRP device" : "plain device");
        devsim::DevSimConfig config;
        config.srp = srp;
        StartCase(config, "nobody");
        // Waiting for two shows that the status is repeated on the next pass.
        EXPECT_TRUE(recorder.WaitFor(VNNetMsgLoginNoUserName, 2));
        EndCase();
    }
}

TEST_F(NetConnectionLogin, RejectedSrpProofOrSrpRefusalStartsEveryPassWithTheProbe)
{
    devsim::DevSimConfig wrongProof;
    wrongProof.srp = true;
    // The device's proof comes in a form the client does not accept, so the login fails on the
    // client's side although the password is right.
    wrongProof.proofStyle = devsim::ProofStyle::LowerCase;
    devsim::DevSimConfig refusal;
    // Here SRP is off and the device itself refuses, with code 10001. Both cases must end in the
    // same status.
    refusal.users = {{"admin", "123456", 10001}};
    for (const auto& config : {wrongProof, refusal}) {
        SCOPED_TRACE(config.srp ? "device proof rejected" : "device answers 10001");
        StartCase(config);
        ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginPasswordError, 3));
        EXPECT_EQ(recorder.Count(VNNetMsgLoginSuccess), 0u);
        // Every failed pass puts the probe back in front of the next login.
        EXPECT_GE(sim->ProbeCount(), 3);
        EndCase();
    }
}

TEST_F(NetConnectionLogin, AnswerEighteenGoesToTheReportCallback)
{
    devsim::DevSimConfig config;
    config.users = {{"admin", "123456", 18}};
    ASSERT_NO_FATAL_FAILURE(StartSim(config));
    ASSERT_NO_FATAL_FAILURE(Connect("admin", "123456"));
    // The answer's body is handed over as a report under its own type, and the login does not
    // count as successful.
    ASSERT_TRUE(recorder.WaitForReport(vnnet::kReportTypeLoginAnswer));
    const auto reports = recorder.Reports();
    EXPECT_EQ(reports.front().data, sim->DefaultLoginAnswer());
    EXPECT_EQ(recorder.Count(VNNetMsgLoginSuccess), 0u);
}

TEST_F(NetConnectionLogin, MalformedLoginAnswersFailTheLogin)
{
    // The limit is 3280 bytes: this answer is one byte over it and fails despite its 'N' and 'V',
    // while the one of exactly 3280 is accepted.
    std::vector<uint8_t> tooLong(3281, 0);
    tooLong[6] = 'N';
    tooLong[7] = 'V';
    std::vector<uint8_t> noMagic(1232, 0);
    // Seven bytes end after the 'N', so the two-byte mark at offset 6 is incomplete.
    std::vector<uint8_t> tooShort{0, 0, 0, 0, 0, 0, 'N'};
    std::vector<uint8_t> longest(3280, 0);
    longest[6] = 'N';
    longest[7] = 'V';
    const std::pair<std::vector<uint8_t>, bool> cases[] = {
        {tooLong, false}, {noMagic, false}, {tooShort, false}, {longest, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.size());
        devsim::DevSimConfig config;
        config.loginAnswer = c.first;
        StartCase(config);
        if (c.second) {
            EXPECT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
        } else {
            // The second failure shows that a malformed answer leads to another attempt.
            EXPECT_TRUE(recorder.WaitFor(VNNetMsgLoginFail, 2));
            EXPECT_EQ(recorder.Count(VNNetMsgLoginSuccess), 0u);
        }
        EndCase();
    }
}

// The type and sub type expected in the header of the login message, and the size of its body.
struct OemCase {
    uint8_t oem;
    uint16_t type;
    uint16_t subType;
    uint32_t size;
};

TEST_F(NetConnectionLogin, OemTypeSelectsTheLoginForm)
{
    // Type 5 stands apart: it keeps message type 31 but adds sub type 621 and a body of 520 bytes.
    // Types 0, 2 and 9 share the same form and differ at most in the flags.
    const OemCase cases[] = {{0, 31, 0, 80},  {1, 617, 0, 80}, {2, 31, 0, 80},  {3, 619, 0, 80},
                             {4, 622, 0, 80}, {5, 31, 621, 520}, {6, 624, 0, 80}, {7, 627, 0, 80},
                             {8, 629, 0, 80}, {9, 31, 0, 80}};
    for (const OemCase& c : cases) {
        SCOPED_TRACE(int(c.oem));
        ASSERT_NO_FATAL_FAILURE(StartSim({}));
        recorder.Clear();
        VNNetConnectionParam p = Request(recorder, "admin", "123456", sim->Port());
        p.oemType = c.oem;
        p.alarmSubscribe = 1;
        p.loginOption = 0x5A;
        handle = VNNetConnectionStartEx(&p);
        ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
        const devsim::SimMessage login = sim->LastLogin();
        EXPECT_EQ(login.head.type, c.type);
        EXPECT_EQ(login.head.subType, c.subType);
        ASSERT_EQ(login.body.size(), c.size);
        uint32_t flags;
        std::memcpy(&flags, login.body.data() + c.size - 4, 4);
        // The flags are the last four bytes of the body. Bit 0 is the alarm subscription, bit 1 is
        // set for type 2, and the login option fills the top byte: 0x5A000003 for type 2 and
        // 0x5A000001 for the others.
        EXPECT_EQ(flags, 1u | (c.oem == 2 ? 2u : 0u) | (0x5Au << 24));
        const devsim::SimMessage probe = sim->LastProbe();
        EXPECT_EQ(probe.head.type, c.type);
        // Everything before the last eight bytes must be zero in the probe: 80 - 8 = 72, or 520 -
        // 8 = 512 for the long form. The user name and password thus do not go out before the
        // device has answered the probe.
        const std::size_t blanked = c.size == 520 ? 512 : 72;
        EXPECT_TRUE(std::all_of(probe.body.begin(), probe.body.begin() + blanked, [](uint8_t b) { return b == 0; }));
        EndCase();
    }
}

TEST_F(NetConnectionLogin, NextLoginCarriesTheLoginIdentifier)
{
    ASSERT_NO_FATAL_FAILURE(StartSim({}));
    ASSERT_NO_FATAL_FAILURE(Connect("admin", "123456"));
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    uint32_t first;
    // The identifier lies at offset 72, just before the flags. It is copied within this one
    // statement, so that a message returned by value still exists while it is read.
    std::memcpy(&first, sim->LastLogin().body.data() + 72, 4);
    EXPECT_EQ(first, 0u);
    sim->DropLinks();
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess, 2));
    uint32_t second;
    std::memcpy(&second, sim->LastLogin().body.data() + 72, 4);
    // The identifier issued at the first login outlives the lost link and is sent with the next
    // one, where the first login had only zero to send.
    EXPECT_EQ(second, 0x00C0FFEEu);
}

TEST_F(NetConnectionLogin, EncryptionSwitchChoosesTheWireModeOfNewLogins)
{
    ASSERT_NO_FATAL_FAILURE(StartSim({}));
    // Set before connecting because the switch acts on new logins; the second half therefore stops
    // the connection and starts another.
    VNNetSetEncription(0);
    ASSERT_NO_FATAL_FAILURE(Connect("admin", "123456"));
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    EXPECT_EQ(sim->LastLogin().head.mode & 3, 0);
    EXPECT_EQ(Connection().EncodingBits(), 0);
    VNNetConnectionStop(&handle);
    VNNetSetEncription(1);
    recorder.Clear();
    ASSERT_NO_FATAL_FAILURE(Connect("admin", "123456"));
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    // Low mode bits of 2 mark the encoded form and 0 the plain one, and the connection reports the
    // same value as its own encoding.
    EXPECT_EQ(sim->LastLogin().head.mode & 3, 2);
    EXPECT_EQ(Connection().EncodingBits(), 2);
}

TEST_F(NetConnectionLogin, EmptyUserNameReportsWithoutConnecting)
{
    ASSERT_NO_FATAL_FAILURE(StartSim({}));
    ASSERT_NO_FATAL_FAILURE(Connect("", "", false));
    ASSERT_TRUE(recorder.WaitForReport(uint16_t(VNNET_REPORT_NO_USER_NAME)));
    const auto report = recorder.Reports().front();
    // The report is a record that begins with its own length, 136, followed by the port at offset
    // 4.
    ASSERT_EQ(report.data.size(), 136u);
    uint32_t length, port;
    std::memcpy(&length, report.data.data(), 4);
    std::memcpy(&port, report.data.data() + 4, 4);
    EXPECT_EQ(length, 136u);
    EXPECT_EQ(port, sim->Port());
    // The start ends with the report alone: no connect status is given and the device sees no
    // probe.
    EXPECT_TRUE(recorder.Statuses().empty());
    EXPECT_EQ(sim->ProbeCount(), 0);
}

TEST_F(NetConnectionLogin, WithoutReconnectTheProbeGivesTwoPasses)
{
    ASSERT_NO_FATAL_FAILURE(StartSim({}));
    ASSERT_NO_FATAL_FAILURE(Connect("admin", "wrong", false));
    // Pass one: the probe (answered 11, no status); pass two: the plain login, refused.
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginPasswordError));
    // Time for a third pass to show up. With reconnecting off, the probe's answer still allows the
    // second pass, but the refusal ends the connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(recorder.Count(VNNetMsgConnectStart), 2u);
    EXPECT_EQ(recorder.Count(VNNetMsgLoginPasswordError), 1u);
}

TEST_F(NetConnectionLogin, StartArgumentsAreChecked)
{
    Recorder r;
    // 65536 is the first value beyond a 16-bit port and is refused at the start; 65535 below is
    // accepted.
    VNNetConnectionParam p = Request(r, "admin", "123456", 65536);
    EXPECT_EQ(VNNetConnectionStartEx(&p), nullptr);
    EXPECT_EQ(VNNetConnectionStartEx(nullptr), nullptr);
    EXPECT_EQ(VNNetConnectionStart(nullptr), nullptr);
    p.port = 65535;
    p.autoReconnect = 0;
    void* h = VNNetConnectionStartEx(&p);
    // A handle means that the arguments were accepted, not that a device was reached.
    EXPECT_NE(h, nullptr);
    VNNetConnectionStop(&h);
    EXPECT_EQ(h, nullptr);
    void* none = nullptr;
    // Stopping must tolerate both a null handle and a null pointer to the handle, so callers may
    // stop without checking.
    VNNetConnectionStop(&none);
    VNNetConnectionStop(nullptr);
    EXPECT_EQ(VNNetResetConnection(nullptr), 0);
    EXPECT_EQ(VNNetSetAutoReconect(nullptr, 1), 0);
    EXPECT_EQ(VNNetSetIPAndPort(nullptr, "127.0.0.1", 1), 0);
    uint8_t buffer[16];
    EXPECT_EQ(VNNetGetDevInfo(nullptr, buffer, sizeof buffer), 0);
    EXPECT_EQ(VNNetGetDevInfoEx(nullptr, buffer, sizeof buffer), 0);
}

TEST_F(NetConnectionLogin, OlderRequestLogsInLikeTheNewOne)
{
    ASSERT_NO_FATAL_FAILURE(StartSim({}));
    // Zeroing leaves the members not set here, such as further callbacks, empty.
    VNNetOldConnectionParam p{};
    p.address = "127.0.0.1";
    p.port = sim->Port();
    p.user = "admin";
    p.password = "123456";
    p.userData = &recorder;
    p.autoReconnect = 1;
    p.statusCallback = &Recorder::OnStatus;
    handle = VNNetConnectionStart(&p);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    // The message type is 31, the same as the newer request gives with OEM type 0.
    EXPECT_EQ(sim->LastLogin().head.type, 31);
}

TEST_F(NetConnectionLogin, DevInfoBeforeLoginAndTheExtensionPart)
{
    devsim::DevSimConfig config;
    // The 1300 bytes are a base part of 1232 and an extension of 68. The extension's length stands
    // in the base part at offset 182.
    std::vector<uint8_t> answer(1300, 0);
    answer[6] = 'N';
    answer[7] = 'V';
    const uint16_t ext = 68;
    std::memcpy(&answer[182], &ext, 2);
    // The bytes count up from 0xD0 (1232 modulo 256), so an extension copied from a wrong offset
    // would not match.
    for (std::size_t i = 1232; i < 1300; ++i) answer[i] = uint8_t(i);
    config.loginAnswer = answer;
    ASSERT_NO_FATAL_FAILURE(StartSim(config));
    // Never logged in: the base part is refused, the extension part is zeroes.
    Recorder idle;
    VNNetConnectionParam p = Request(idle, "admin", "123456", 1, false);
    void* never = VNNetConnectionStartEx(&p);
    ASSERT_NE(never, nullptr);
    std::vector<uint8_t> buffer(2000, 0xAB);
    EXPECT_EQ(VNNetGetDevInfo(never, buffer.data(), uint32_t(buffer.size())), 0);
    // A refused call leaves the caller's buffer as it was.
    EXPECT_EQ(buffer[0], 0xAB);
    EXPECT_EQ(VNNetGetDevInfoEx(never, buffer.data(), uint32_t(buffer.size())), 1);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + 1232, [](uint8_t b) { return b == 0; }));
    // Before a login the call for the extension succeeds and clears 1232 bytes; the byte after
    // them shows that it writes no further.
    EXPECT_EQ(buffer[1232], 0xAB);
    VNNetConnectionStop(&never);

    ASSERT_NO_FATAL_FAILURE(Connect("admin", "123456"));
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    std::vector<uint8_t> base(2000, 0xAB);
    ASSERT_EQ(VNNetGetDevInfo(handle, base.data(), uint32_t(base.size())), 1);
    EXPECT_TRUE(std::equal(answer.begin(), answer.begin() + 1232, base.begin()));
    // Beyond the 1232 copied bytes the buffer is cleared, so the 0xAB it was filled with is gone.
    EXPECT_EQ(base[1232], 0);
    std::vector<uint8_t> extension(100, 0xAB);
    ASSERT_EQ(VNNetGetDevInfoEx(handle, extension.data(), uint32_t(extension.size())), 1);
    EXPECT_TRUE(std::equal(answer.begin() + 1232, answer.end(), extension.begin()));
}

TEST_F(NetConnectionLogin, ExtensionLongerThanTheAnswerCopiesNoBasePartPastTheEnd)
{
    devsim::DevSimConfig config;
    std::vector<uint8_t> answer(200, 0);
    answer[6] = 'N';
    answer[7] = 'V';
    // The answer claims 60000 bytes of extension but has 200 in all. The base length, 200 - 60000,
    // would be negative and must count as nothing, not wrap to a huge size.
    const uint16_t ext = 60000;
    std::memcpy(&answer[182], &ext, 2);
    config.loginAnswer = answer;
    ASSERT_NO_FATAL_FAILURE(StartSim(config));
    ASSERT_NO_FATAL_FAILURE(Connect("admin", "123456"));
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    std::vector<uint8_t> buffer(4000, 0xAB);
    EXPECT_EQ(VNNetGetDevInfo(handle, buffer.data(), uint32_t(buffer.size())), 1);
    // With no base part to copy the call still succeeds and clears the whole buffer.
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(VNNetGetDevInfoEx(handle, buffer.data(), uint32_t(buffer.size())), 1);
    // The extension is cut to what was received, so all 200 bytes of the answer are handed out as
    // extension.
    EXPECT_TRUE(std::equal(answer.begin(), answer.end(), buffer.begin()));
}

}  // namespace
