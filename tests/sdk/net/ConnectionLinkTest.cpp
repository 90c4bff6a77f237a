// The logged-in link: link loss on silence and reconnection, stopping at any point without
// late callbacks, alarm reports, reset and address change, and the one-shot kinds.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include "ConnectionTestSupport.h"
#include "DevConnection.h"
#include "DevSim.h"

using namespace nettest;
using vnnet::DevConnection;
using Clock = std::chrono::steady_clock;

namespace {

// The recorder, the simulator and the handle come from the base fixture. The waits count events
// since the recorder was last cleared, so a second login in the same test is awaited with a count
// of 2.
class NetConnectionLink : public SimulatedDeviceTest {
protected:
    // A fatal assertion in a helper leaves the helper alone, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    void Connect(bool autoReconnect = true)
    {
        VNNetConnectionParam p = Request(recorder, "admin", "123456", sim->Port(), autoReconnect);
        handle = VNNetConnectionStartEx(&p);
        ASSERT_NE(handle, nullptr);
    }
    // The opaque handle is the DevConnection itself. It may be used only between a successful
    // start and the stop, which sets the handle to null.
    DevConnection& Connection() { return *static_cast<DevConnection*>(handle); }
    // Stops and checks that nothing is reported afterwards.
    void StopAndExpectQuiet()
    {
        VNNetConnectionStop(&handle);
        EXPECT_EQ(handle, nullptr);
        // Counted after the stop has returned, so events reported during the stop are allowed and
        // later ones fail the check.
        const std::size_t events = recorder.EventCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(recorder.EventCount(), events);
    }
};

TEST_F(NetConnectionLink, SilenceEndsTheLinkThenReconnectsWhenTheDeviceSpeaks)
{
    // Long enough that scheduling delays stay small beside it.
    vnnet::Tuning().heartbeatIntervalMs = 250;
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    const uint32_t interval = vnnet::Tuning().heartbeatIntervalMs;
    // Silence falls right after a heartbeat was answered, so that the time to the loss does
    // not depend on where in the interval it falls.
    const int answered = sim->HeartbeatCount();
    const auto waitFrom = Clock::now();
    while (sim->HeartbeatCount() == answered) {
        // A bound of 20 intervals, here 5 seconds, makes a missing heartbeat fail the test instead
        // of hanging it.
        ASSERT_LT(Clock::now() - waitFrom, std::chrono::milliseconds(20 * interval)) << "no heartbeat";
        // The short poll keeps the start of the silence close to the answered heartbeat, because
        // the measured time below is counted from there.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    sim->SetSilent(true);
    const auto silentFrom = Clock::now();
    // Four heartbeats go unanswered; the fifth falls due five intervals after the last
    // answered one, and the link ends then, not a heartbeat earlier or later.
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgConnectClosed, 1, int(interval * 40)));
    const auto lost = Clock::now() - silentFrom;
    // The window is half an interval either side of five. With 250 ms the loss is due at 1250 ms
    // and must fall between 1125 and 1375 ms, so an end after four intervals (1000 ms) or six
    // (1500 ms) fails.
    EXPECT_GE(lost, std::chrono::milliseconds(9 * interval / 2));
    EXPECT_LE(lost, std::chrono::milliseconds(11 * interval / 2));
    EXPECT_FALSE(Connection().IsLoggedIn());
    // While silent the device does not answer the login.
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginFail));
    sim->SetSilent(false);
    // The count is 2 because the login before the silence is still in the recorder.
    EXPECT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess, 2));
    EXPECT_TRUE(Connection().IsLoggedIn());
}

TEST_F(NetConnectionLink, HeartbeatsKeepAnIdleLinkUp)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    const uint32_t interval = vnnet::Tuning().heartbeatIntervalMs;
    // Twelve intervals are well past the five after which a silent link is ended, so a link that
    // is still up shows that answered heartbeats keep it alive.
    std::this_thread::sleep_for(std::chrono::milliseconds(12 * interval));
    // About twelve heartbeats are due; asking for five leaves room for a slow machine.
    EXPECT_GE(sim->HeartbeatCount(), 5);
    EXPECT_EQ(recorder.Count(VNNetMsgConnectClosed), 0u);
}

// Covers three places where the connection can be waiting. In each the timer concerned is set to
// 60 seconds, so a stop that returns within 5 seconds must have cut the wait short. The 5 seconds
// include the 200 ms of the quiet check.
TEST_F(NetConnectionLink, StopWhileWaitingReturnsPromptlyWithoutLateCallbacks)
{
    // Waiting for a login answer that never comes.
    vnnet::Tuning().recvTimeoutMs = 60000;
    // Silence has to be set before connecting, or the login could be answered before the stop.
    sim->SetSilent(true);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginRequest));
    auto started = Clock::now();
    StopAndExpectQuiet();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));

    // Waiting out a retry after a refusal.
    sim->SetSilent(false);
    vnnet::Tuning().retryWaitMs = 60000;
    // Without clearing, events of the stage before could satisfy the waits of this one.
    recorder.Clear();
    VNNetConnectionParam p = Request(recorder, "admin", "wrong", sim->Port());
    handle = VNNetConnectionStartEx(&p);
    // Once the refusal is reported, the connection has nothing left to do but wait for its retry.
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginPasswordError));
    started = Clock::now();
    StopAndExpectQuiet();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));

    // Logged in and between heartbeats.
    vnnet::Tuning().heartbeatIntervalMs = 60000;
    recorder.Clear();
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    started = Clock::now();
    StopAndExpectQuiet();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    // Covers the last stage alone, since the recorder was cleared before it: stopping a logged-in
    // link reports no stop status.
    EXPECT_EQ(recorder.Count(VNNetMsgConnectStop), 0u);
}

TEST_F(NetConnectionLink, AlarmReportsReachTheReportCallback)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    const std::vector<uint8_t> alarm(616, 0x11);
    const std::vector<uint8_t> status(36, 0x22);
    // The callback is given the sub type of the message as its type: the push built by hand below
    // has type 890 and sub type 602, and is awaited as 602.
    sim->PushReport(601, alarm, 890);
    sim->PushReport(610, status, 891);
    devsim::DevSimPush withExtension;
    withExtension.type = 890;
    withExtension.subType = 602;
    // The extension must not reach the callback: the report is expected to hold the three body
    // bytes and none of the 0x7E ones.
    withExtension.extension.assign(8, 0x7E);
    withExtension.body = {1, 2, 3};
    sim->Push(withExtension);
    // This report was pushed last, so once it has arrived the two before it must be there too, in
    // the order they were sent.
    ASSERT_TRUE(recorder.WaitForReport(602));
    const auto reports = recorder.Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].type, 601);
    EXPECT_EQ(reports[0].data, alarm);
    EXPECT_EQ(reports[1].type, 610);
    EXPECT_EQ(reports[1].data, status);
    EXPECT_EQ(reports[2].data, withExtension.body);
}

TEST_F(NetConnectionLink, ResetLogsInAgainOnTheSameHandle)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    void* before = handle;
    ASSERT_EQ(VNNetResetConnection(handle), 1);
    // The connection is restarted in place, so a caller may go on using the handle it holds.
    EXPECT_EQ(handle, before);
    EXPECT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess, 2));
    EXPECT_EQ(sim->LoginCount(), 2);
}

TEST_F(NetConnectionLink, NewAddressIsUsedForTheNextConnect)
{
    // Nothing listens on the first port.
    uint16_t deadPort = 0;
    ASSERT_NO_FATAL_FAILURE(ClosedPort(deadPort));
    VNNetConnectionParam p = Request(recorder, "admin", "123456", deadPort);
    handle = VNNetConnectionStartEx(&p);
    // Waiting for the failure shows that the first address was really tried before it is replaced.
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgConnectFail));
    ASSERT_EQ(VNNetSetIPAndPort(&handle, "127.0.0.1", sim->Port()), 1);
    EXPECT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
}

TEST_F(NetConnectionLink, AutoReconnectOffLeavesALostLinkClosed)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    // Switched off on a live link, which shows that the setting is read when the link is lost and
    // not just at the start.
    ASSERT_EQ(VNNetSetAutoReconect(handle, 0), 1);
    sim->DropLinks();
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgConnectClosed));
    // Gives an unwanted reconnect time to show itself; the login count must stay at the first one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(recorder.Count(VNNetMsgLoginSuccess), 1u);
}

TEST_F(NetConnectionLink, SessionSocketOfAnEnvelopedConnectionRunsItsOwnHandshake)
{
    devsim::DevSimConfig config;
    config.srp = true;
    devsim::CDevSim srpSim(config);
    ASSERT_TRUE(srpSim.Start(0));
    VNNetConnectionParam p = Request(recorder, "admin", "123456", srpSim.Port());
    handle = VNNetConnectionStartEx(&p);
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    // A wait of zero merely polls: the event must already be set when the success status has been
    // reported.
    ASSERT_TRUE(Connection().LoggedInEvent().Wait(0));

    // What a session does: its own socket to the resolved address, owned by the connection.
    vnnet::VNSyncSocketWrapper session(&Connection());
    ASSERT_TRUE(session.CreateSocket(Connection().Address().c_str(), Connection().Port(), true));
    ASSERT_TRUE(session.ConnectTimeout(1000));
    const uint32_t loginId = Connection().LoginId();
    vnnet::MsgHeadWrap head = Connection().MakeHead(1500, 3, sizeof loginId);
    auto answer = std::make_unique<vnnet::MsgBuf>();
    // The first request on the new socket has to bring its own handshake, since the command
    // connection's does not carry over. That is why the simulator counts two SRP successes below.
    ASSERT_TRUE(session.SendAndRecvMsg(head, &loginId, *answer, true));
    EXPECT_EQ(session.Mode(), vnnet::kSocketModeEnveloped);
    EXPECT_EQ(answer->Head.Seq, head.Seq);
    uint32_t echoed;
    std::memcpy(&echoed, answer->Body(), 4);
    // The body sent was the login identifier, which the simulator issues as 0x00C0FFEE, and it
    // comes back unchanged.
    EXPECT_EQ(echoed, 0x00C0FFEEu);
    EXPECT_EQ(srpSim.SrpSuccessCount(), 2);
    EXPECT_TRUE(srpSim.LastRequest().enveloped);
    // Stopped here because the local simulator is destroyed when the test body ends, before the
    // fixture is torn down.
    VNNetConnectionStop(&handle);
}

// One-shot connections deliver one parameter message and end.
class NetOneShotConnection : public NetConnectionLink {
protected:
    // Works on a DevConnection directly instead of through a handle. The message is set after
    // Configure and before Start, and user name and password stay empty because no login takes
    // place.
    void StartOneShot(vnnet::ConnectionKind kind, uint32_t type, uint16_t port, bool autoReconnect = false)
    {
        connection = std::make_unique<DevConnection>();
        VNNetConnectionParam p = Request(recorder, "", "", port, autoReconnect);
        p.connectionType = int32_t(type);
        ASSERT_TRUE(connection->Configure(p, true));
        const uint8_t body[] = {9, 8, 7, 6};
        connection->SetOneShot(kind, body, sizeof body);
        ASSERT_TRUE(connection->Start());
    }
    // As a member of the derived fixture it is destroyed before the base's recorder, to which it
    // reports.
    std::unique_ptr<DevConnection> connection;
};

TEST_F(NetOneShotConnection, PushAndSavePasswordReportDeliveryOrFailure)
{
    // Acknowledgement 0 gives the OK status of the kind; a nonzero one, here 5 or 9, gives its
    // failure status.
    struct Case {
        vnnet::ConnectionKind kind;
        uint16_t type;
        uint16_t ack;
        uint32_t status;
    } cases[] = {
        {vnnet::kKindPushParam, 335, 0, VNNET_STATUS_PUSH_PARAM_OK},
        {vnnet::kKindPushParam, 335, 5, VNNET_STATUS_PUSH_PARAM_FAIL},
        {vnnet::kKindSavePassword, 416, 0, VNNET_STATUS_SAVE_PASSWORD_OK},
        {vnnet::kKindSavePassword, 416, 9, VNNET_STATUS_SAVE_PASSWORD_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        recorder.Clear();
        sim->Script(c.type, 0, c.ack, {});
        // Auto-reconnect is on, so the single connect counted below shows that a delivered message
        // ends the connection even then.
        ASSERT_NO_FATAL_FAILURE(StartOneShot(c.kind, 0, sim->Port(), true));
        ASSERT_TRUE(recorder.WaitFor(c.status));
        // Destroying the connection first makes the counts below final.
        connection.reset();
        const devsim::SimMessage sent = sim->LastRequest();
        EXPECT_EQ(sent.head.type, c.type);
        EXPECT_EQ(sent.body, (std::vector<uint8_t>{9, 8, 7, 6}));
        // The low two bits of the mode hold the encoding; zero means the message went out
        // unencoded.
        EXPECT_EQ(sent.head.mode & 3, 0);
        // No login, no retry.
        EXPECT_EQ(recorder.Count(VNNetMsgLoginRequest), 0u);
        EXPECT_EQ(recorder.Count(VNNetMsgConnectStart), 1u);
    }
    EXPECT_EQ(sim->ProbeCount(), 0);
}

TEST_F(NetOneShotConnection, UnresolvableDeviceGivesUpAfterFourAttempts)
{
    // Type 21 never resolves; with auto-reconnect the fourth failure reports 124 and ends.
    ASSERT_NO_FATAL_FAILURE(StartOneShot(vnnet::kKindPushParam, 21, 9000, true));
    ASSERT_TRUE(recorder.WaitFor(VNNET_STATUS_PUSH_PARAM_FAIL));
    // Leaves time for a fifth attempt, which would raise the failure count above four.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(recorder.Count(VNNetMsgConnectFail), 4u);
    EXPECT_EQ(recorder.Count(VNNET_STATUS_PUSH_PARAM_FAIL), 1u);
    // Resolving fails before a connect is begun, so port 9000 is never tried.
    EXPECT_EQ(recorder.Count(VNNetMsgConnectStart), 0u);
}

}  // namespace
