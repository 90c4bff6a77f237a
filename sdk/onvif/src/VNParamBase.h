#ifndef VN_ONVIF_PARAM_BASE_H
#define VN_ONVIF_PARAM_BASE_H

#include <string>

#include "VNNet.h"

#include "OnvifRecords.h"
#include "SoapProxyGuard.h"

// Base of the parameter mappers: one object serves one request of its creator, which
// calls init and then one operation. Holds the service URL, the login data and the tokens
// of the profile it works on.
class CVNParamBase {
public:
    CVNParamBase() = default;
    virtual ~CVNParamBase() = default;
    CVNParamBase(const CVNParamBase&) = delete;
    CVNParamBase& operator=(const CVNParamBase&) = delete;

    virtual bool QueryParam(const VNNetQueryParamParam* param) { return false; }
    virtual bool QueryParamEx(const VNNetQueryParamParamEx* param) { return false; }
    virtual bool SetParam(const VNNetSetParamParam* param) { return false; }
    virtual bool RemoteTest(const VNNetRemoteTestParam* param) { return false; }
    virtual void GetParams(int& width, int& height, int& frameRate) {}

    void init(const std::string& serviceAddress, const std::string& deviceAddress, int port, const std::string& user,
              const std::string& password, const Profile_info_s& profile);

protected:
    // Sends one request to the mapper's service through the guard, with a token for the
    // login; the answer stays valid as long as the guard.
    template <class Proxy, class Request, class Answer>
    int Send(SoapProxyGuard<Proxy>& guard, int (Proxy::*operation)(const char*, const char*, Request*, Answer*),
             Request& request, Answer& answer)
    {
        guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
        return (guard.proxy()->*operation)(m_serviceAddress.c_str(), nullptr, &request, &answer);
    }

    std::string m_serviceAddress;
    std::string m_deviceAddress;
    std::string m_user;
    std::string m_password;
    int m_port = 0;
    std::string m_videoSourceToken;
    std::string m_analyticsConfigToken;
    std::string m_encoderConfigToken;
    std::string m_profileToken;
    std::string m_sourceConfigToken;
};

#endif
