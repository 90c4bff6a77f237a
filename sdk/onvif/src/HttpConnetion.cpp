/*
 * Carries one HTTP exchange as a chain of asynchronous steps: start arms the deadline, then
 * lookup, connect, write and read follow, each begun by the completion of the one before. A
 * numeric host skips the lookup. Received bytes gather in m_received until the head is complete;
 * from then on m_remaining counts down the body. finish hands over the body, while a challenge
 * goes to m_auth instead. Once close has set m_closed, late completions return without acting.
 */
#include "HttpConnetion.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>

#include "HttpResponseHead.h"
#include "OnvifTiming.h"

namespace http_client {

connetion::connetion(boost::asio::io_context& context, request_param param, result_callback callback,
                     auth_callback auth, uint32_t timeoutSeconds, std::string requestText)
    : m_param(std::move(param)),
      m_callback(std::move(callback)),
      m_auth(std::move(auth)),
      m_timeoutSeconds(timeoutSeconds),
      m_requestText(std::move(requestText)),
      m_timer(context),
      m_resolver(context),
      m_socket(context)
{
}

void connetion::start()
{
    // Each handler captures self, which keeps the object alive while an operation is pending; the
    // object must therefore already be owned by a shared_ptr when start is called.
    auto self = shared_from_this();
    // Armed once and not renewed by later steps, so the limit covers the whole exchange from
    // lookup to last body byte. Cancelling the timer completes the wait with an error, which the
    // handler ignores.
    m_timer.expires_after(std::chrono::milliseconds(OnvifTiming::Ms(m_timeoutSeconds * 1000u)));
    m_timer.async_wait([self](const boost::system::error_code& error) {
        if (!error) self->close();
    });

    // A numeric address needs no lookup. A name is looked up off the client's thread, so a
    // slow name server delays this request only, never the other requests on the thread.
    boost::system::error_code notNumeric;
    const boost::asio::ip::address address = boost::asio::ip::make_address(m_param.host, notNumeric);
    if (!notNumeric) {
        const boost::asio::ip::tcp::endpoint endpoint(address, m_param.port);
        m_socket.async_connect(endpoint, [self](const boost::system::error_code& e) { self->on_connect(e); });
        return;
    }
    m_resolver.async_resolve(m_param.host, std::to_string(m_param.port),
                             [self](const boost::system::error_code& error,
                                    const boost::asio::ip::tcp::resolver::results_type& endpoints) {
                                 self->on_resolve(error, endpoints);
                             });
}

void connetion::on_resolve(const boost::system::error_code& error,
                           const boost::asio::ip::tcp::resolver::results_type& endpoints)
{
    // Cancelling does not recall a completion that is already queued, so one can still arrive with
    // success after the deadline has closed the connection.
    if (m_closed) return;
    if (error || endpoints.empty()) {
        std::printf("connet connet fail\n");
        close();
        return;
    }
    auto self = shared_from_this();
    boost::asio::async_connect(m_socket, endpoints,
                               [self](const boost::system::error_code& e, const boost::asio::ip::tcp::endpoint&) {
                                   self->on_connect(e);
                               });
}

void connetion::on_connect(const boost::system::error_code& error)
{
    if (m_closed) return;
    if (error) {
        std::printf("start connet fail, error_code:%s\n", error.message().c_str());
        close();
        return;
    }
    auto self = shared_from_this();
    boost::asio::async_write(m_socket, boost::asio::buffer(m_requestText),
                             [self](const boost::system::error_code& e, std::size_t) { self->on_write(e); });
}

void connetion::on_write(const boost::system::error_code& error)
{
    if (m_closed) return;
    if (error) {
        std::printf("start write fail, error_code:%s\n", error.message().c_str());
        close();
        return;
    }
    read();
}

void connetion::read()
{
    // In the body a read asks for no more than is left, so the subtraction in on_read cannot go
    // below zero. With 5000 bytes left the limit is 4096; if that read is filled, the next asks
    // for 904.
    const std::size_t want = m_inBody ? std::min<std::size_t>(m_remaining, kReceiveBytes) : kReceiveBytes;
    auto self = shared_from_this();
    m_socket.async_read_some(boost::asio::buffer(m_buffer.data(), want),
                             [self](const boost::system::error_code& e, std::size_t n) { self->on_read(e, n); });
}

void connetion::on_read(const boost::system::error_code& error, std::size_t bytes)
{
    if (m_closed) return;
    if (error) {
        // The end of the stream before the body is complete included: a cut picture is no
        // picture.
        std::printf("read read fail, error_code:%s\n", error.message().c_str());
        close();
        return;
    }
    m_received.append(m_buffer.data(), bytes);
    if (!m_inBody) {
        on_head();
        return;
    }
    m_remaining -= static_cast<uint32_t>(bytes);
    if (m_remaining == 0) {
        finish();
    } else {
        read();
    }
}

void connetion::on_head()
{
    // The check runs on everything received so far, so a head split over several reads is
    // recognised once its last part arrives.
    const response_head head = response_head::check(m_received);
    switch (head.result) {
    case response_head::kind::incomplete:
        read();
        return;
    case response_head::kind::body: {
        m_inBody = true;
        m_bodyStart = head.bodyStart;
        m_contentLength = head.contentLength;
        // The read that completes the head may already hold body bytes. With 4096 bytes received,
        // a body start of 200 and a length of 5000, 3896 are here and 1104 remain. A length of 0
        // finishes at once.
        const std::size_t have = m_received.size() - m_bodyStart;
        if (have >= m_contentLength) {
            finish();
        } else {
            m_remaining = m_contentLength - static_cast<uint32_t>(have);
            read();
        }
        return;
    }
    case response_head::kind::challenge: {
        // The request answers on a new connection; this one delivers nothing.
        const auto auth = std::move(m_auth);
        m_auth = nullptr;
        m_callback = nullptr;
        close();
        if (auth) auth(head.challenge);
        return;
    }
    case response_head::kind::login_error:
    case response_head::kind::failed:
        close();
        return;
    }
}

void connetion::finish()
{
    // The authentication callback holds the request: it is kept until the result has been
    // handed over, so that a request counts as ended only once its picture is written.
    const auto callback = std::move(m_callback);
    const auto request = std::move(m_auth);
    m_callback = nullptr;
    m_auth = nullptr;
    // Only m_contentLength bytes are copied, so anything received behind the body is left out.
    const std::vector<uint8_t> body(m_received.begin() + static_cast<std::ptrdiff_t>(m_bodyStart),
                                    m_received.begin() + static_cast<std::ptrdiff_t>(m_bodyStart + m_contentLength));
    close();
    if (callback) callback(body);
}

// Can be called repeatedly; only the first call acts. Clearing the callbacks drops this
// connection's hold on the request, which is why finish and the challenge path move out what they
// still need beforehand.
void connetion::close()
{
    if (m_closed) return;
    m_closed = true;
    m_callback = nullptr;
    m_auth = nullptr;
    m_timer.cancel();
    m_resolver.cancel();
    boost::system::error_code ignored;
    m_socket.close(ignored);
}

} // namespace http_client
