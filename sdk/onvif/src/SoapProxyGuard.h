#ifndef VN_ONVIF_SOAP_PROXY_GUARD_H
#define VN_ONVIF_SOAP_PROXY_GUARD_H

#include <string>

#include "stdsoap2.h"
#include "soapH.h"
#include "wsaapi.h"

#include "OnvifTiming.h"
#include "SoapLimits.h"
#include "WSuserToken.h"

// Wraps one generated service proxy for the duration of one operation of its caller: sets
// the time-outs, gives every request a fresh WS-Addressing MessageID and, on request, a
// WS-Security UsernameToken dated by the camera's clock. Owns the proxy. Belongs to one
// thread.
template <typename Proxy>
class SoapProxyGuard {
public:
    explicit SoapProxyGuard(Proxy* proxy, int recvTimeoutS = OnvifTiming::kSoapRecvTimeoutS,
                            int sendTimeoutS = OnvifTiming::kSoapSendTimeoutS,
                            int connectTimeoutS = OnvifTiming::kSoapConnectTimeoutS)
        : m_proxy(proxy)
    {
        struct soap* s = m_proxy->soap;
        s->recv_timeout = OnvifTiming::SoapTimeout(recvTimeoutS);
        s->send_timeout = OnvifTiming::SoapTimeout(sendTimeoutS);
        s->connect_timeout = OnvifTiming::SoapTimeout(connectTimeoutS);
        s->recv_maxlength = kSoapMaxAnswerBytes;
        new_header();
    }

    ~SoapProxyGuard() { delete m_proxy; }

    SoapProxyGuard(const SoapProxyGuard&) = delete;
    SoapProxyGuard& operator=(const SoapProxyGuard&) = delete;

    // A fresh SOAP header with a new MessageID and no other field. A received answer
    // replaces the proxy's header with its own, so each request starts from a new one.
    void new_header()
    {
        struct soap* s = m_proxy->soap;
        s->header = soap_new_SOAP_ENV__Header(s);
        if (s->header != nullptr) {
            s->header->wsa__MessageID = const_cast<char*>(soap_wsa_rand_uuid(s));
        }
    }

    // Stores the login values and adds a UsernameToken to the next request. False (and no
    // Security header) when the camera's clock cannot be read.
    bool set_credentials(const std::string& address, int port, const std::string& user, const std::string& password,
                         bool refresh = false)
    {
        m_address = address;
        m_user = user;
        m_password = password;
        m_port = port;
        new_header();
        const char* id = soap_wsa_rand_uuid(m_proxy->soap);
        std::string created;
        if (!m_token.get_created(created, m_address, m_port, refresh)) {
            return false;
        }
        return m_token.soap_wsse_userToken(m_proxy->soap, created, id, m_user.c_str(), m_password.c_str());
    }

    Proxy* operator->() { return m_proxy; }
    Proxy* proxy() { return m_proxy; }
    struct soap* soap() { return m_proxy->soap; }

private:
    Proxy* m_proxy;
    std::string m_address;
    std::string m_user;
    std::string m_password;
    int m_port = 0;
    WSuserToken m_token;
};

#endif
