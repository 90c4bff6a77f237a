#include "HttpRequest.h"

#include "HttpReconnet.h"
#include "SingletonDefault.h"

namespace http_client {

hl::io_service& client_io_service()
{
    return hl::singleton_default<hl::io_service, _http_client_pthread>::instance();
}

namespace {
// The client's service and its worker exist as soon as the library is loaded.
struct StartAtLoad {
    StartAtLoad() { client_io_service(); }
} g_startAtLoad;
} // namespace

void request::start(const request_param& param, result_callback callback, uint32_t timeoutSeconds)
{
    auto self = shared_from_this();
    client_io_service().post([self, param, callback = std::move(callback), timeoutSeconds] {
        self->start_internal(param, callback, timeoutSeconds);
    });
}

void request::start_internal(const request_param& param, const result_callback& callback, uint32_t timeoutSeconds)
{
    std::make_shared<reconnet>(param, callback, timeoutSeconds)->send_request();
}

} // namespace http_client
