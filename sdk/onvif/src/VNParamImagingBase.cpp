/*
 * Reads the imaging settings into memory owned by the member guard and writes the same object back
 * after a derived mapper has changed it. ReadSettings must therefore come before WriteSettings.
 */
#include "VNParamImagingBase.h"

#include "soapImagingBindingProxy.h"

#include "SoapProxyGuard.h"

CVNParamImagingBase::CVNParamImagingBase() = default;

CVNParamImagingBase::~CVNParamImagingBase() = default;

bool CVNParamImagingBase::ReadSettings()
{
    // Replacing the guard below ends the SOAP context that holds the old settings, so the pointer
    // is cleared first and stays null if the call fails.
    m_settings = nullptr;
    m_guard = std::make_unique<SoapProxyGuard<ImagingBindingProxy>>(
        new ImagingBindingProxy, OnvifTiming::kMemberGuardTimeoutS, OnvifTiming::kMemberGuardTimeoutS,
        OnvifTiming::kMemberGuardTimeoutS);
    m_guard->set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _timg__GetImagingSettings request;
    request.VideoSourceToken = const_cast<char*>(m_videoSourceToken.c_str());
    _timg__GetImagingSettingsResponse answer;
    if ((*m_guard)->GetImagingSettings(m_serviceAddress.c_str(), nullptr, &request, &answer) != SOAP_OK) {
        return false;
    }
    m_settings = answer.ImagingSettings;
    return true;
}

bool CVNParamImagingBase::WriteSettings()
{
    if (m_settings == nullptr) {
        return false;
    }
    // The write has its own guard, while m_settings still points into m_guard's context, which
    // must outlive this call.
    SoapProxyGuard<ImagingBindingProxy> guard(new ImagingBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    bool persist = false;
    _timg__SetImagingSettings request;
    request.VideoSourceToken = const_cast<char*>(m_videoSourceToken.c_str());
    request.ImagingSettings = m_settings;
    request.ForcePersistence = &persist;
    _timg__SetImagingSettingsResponse answer;
    return guard->SetImagingSettings(m_serviceAddress.c_str(), nullptr, &request, &answer) == SOAP_OK;
}
