#include "SearchDev.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
constexpr const char* kHttpScheme = "http://";
constexpr std::size_t kHttpSchemeLength = 7;
} // namespace

const char* SearchDev::strcasestr(const char* text, const char* pattern)
{
    if (text == nullptr || pattern == nullptr) {
        return nullptr;
    }
    const std::size_t n = std::strlen(pattern);
    for (const char* p = text; *p != '\0'; ++p) {
        if (::strncasecmp(p, pattern, n) == 0) {
            return p;
        }
    }
    return n == 0 ? text : nullptr;
}

const char* SearchDev::GetSuffixStr(const char* address)
{
    const char* scheme = strcasestr(address, kHttpScheme);
    if (scheme == nullptr) {
        return nullptr;
    }
    const char* slash = std::strchr(scheme + kHttpSchemeLength, '/');
    return slash == nullptr ? nullptr : slash + 1;
}

std::string SearchDev::ServiceUrl(const std::string& address, int port, const char* serviceAddress)
{
    const char* path = GetSuffixStr(serviceAddress);
    if (path == nullptr) {
        return std::string();
    }
    std::string url(address.size() + std::strlen(path) + 32, '\0');
    const int n = std::snprintf(&url[0], url.size(), "http://%s:%d/%s", address.c_str(), port, path);
    url.resize(n > 0 ? std::size_t(n) : 0);
    return url;
}
