/*
 * Asks lookup servers for the address of a device, over HTTP or a short text protocol, and parses
 * the replies. Each lookup runs the same path: Open, SendText, a receive into a local buffer, a
 * parser, then Finish. The parsers work only on the text they are given, while the lookups share
 * one socket, so they have to run one after another. Abort is meant for another thread: it takes
 * the mutex that guards creating and closing the socket and sets a flag that makes later Open
 * calls fail until Rearm clears it.
 */
#include "AddressResolver.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/socket.h>
#include <sys/time.h>
#include <utility>

#include "NetTuning.h"

namespace vnnet {

namespace {

// Splits milliseconds into the two timeval fields, so 1500 becomes 1 s and 500000 us. A value of 0
// means no timeout to the socket layer, so calls could then block indefinitely.
void SetTimeout(int fd, int option, uint32_t ms)
{
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

const std::string_view::size_type npos = std::string_view::npos;

}  // namespace

bool CAddressResolver::Open(const std::string& host, uint16_t port)
{
    // The name lookup may block: it runs before the lock that Abort() takes.
    VNSyncSocketWrapper::AddressList peer = VNSyncSocketWrapper::Resolve(host.c_str(), port, true);
    {
        // Checking the flag and creating the socket under one lock leaves Abort no gap: it either
        // stops the creation or finds a socket to shut down. The lock is released before
        // connecting, so Abort need not wait for the connect timeout.
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_aborted || !m_socket.CreateSocket(std::move(peer), port, true)) return false;
    }
    SetTimeout(m_socket.Descriptor(), SO_SNDTIMEO, Tuning().sendTimeoutMs);
    SetTimeout(m_socket.Descriptor(), SO_RCVTIMEO, Tuning().recvTimeoutMs);
    return m_socket.ConnectTimeout(Tuning().connectTimeoutMs);
}

bool CAddressResolver::SendText(const std::string& text)
{
    return m_socket.SendRaw(text.data(), text.size(), nullptr, 0);
}

void CAddressResolver::Finish()
{
    // Closing under the lock keeps Abort from shutting down the socket while it is being closed.
    std::lock_guard<std::mutex> lock(m_lock);
    m_socket.Close();
}

void CAddressResolver::Abort()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The flag outlasts the current lookup, so an abort that arrives during name resolution still
    // takes effect when Open reaches its check.
    m_aborted = true;
    m_socket.Shutdown();
}

void CAddressResolver::Rearm()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_aborted = false;
}

ResolveKind CAddressResolver::KindOf(uint32_t type)
{
    switch (type) {
    case 0: return ResolveKind::None;
    case 1: return ResolveKind::IdLookup;
    case 11: return ResolveKind::IdLookupV2;
    case 10: return ResolveKind::Ddns;
    case 23: return ResolveKind::Redirect;
    case 2: case 4: case 5: case 7: case 9: case 12: case 13: case 14: return ResolveKind::P2P;
    default: return ResolveKind::Unknown;
    }
}

// Works by exclusion, so a type such as 3, which KindOf reports as Unknown, also yields true here.
bool CAddressResolver::IsP2PType(uint32_t type)
{
    return type != 0 && type != 1 && type != 10 && type != 11 && type != 23;
}

bool CAddressResolver::ParsePort(const std::string& text, uint16_t& port)
{
    // Five digits at most keep the value at 99999 or below, so the sum cannot overflow before the
    // range check. "65536" and "0" are rejected, "00080" gives 80, and port is untouched on
    // failure.
    if (text.empty() || text.size() > 5) return false;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint32_t(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    port = uint16_t(value);
    return true;
}

bool CAddressResolver::ParseIdAnswer(const char* text, std::size_t length, std::string& ip, uint16_t& port)
{
    if (text == nullptr) return false;
    const std::string_view all(text, length);
    if (all.find("</response>") == npos) return false;
    const auto start = all.find("<response");
    if (start == npos) return false;
    const std::string_view answer = all.substr(start);

    const auto ipTag = answer.find("RemoteIP");
    if (ipTag == npos) return false;
    const auto ipOpen = answer.find('>', ipTag);
    const auto ipClose = answer.find("/RemoteIP", ipTag + 8);
    if (ipOpen == npos || ipClose == npos) return false;
    const auto ipEnd = answer.rfind('<', ipClose);
    if (ipEnd == npos || ipEnd <= ipOpen) return false;
    const std::string address(answer.substr(ipOpen + 1, ipEnd - ipOpen - 1));

    auto portTag = answer.find("MediaPort", ipClose);
    // Falling back to a search from the start accepts answers that put the port before the
    // address.
    if (portTag == npos) portTag = answer.find("MediaPort");
    if (portTag == npos) return false;
    const auto portOpen = answer.find('>', portTag);
    const auto portClose = answer.find("/MediaPort", portTag + 9);
    if (portOpen == npos || portClose == npos) return false;
    const auto portEnd = answer.rfind('<', portClose);
    if (portEnd == npos || portEnd <= portOpen) return false;
    uint16_t value = 0;
    if (address.empty() || !ParsePort(std::string(answer.substr(portOpen + 1, portEnd - portOpen - 1)), value)) {
        return false;
    }
    // Both outputs are written only once address and port have passed, so a failed parse leaves
    // the caller's values alone.
    ip = address;
    port = value;
    return true;
}

bool CAddressResolver::ParseDdnsAnswer(const char* text, std::size_t length, std::string& ip, uint16_t& port)
{
    if (text == nullptr) return false;
    const std::string_view all(text, length);
    const auto ipAt = all.find("IP: ");
    const auto portAt = all.find("STREAM_PORT: ");
    if (ipAt == npos || portAt == npos) return false;
    // 13 is the length of "STREAM_PORT: ", as 4 below is that of "IP: ".
    const auto portStart = portAt + 13;
    const auto portEnd = all.find("\r\n", portStart);
    uint16_t value = 0;
    if (portEnd == npos || !ParsePort(std::string(all.substr(portStart, portEnd - portStart)), value)) return false;
    const auto ipStart = ipAt + 4;
    const auto ipEnd = all.find("\r\n", ipStart);
    // An empty address leaves ip as the caller passed it, and the result then rests on the port
    // alone.
    if (ipEnd != npos && ipEnd > ipStart) {
        ip = std::string(all.substr(ipStart, ipEnd - ipStart));
    }
    port = value;
    return true;
}

bool CAddressResolver::ParseRedirectAnswer(const char* text, std::size_t length, std::string& host)
{
    if (text == nullptr) return false;
    const std::string_view all(text, length);
    auto at = all.find("Location:");
    if (at == npos) at = all.find("location:");
    if (at == npos) return false;
    const auto valueStart = at + 9;
    auto valueEnd = all.find("\r\n", valueStart);
    // A header without a line end runs to the end of the received text.
    if (valueEnd == npos) valueEnd = all.size();
    const std::string_view value = all.substr(valueStart, valueEnd - valueStart);
    const auto scheme = value.find("http://");
    if (scheme == npos) return false;
    const std::string_view rest = value.substr(scheme + 7);
    auto end = rest.find(':');
    if (end == npos) end = rest.find('/');
    if (end == npos) end = rest.size();
    if (end == 0) return false;
    host = std::string(rest.substr(0, end));
    return true;
}

bool CAddressResolver::LookupId(ResolveKind kind, const std::string& server, const std::string& id, std::string& ip,
                                uint16_t& port)
{
    const bool v2 = kind == ResolveKind::IdLookupV2;
    if (!Open(server, Tuning().lookupHttpPort)) {
        // Open can fail after creating the socket, for instance when connecting times out, so it
        // is closed here too.
        Finish();
        return false;
    }
    std::printf(v2 ? "LOGIN_TYPE_PARDO_ID_V2, start get ID:%s\n" : "LOGIN_TYPE_ID, start get ID:%s\n", id.c_str());
    const std::string request = (v2 ? "GET /get_info?dev_id=" + id + " HTTP/1.1\r\n"
                                    : "GET /queryinfo.php?DevID=" + id + "? HTTP/1.1\r\n") +
                                "Accept: */*\r\nAccept-Language: zh-cn\r\nHost: " + server + "\r\n\r\n";
    bool ok = false;
    if (SendText(request)) {
        std::string buffer(kLookupBufferBytes, '\0');
        const long n = m_socket.RecvUntil(&buffer[0], buffer.size(), "</response>");
        // Testing n first matters because a negative result cast to size_t would become a huge
        // length.
        ok = n > 0 && ParseIdAnswer(buffer.data(), std::size_t(n), ip, port);
    }
    Finish();
    std::printf("LOGIN_TYPE_ID, stop get ID:%s, result:%d\n", id.c_str(), ok ? 1 : 0);
    return ok;
}

bool CAddressResolver::LookupDdns(const std::string& server, const std::string& id, std::string& ip, uint16_t& port)
{
    // Nothing has been opened yet, so this return needs no Finish.
    if (!IsDdnsHost(server)) return false;
    bool ok = false;
    if (Open(server, Tuning().ddnsPort) && SendText("DIRGETSVRINFO BMSP/0.3\r\nID:" + id + "\r\n\r\n\r\n")) {
        std::string buffer(kLookupBufferBytes, '\0');
        const long n = m_socket.RecvAtLeast(&buffer[0], buffer.size(), kDdnsMinAnswerBytes);
        ok = n > 0 && ParseDdnsAnswer(buffer.data(), std::size_t(n), ip, port);
    }
    Finish();
    return ok;
}

bool CAddressResolver::LookupRedirect(const std::string& server, std::string& ip)
{
    bool ok = false;
    if (Open(server, Tuning().lookupHttpPort) &&
        SendText("GET / HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nHost: " + server + "\r\n\r\n")) {
        std::string buffer(kLookupBufferBytes, '\0');
        const long n = m_socket.RecvAtLeast(&buffer[0], buffer.size(), kRedirectMinAnswerBytes);
        // ip receives the host exactly as the Location header spells it, which may be a name
        // rather than a numeric address.
        ok = n > 0 && ParseRedirectAnswer(buffer.data(), std::size_t(n), ip);
    }
    Finish();
    return ok;
}

}  // namespace vnnet
