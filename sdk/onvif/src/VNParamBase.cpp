/*
 * Copies the login data and the profile's tokens into the mapper, where Send and the derived
 * mappers pick them up for their requests.
 */
#include "VNParamBase.h"

void CVNParamBase::init(const std::string& serviceAddress, const std::string& deviceAddress, int port,
                        const std::string& user, const std::string& password, const Profile_info_s& profile)
{
    m_serviceAddress = serviceAddress;
    m_deviceAddress = deviceAddress;
    m_port = port;
    m_user = user;
    m_password = password;
    // An empty token leaves the member as it was, while m_sourceConfigToken below is overwritten
    // even with an empty one.
    if (profile.profileToken[0] != '\0') {
        m_profileToken = profile.profileToken;
    }
    m_sourceConfigToken = profile.videoSourceConfigToken;
    if (profile.videoSourceConfigToken[0] != '\0') {
        m_videoSourceToken = profile.videoSourceToken;
    }
    if (profile.videoEncoderConfigToken[0] != '\0') {
        m_encoderConfigToken = profile.videoEncoderConfigToken;
    }
    if (profile.analyticsConfigToken[0] != '\0') {
        m_analyticsConfigToken = profile.analyticsConfigToken;
    }
}
