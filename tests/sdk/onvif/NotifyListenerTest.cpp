// The Notify listener against peers that are not cameras or misbehave: connections from
// addresses no subscribed camera has, half-sent requests, floods of connections, oversize
// and malformed posts. Each gets a clear refusal or is closed, never held, and the
// listener's descriptors stay bounded.

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EventTestSupport.h"
#include "VNAlarmSession.h"

using namespace onviftest;

namespace {

// The request time limit given to the listener. The waits below are multiples of it, so a prompt
// close can be told from a time-out.
constexpr auto kLimit = std::chrono::milliseconds(400);

// A client socket on loopback, connected from the given source address.
class Peer {
public:
    Peer(uint16_t port, const char* source = "127.0.0.1")
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        m_connected = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) == 0 &&
                      ::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0;
    }
    ~Peer()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would close the same descriptor a second time.
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Connected() const { return m_connected; }

    // The listener may have closed already. MSG_NOSIGNAL keeps that from raising SIGPIPE and
    // ending the test process, and the result is ignored because the status read later tells the
    // outcome.
    void Send(const std::string& bytes) const { (void)!::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Closes the sending half only: the listener sees the end of the input while its answer can
    // still be read.
    void EndSending() const { ::shutdown(m_fd, SHUT_WR); }

    // Reads what the listener sends until it closes or the wait runs out; whether it closed.
    bool WaitClosed(std::chrono::milliseconds wait)
    {
        // A fixed end time, so data arriving in pieces does not restart the wait.
        const auto end = std::chrono::steady_clock::now() + wait;
        // The close is remembered, so asking again about a closed peer returns at once with the
        // same answer.
        while (!m_closed) {
            // Clamped at zero because a negative time-out would make poll wait forever. With a
            // wait of zero, poll just checks what has already arrived.
            const long left = std::max<long>(
                0, long(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                            .count()));
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(left)) <= 0) {
                return false;
            }
            char buffer[512];
            const ssize_t got = ::recv(m_fd, buffer, sizeof(buffer), 0);
            // Zero is an orderly close and a negative result an error such as a reset; both count
            // as closed.
            if (got <= 0) {
                m_closed = true;
            } else {
                m_received.append(buffer, std::size_t(got));
            }
        }
        return true;
    }

    // The status line of the answer once the listener closed ("" without one); "open" when it
    // did not close within the wait.
    std::string StatusWithin(std::chrono::milliseconds wait)
    {
        if (!WaitClosed(wait)) {
            return "open";
        }
        // Without a line end find gives npos and the whole text is returned, which is empty when
        // nothing came.
        return m_received.substr(0, m_received.find("\r\n"));
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
    std::string m_received;
};

// Counts the entries for the whole process, so both ends of each test connection are included. The
// two dot entries and the descriptor of the directory itself are counted too, but equally in each
// call, so comparisons between counts hold.
int OpenDescriptors()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr) {
            ++count;
        }
        ::closedir(dir);
    }
    return count;
}

// The length argument is a complete header line with its line end, or empty to leave the header
// out. It is not checked against the body, which lets a case state a wrong or missing length.
std::string Post(const std::string& body, const std::string& length)
{
    return "POST /onvif_notify_server HTTP/1.1\r\nHost: x\r\n" + length + "\r\n" + body;
}

class NotifyListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_listener = VNAlarmSession::start_alarmSession();
        // Set before listening starts, so it holds from the first connection.
        m_listener->set_request_time_limit(kLimit);
        m_listener->start_listen(
            [this](char* data, std::size_t) {
                // Counts each body handed over, including those then rejected; a false answer
                // becomes the 400 status. It is atomic because the tests read it while the
                // listener is running.
                ++m_delivered;
                return std::string(data).find("<Notify") != std::string::npos;
            },
            "127.0.0.1");
        m_listener->allow_peer("127.0.0.1");
        m_port = uint16_t(m_listener->Port());
        ASSERT_NE(m_port, 0);
    }
    // Stops the session while the fixture still exists, since the handler writes to its counter.
    void TearDown() override { VNAlarmSession::stop_alarmSession(m_listener); }

    std::shared_ptr<VNAlarmSession> m_listener;
    uint16_t m_port = 0;
    std::atomic<int> m_delivered{0};
};

TEST_F(NotifyListenerTest, OnlyTheSubscribedCamerasAddressIsServed)
{
    const std::string good = Post("<Notify/>", "Content-Length: 9\r\n");
    Peer stranger(m_port, "127.0.0.2");
    ASSERT_TRUE(stranger.Connected());
    stranger.Send(good);
    // Closed at once, long before the time limit, without an answer or a delivery.
    EXPECT_EQ(stranger.StatusWithin(kLimit / 2), "");
    EXPECT_EQ(m_delivered.load(), 0);

    Peer camera(m_port);
    camera.Send(good);
    EXPECT_EQ(camera.StatusWithin(kWait / 4), "HTTP/1.1 200 OK");
    EXPECT_EQ(m_delivered.load(), 1);

    // An address can be added while the listener is running, and it applies to the next
    // connection.
    m_listener->allow_peer("127.0.0.2");
    Peer second(m_port, "127.0.0.2");
    second.Send(good);
    EXPECT_EQ(second.StatusWithin(kWait / 4), "HTTP/1.1 200 OK");
}

TEST_F(NotifyListenerTest, BadPostsGetAClearRefusal)
{
    // Each row is one request on its own connection. A missing length and one without digits get
    // the same 411, and too large a head the same 413 as too large a body.
    const struct {
        const char* name;
        std::string request;
        bool endSending;
        const char* status;
    } cases[] = {
        {"whole Notify", Post("<Notify/>", "Content-Length: 9\r\n"), false, "HTTP/1.1 200 OK"},
        {"not a Notify", Post("<Other/>", "Content-Length: 8\r\n"), false, "HTTP/1.1 400 Bad Request"},
        {"no length", Post("<Notify/>", ""), false, "HTTP/1.1 411 Length Required"},
        {"length without digits", Post("<Notify/>", "Content-Length: many\r\n"), false,
         "HTTP/1.1 411 Length Required"},
        {"length beyond the limit", Post("<Notify/>", "Content-Length: 2000000\r\n"), false,
         "HTTP/1.1 413 Payload Too Large"},
        {"head beyond the limit", "POST / HTTP/1.1\r\nX: " + std::string(VNAlarmSession::kMaxRequestBytes, 'x'),
         false, "HTTP/1.1 413 Payload Too Large"},
        {"body cut short", Post("<Noti", "Content-Length: 9\r\n"), true, "HTTP/1.1 400 Bad Request"},
        {"half-sent head", "POST / HTTP/1.1\r\nContent-Le", false, "HTTP/1.1 408 Request Timeout"},
        {"nothing sent", "", false, "HTTP/1.1 408 Request Timeout"},
    };
    // Taken with the listener running and no peer connected, so it is the level the count must
    // return to.
    const int before = OpenDescriptors();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer(m_port);
        ASSERT_TRUE(peer.Connected());
        peer.Send(c.request);
        // Tells the listener that the remaining four of the nine announced bytes will not come.
        if (c.endSending) {
            peer.EndSending();
        }
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(peer.StatusWithin(kWait / 4), c.status);
        // Even the requests that run into the 400 ms limit must be answered within 1.2 seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, kLimit * 3);
    }
    // Every connection the listener took is closed again.
    EXPECT_TRUE(WaitUntil([&] { return OpenDescriptors() <= before; })) << OpenDescriptors() << " > " << before;
}

TEST_F(NotifyListenerTest, HalfSentConnectionsAreBoundedAndEndAtTheTimeLimit)
{
    const int before = OpenDescriptors();
    // Must exceed kMaxConnections, or there would be none to turn away.
    constexpr int kPeers = 150;
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<Peer>(m_port));
        ASSERT_TRUE(peers.back()->Connected());
        peers.back()->Send("POST /onvif_notify_server HTTP/1.1\r\nContent-Len");
    }
    // The listener holds at most kMaxConnections of them; the others are closed at once,
    // without an answer.
    const int limit = before + kPeers + int(VNAlarmSession::kMaxConnections) + 2;
    // The highest count seen while polling. The bound above allows for the 150 client ends, one
    // listener end per held connection and two spare descriptors.
    int most = 0;
    EXPECT_TRUE(WaitUntil([&] {
        most = std::max(most, OpenDescriptors());
        int closed = 0;
        for (const auto& peer : peers) {
            // An empty status means closed without an answer. A held peer gives "open" and later
            // its 408 line, so it is not counted and the total stays right even if the time limit
            // passes during this wait.
            closed += peer->StatusWithin(std::chrono::milliseconds(0)) == "" ? 1 : 0;
        }
        return closed == kPeers - int(VNAlarmSession::kMaxConnections);
    }));
    EXPECT_LE(std::max(most, OpenDescriptors()), limit);
    // The ones held are refused at the time limit, and closed.
    int timedOut = 0;
    for (const auto& peer : peers) {
        // Peers turned away earlier answer at once with an empty status, so just the held ones can
        // add to the count.
        timedOut += peer->StatusWithin(kLimit * 4) == "HTTP/1.1 408 Request Timeout" ? 1 : 0;
    }
    EXPECT_EQ(timedOut, int(VNAlarmSession::kMaxConnections));
    // The listener's ends are gone while the 150 client ends are still open; clearing the peers
    // then closes those.
    EXPECT_TRUE(WaitUntil([&] { return OpenDescriptors() <= before + kPeers; }));
    peers.clear();
    EXPECT_TRUE(WaitUntil([&] { return OpenDescriptors() <= before; }));
    EXPECT_EQ(m_delivered.load(), 0);

    // The listener serves the next camera post as before.
    Peer camera(m_port);
    camera.Send(Post("<Notify/>", "Content-Length: 9\r\n"));
    EXPECT_EQ(camera.StatusWithin(kWait / 4), "HTTP/1.1 200 OK");
}

// Through the camera's event object: the listener it starts serves the camera's address.
TEST(NotifyListenerAlarmTest, TheEventObjectServesItsCameraOnly)
{
    // No address is allowed by hand here; the one passed to init is what the listener must accept.
    std::shared_ptr<VNAlarm> alarm = VNAlarm::start_alarm();
    ReportRecorder reports;
    Events_capa_s caps{};
    std::strcpy(caps.XAddr, "http://127.0.0.1/onvif/Events");
    alarm->init("127.0.0.1", 1, "admin", "admin123", &ReportRecorder::Callback, &reports, caps);
    const uint16_t port = uint16_t(alarm->ListenerPort());
    const std::string notify =
        "<?xml version=\"1.0\"?><s:Envelope><s:Body><n:Notify><n:NotificationMessage><n:Topic>tns1:RuleEngine/"
        "CellMotionDetector/Motion</n:Topic><n:Message><t:Message UtcTime=\"2020-01-01T00:00:00Z\"><t:Data>"
        "<t:SimpleItem Name=\"IsMotion\" Value=\"true\"/></t:Data></t:Message></n:Message></n:NotificationMessage>"
        "</n:Notify></s:Body></s:Envelope>";
    // The length is computed from the body, so the two stay in step when the text changes.
    const std::string request = Post(notify, "Content-Length: " + std::to_string(notify.size()) + "\r\n");

    Peer stranger(port, "127.0.0.3");
    stranger.Send(request);
    EXPECT_EQ(stranger.StatusWithin(std::chrono::milliseconds(2000)), "");
    Peer garbage(port);
    garbage.Send(Post("no XML here", "Content-Length: 11\r\n"));
    EXPECT_EQ(garbage.StatusWithin(kWait / 4), "HTTP/1.1 400 Bad Request");
    // Neither the stranger's valid message nor the camera's unreadable one may lead to a report.
    EXPECT_TRUE(reports.Reports().empty());
    Peer camera(port);
    camera.Send(request);
    EXPECT_EQ(camera.StatusWithin(kWait / 4), "HTTP/1.1 200 OK");
    // Waits for the report, so the test does not depend on it arriving before the HTTP answer.
    EXPECT_TRUE(reports.WaitCount(1));
    // Must come before the end of the test: reports is destroyed before alarm, and the callback
    // holds a pointer to it.
    VNAlarm::stop_alarm(alarm);
}

} // namespace
