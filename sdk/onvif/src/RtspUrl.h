#ifndef VN_ONVIF_RTSP_URL_H
#define VN_ONVIF_RTSP_URL_H

#include <string>

namespace vnonvif {

// An rtsp:// URL split into what the client needs. User-info in the URL is taken out:
// requests and log lines use the URL without it, so no password reaches either.
class RtspUrl {
public:
    // False for anything that is not rtsp://host[:port][/path] (user-info allowed).
    bool Parse(const std::string& text);

    // Any URL as it may be logged: user-info between "://" and the host taken out.
    static std::string WithoutUserInfo(const std::string& text);

    // The URL of a track from its SDP control attribute and the session's base.
    static std::string Resolve(const std::string& base, const std::string& control);

    std::string host;
    unsigned port = 554;
    std::string user;
    std::string password;
    std::string url; // without user-info
};

} // namespace vnonvif

#endif
