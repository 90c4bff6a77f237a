/*
 * Runs a small HTTP server that takes one request per connection and passes it to a callback.
 * Control moves through completion handlers: async_accept waits for a peer, accept_handler admits
 * it and starts its deadline, read_more and recv_handler alternate until RequestComplete is
 * satisfied or refuses, and answer sends the status and closes. The close flag ends this chain,
 * because the handlers check it before they continue. Ports in use are kept in one process-wide
 * list under a lock, while the other state relies on running on the SDK's I/O worker. A peer has
 * to be allowed before it connects, since an empty peer list admits nobody.
 */
#include "VNAlarmSession.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <random>

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include "IoService.h"
#include "OnvifLog.h"

namespace {

using boost::asio::ip::tcp;

// These texts are handed to an asynchronous write as bare pointers, so they need static storage:
// the buffer must still exist after answer has returned.
constexpr const char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr const char kBadRequest[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr const char kTimeout[] = "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr const char kNoLength[] = "HTTP/1.1 411 Length Required\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr const char kTooLarge[] =
    "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr const char kHeadEnd[] = "\r\n\r\n";
constexpr const char kLengthName[] = "content-length";
constexpr std::size_t kFirstReadBytes = 16384;

// The value of the Content-Length header of a head that ends at headEnd, or -1.
long long ContentLength(const char* data, std::size_t headEnd)
{
    // The array size counts the terminating zero, which is not part of the header name.
    const std::size_t nameBytes = sizeof(kLengthName) - 1;
    for (std::size_t line = 0; line < headEnd;) {
        const char* eol = static_cast<const char*>(std::memchr(data + line, '\n', headEnd - line));
        // The head passed in stops before its blank line, so its last header has no line feed in
        // range and ends at headEnd.
        const std::size_t lineEnd = eol != nullptr ? std::size_t(eol - data) : headEnd;
        if (lineEnd - line > nameBytes && ::strncasecmp(data + line, kLengthName, nameBytes) == 0) {
            std::size_t p = line + nameBytes;
            while (p < lineEnd && (data[p] == ' ' || data[p] == '\t')) {
                ++p;
            }
            // A longer name that merely begins with these letters has no colon here and falls
            // through to the next line. The first line that does match decides the result.
            if (p < lineEnd && data[p] == ':') {
                ++p;
                while (p < lineEnd && (data[p] == ' ' || data[p] == '\t')) {
                    ++p;
                }
                long long value = 0;
                bool digits = false;
                for (; p < lineEnd && data[p] >= '0' && data[p] <= '9'; ++p) {
                    digits = true;
                    value = value * 10 + (data[p] - '0');
                    // With a limit of 1048576, the text "99999999" is left after its seventh digit
                    // with 9999999. The result is then only known to be over the limit, which is
                    // all RequestComplete needs.
                    if (value > static_cast<long long>(VNAlarmSession::kMaxRequestBytes)) {
                        return value; // too large anyway; stop before it can overflow
                    }
                }
                // A header with no digit after the colon counts as no length, whereas "0" is a
                // valid length for an empty body.
                return digits ? value : -1;
            }
        }
        line = lineEnd + 1;
    }
    return -1;
}

} // namespace

std::mutex VNAlarmSession::m_portLock;
std::vector<uint32_t> VNAlarmSession::m_vecPort;

// One accepted connection: its socket, its deadline and the bytes received so far. While
// counted, it holds one place of the listener's open connections until it is destroyed,
// which closes the socket and cancels the deadline.
struct VNAlarmSession::Connection {
    explicit Connection(boost::asio::io_context& context) : socket(context), deadline(context) {}
    ~Connection()
    {
        // Only an admitted connection has the counter set, so one that was turned away gives back
        // no place it never took.
        if (open) {
            --*open;
        }
    }
    tcp::socket socket;
    boost::asio::steady_timer deadline;
    std::vector<char> buffer;
    std::size_t received = 0;
    bool answered = false;
    // Shared rather than a reference to the listener, because the write handler in answer holds
    // the connection but not the listener, so the connection may be the last to go.
    std::shared_ptr<std::size_t> open;
};

std::shared_ptr<VNAlarmSession> VNAlarmSession::start_alarmSession()
{
    // The constructor is private, which rules out make_shared. The object has to be owned by a
    // shared pointer from the start because its methods call shared_from_this.
    return std::shared_ptr<VNAlarmSession>(new VNAlarmSession);
}

void VNAlarmSession::stop_alarmSession(std::shared_ptr<VNAlarmSession>& session)
{
    if (!session) {
        return;
    }
    // The copy keeps the listener alive through the close even if the caller's pointer held the
    // last other reference.
    std::shared_ptr<VNAlarmSession> self = session;
    hl::sdk_io_service().sync_dispatch([self] { self->accept_close(); });
    session.reset();
}

VNAlarmSession::~VNAlarmSession()
{
    // A pending accept owns the listener, so this runs only once none is left. The exchange yields
    // 0 if close_acceptor has already returned the port, which keeps a port since drawn by another
    // listener in the list.
    const uint32_t port = m_port.exchange(0);
    if (port != 0) {
        ClearPortFromVec(port);
    }
}

uint32_t VNAlarmSession::GetAvailablePort()
{
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<uint32_t> draw(kPortMin, kPortMax);
    // The lock covers the random generator as well as the list, since drawing changes the
    // generator's state and callers may be on different threads.
    std::lock_guard<std::mutex> lock(m_portLock);
    for (;;) {
        const uint32_t port = draw(generator);
        if (std::find(m_vecPort.begin(), m_vecPort.end(), port) == m_vecPort.end()) {
            // The port is reserved before anyone binds it, so two listeners starting together
            // cannot draw the same one. Being free in this list does not mean that it is free on
            // the system; async_accept handles that case.
            m_vecPort.push_back(port);
            return port;
        }
    }
}

void VNAlarmSession::ClearPortFromVec(uint32_t port)
{
    std::lock_guard<std::mutex> lock(m_portLock);
    auto it = std::find(m_vecPort.begin(), m_vecPort.end(), port);
    if (it != m_vecPort.end()) {
        m_vecPort.erase(it);
    }
}

bool VNAlarmSession::RequestComplete(const char* data, std::size_t size, bool& refused)
{
    refused = false;
    // The search restarts at the first byte on each call, so a blank line split between two reads
    // is still found.
    const char* end = std::search(data, data + size, kHeadEnd, kHeadEnd + sizeof(kHeadEnd) - 1);
    if (end == data + size) {
        // An unfinished head is only a reason to read on, until the size limit is reached.
        refused = size >= kMaxRequestBytes;
        return false;
    }
    const std::size_t headBytes = std::size_t(end - data) + sizeof(kHeadEnd) - 1;
    const long long length = ContentLength(data, std::size_t(end - data));
    // Without a length the end of the request cannot be told: it is never delivered.
    if (length < 0 || headBytes + static_cast<unsigned long long>(length) > kMaxRequestBytes) {
        refused = true;
        return false;
    }
    // With a head of 200 bytes including the blank line and a length of 500, 650 bytes give 450 of
    // body and the answer is false without refusal; 700 bytes make it whole. Extra bytes do not
    // matter.
    return size - headBytes >= static_cast<unsigned long long>(length);
}

void VNAlarmSession::start_listen(Callback callback, const std::string& name)
{
    std::shared_ptr<VNAlarmSession> self = shared_from_this();
    // The arguments are captured by reference, so this depends on the lambda having finished
    // before sync_dispatch returns.
    hl::sdk_io_service().sync_dispatch([self, &callback, &name] {
        self->m_callback = std::move(callback);
        self->m_name = name;
        // Must be cleared before accepting, or a listener that was closed earlier would drop its
        // first connection and not accept again.
        self->m_bclose = false;
        self->async_accept();
    });
}

void VNAlarmSession::allow_peer(const std::string& address)
{
    boost::system::error_code ec;
    const boost::asio::ip::address_v4 peer = boost::asio::ip::make_address_v4(address, ec);
    if (ec) {
        return; // the listener takes IPv4 connections only
    }
    std::shared_ptr<VNAlarmSession> self = shared_from_this();
    hl::sdk_io_service().sync_dispatch([self, peer] {
        // Addresses add up over calls and a repeated one is stored once, so allowing the same
        // camera on every subscription does not grow the list.
        if (std::find(self->m_peers.begin(), self->m_peers.end(), peer) == self->m_peers.end()) {
            self->m_peers.push_back(peer);
        }
    });
}

void VNAlarmSession::set_request_time_limit(std::chrono::milliseconds limit)
{
    std::shared_ptr<VNAlarmSession> self = shared_from_this();
    // Applies to deadlines set from now on; one already running keeps its old expiry.
    hl::sdk_io_service().sync_dispatch([self, limit] { self->m_timeLimit = limit; });
}

bool VNAlarmSession::served(const boost::asio::ip::address& peer) const
{
    // An IPv4 peer seen through an IPv6 socket arrives as a mapped address and is reduced to its
    // IPv4 form for the comparison. Any other IPv6 peer becomes the unspecified address, which the
    // return line rejects even if it was put in the list.
    const boost::asio::ip::address_v4 v4 =
        peer.is_v6() && peer.to_v6().is_v4_mapped()
            ? boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, peer.to_v6())
            : peer.is_v4() ? peer.to_v4() : boost::asio::ip::address_v4();
    return !v4.is_unspecified() && std::find(m_peers.begin(), m_peers.end(), v4) != m_peers.end();
}

void VNAlarmSession::close_acceptor()
{
    const uint32_t port = m_port.exchange(0);
    if (port != 0) {
        ClearPortFromVec(port);
    }
    if (m_acceptor) {
        // Set before the close, because the aborted accept still calls accept_handler. Seeing the
        // flag there, it does not accept again and lets go of its reference to the listener.
        m_bclose = true;
        boost::system::error_code ignored;
        m_acceptor->close(ignored);
        m_acceptor.reset();
    }
}

void VNAlarmSession::accept_close()
{
    close_acceptor();
    // Repeated here because close_acceptor sets the flag only when an acceptor exists.
    m_bclose = true;
    // Also releases whatever the callback had captured.
    m_callback = nullptr;
}

void VNAlarmSession::async_accept()
{
    boost::asio::io_context& context = hl::sdk_io_service().context();
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        uint32_t port = m_port.load();
        try {
            // An existing acceptor is reused, so the port is drawn only on the first pass or after
            // a failure.
            if (!m_acceptor) {
                port = GetAvailablePort();
                // Stored before the bind, so that close_acceptor can return the port to the list
                // if any step below throws.
                m_port = port;
                ONVIF_LOG("dev(%s) start async_accept init port=%d \n", m_name.c_str(), int(port));
                auto acceptor = std::make_unique<tcp::acceptor>(context);
                const tcp::endpoint endpoint(tcp::v4(), uint16_t(port));
                acceptor->open(endpoint.protocol());
                // Lets the bind succeed while old connections on this port are still in their
                // closing wait.
                acceptor->set_option(tcp::acceptor::reuse_address(true));
                acceptor->bind(endpoint);
                acceptor->listen();
                // Kept only once it listens; when an earlier step throws, the local pointer closes
                // the half-made acceptor.
                m_acceptor = std::move(acceptor);
            }
            auto connection = std::make_shared<Connection>(context);
            std::shared_ptr<VNAlarmSession> self = shared_from_this();
            m_acceptor->async_accept(connection->socket, [self, connection](const boost::system::error_code& error) {
                self->accept_handler(connection, error);
            });
            return;
        } catch (const std::exception&) {
            ONVIF_LOG("dev(%s) start async_accept errno port=%d \n", m_name.c_str(), int(port));
            close_acceptor();
            // close_acceptor may have set the flag, and the next attempt's handler would then stop
            // at once. After the last failed attempt the listener holds no acceptor and its port
            // reads 0.
            m_bclose = false;
        }
    }
}

void VNAlarmSession::accept_handler(const std::shared_ptr<Connection>& connection,
                                    const boost::system::error_code& error)
{
    if (error) {
        ONVIF_LOG("dev(%s) accept_handler port=%d m_bclose=%d  err=%s\n", m_name.c_str(), int(m_port.load()),
                  int(m_bclose.load()), error.message().c_str());
    }
    if (m_bclose.load()) {
        return;
    }
    if (!error) {
        boost::system::error_code ec;
        const tcp::endpoint peer = connection->socket.remote_endpoint(ec);
        if (ec || !served(peer.address())) {
            ONVIF_LOG("dev(%s) accept_handler port=%d closed a connection from %s: not a subscribed camera\n",
                      m_name.c_str(), int(m_port.load()), ec ? "?" : peer.address().to_string().c_str());
            connection->socket.close(ec);
        } else if (*m_open >= kMaxConnections) {
            ONVIF_LOG("dev(%s) accept_handler port=%d closed a connection from %s: %d already open\n",
                      m_name.c_str(), int(m_port.load()), peer.address().to_string().c_str(), int(*m_open));
            connection->socket.close(ec);
        } else {
            ++*m_open;
            connection->open = m_open;
            std::shared_ptr<VNAlarmSession> self = shared_from_this();
            // The timer gets a weak pointer: a strong one would keep a finished connection, and
            // its place in the count, until the time limit ran out.
            std::weak_ptr<Connection> weak = connection;
            connection->deadline.expires_after(m_timeLimit);
            connection->deadline.async_wait(
                [self, weak](const boost::system::error_code& e) { self->deadline_handler(weak, e); });
            // One byte more than is read, reserved for the terminating zero.
            connection->buffer.resize(kFirstReadBytes + 1);
            read_more(connection);
        }
    }
    async_accept();
}

void VNAlarmSession::deadline_handler(const std::weak_ptr<Connection>& weak, const boost::system::error_code& error)
{
    std::shared_ptr<Connection> connection = weak.lock();
    if (error || !connection) {
        return; // the connection ended first
    }
    boost::system::error_code ignored;
    // After a 408 this is the second expiry. After any other answer it is the first, so that
    // answer has only what remains of the time since the accept.
    if (connection->answered || m_bclose.load()) {
        connection->socket.close(ignored); // an answer the peer does not take, or a closed listener
        return;
    }
    ONVIF_LOG("dev(%s) recv_handler port=%d size=%d no whole request in time\n", m_name.c_str(), int(m_port.load()),
              int(connection->received));
    answer(connection, kTimeout);
    // The answer gets as long again to go out.
    std::shared_ptr<VNAlarmSession> self = shared_from_this();
    connection->deadline.expires_after(m_timeLimit);
    connection->deadline.async_wait(
        [self, weak](const boost::system::error_code& e) { self->deadline_handler(weak, e); });
}

// Writes the answer, then closes; a pending read ends with the close.
void VNAlarmSession::answer(const std::shared_ptr<Connection>& connection, const char* text)
{
    if (connection->answered) {
        return;
    }
    // Set before the write starts, so that a read or deadline completing meanwhile cannot start a
    // second answer on the same socket.
    connection->answered = true;
    boost::asio::async_write(connection->socket, boost::asio::buffer(text, std::strlen(text)),
                             [connection](const boost::system::error_code&, std::size_t) {
                                 boost::system::error_code ignored;
                                 connection->socket.shutdown(tcp::socket::shutdown_both, ignored);
                                 connection->socket.close(ignored);
                             });
}

void VNAlarmSession::read_more(const std::shared_ptr<Connection>& connection)
{
    // The buffer grows by doubling up to the largest request, keeping one byte for the
    // terminating zero.
    std::vector<char>& buffer = connection->buffer;
    // The buffer is resized only here, between reads, since growing it moves the bytes a pending
    // read would write to. From 16385 it goes to 32770, and the sixth doubling, 1048640, is capped
    // at 1048577. recv_handler does not read on at the limit, so the room offered is never zero.
    if (buffer.size() - 1 == connection->received) {
        buffer.resize(std::min(buffer.size() * 2, kMaxRequestBytes + 1));
    }
    std::shared_ptr<VNAlarmSession> self = shared_from_this();
    connection->socket.async_read_some(
        boost::asio::buffer(buffer.data() + connection->received, buffer.size() - 1 - connection->received),
        [self, connection](const boost::system::error_code& error, std::size_t bytes) {
            self->recv_handler(connection, error, bytes);
        });
}

void VNAlarmSession::recv_handler(const std::shared_ptr<Connection>& connection,
                                  const boost::system::error_code& error, std::size_t bytes)
{
    if (m_bclose.load() || connection->answered) {
        return;
    }
    if (error) {
        ONVIF_LOG("dev(%s) 3333 recv_handler port=%d size=%d err=%s\n", m_name.c_str(), int(m_port.load()),
                  int(connection->received), error.message().c_str());
        // A peer that has only finished sending can still receive an answer. After other errors
        // nothing is sent, and the connection goes away with its last reference.
        if (error == boost::asio::error::eof) {
            answer(connection, kBadRequest); // the peer stopped sending before the request was whole
        }
        return;
    }
    connection->received += bytes;
    const std::size_t total = connection->received;
    bool refused = false;
    if (!RequestComplete(connection->buffer.data(), total, refused)) {
        if (refused || total >= kMaxRequestBytes) {
            const char* data = connection->buffer.data();
            // RequestComplete reports refusal without a cause, so the head is examined again to
            // choose between 411 and 413. A head that never ended counts as too large.
            const char* headEnd = std::search(data, data + total, kHeadEnd, kHeadEnd + sizeof(kHeadEnd) - 1);
            const bool noLength = headEnd != data + total && ContentLength(data, std::size_t(headEnd - data)) < 0;
            ONVIF_LOG("dev(%s) recv_handler port=%d size=%d refused: %s\n", m_name.c_str(), int(m_port.load()),
                      int(total), noLength ? "no length" : "too large");
            answer(connection, noLength ? kNoLength : kTooLarge);
            return;
        }
        ONVIF_LOG("dev(%s) 0000 recv_handler port=%d size=%d err=%s\n", m_name.c_str(), int(m_port.load()),
                  int(total), error.message().c_str());
        read_more(connection);
        return;
    }
    ONVIF_LOG("dev(%s) 2222 recv_handler port=%d size=%d err=%s\n", m_name.c_str(), int(m_port.load()), int(total),
              error.message().c_str());
    // Within the buffer, because each read leaves its last byte free.
    connection->buffer[total] = '\0';
    bool read = false;
    if (m_callback) {
        // Called through a copy, since accept_close clears the member and would otherwise destroy
        // the function while it runs if the call led there.
        Callback callback = m_callback;
        read = callback(connection->buffer.data(), total);
    }
    // Cameras retry or cancel a Notify that stays unanswered.
    answer(connection, read ? kAnswer : kBadRequest);
}
