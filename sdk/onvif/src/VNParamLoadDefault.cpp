/*
 * Asks the camera's device service for a hard factory reset in a single request, and reports
 * success only when the call returns SOAP_OK.
 */
#include "VNParamLoadDefault.h"

#include "soapDeviceBindingProxy.h"

#include "SoapProxyGuard.h"

bool CVNParamLoadDefault::SetParam(const VNNetSetParamParam*)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    _tds__SetSystemFactoryDefault request;
    _tds__SetSystemFactoryDefaultResponse answer;
    request.FactoryDefault = tt__FactoryDefaultType__Hard;
    return Send(guard, &DeviceBindingProxy::SetSystemFactoryDefault, request, answer) == SOAP_OK;
}
