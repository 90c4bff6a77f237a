#include "VNParamMaintain.h"

#include <cstdio>

#include "soapDeviceBindingProxy.h"

#include "SoapProxyGuard.h"

bool CVNParamMaintain::RemoteTest(const VNNetRemoteTestParam*)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _tds__SystemReboot request;
    _tds__SystemRebootResponse answer;
    if (guard->SystemReboot(m_serviceAddress.c_str(), nullptr, &request, &answer) != SOAP_OK) {
        return false;
    }
    printf(" %s ... \n", answer.Message != nullptr ? answer.Message : "");
    return true;
}
