// Address resolution by connection type: the answer parsers, lookups against loopback
// stand-ins for the ID lookup, DDNS and redirect servers, and types that never resolve.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>

#include "AddressResolver.h"
#include "ConnectionTestSupport.h"
#include "DevSim.h"
#include "SimTextServer.h"

#include <thread>

using namespace nettest;
using vnnet::CAddressResolver;

namespace {

// Checks how a connection type and its server turn into a device address, first on the parsers
// alone and then with whole connections. In the connection tests a local text server gives a fixed
// answer, a Tuning port directs the lookup to it, and Connect starts the connection. The recorder
// then shows whether login or failure followed, and the server's request log shows what was asked.
// Ports and host lists have to be set before Connect, since the lookup begins without further
// calls from the test.
TEST(NetAddressParse, IdLookupAnswers)
{
    // Both tags must stand inside a closed response element, in either order. An empty address
    // fails, and so does a port with other characters (60x6) or above 65535 (70000). The last two
    // rows have the end tag before the start, and end tags without their opening bracket.
    struct Case {
        const char* text;
        bool ok;
        const char* ip;
        uint16_t port;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\n\r\n<response><RemoteIP>10.1.2.3</RemoteIP><MediaPort>6036</MediaPort></response>", true,
         "10.1.2.3", 6036},
        {"<response><MediaPort>81</MediaPort><RemoteIP>h.example</RemoteIP></response>", true, "h.example", 81},
        {"<response><RemoteIP>10.1.2.3</RemoteIP><MediaPort>6036</MediaPort>", false, "", 0},
        {"<response><MediaPort>6036</MediaPort></response>", false, "", 0},
        {"<response><RemoteIP>10.1.2.3</RemoteIP><MediaPort>60x6</MediaPort></response>", false, "", 0},
        {"<response><RemoteIP>10.1.2.3</RemoteIP><MediaPort>70000</MediaPort></response>", false, "", 0},
        {"<response><RemoteIP></RemoteIP><MediaPort>80</MediaPort></response>", false, "", 0},
        {"</response><RemoteIP>1.2.3.4</RemoteIP><MediaPort>80</MediaPort>", false, "", 0},
        {"<response><RemoteIP>1.2.3.4/RemoteIP><MediaPort>80/MediaPort></response>", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Marker values: a failed parse must leave the address alone. The port after a failure is
        // not checked.
        std::string ip = "unchanged";
        uint16_t port = 1;
        EXPECT_EQ(CAddressResolver::ParseIdAnswer(c.text, std::strlen(c.text), ip, port), c.ok);
        if (c.ok) {
            EXPECT_EQ(ip, c.ip);
            EXPECT_EQ(port, c.port);
        } else {
            EXPECT_EQ(ip, "unchanged");
        }
    }
}

TEST(NetAddressParse, DdnsAndRedirectAnswers)
{
    std::string ip = "old";
    uint16_t port = 0;
    const std::string good = "OK\r\nIP: 10.9.8.7\r\nSTREAM_PORT: 6001\r\n";
    EXPECT_TRUE(CAddressResolver::ParseDdnsAnswer(good.data(), good.size(), ip, port));
    EXPECT_EQ(ip, "10.9.8.7");
    EXPECT_EQ(port, 6001);
    // Without a line end after the address the earlier address stays.
    ip = "old";
    const std::string noEnd = "STREAM_PORT: 6002\r\nIP: 10.9.8.7";
    // The port line is complete, so the parse succeeds with 6002 although the address was not
    // taken. Success alone therefore does not prove a new address.
    EXPECT_TRUE(CAddressResolver::ParseDdnsAnswer(noEnd.data(), noEnd.size(), ip, port));
    EXPECT_EQ(ip, "old");
    EXPECT_EQ(port, 6002);
    // These lack a port, end in the middle of the port line, and carry a negative port.
    for (const std::string bad : {"IP: 1.2.3.4\r\n", "IP: 1.2.3.4\r\nSTREAM_PORT: 60", "IP: x\r\nSTREAM_PORT: -1\r\n"}) {
        EXPECT_FALSE(CAddressResolver::ParseDdnsAnswer(bad.data(), bad.size(), ip, port)) << bad;
    }

    struct Case {
        const char* text;
        bool ok;
        const char* host;
    } cases[] = {
        {"HTTP/1.1 302 Found\r\nLocation: http://dev.example:8080/x\r\n", true, "dev.example"},
        {"HTTP/1.1 302 Found\r\nlocation: http://10.0.0.9/index.html\r\n", true, "10.0.0.9"},
        {"HTTP/1.1 302 Found\r\nLocation: http://10.0.0.9", true, "10.0.0.9"},
        {"HTTP/1.1 302 Found\r\nLocation: https://10.0.0.9/\r\n", false, ""},
        {"HTTP/1.1 302 Found\r\nLocation: http://:80/\r\n", false, ""},
        {"HTTP/1.1 200 OK\r\n\r\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string host = "unchanged";
        EXPECT_EQ(CAddressResolver::ParseRedirectAnswer(c.text, std::strlen(c.text), host), c.ok);
        EXPECT_EQ(host, c.ok ? c.host : "unchanged");
    }
}

TEST(NetAddressParse, ConnectionTypes)
{
    using vnnet::ResolveKind;
    EXPECT_EQ(CAddressResolver::KindOf(0), ResolveKind::None);
    EXPECT_EQ(CAddressResolver::KindOf(1), ResolveKind::IdLookup);
    EXPECT_EQ(CAddressResolver::KindOf(11), ResolveKind::IdLookupV2);
    EXPECT_EQ(CAddressResolver::KindOf(10), ResolveKind::Ddns);
    EXPECT_EQ(CAddressResolver::KindOf(23), ResolveKind::Redirect);
    for (uint32_t t : {2u, 4u, 5u, 7u, 9u, 12u, 13u, 14u}) EXPECT_EQ(CAddressResolver::KindOf(t), ResolveKind::P2P);
    // Unknown is kept apart from None, which belongs to type 0. A later test connects with type 21
    // and sees it fail.
    for (uint32_t t : {3u, 6u, 8u, 15u, 21u}) EXPECT_EQ(CAddressResolver::KindOf(t), ResolveKind::Unknown);
}

class NetAddressResolution : public SimulatedDeviceTest {
protected:
    // The meaning of address depends on the type: the ID lookup and DDNS tests pass a device ID
    // with the host to ask in server, the redirect test a host and no server. The ASSERT returns
    // only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Connect(int32_t type, const char* address, const char* server, uint32_t port)
    {
        VNNetConnectionParam p = Request(recorder, "admin", "123456", port);
        p.address = address;
        p.connectionType = type;
        p.server = server;
        handle = VNNetConnectionStartEx(&p);
        ASSERT_NE(handle, nullptr);
    }
};

TEST_F(NetAddressResolution, IdLookupTypesOneAndElevenReachTheDevice)
{
    // The answer names the simulator's port while Connect is given 9000, so a login shows that the
    // port came from the lookup.
    const std::string answer = "HTTP/1.1 200 OK\r\n\r\n<response><RemoteIP>127.0.0.1</RemoteIP><MediaPort>" +
                               std::to_string(sim->Port()) + "</MediaPort></response>";
    struct Case {
        int32_t type;
        const char* request;
    } cases[] = {{1, "GET /queryinfo.php?DevID=DEV0001? HTTP/1.1\r\n"}, {11, "GET /get_info?dev_id=DEV0001 HTTP/1.1\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        devsim::CSimTextServer lookup(answer);
        ASSERT_TRUE(lookup.Start());
        // Each round starts a new server with its own port, so the setting is renewed before
        // Connect.
        vnnet::Tuning().lookupHttpPort = lookup.Port();
        // Without this, the login recorded in the first round would satisfy the wait in the
        // second.
        recorder.Clear();
        ASSERT_NO_FATAL_FAILURE(Connect(c.type, "DEV0001", "127.0.0.1", 9000));
        ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
        // Compares the whole request byte for byte, including the question mark that type 1 puts
        // after the ID.
        EXPECT_EQ(lookup.LastRequest(), std::string(c.request) +
                                            "Accept: */*\r\nAccept-Language: zh-cn\r\nHost: 127.0.0.1\r\n\r\n");
        // Ends the connection while its lookup server still exists, and before the next round
        // overwrites the handle.
        VNNetConnectionStop(&handle);
    }
}

TEST_F(NetAddressResolution, LookupAnswerWithoutItsEndFails)
{
    // The response element is opened but never closed, followed by 9000 filler bytes, so no amount
    // of reading completes the answer.
    devsim::CSimTextServer lookup("HTTP/1.1 200 OK\r\n\r\n<response>" + std::string(9000, 'x'));
    ASSERT_TRUE(lookup.Start());
    vnnet::Tuning().lookupHttpPort = lookup.Port();
    ASSERT_NO_FATAL_FAILURE(Connect(1, "DEV0001", "127.0.0.1", 9000));
    EXPECT_TRUE(recorder.WaitFor(VNNetMsgConnectFail, 2));
    // The lookup failed, so no connection to a device may have been started.
    EXPECT_EQ(recorder.Count(VNNetMsgConnectStart), 0u);
}

TEST_F(NetAddressResolution, RedirectTypeTakesTheHostAndKeepsThePort)
{
    std::string answer = "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:8080/web/\r\nContent-Length: 0\r\n";
    // The text so far is 77 bytes, so 83 spaces bring it to 160 and the line ends to 164. If the
    // headers ever grow beyond 160, the unsigned subtraction wraps round and the string
    // constructor throws.
    answer += std::string(160 - answer.size(), ' ') + "\r\n\r\n";
    devsim::CSimTextServer redirect(answer);
    ASSERT_TRUE(redirect.Start());
    vnnet::Tuning().lookupHttpPort = redirect.Port();
    // The server is the address text itself; the port given is the device's.
    ASSERT_NO_FATAL_FAILURE(Connect(23, "127.0.0.1", nullptr, sim->Port()));
    // The answer says port 8080, yet login succeeds on the simulator's port, so only the host was
    // taken from it.
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    // rfind with position 0 tests only the start of the request.
    EXPECT_EQ(redirect.LastRequest().rfind("GET / HTTP/1.1\r\n", 0), 0u);
}

TEST_F(NetAddressResolution, DdnsTypeAsksOnlyListedHosts)
{
    devsim::CSimTextServer directory("DIR OK\r\nIP: 127.0.0.1\r\nSTREAM_PORT: " + std::to_string(sim->Port()) + "\r\n");
    ASSERT_TRUE(directory.Start());
    vnnet::Tuning().ddnsPort = directory.Port();
    ASSERT_NO_FATAL_FAILURE(Connect(10, "DEV0002", "127.0.0.1", 9000));
    // Not a directory host: fails without any traffic.
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgConnectFail, 2));
    EXPECT_EQ(directory.RequestCount(), 0);
    // Stopped before the recorder is cleared, so that no late failure from this connection lands
    // among the results of the next one.
    VNNetConnectionStop(&handle);

    // The same connection now succeeds; the host list is the only setting that changed.
    vnnet::SetDdnsHosts({"127.0.0.1"});
    recorder.Clear();
    ASSERT_NO_FATAL_FAILURE(Connect(10, "DEV0002", "127.0.0.1", 9000));
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    EXPECT_EQ(directory.LastRequest(), "DIRGETSVRINFO BMSP/0.3\r\nID:DEV0002\r\n\r\n\r\n");
}

TEST_F(NetAddressResolution, StopDuringALookupThatNeverAnswersIsPrompt)
{
    // A server that takes the connection (the system's backlog) and never answers.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero, so the system picks a free one, and getsockname reads it back.
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    vnnet::Tuning().lookupHttpPort = ntohs(address.sin_port);
    // With a receive timeout of 60 seconds, a stop that merely waited for it would miss the 5
    // second limit below.
    vnnet::Tuning().recvTimeoutMs = 60000;
    ASSERT_NO_FATAL_FAILURE(Connect(1, "DEV0005", "127.0.0.1", 9000));
    // Gives the connection time to be waiting inside its lookup when the stop arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto started = std::chrono::steady_clock::now();
    VNNetConnectionStop(&handle);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // A stopped lookup reports neither failure nor success.
    EXPECT_TRUE(recorder.Statuses().empty());
    close(listener);
}

TEST_F(NetAddressResolution, UnknownTypeNeverResolves)
{
    ASSERT_NO_FATAL_FAILURE(Connect(21, "DEV0003", "127.0.0.1", 9000));
    // Three failures show that the attempt is repeated, while the checks below show that the
    // device is never contacted.
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgConnectFail, 3));
    EXPECT_EQ(recorder.Count(VNNetMsgConnectStart), 0u);
    EXPECT_EQ(sim->ProbeCount(), 0);
}

TEST_F(NetAddressResolution, FailedLookupResolvesAgainAfterFiveConnectFailures)
{
    // The lookup names a port where nothing listens: five connect failures, then a new lookup.
    uint16_t deadPort = 0;
    ASSERT_NO_FATAL_FAILURE(ClosedPort(deadPort));
    devsim::CSimTextServer lookup("<response><RemoteIP>127.0.0.1</RemoteIP><MediaPort>" + std::to_string(deadPort) +
                                  "</MediaPort></response>");
    ASSERT_TRUE(lookup.Start());
    vnnet::Tuning().lookupHttpPort = lookup.Port();
    // Leaves time after the fifth failure to change the answer before the next lookup; with a very
    // short wait that lookup could still fetch the dead port.
    vnnet::Tuning().retryWaitMs = 400;
    ASSERT_NO_FATAL_FAILURE(Connect(1, "DEV0004", "127.0.0.1", 9000));
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgConnectFail, 5));
    // All five failures used the address from a single lookup.
    EXPECT_EQ(lookup.RequestCount(), 1);
    lookup.SetAnswer("<response><RemoteIP>127.0.0.1</RemoteIP><MediaPort>" + std::to_string(sim->Port()) +
                     "</MediaPort></response>");
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    // The second lookup brought the working port, and the login needed no third one.
    EXPECT_EQ(lookup.RequestCount(), 2);
}

}  // namespace
