#include "VNParamLoadDefault.h"

#include "soapDeviceBindingProxy.h"

#include "SoapProxyGuard.h"

bool CVNParamLoadDefault::SetParam(const VNNetSetParamParam*)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _tds__SetSystemFactoryDefault request;
    _tds__SetSystemFactoryDefaultResponse answer;
    request.FactoryDefault = tt__FactoryDefaultType__Hard;
    return guard->SetSystemFactoryDefault(m_serviceAddress.c_str(), nullptr, &request, &answer) == SOAP_OK;
}
