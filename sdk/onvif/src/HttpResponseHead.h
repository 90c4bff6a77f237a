#ifndef VN_ONVIF_HTTP_RESPONSE_HEAD_H
#define VN_ONVIF_HTTP_RESPONSE_HEAD_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace http_client {

// What the snapshot client makes of the bytes received so far: the status from the status
// line, header names matched without regard to case, and a Content-Length it can trust.
// Any part it cannot read makes the response a failure, never a partial result.
class response_head {
public:
    enum class kind {
        incomplete,  // no blank line yet: receive more
        failed,      // unreadable, oversize or a status that delivers nothing
        login_error, // the camera's "Login error" text
        body,        // 200 with a Content-Length: read the body
        challenge    // 401 with WWW-Authenticate: answer it
    };

    static constexpr std::size_t kMaxHeadBytes = 65536;
    static constexpr uint32_t kMaxBodyBytes = 16u * 1024 * 1024;

    static response_head check(const std::string& received);

    kind result = kind::incomplete;
    int status = 0;
    std::size_t bodyStart = 0;    // offset of the body within the received bytes
    uint32_t contentLength = 0;   // with body
    std::string challenge;        // with challenge: the first Digest value, else the first
};

} // namespace http_client

#endif
