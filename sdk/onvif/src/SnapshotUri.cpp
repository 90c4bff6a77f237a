/*
 * Splits an HTTP snapshot address into host, port and path, and strips the login part from an
 * address. Both functions locate the authority with authority_start and end it at the first "/",
 * "?" or "#"; they share no state.
 */
#include "SnapshotUri.h"

#include <cstring>

#include <boost/algorithm/string/find.hpp>

namespace {

constexpr const char* kScheme = "http://";
constexpr std::size_t kSchemeChars = 7;

// Offset of the authority (after "http://") or npos.
std::size_t authority_start(const std::string& uri)
{
    const auto scheme = boost::algorithm::ifind_first(uri, kScheme);
    if (scheme.empty()) return std::string::npos;
    return static_cast<std::size_t>(scheme.begin() - uri.begin()) + kSchemeChars;
}

} // namespace

int ONVIF_ParseSnapShotUri(const std::string& uri, _VN_MEDIAINFO_& record)
{
    // Zeroing first leaves an empty record on failure and supplies the terminating NULs, since the
    // copies at the end carry none.
    std::memset(&record, 0, sizeof record);
    const std::size_t start = authority_start(uri);
    if (start == std::string::npos) return -1;
    std::size_t pathStart = uri.find_first_of("/?#", start);
    if (pathStart == std::string::npos) pathStart = uri.size();
    std::string authority = uri.substr(start, pathStart - start);
    const auto at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);

    std::string host;
    std::string port;
    // Brackets enclose an IPv6 address, whose own colons must not be taken for the port separator:
    // "[fe80::1]:8080" gives "fe80::1" and "8080".
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return -1;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return -1;
            port = authority.substr(close + 2);
        }
    } else {
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (host.empty() || host.size() >= sizeof record.host) return -1;

    long portNumber = 80;
    if (!port.empty()) {
        // At most five digits and nothing else get through, so stol can neither throw nor
        // overflow.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return -1;
        portNumber = std::stol(port);
        if (portNumber < 1 || portNumber > 65535) return -1;
    }

    std::string path = uri.substr(pathStart);
    const auto fragment = path.find('#');
    if (fragment != std::string::npos) path.erase(fragment);
    // A query directly after the host gets a root path: "?x=1" becomes "/?x=1", and an empty path
    // becomes "/".
    if (path.empty() || path[0] != '/') path.insert(0, "/");
    if (path.size() >= sizeof record.path) return -1;

    record.port = static_cast<int32_t>(portNumber);
    std::memcpy(record.host, host.data(), host.size());
    std::memcpy(record.path, path.data(), path.size());
    return 0;
}

std::string UriWithoutUserInfo(const std::string& uri)
{
    const std::size_t start = authority_start(uri);
    if (start == std::string::npos) return uri;
    std::size_t end = uri.find_first_of("/?#", start);
    if (end == std::string::npos) end = uri.size();
    // Searching backwards from the end of the authority ignores any "@" in the path or query.
    const auto at = uri.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string::npos || at < start) return uri;
    return uri.substr(0, start) + uri.substr(at + 1);
}
