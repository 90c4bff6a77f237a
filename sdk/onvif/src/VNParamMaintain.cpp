/*
 * Asks the camera to reboot through the ONVIF device management service and prints the message it
 * answers with; the test parameter is not looked at.
 */
#include "VNParamMaintain.h"

#include <cstdio>

#include "soapDeviceBindingProxy.h"

#include "SoapProxyGuard.h"

bool CVNParamMaintain::RemoteTest(const VNNetRemoteTestParam*)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    _tds__SystemReboot request;
    _tds__SystemRebootResponse answer;
    if (Send(guard, &DeviceBindingProxy::SystemReboot, request, answer) != SOAP_OK) {
        return false;
    }
    printf(" %s ... \n", answer.Message != nullptr ? answer.Message : "");
    return true;
}
