/*
 * Carries messages, frames and packs over one TCP or UDP socket. CreateSocket picks a peer and
 * opens the descriptor, Bind or ConnectTimeout prepares it, and SendMsg and RecvMsg pass through
 * CMsgCodec. SendAndRecvMsg joins the two and, when a login answer asks for it, runs an SRP
 * handshake before repeating the login under the agreed key. m_send.mode, which says how outgoing
 * messages are wrapped, is shared state: the first answer or a finished handshake sets it, so the
 * order of calls on a connection matters.
 */
#include "VNSyncSocketWrapper.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <openssl/crypto.h>

#include "NetLog.h"
#include "NetState.h"
#include "Sha256.h"

namespace vnnet {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        // Least significant byte first whatever the host: 0x0102 goes out as 02 01 00 00.
        out.push_back(uint8_t(value >> (8 * i)));
    }
}

void PutText(std::vector<uint8_t>& out, const char* text, std::size_t length)
{
    out.insert(out.end(), text, text + length);
    // The added NUL is why callers write length + 1 in front of a text.
    out.push_back(0);
}

uint32_t GetU32(const uint8_t* p)
{
    // Built byte by byte, so `p` may be unaligned and the result does not depend on the host's
    // byte order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A NUL-terminated text that starts at `offset` and ends before `limit`; false otherwise.
bool TextAt(const uint8_t* body, std::size_t limit, std::size_t offset, std::string& out)
{
    // Must come first: with offset beyond limit, the subtraction below would wrap to a huge search
    // length.
    if (offset >= limit) {
        return false;
    }
    const void* end = std::memchr(body + offset, 0, limit - offset);
    if (end == nullptr) {
        return false;
    }
    out.assign(reinterpret_cast<const char*>(body + offset), static_cast<const uint8_t*>(end) - (body + offset));
    return true;
}

std::string ToUpper(std::string text)
{
    for (char& c : text) {
        // Changes ASCII letters alone, independent of the locale.
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
    return text;
}

MsgHeadWrap SrpHead(uint16_t subType, uint32_t size)
{
    MsgHeadWrap head{};
    head.MsgType = kMsgTypeSrp;
    head.MsgSubType = subType;
    head.MsgSize = size;
    return head;
}

}  // namespace

VNSyncSocketWrapper::VNSyncSocketWrapper(ISocketOwner* owner) : m_owner(owner) {}

VNSyncSocketWrapper::~VNSyncSocketWrapper() = default;

void VNSyncSocketWrapper::LogError(const char* word, int error) const
{
    // The caller may still look at errno (a receive time-out is not a lost link).
    const int saved = errno;
    CNetLog::Write(gEnableNetErr, "sock=%d, %s err = %d\n", m_fd, word, error);
    errno = saved;
}

VNSyncSocketWrapper::AddressList VNSyncSocketWrapper::Resolve(const char* host, uint16_t port, bool tcp)
{
    struct addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = tcp ? SOCK_STREAM : SOCK_DGRAM;
    const std::string service = std::to_string(port);
    struct addrinfo* found = nullptr;
    // A null host is rejected here because getaddrinfo would take it as the loopback address.
    const int rc = host == nullptr ? EAI_NONAME : getaddrinfo(host, service.c_str(), &hints, &found);
    if (rc != 0 || found == nullptr) {
        CNetLog::Write(gEnableNetErr, "sock=%d, %s err = %d\n", -1, "FindAddr", rc);
        if (found != nullptr) freeaddrinfo(found);
        return AddressList(nullptr, &freeaddrinfo);
    }
    return AddressList(found, &freeaddrinfo);
}

bool VNSyncSocketWrapper::CreateSocket(const char* host, uint16_t port, bool tcp)
{
    return CreateSocket(Resolve(host, port, tcp), port, tcp);
}

// Takes over the address list. The old socket and peer are dropped before the new list is looked
// at, so a failed call does not leave the previous connection in use. The socket type comes from
// the list entry, so `tcp` has to agree with the way the list was resolved.
bool VNSyncSocketWrapper::CreateSocket(AddressList peer, uint16_t port, bool tcp)
{
    Close();
    m_peer = nullptr;
    SetAddressList(nullptr);
    if (!peer) {
        return false;
    }
    // Keep only IPv4 and IPv6 results, in their order.
    struct addrinfo* usable = nullptr;
    for (struct addrinfo* entry = peer.get(); entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET || entry->ai_family == AF_INET6) {
            // The first match is the one used; later entries are not tried if it fails.
            usable = entry;
            break;
        }
    }
    if (usable == nullptr) {
        LogError("FindAddr", EAI_FAMILY);
        return false;
    }
    // m_peer will point into this list, so the object has to keep it for as long as the peer is in
    // use.
    SetAddressList(peer.release());
    if (usable->ai_family == AF_INET) {
        auto* in = reinterpret_cast<sockaddr_in*>(usable->ai_addr);
        // A port already present in the list wins over the argument.
        if (in->sin_port == 0) in->sin_port = htons(port);
    } else {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(usable->ai_addr);
        if (in6->sin6_port == 0) in6->sin6_port = htons(port);
    }
    m_peer = usable;
    m_fd = socket(m_peer->ai_family, m_peer->ai_socktype, 0);
    if (m_fd < 0) {
        LogError("Socket", errno);
        return false;
    }
    CNetLog::Write(gEnableNetErr, "create sock = %d\n", m_fd);
    m_tcp = tcp;
    return true;
}

bool VNSyncSocketWrapper::Bind(const char* host, uint16_t port)
{
    if (m_fd < 0) {
        return false;
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // inet_pton takes numeric addresses, not names. Anything else, null included, falls back to
    // all interfaces instead of failing. Port 0 lets the kernel choose one.
    if (host == nullptr || inet_pton(AF_INET, host, &address.sin_addr) != 1) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
    }
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        LogError("Bind", errno);
        return false;
    }
    return true;
}

// Binds to port 0, reads back the port the kernel chose and closes the socket again. The port is
// therefore not reserved, and another program can take it before the caller binds. Returns 0 on
// failure.
uint16_t VNSyncSocketWrapper::FreeUdpPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

bool VNSyncSocketWrapper::ConnectTimeout(unsigned int timeoutMs)
{
    // A new connection has to learn its mode again from its first answer, so both marks are set
    // even if the attempt then fails.
    m_send.trailerPending = true;
    m_firstAnswerPending = true;
    if (m_fd < 0 || m_peer == nullptr) {
        return false;
    }
    const int flags = fcntl(m_fd, F_GETFL, 0);
    fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    // On a non-blocking socket EINPROGRESS is the normal reply. Whether the connection succeeded
    // is learnt in Wait, which reads the socket's pending error.
    if (connect(m_fd, m_peer->ai_addr, m_peer->ai_addrlen) != 0 && errno != EINPROGRESS) {
        LogError("Connect_", errno);
        fcntl(m_fd, F_SETFL, flags);
        return false;
    }
    const bool ready = Wait(false, timeoutMs) == WaitResult::Ready;
    // Blocking mode is forced back on, whatever the flags were, because the receive loops treat
    // EAGAIN as a failure.
    fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    return ready;
}

VNSyncSocketWrapper::WaitResult VNSyncSocketWrapper::Wait(bool forRead, unsigned int timeoutMs)
{
    if (m_fd < 0) {
        return WaitResult::Error;
    }
    struct pollfd entry {};
    entry.fd = m_fd;
    entry.events = forRead ? POLLIN : POLLOUT;
    int rc;
    do {
        // A signal restarts the wait with the full time. The cast turns 0xFFFFFFFF into -1, which
        // poll takes as no limit.
        rc = poll(&entry, 1, int(timeoutMs));
    } while (rc < 0 && errno == EINTR);
    if (rc == 0) {
        return WaitResult::TimedOut;
    }
    if (rc < 0) {
        LogError("Select", errno);
        return WaitResult::Error;
    }
    int pending = 0;
    socklen_t length = sizeof pending;
    // poll also reports a refused connection as ready, so the pending socket error tells success
    // from failure. Reading it clears it.
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &pending, &length) != 0 || pending != 0) {
        LogError("Select", pending);
        return WaitResult::Error;
    }
    return WaitResult::Ready;
}

bool VNSyncSocketWrapper::SetOption(int level, int name, int value)
{
    if (setsockopt(m_fd, level, name, &value, sizeof value) != 0) {
        LogError("SetSockOpt", errno);
        return false;
    }
    return true;
}

bool VNSyncSocketWrapper::GetOption(int level, int name, int& value)
{
    socklen_t length = sizeof value;
    if (getsockopt(m_fd, level, name, &value, &length) != 0) {
        LogError("GetSockopt", errno);
        return false;
    }
    return true;
}

// Ends traffic but keeps the descriptor open, so a thread blocked in recv on a connected stream
// wakes up while the number cannot yet be reused for another file. Close goes on to release it.
void VNSyncSocketWrapper::Shutdown()
{
    if (m_fd >= 0) {
        shutdown(m_fd, SHUT_RDWR);
        CNetLog::Write(gEnableNetErr, "kill sock = %d\n", m_fd);
    }
}

void VNSyncSocketWrapper::Close()
{
    Shutdown();
    CloseDescriptor();
}

// Adopts a descriptor opened elsewhere and treats it as a fresh connection. m_peer is left as it
// was, which matters for datagram sends, since they take their destination from it.
void VNSyncSocketWrapper::Attach(int fd, bool tcp)
{
    Close();
    m_fd = fd;
    m_tcp = tcp;
    m_send.trailerPending = true;
    m_firstAnswerPending = true;
}

bool VNSyncSocketWrapper::RecvExact(void* out, std::size_t length)
{
    return RecvExactly(out, length);
}

bool VNSyncSocketWrapper::RecvExactly(void* out, std::size_t length)
{
    // Lengths can come from a message head, so an oversized one is refused before anything is
    // read.
    if (length > kMaxBodyBytes) {
        return false;
    }
    // Receiving at all uses up the first-answer mark, which is why SendAndRecvMsg copies it
    // beforehand.
    m_firstAnswerPending = false;
    uint8_t* p = static_cast<uint8_t*>(out);
    std::size_t got = 0;
    // A stream may deliver in parts: 20 bytes arriving as 8 and 12 take two passes. A length of 0
    // succeeds without reading.
    while (got < length) {
        const ssize_t n = recv(m_fd, p + got, length - got, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            LogError("Recv", errno);
            return false;
        }
        // Zero bytes means the peer closed the stream, so an incomplete block counts as a failure.
        if (n == 0) {
            CNetLog::Write(gEnableNetErr, "%s recv 0 bytes  socket=%d error:%d\n", "RecvExactly", m_fd, errno);
            return false;
        }
        got += std::size_t(n);
    }
    return true;
}

// Offers recv all the remaining room but stops once `minimum` is reached, so it may return more:
// with size 100 and minimum 10, a first read of 60 returns 60. A minimum above size is limited to
// size.
long VNSyncSocketWrapper::RecvAtLeast(char* buffer, std::size_t size, std::size_t minimum)
{
    m_firstAnswerPending = false;
    std::size_t got = 0;
    while (got < minimum && got < size) {
        const ssize_t n = recv(m_fd, buffer + got, size - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            LogError("Recv", errno);
            return -1;
        }
        got += std::size_t(n);
    }
    return long(got);
}

// Collects text until the terminator shows up. Bytes that came in after it stay in the buffer and
// are counted. If the buffer fills first, the length is returned all the same, so the caller has
// to look for the terminator itself.
long VNSyncSocketWrapper::RecvUntil(char* buffer, std::size_t size, const char* terminator)
{
    if (size == 0 || terminator == nullptr) {
        return -1;
    }
    m_firstAnswerPending = false;
    std::size_t got = 0;
    while (got + 1 < size) {
        // One byte is held back for the NUL that strstr needs: a buffer of 8 takes at most 7
        // bytes.
        const ssize_t n = recv(m_fd, buffer + got, size - 1 - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            LogError("Recv", errno);
            return -1;
        }
        got += std::size_t(n);
        buffer[got] = '\0';
        if (std::strstr(buffer, terminator) != nullptr) {
            break;
        }
    }
    return long(got);
}

long VNSyncSocketWrapper::RecvDatagram(void* buffer, std::size_t size)
{
    m_firstAnswerPending = false;
    const ssize_t n = recvfrom(m_fd, buffer, size, 0, nullptr, nullptr);
    if (n < 0) {
        LogError("RecvFrom", errno);
        return -1;
    }
    // An empty datagram is reported like an error, so callers need a single test for n > 0.
    if (n == 0) {
        CNetLog::Write(gEnableNetErr, "%s recv 0 bytes\n", "RecvDatagram");
        return -1;
    }
    return long(n);
}

bool VNSyncSocketWrapper::SendAll(const uint8_t* data, std::size_t length)
{
    // One call per piece; a short send is a failure.
    ssize_t n;
    if (m_tcp) {
        do {
            // MSG_NOSIGNAL makes a closed connection show up as an error here instead of raising
            // SIGPIPE, which by default ends the process.
            n = send(m_fd, data, length, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        if (n != ssize_t(length)) {
            LogError("Send", errno);
            return false;
        }
        return true;
    }
    // Datagram sockets are not connected, so without a peer there is no destination.
    if (m_peer == nullptr) {
        return false;
    }
    do {
        n = sendto(m_fd, data, length, MSG_NOSIGNAL, m_peer->ai_addr, m_peer->ai_addrlen);
    } while (n < 0 && errno == EINTR);
    if (n != ssize_t(length)) {
        LogError("SendTo", errno);
        return false;
    }
    return true;
}

bool VNSyncSocketWrapper::SendBuffer(const uint8_t* data, std::size_t length, uint32_t pieceSize, uint32_t pauseMs)
{
    // The message has been encoded by now, so its trailer mark is spent whether or not the send
    // succeeds. SendMsg does the same when encoding fails.
    m_send.trailerPending = false;
    if (pieceSize != 0 && pauseMs != 0) {
        // 2500 bytes in pieces of 1000 go out as 1000, 1000 and 500, with a pause after each of
        // the first two. If either parameter is 0, everything goes in one call.
        while (length > pieceSize) {
            if (!SendAll(data, pieceSize)) {
                return false;
            }
            data += pieceSize;
            length -= pieceSize;
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    }
    return SendAll(data, length);
}

bool VNSyncSocketWrapper::SendMsg(const MsgHeadWrap& head, const void* body, bool withTrailer, uint32_t pieceSize,
                                  uint32_t pauseMs)
{
    if (!CMsgCodec::Encode(head, body, withTrailer, m_send, &m_envelope, m_sendBuffer)) {
        m_send.trailerPending = false;
        return false;
    }
    return SendBuffer(m_sendBuffer.Data(), m_sendBuffer.Size(), pieceSize, pauseMs);
}

bool VNSyncSocketWrapper::RecvMsg(MsgBuf& buf)
{
    if (m_tcp) {
        return CMsgCodec::ReadMsg(*this, buf, &m_recvEnvelope);
    }
    m_firstAnswerPending = false;
    // A datagram has to be taken in one read, because the kernel discards whatever does not fit;
    // hence room for a head and a full inline body.
    std::vector<uint8_t> datagram(kMsgHeadBytes + kInlineBodyBytes);
    const long n = RecvDatagram(datagram.data(), datagram.size());
    return n > 0 && CMsgCodec::ParseMsgDatagram(datagram.data(), std::size_t(n), buf, &m_recvEnvelope);
}

void VNSyncSocketWrapper::SetModeFromAnswer(const MsgBuf& buf)
{
    // The peer's own head decides: any mode bit set makes later sends scrambled, none makes them
    // plain.
    m_send.mode = buf.Head.ModeBits() != 0 ? kSocketModeScrambled : kSocketModePlain;
}

// Sends a request and waits for its answer by one of three routes: a plain exchange, a login probe
// that may lead to a handshake, or a handshake straight away. True means an answer was received,
// not that the request was accepted; the caller has to read AckFlag.
bool VNSyncSocketWrapper::SendAndRecvMsg(const MsgHeadWrap& head, const void* body, MsgBuf& buf,
                                         bool secureLoginAllowed)
{
    const bool firstPending = m_firstAnswerPending;
    // The handshake takes its user name and password from the owner, so without one the plain
    // exchange is the only route.
    if (!secureLoginAllowed || m_owner == nullptr) {
        const bool ok = SendMsg(head, body, false) && RecvMsg(buf);
        if (ok && firstPending) {
            SetModeFromAnswer(buf);
        }
        return ok;
    }
    if (IsLoginMsgType(head.MsgType)) {
        // The secure-login probe: the login with its credentials blanked, and the trailer.
        std::vector<uint8_t> probe(head.MsgSize);
        if (head.MsgSize != 0 && body != nullptr) {
            std::memcpy(probe.data(), body, head.MsgSize);
        }
        const std::size_t blank = head.MsgSubType == kMsgSubTypeHashedLogin ? kProbeBlankBytesHashed : kProbeBlankBytes;
        // Blanks the copy and leaves the caller's body whole, since the handshake sends it later
        // under the key. The minimum keeps the wipe inside a body shorter than the blanked range.
        OPENSSL_cleanse(probe.data(), std::min<std::size_t>(blank, probe.size()));
        const bool ok = SendMsg(head, probe.data(), true) && RecvMsg(buf);
        if (!ok) {
            return false;
        }
        // Any other code means the device did not ask for a handshake, so its answer to the probe
        // is final.
        if (buf.Head.AckFlag != kAckSrpRequired) {
            if (firstPending) {
                SetModeFromAnswer(buf);
            }
            return true;
        }
        // No key exists yet, so the handshake messages themselves must go out plain.
        m_send.mode = kSocketModePlain;
        return RunSrpHandshake(head, body, buf);
    }
    // Keys belong to one wrapper object. When the owner's command socket is enveloped, this socket
    // has to agree its own key before its first request.
    if (m_owner->CommandSocketMode() == kSocketModeEnveloped) {
        return RunSrpHandshake(head, body, buf);
    }
    const bool ok = SendMsg(head, body, false) && RecvMsg(buf);
    if (ok && firstPending) {
        SetModeFromAnswer(buf);
    }
    return ok;
}

bool VNSyncSocketWrapper::RunSrpHandshake(const MsgHeadWrap& head, const void* body, MsgBuf& buf)
{
    const bool result = SrpExchange(head, body, buf);
    // Refusals after a handshake read differently from refusals of a plain login.
    if (buf.Head.AckFlag == kAckNoUser) {
        buf.Head.AckFlag = kAckNoUserAfterSrp;
    } else if (buf.Head.AckFlag == kAckBadPassword) {
        buf.Head.AckFlag = kAckBadPasswordAfterSrp;
    }
    return result;
}

// Sends A and the identity, receives B and the salt, sends the proof M1, checks the device's proof
// M2, then installs the key and sends the original request. A refusal by the device returns true
// with its code in AckFlag; false means a failed transfer, a malformed answer or a rejected proof.
bool VNSyncSocketWrapper::SrpExchange(const MsgHeadWrap& head, const void* body, MsgBuf& buf)
{
    const std::string identity = ToUpper(sha256(m_owner->UserName()));
    std::string password = m_owner->Password();
    const bool initialised = m_srp.init_user_password(identity, password.c_str(), "1024");
    // Wipes the local password copy before any exit, including the failure return just below.
    OPENSSL_cleanse(&password[0], password.size());
    string_piece A;
    if (!initialised || !m_srp.get_A(A)) {
        return false;
    }

    std::vector<uint8_t> request;
    // The request is a size word, then each text behind its own length word. With 256 characters
    // in A and 64 in the identity it holds 4 + 4 + 257 + 4 + 65 = 334 bytes.
    PutU32(request, uint32_t(A.length + identity.size() + kSrpIdentityExtraBytes));
    PutU32(request, uint32_t(A.length + 1));
    PutText(request, A.data, A.length);
    PutU32(request, uint32_t(identity.size() + 1));
    PutText(request, identity.data(), identity.size());
    if (!SendMsg(SrpHead(kMsgSubTypeSrpA, uint32_t(request.size())), request.data(), false) || !RecvMsg(buf)) {
        return false;
    }
    if (buf.Head.AckFlag != 0) {
        return true;
    }

    // B and the salt, each NUL-terminated, with lengths checked against the body.
    const uint8_t* answer = buf.Body();
    const std::size_t size = buf.Head.MsgSize;
    std::string B, salt;
    // The length word at offset 4 can be read once 8 bytes are present.
    if (size < 8) {
        return false;
    }
    const uint32_t bLength = GetU32(answer + 4);
    // With bLength 257, B lies in bytes 8 to 264, the next 4 bytes are skipped and the salt starts
    // at 269. The sum is 64-bit so that a huge bLength cannot wrap past the test. B must end
    // within its stated length, the salt within the body.
    if (uint64_t(bLength) + 12 > size || !TextAt(answer, 8 + std::size_t(bLength), 8, B) ||
        !TextAt(answer, size, 12 + std::size_t(bLength), salt)) {
        return false;
    }
    string_piece M1;
    if (!m_srp.get_M1(B, salt, M1)) {
        return false;
    }

    request.clear();
    PutU32(request, uint32_t(M1.length + kSrpProofExtraBytes));
    PutU32(request, uint32_t(M1.length + 1));
    PutText(request, M1.data, M1.length);
    if (!SendMsg(SrpHead(kMsgSubTypeSrpM1, uint32_t(request.size())), request.data(), false) || !RecvMsg(buf)) {
        return false;
    }
    if (buf.Head.AckFlag != 0) {
        return true;
    }
    std::string M2;
    if (!TextAt(buf.Body(), buf.Head.MsgSize, 8, M2) || !m_srp.authenticated(M2)) {
        // The device's own code was 0 here, so it is replaced; otherwise the caller would read a
        // failed proof as success.
        buf.Head.AckFlag = kAckSrpProofRejected;
        return false;
    }
    string_piece key, iv;
    m_srp.get_key_iv(key, iv);
    // Both directions use the same key and iv, each through its own envelope object.
    m_envelope.SetKey(reinterpret_cast<const uint8_t*>(key.data), reinterpret_cast<const uint8_t*>(iv.data));
    m_recvEnvelope.SetKey(reinterpret_cast<const uint8_t*>(key.data), reinterpret_cast<const uint8_t*>(iv.data));
    // Switched once the keys are set, so the original request is the first message to go out
    // enveloped.
    m_send.mode = kSocketModeEnveloped;
    return SendMsg(head, body, false) && RecvMsg(buf);
}

bool VNSyncSocketWrapper::SendFrame(const VNFrameHead* frame)
{
    if (frame == nullptr) {
        return false;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(frame);
    // FrameSize leaves out the head, so it is added here. The frame must lie in one contiguous
    // block of that total size, and each packet cut from it goes out through SendAll.
    return CMsgCodec::CutFrame(bytes, std::size_t(frame->FrameSize) + VN_FRAME_HEAD_SIZE,
                               [this](const uint8_t* packet, std::size_t length) { return SendAll(packet, length); });
}

bool VNSyncSocketWrapper::RecvPack(PackBuf& buf)
{
    if (m_tcp) {
        return CMsgCodec::ReadPack(*this, buf);
    }
    uint8_t datagram[kPackBufBytes];
    const long n = RecvDatagram(datagram, sizeof datagram);
    // Parses the n bytes received, not the whole buffer, whose remainder is uninitialised.
    return n > 0 && CMsgCodec::ParsePackDatagram(datagram, std::size_t(n), buf);
}

bool VNSyncSocketWrapper::SendRaw(const void* first, std::size_t firstLength, const void* second,
                                  std::size_t secondLength)
{
    // Joining the parts makes them leave in one send call, which on UDP means one datagram. A part
    // of length 0 is not touched, so its pointer may be null.
    std::vector<uint8_t> joined(firstLength + secondLength);
    if (firstLength != 0) std::memcpy(joined.data(), first, firstLength);
    if (secondLength != 0) std::memcpy(joined.data() + firstLength, second, secondLength);
    return SendAll(joined.data(), joined.size());
}

}  // namespace vnnet
