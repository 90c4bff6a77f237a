#ifndef VN_ONVIF_HTTP_RECONNET_H
#define VN_ONVIF_HTTP_RECONNET_H

#include <cstdint>
#include <memory>
#include <string>

#include "HttpRequestParam.h"

namespace http_client {

// One started request: sends it, and answers the first 401 once with Digest or Basic on a
// new connection; a second 401 ends the request without a result. Lives on the client's
// I/O thread; held by its connections.
class reconnet : public std::enable_shared_from_this<reconnet> {
public:
    static constexpr std::size_t kMaxAuthorizationChars = 1023;
    static constexpr std::size_t kMaxBasicCredentialChars = 63;

    reconnet(request_param param, result_callback callback, uint32_t timeoutSeconds);
    ~reconnet();
    reconnet(const reconnet&) = delete;
    reconnet& operator=(const reconnet&) = delete;

    // Requests that have not ended yet (tests wait for none).
    static int Live();

    // Builds the request text and starts a new connection with it.
    void send_request();
    // The authentication callback of every connection of this request. False when this
    // connection's response counts for nothing (a new one has been started, or the
    // challenge cannot be answered).
    bool auth_cb(const std::string& value);

    // The request text as sent: GET line, Host, Connection and, once answered,
    // Authorization.
    std::string request_text() const;

private:
    request_param m_param;
    result_callback m_callback;
    uint32_t m_timeoutSeconds;
    std::string m_authorization;
    int32_t m_authRetries = 0;
};

} // namespace http_client

#endif
