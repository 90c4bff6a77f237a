// The P2P companion link against a fake daemon on loopback: P2P connection types without
// a daemon, tunnels and their net-type statuses, keep-alives, withdrawn and unknown
// requests, daemon silence, and the state texts for the client.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ConnectionTestSupport.h"
#include "DevConnection.h"
#include "DevSim.h"
#include "FakeP2PDaemon.h"
#include "P2PServer.h"

using namespace nettest;
using devsim::CFakeP2PDaemon;
using vnnet::CP2PServer;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kConfiguredPort = 9000;

struct JsonLog {
    std::mutex mutex;
    std::vector<std::string> texts;
    static void On(const char* json, void* user)
    {
        auto* self = static_cast<JsonLog*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->texts.emplace_back(json);
    }
    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return texts;
    }
};

struct TunnelResult {
    std::mutex mutex;
    std::vector<std::pair<uint16_t, uint8_t>> calls;
};
TunnelResult* gTunnel = nullptr;

void OnTunnel(uint16_t port, vnnet::_P2P_INFO_* info)
{
    std::lock_guard<std::mutex> lock(gTunnel->mutex);
    gTunnel->calls.emplace_back(port, info->netType);
}

vnnet::P2PTunnelRequest TunnelRequest()
{
    vnnet::P2PTunnelRequest request{};
    std::strcpy(request.deviceId, "P2PDEV01");
    request.port = kConfiguredPort;
    request.connectionType = 2;
    request.user = 1;
    request.callback = uint64_t(uintptr_t(&OnTunnel));
    return request;
}

class NetP2PCompanion : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseShortTimers();
        // Keep-alives every 100 ms keep the daemon link up even on a loaded machine; the
        // silence test shortens this.
        vnnet::Tuning().p2pDaemonSilenceMs = 3000;
        gTunnel = &tunnel;
        sim = std::make_unique<devsim::CDevSim>();
        ASSERT_TRUE(sim->Start(0));
    }
    void TearDown() override
    {
        VNNetConnectionStop(&handle);
        daemon.Disconnect();
        VNNetRelease();
        gTunnel = nullptr;
        vnnet::Tuning().Reset();
    }
    // Starts the companion link and lets the fake daemon connect.
    void ConnectDaemon(uint16_t tunnelPort, uint8_t netType, uint32_t keepAliveMs = 100)
    {
        ASSERT_EQ(VNNetRegisterP2PProcessCallback(&JsonLog::On, &json), 0);
        daemon.SetTunnel(tunnelPort, netType);
        ASSERT_TRUE(daemon.Connect(CP2PServer::Instance().LocalPort(), keepAliveMs));
        for (int i = 0; i < 200 && !CP2PServer::Instance().DaemonConnected(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(CP2PServer::Instance().DaemonConnected());
    }
    void Connect(int32_t type)
    {
        VNNetConnectionParam p = Request(recorder, "admin", "123456", kConfiguredPort);
        p.address = "P2PDEV01";
        p.connectionType = type;
        handle = VNNetConnectionStartEx(&p);
        ASSERT_NE(handle, nullptr);
    }

    std::unique_ptr<devsim::CDevSim> sim;
    CFakeP2PDaemon daemon;
    Recorder recorder;
    JsonLog json;
    TunnelResult tunnel;
    void* handle = nullptr;
};

TEST_F(NetP2PCompanion, WithoutDaemonP2PTypesFailAtOnce)
{
    vnnet::Tuning().p2pAnswerWaitMs = 60000;
    for (int32_t type : {2, 4, 5, 7, 9, 12, 13, 14}) {
        SCOPED_TRACE(type);
        recorder.Clear();
        const auto started = Clock::now();
        ASSERT_NO_FATAL_FAILURE(Connect(type));
        ASSERT_TRUE(recorder.WaitFor(VNNetMsgConnectFail, 1, 5000));
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(recorder.Count(VNNetMsgConnectStart), 0u);
        VNNetConnectionStop(&handle);
    }
    EXPECT_EQ(CP2PServer::Instance().PendingCount(), 0u);
}

TEST_F(NetP2PCompanion, RequestBeforeTheDaemonConnectsIsAnsweredWithNoPort)
{
    EXPECT_EQ(CP2PServer::Instance().StartGetIPAndPort(TunnelRequest()), 0);
    std::lock_guard<std::mutex> lock(tunnel.mutex);
    ASSERT_EQ(tunnel.calls.size(), 1u);
    EXPECT_EQ(tunnel.calls[0].first, 0);
}

TEST_F(NetP2PCompanion, TunnelIsBuiltAndItsNetTypeReported)
{
    const std::pair<uint8_t, uint32_t> cases[] = {{0, VNNetTypeP2P}, {1, VNNetTypeP2PRelay}, {2, VNNetTypeP2PLAN}};
    ASSERT_NO_FATAL_FAILURE(ConnectDaemon(sim->Port(), 0));
    EXPECT_EQ(json.Texts(), std::vector<std::string>{"{\"status\":\"success\"}"});
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.first));
        daemon.SetTunnel(sim->Port(), c.first);
        recorder.Clear();
        ASSERT_NO_FATAL_FAILURE(Connect(4));
        ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
        const std::vector<uint32_t> expected{c.second, 0, 1, 100};
        EXPECT_EQ(Prefix(recorder.Statuses(), expected.size()), expected);
        EXPECT_EQ(static_cast<vnnet::DevConnection*>(handle)->Address(), "127.0.0.1");
        EXPECT_EQ(static_cast<vnnet::DevConnection*>(handle)->Port(), sim->Port());
        VNNetConnectionStop(&handle);
    }
    // The tunnel requests carried the device ID, the configured port and the type. The
    // fake daemon may note a request only after it answered it.
    EXPECT_TRUE(daemon.WaitFor(CFakeP2PDaemon::kTunnel, 3, 3000));
    const auto requests = daemon.Received(CFakeP2PDaemon::kTunnel);
    ASSERT_EQ(requests.size(), 3u);
    vnnet::P2PTunnelEntry entry;
    ASSERT_EQ(requests[0].body.size(), sizeof entry);
    std::memcpy(&entry, requests[0].body.data(), sizeof entry);
    EXPECT_STREQ(entry.request.deviceId, "P2PDEV01");
    EXPECT_EQ(entry.request.port, kConfiguredPort);
    EXPECT_EQ(entry.request.connectionType, 4);
    EXPECT_EQ(entry.number, 1);
    // Each stopped connection withdrew its answered tunnel.
    EXPECT_TRUE(daemon.WaitFor(CFakeP2PDaemon::kTunnelClosed, 3, 3000));
}

TEST_F(NetP2PCompanion, AnswerRepeatingTheConfiguredPortCountsAsNone)
{
    ASSERT_NO_FATAL_FAILURE(ConnectDaemon(kConfiguredPort, 0));
    ASSERT_NO_FATAL_FAILURE(Connect(2));
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgConnectFail));
    EXPECT_EQ(recorder.Count(VNNetMsgConnectStart), 0u);
}

TEST_F(NetP2PCompanion, UnansweredTunnelFailsAfterTheWaitAndStopIsPrompt)
{
    ConnectDaemon(0, 0);  // the daemon never answers
    ASSERT_NO_FATAL_FAILURE(Connect(2));
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgConnectFail, 1, 5000));
    vnnet::Tuning().p2pAnswerWaitMs = 60000;
    ASSERT_TRUE(daemon.WaitFor(CFakeP2PDaemon::kTunnel, 2, 3000));
    const auto started = Clock::now();
    VNNetConnectionStop(&handle);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(CP2PServer::Instance().PendingCount(), 0u);
}

// A daemon made of one raw loopback socket, for messages the fake daemon would not write:
// heads whose reserved words are not zero.
class RawDaemonLink {
public:
    ~RawDaemonLink()
    {
        if (m_fd >= 0) close(m_fd);
    }
    testing::AssertionResult Connect(uint16_t port)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        timeval tv{3, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            return testing::AssertionFailure() << "cannot connect to port " << port;
        }
        return testing::AssertionSuccess();
    }
    bool Send(const std::vector<uint8_t>& bytes)
    {
        return send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // The next `count` bytes, or fewer when the link ends or stays silent for 3 seconds.
    std::vector<uint8_t> Receive(std::size_t count)
    {
        std::vector<uint8_t> out(count);
        std::size_t have = 0;
        while (have < count) {
            const ssize_t n = recv(m_fd, out.data() + have, count - have, 0);
            if (n <= 0) break;
            have += std::size_t(n);
        }
        out.resize(have);
        return out;
    }

private:
    int m_fd = -1;
};

TEST_F(NetP2PCompanion, KeepAliveComesBackByteForByte)
{
    // Head: reserved word, kind 100, body length 5, reserved word; the reserved words carry
    // the daemon's own values and must come back as they went out.
    const std::vector<uint8_t> keepAlive{0x5A, 0xA5, 100, 0, 5, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 9, 8, 7, 6, 5};
    RawDaemonLink link;
    ASSERT_TRUE(link.Connect(CP2PServer::Instance().LocalPort()));
    for (int i = 0; i < 300 && !CP2PServer::Instance().DaemonConnected(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(CP2PServer::Instance().DaemonConnected());
    ASSERT_TRUE(link.Send(keepAlive));
    EXPECT_EQ(link.Receive(keepAlive.size()), keepAlive);
    // A second one with a plain head comes back too: the link stays up.
    const std::vector<uint8_t> plain{0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(link.Send(plain));
    EXPECT_EQ(link.Receive(plain.size()), plain);
}

TEST_F(NetP2PCompanion, WithdrawnAndUnknownRequestsAreClosedAtTheDaemon)
{
    ASSERT_NO_FATAL_FAILURE(ConnectDaemon(sim->Port(), 2));
    CP2PServer& server = CP2PServer::Instance();
    // Answered, then withdrawn: the send thread closes it.
    const int64_t answered = server.StartGetIPAndPort(TunnelRequest());
    ASSERT_NE(answered, 0);
    for (int i = 0; i < 300; ++i) {
        {
            std::lock_guard<std::mutex> lock(tunnel.mutex);
            if (!tunnel.calls.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    {
        std::lock_guard<std::mutex> lock(tunnel.mutex);
        ASSERT_EQ(tunnel.calls.size(), 1u);
        EXPECT_EQ(tunnel.calls[0], std::make_pair(sim->Port(), uint8_t(2)));
    }
    EXPECT_EQ(server.StopGetIPAndPort(answered), 1);
    ASSERT_TRUE(daemon.WaitFor(CFakeP2PDaemon::kTunnelClosed, 1, 3000));
    EXPECT_EQ(server.PendingCount(), 0u);

    // Withdrawn before the answer: removed silently; the late answer is closed.
    daemon.SetSilent(true);
    const int64_t pending = server.StartGetIPAndPort(TunnelRequest());
    ASSERT_TRUE(daemon.WaitFor(CFakeP2PDaemon::kTunnel, 2, 3000));
    server.StopGetIPAndPort(pending);
    EXPECT_EQ(server.PendingCount(), 0u);
    auto late = daemon.Received(CFakeP2PDaemon::kTunnel)[1].body;
    ASSERT_TRUE(daemon.Send(CFakeP2PDaemon::kTunnel, late));
    ASSERT_TRUE(daemon.WaitFor(CFakeP2PDaemon::kTunnelClosed, 2, 3000));
    // A short answer is ignored and the link stays.
    ASSERT_TRUE(daemon.Send(CFakeP2PDaemon::kTunnel, {1, 2, 3}));
    ASSERT_TRUE(daemon.Send(CFakeP2PDaemon::kKeepAlive, {}));
    ASSERT_TRUE(daemon.WaitFor(CFakeP2PDaemon::kKeepAlive, 1, 3000));
    std::lock_guard<std::mutex> lock(tunnel.mutex);
    EXPECT_EQ(tunnel.calls.size(), 1u);
}

TEST_F(NetP2PCompanion, DaemonSilenceDropsTheLinkAndFailsPendingRequests)
{
    vnnet::Tuning().p2pDaemonSilenceMs = 300;
    ConnectDaemon(0, 0, 0);  // no keep-alives, no answers
    CP2PServer& server = CP2PServer::Instance();
    ASSERT_NE(server.StartGetIPAndPort(TunnelRequest()), 0);
    for (int i = 0; i < 300 && !daemon.Closed(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(daemon.Closed());
    // The link is closed first; the pending request fails right after, on the SDK's thread.
    for (int i = 0; i < 300; ++i) {
        {
            std::lock_guard<std::mutex> lock(tunnel.mutex);
            if (!tunnel.calls.empty() && json.Texts().size() >= 2 && !server.DaemonConnected()) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(server.DaemonConnected());
    {
        std::lock_guard<std::mutex> lock(tunnel.mutex);
        ASSERT_EQ(tunnel.calls.size(), 1u);
        EXPECT_EQ(tunnel.calls[0].first, 0);
    }
    const auto texts = json.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "{\"status\":\"fail\"}");
    // The SDK waits for the daemon to connect again.
    vnnet::Tuning().p2pDaemonSilenceMs = 3000;
    daemon.Disconnect();
    CFakeP2PDaemon again;
    again.SetTunnel(sim->Port(), 0);
    ASSERT_TRUE(again.Connect(server.LocalPort(), 100));
    for (int i = 0; i < 200 && !server.DaemonConnected(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(server.DaemonConnected());
    ASSERT_NO_FATAL_FAILURE(Connect(2));
    EXPECT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    VNNetConnectionStop(&handle);
    VNNetRelease();
    EXPECT_TRUE(again.WaitFor(CFakeP2PDaemon::kQuit, 1, 3000));
}

}  // namespace
