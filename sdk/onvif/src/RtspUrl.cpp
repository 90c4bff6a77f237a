/*
 * Splits RTSP addresses into host, port and credentials, and builds the request URLs from them.
 * Parse separates the authority from the path, removes the user-info, then reads host and port
 * from the remainder. The other two functions are static and work on plain strings.
 */
#include "RtspUrl.h"

#include <strings.h>

namespace vnonvif {

namespace {

constexpr const char kScheme[] = "rtsp://";
constexpr std::size_t kSchemeBytes = sizeof(kScheme) - 1;
constexpr unsigned kMaxPort = 65535;

} // namespace

// Some fields are assigned before the last checks, so they may be used only after a true result.
bool RtspUrl::Parse(const std::string& text)
{
    if (text.size() <= kSchemeBytes || strncasecmp(text.c_str(), kScheme, kSchemeBytes) != 0) {
        return false;
    }
    const std::size_t authorityStart = kSchemeBytes;
    std::size_t pathStart = text.find('/', authorityStart);
    if (pathStart == std::string::npos) {
        pathStart = text.size();
    }
    std::string authority = text.substr(authorityStart, pathStart - authorityStart);
    // The last @ is the separator, so a password may itself contain one. The user name ends at the
    // first colon, which leaves later colons in the password.
    const std::size_t at = authority.rfind('@');
    user.clear();
    password.clear();
    if (at != std::string::npos) {
        const std::string info = authority.substr(0, at);
        const std::size_t colon = info.find(':');
        user = info.substr(0, colon);
        password = colon == std::string::npos ? std::string() : info.substr(colon + 1);
        authority = authority.substr(at + 1);
    }
    std::string portText;
    // A bracketed IPv6 address contains colons, so its port is looked for only after the closing
    // bracket. The host is stored without brackets, while the rebuilt URL keeps them.
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) {
            return false;
        }
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                return false;
            }
            portText = authority.substr(close + 2);
        }
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            portText = authority.substr(colon + 1);
        }
    }
    if (host.empty()) {
        return false;
    }
    port = 554;
    // A colon with nothing behind it keeps port 554. Five digits at most reach 99999, so the sum
    // cannot overflow before the range check.
    if (!portText.empty()) {
        if (portText.size() > 5) {
            return false;
        }
        unsigned value = 0;
        for (char c : portText) {
            if (c < '0' || c > '9') {
                return false;
            }
            value = value * 10 + unsigned(c - '0');
        }
        if (value == 0 || value > kMaxPort) {
            return false;
        }
        port = value;
    }
    url = std::string(kScheme) + authority + text.substr(pathStart);
    return true;
}

std::string RtspUrl::WithoutUserInfo(const std::string& text)
{
    const std::size_t scheme = text.find("://");
    if (scheme == std::string::npos) {
        return text;
    }
    const std::size_t authority = scheme + 3;
    std::size_t end = text.find_first_of("/?#", authority);
    if (end == std::string::npos) {
        end = text.size();
    }
    // The search starts just before the path, query or fragment, so an @ in those is not taken for
    // the separator. With u:p@cam/x behind the scheme, cam/x remains.
    const std::size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string::npos || at < authority) {
        return text;
    }
    return text.substr(0, authority) + text.substr(at + 1);
}

std::string RtspUrl::Resolve(const std::string& base, const std::string& control)
{
    // An empty control or * refers to the whole session, so the base is used as it is.
    if (control.empty() || control == "*") {
        return base;
    }
    if (strncasecmp(control.c_str(), kScheme, kSchemeBytes) == 0) {
        return control;
    }
    if (!base.empty() && base.back() == '/') {
        return base + control;
    }
    return base + "/" + control;
}

} // namespace vnonvif
