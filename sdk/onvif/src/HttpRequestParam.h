#ifndef VN_ONVIF_HTTP_REQUEST_PARAM_H
#define VN_ONVIF_HTTP_REQUEST_PARAM_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace http_client {

// One GET request of the snapshot client.
struct request_param {
    std::string host; // a dotted address or a host name, without the port
    uint16_t port = 80;
    std::string path; // from its "/", query included
    std::string user;
    std::string password;
};

// Receives the whole body of a 200 answer; called at most once per request, on the
// client's I/O thread, and never for a failed, refused or cut response.
using result_callback = std::function<void(const std::vector<uint8_t>& body)>;

} // namespace http_client

#endif
