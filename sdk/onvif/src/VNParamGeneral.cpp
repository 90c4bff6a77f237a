#include "VNParamGeneral.h"

#include "soapDeviceBindingProxy.h"

#include "SoapProxyGuard.h"

bool CVNParamGeneral::QueryParamEx(const VNNetQueryParamParamEx*)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _tds__GetSystemDateAndTime request;
    _tds__GetSystemDateAndTimeResponse answer;
    return guard->GetSystemDateAndTime(m_serviceAddress.c_str(), nullptr, &request, &answer) == SOAP_OK;
}
