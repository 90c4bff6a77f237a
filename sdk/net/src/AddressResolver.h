#ifndef VNNET_ADDRESS_RESOLVER_H
#define VNNET_ADDRESS_RESOLVER_H

// Address lookups of the connection types that start from a device ID: the ID lookup
// server over HTTP (types 1 and 11), the DDNS directory (type 10) and the HTTP redirect
// (type 23). P2P types are resolved by the connection itself through the companion link.
// The parsers take untrusted answers and check every marker and number they read.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "VNSyncSocketWrapper.h"

namespace vnnet {

constexpr std::size_t kLookupBufferBytes = 8192;
constexpr std::size_t kDdnsMinAnswerBytes = 8;
constexpr std::size_t kRedirectMinAnswerBytes = 128;

enum class ResolveKind { None, IdLookup, IdLookupV2, Ddns, Redirect, P2P, Unknown };

// One per connection; the lookups run on the connection thread, Abort() comes from the
// thread that stops the connection.
class CAddressResolver {
public:
    static ResolveKind KindOf(uint32_t connectionType);
    static bool IsP2PType(uint32_t connectionType);

    // Network lookups; on success fill `ip` and `port` (the redirect fills only `ip`).
    bool LookupId(ResolveKind kind, const std::string& server, const std::string& id, std::string& ip,
                  uint16_t& port);
    bool LookupDdns(const std::string& server, const std::string& id, std::string& ip, uint16_t& port);
    bool LookupRedirect(const std::string& server, std::string& ip);
    // Wakes a running lookup (it fails) and makes later lookups fail at once, until Rearm().
    void Abort();
    void Rearm();

    // Answer parsers.
    static bool ParseIdAnswer(const char* text, std::size_t length, std::string& ip, uint16_t& port);
    // Leaves `ip` unchanged when the answer has no line end after the address.
    static bool ParseDdnsAnswer(const char* text, std::size_t length, std::string& ip, uint16_t& port);
    static bool ParseRedirectAnswer(const char* text, std::size_t length, std::string& host);
    // A decimal port 1-65535 and nothing else.
    static bool ParsePort(const std::string& text, uint16_t& port);

private:
    bool Open(const std::string& host, uint16_t port);
    bool SendText(const std::string& text);
    void Finish();

    std::mutex m_lock;  // guards m_aborted and the creation, shutdown and closing of m_socket
    bool m_aborted = false;
    VNSyncSocketWrapper m_socket;
};

}  // namespace vnnet

#endif
