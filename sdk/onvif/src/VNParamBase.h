#ifndef VN_ONVIF_PARAM_BASE_H
#define VN_ONVIF_PARAM_BASE_H

#include <string>

#include "VNNet.h"

#include "OnvifRecords.h"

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
