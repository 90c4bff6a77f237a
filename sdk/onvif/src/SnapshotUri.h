#ifndef VN_ONVIF_SNAPSHOT_URI_H
#define VN_ONVIF_SNAPSHOT_URI_H

#include <cstdint>
#include <string>

// A camera's snapshot URI split for the HTTP client.
struct _VN_MEDIAINFO_ {
    int32_t port;   // 80 when the URI names none
    char host[32];  // a dotted address or a host name, NUL-terminated
    char path[128]; // from the first "/" after the authority, query included, case kept
};

// Splits "http://[user-info@]host[:port][/path][?query]"; "http://" is found without regard
// to case anywhere in the text. 0 when split; -1 when the URI holds no "http://", has an
// empty host or a port outside 1-65535, or when the host or the path does not fit its field
// (they are never cut).
int ONVIF_ParseSnapShotUri(const std::string& uri, _VN_MEDIAINFO_& record);

// The URI without the user name and password it may carry, for log lines.
std::string UriWithoutUserInfo(const std::string& uri);

#endif
