#ifndef VN_ONVIF_HTTP_REQUEST_H
#define VN_ONVIF_HTTP_REQUEST_H

#include <cstdint>
#include <memory>

#include "HttpRequestParam.h"
#include "IoService.h"

// A minimal asynchronous HTTP/1.1 GET client for camera snapshots, on an I/O service of its
// own (a second worker thread, used by nothing else). Each request opens a fresh
// connection (two when it must authenticate) and hands the complete body to its callback.
namespace http_client {

// The tag of the client's own I/O service.
struct _http_client_pthread {};

hl::io_service& client_io_service();

class request : public std::enable_shared_from_this<request> {
public:
    // Queues the request on the client's I/O service and returns at once. The deadline
    // covers each connection from its start to the end of the body.
    void start(const request_param& param, result_callback callback, uint32_t timeoutSeconds);

private:
    void start_internal(const request_param& param, const result_callback& callback, uint32_t timeoutSeconds);
};

} // namespace http_client

#endif
