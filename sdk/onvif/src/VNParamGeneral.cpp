/*
 * Sends a date and time request with the login data and returns only whether the SOAP call
 * succeeded, ignoring the answer's content.
 */
#include "VNParamGeneral.h"

#include "soapDeviceBindingProxy.h"

#include "SoapProxyGuard.h"

bool CVNParamGeneral::QueryParamEx(const VNNetQueryParamParamEx*)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    _tds__GetSystemDateAndTime request;
    _tds__GetSystemDateAndTimeResponse answer;
    return Send(guard, &DeviceBindingProxy::GetSystemDateAndTime, request, answer) == SOAP_OK;
}
