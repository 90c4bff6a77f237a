/*
 * Drives one GET request over one or two connections. send_request builds the text, including
 * m_authorization when it is set, and gives the connection auth_cb to call on a challenge. auth_cb
 * fills m_authorization and calls send_request again, and m_authRetries stops this after the first
 * challenge.
 */
#include "HttpReconnet.h"

#include <atomic>
#include <cstdio>
#include <vector>

#include <boost/algorithm/string/find.hpp>

#include "HttpConnetion.h"
#include "HttpDigest.h"
#include "HttpRequest.h"
#include "VNBase64.h"

namespace http_client {

namespace {
std::atomic<int> g_live{0};
}

reconnet::reconnet(request_param param, result_callback callback, uint32_t timeoutSeconds)
    : m_param(std::move(param)), m_callback(std::move(callback)), m_timeoutSeconds(timeoutSeconds)
{
    ++g_live;
}

reconnet::~reconnet()
{
    --g_live;
}

int reconnet::Live()
{
    return g_live.load();
}

std::string reconnet::request_text() const
{
    std::string text = "GET " + m_param.path + " HTTP/1.1\r\n";
    text += "Host: " + m_param.host + "\r\n";
    text += "Connection: keep-alive\r\n";
    if (!m_authorization.empty()) text += "Authorization: " + m_authorization + "\r\n";
    text += "\r\n";
    return text;
}

void reconnet::send_request()
{
    auto self = shared_from_this();
    // The callback's self keeps the request alive as long as the connection holds it. The request
    // keeps no pointer back, so the two do not form a cycle; pending operations keep the
    // connection alive after link goes out of scope.
    auto link = std::make_shared<connetion>(
        client_io_service().context(), m_param, m_callback,
        [self](const std::string& value) { return self->auth_cb(value); }, m_timeoutSeconds, request_text());
    link->start();
}

bool reconnet::auth_cb(const std::string& value)
{
    // A second challenge means the credentials were already tried, so nothing new is started.
    if (m_authRetries > 0) return true;
    ++m_authRetries;
    if (value.empty()) return false;

    if (!boost::algorithm::ifind_first(value, "Digest").empty()) {
        DigestContext context;
        challenge2auth(value, m_param.user, m_param.password, m_param.host, m_param.path, "GET", m_authorization,
                       context);
    } else if (!boost::algorithm::ifind_first(value, "Basic").empty()) {
        const std::string credentials = m_param.user + ":" + m_param.password;
        if (credentials.size() > kMaxBasicCredentialChars) {
            std::printf("http_client: credentials too long for Basic\n");
            return false;
        }
        // Four characters for every three bytes begun, plus the terminating zero that the string
        // append below relies on: 10 bytes need 16 + 1.
        std::vector<char> encoded(4 * ((credentials.size() + 2) / 3) + 1);
        CVNBase64::base64_bits_to_64(encoded.data(), reinterpret_cast<const unsigned char*>(credentials.data()),
                                     credentials.size());
        m_authorization = std::string("Basic ") + encoded.data();
    } else {
        // A scheme we cannot answer is a refusal, not an empty picture.
        return false;
    }
    if (m_authorization.size() > kMaxAuthorizationChars) {
        std::printf("http_client: Authorization value too long\n");
        return false;
    }
    send_request();
    return false;
}

} // namespace http_client
