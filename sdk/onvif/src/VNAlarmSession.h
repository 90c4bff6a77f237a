#ifndef VN_ONVIF_VN_ALARM_SESSION_H
#define VN_ONVIF_VN_ALARM_SESSION_H

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

// The small HTTP server that receives the Notify posts a camera sends to its push
// subscription. Owned by the camera's VNAlarm; listens on a random port that no other
// listener of the process holds, reads one whole request per connection, hands it to the
// callback, answers "200 OK" and closes.
//
// Bounded against peers that are not cameras or misbehave: a connection from an address
// that was not allowed is closed at once; at most kMaxConnections are open at once (more
// are closed at once); a request must be whole within the time limit (10 s) of its accept
// or is refused with "408 Request Timeout"; a head without a usable length is refused with
// "411 Length Required", a request larger than kMaxRequestBytes with "413 Payload Too
// Large", one that ends early or that the callback cannot read with "400 Bad Request".
//
// Threads: every handler runs on the SDK's I/O worker; start_listen and stop_alarmSession
// may be called from any thread and run their work there. Every pending handler holds a
// shared pointer to the listener.
class VNAlarmSession : public std::enable_shared_from_this<VNAlarmSession> {
public:
    // The request's bytes, with a terminating zero after the given length; valid during the
    // call only. Returns whether the request was read (a "400 Bad Request" answer otherwise).
    using Callback = std::function<bool(char* data, std::size_t length)>;

    static constexpr std::size_t kMaxRequestBytes = 1048576;
    static constexpr std::size_t kMaxConnections = 64;
    static constexpr std::chrono::milliseconds kRequestTimeLimit{10000};
    static constexpr uint32_t kPortMin = 10000;
    static constexpr uint32_t kPortMax = 60000;
    static constexpr int kOpenAttempts = 3;

    static std::shared_ptr<VNAlarmSession> start_alarmSession();
    // Closes the listener and releases the caller's pointer.
    static void stop_alarmSession(std::shared_ptr<VNAlarmSession>& session);

    ~VNAlarmSession();

    // Stores the callback and the name used in log lines and starts accepting; a listener
    // that already listens keeps its port and gets one more pending accept.
    void start_listen(Callback callback, const std::string& name);
    // Gives the port back and closes the acceptor; connections being read end undelivered.
    void accept_close();

    // Serves connections from this address too (IPv4 text; anything else is ignored).
    void allow_peer(const std::string& address);
    // The time a connection has to send its whole request; kRequestTimeLimit unless set.
    void set_request_time_limit(std::chrono::milliseconds limit);

    // The port held, 0 while none is.
    uint32_t Port() const { return m_port.load(); }

    // A random port from 10000 to 60000 that no listener of the process holds; it is held
    // until ClearPortFromVec.
    static uint32_t GetAvailablePort();
    static void ClearPortFromVec(uint32_t port);

    // Whether the bytes hold a whole request: the head, a Content-Length header (name in any
    // case) and at least that many body bytes. Sets `refused` when the request cannot become
    // whole within kMaxRequestBytes.
    static bool RequestComplete(const char* data, std::size_t size, bool& refused);

private:
    struct Connection;

    VNAlarmSession() = default;

    void async_accept();
    void accept_handler(const std::shared_ptr<Connection>& connection, const boost::system::error_code& error);
    void read_more(const std::shared_ptr<Connection>& connection);
    void recv_handler(const std::shared_ptr<Connection>& connection, const boost::system::error_code& error,
                      std::size_t bytes);
    void close_acceptor();
    void deadline_handler(const std::weak_ptr<Connection>& weak, const boost::system::error_code& error);
    void answer(const std::shared_ptr<Connection>& connection, const char* text);
    bool served(const boost::asio::ip::address& peer) const;

    // I/O worker only, apart from the atomics.
    std::atomic<uint32_t> m_port{0};
    std::string m_name;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> m_acceptor;
    Callback m_callback;
    std::atomic<bool> m_bclose{false};
    std::vector<boost::asio::ip::address_v4> m_peers;
    std::chrono::milliseconds m_timeLimit{kRequestTimeLimit};
    std::shared_ptr<std::size_t> m_open = std::make_shared<std::size_t>(0); // connections open now

    static std::mutex m_portLock; // guards m_vecPort
    static std::vector<uint32_t> m_vecPort;
};

#endif
