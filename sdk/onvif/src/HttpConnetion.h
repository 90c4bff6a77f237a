#ifndef VN_ONVIF_HTTP_CONNETION_H
#define VN_ONVIF_HTTP_CONNETION_H

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/system/error_code.hpp>

#include "HttpRequestParam.h"

namespace http_client {

// One TCP connection of a request: connects, writes the request text, reads the response
// head and then exactly Content-Length body bytes, and hands the body to the result
// callback. A challenge goes to the authentication callback instead (the request then
// opens a new connection); every other outcome, the deadline included, closes without a
// result. Lives on the client's I/O thread only; completions hold it by shared pointer.
class connetion : public std::enable_shared_from_this<connetion> {
public:
    using auth_callback = std::function<bool(const std::string& challenge)>;

    static constexpr std::size_t kReceiveBytes = 4096;

    connetion(boost::asio::io_context& context, request_param param, result_callback callback,
              auth_callback auth, uint32_t timeoutSeconds, std::string requestText);

    void start();
    void close();

private:
    void on_resolve(const boost::system::error_code& error,
                    const boost::asio::ip::tcp::resolver::results_type& endpoints);
    void on_connect(const boost::system::error_code& error);
    void on_write(const boost::system::error_code& error);
    void read();
    void on_read(const boost::system::error_code& error, std::size_t bytes);
    void on_head();
    void finish();

    request_param m_param;
    result_callback m_callback;
    auth_callback m_auth;
    uint32_t m_timeoutSeconds;
    std::string m_requestText;
    bool m_closed = false;
    bool m_inBody = false;
    boost::asio::steady_timer m_timer;
    boost::asio::ip::tcp::resolver m_resolver;
    boost::asio::ip::tcp::socket m_socket;
    std::string m_received;
    std::size_t m_bodyStart = 0;
    uint32_t m_contentLength = 0;
    uint32_t m_remaining = 0;
    std::array<char, kReceiveBytes> m_buffer{};
};

} // namespace http_client

#endif
