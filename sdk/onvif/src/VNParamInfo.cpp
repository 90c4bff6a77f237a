/*
 * Builds one device record from two requests and hands it to the caller's callback. The device
 * information is required, whereas the network interfaces only add the MAC address, so a failure
 * of the second request does not fail the query.
 */
#include "VNParamInfo.h"

#include <algorithm>
#include <cstring>

#include "soapDeviceBindingProxy.h"

#include "SoapProxyGuard.h"

void CVNParamInfo::FillRecord(const _tds__GetDeviceInformationResponse& info,
                              const _tds__GetNetworkInterfacesResponse* interfaces, const std::string& address,
                              int port, VNNet_DeviceInfo_s& record)
{
    CopyField(record.DeviceName, info.Manufacturer);
    CopyField(record.SoftwareVer, info.FirmwareVersion);
    CopyField(record.HardwareVer, info.HardwareId);
    CopyField(record.SerialNumberEX, info.SerialNumber);
    // The login address takes at most 16 bytes of its field.
    CopyField(record.IpAddr, 16, address.c_str());
    record.WebPort = uint32_t(port);
    // Only the first interface is looked at; without its Info the MAC field keeps what the record
    // held before.
    if (interfaces != nullptr && interfaces->__sizeNetworkInterfaces > 0 && interfaces->NetworkInterfaces != nullptr &&
        interfaces->NetworkInterfaces[0].Info != nullptr) {
        CopyField(record.MacAddr, interfaces->NetworkInterfaces[0].Info->HwAddress);
        // The whole array is searched, not just the text, turning "0a:1b" into "0a-1b".
        std::replace(std::begin(record.MacAddr), std::end(record.MacAddr), ':', '-');
    }
}

bool CVNParamInfo::QueryParam(const VNNetQueryParamParam* param)
{
    SoapProxyGuard<DeviceBindingProxy> infoGuard(new DeviceBindingProxy);
    _tds__GetDeviceInformation infoRequest;
    _tds__GetDeviceInformationResponse info;
    if (Send(infoGuard, &DeviceBindingProxy::GetDeviceInformation, infoRequest, info) != SOAP_OK) {
        return false;
    }
    // The strings in info belong to infoGuard's context, so that guard has to stay alive until
    // FillRecord has copied them.
    SoapProxyGuard<DeviceBindingProxy> netGuard(new DeviceBindingProxy);
    _tds__GetNetworkInterfaces netRequest;
    _tds__GetNetworkInterfacesResponse interfaces;
    const bool haveInterfaces =
        Send(netGuard, &DeviceBindingProxy::GetNetworkInterfaces, netRequest, interfaces) == SOAP_OK;

    // Zeroed so that fields FillRecord does not set are delivered as 0.
    VNNet_DeviceInfo_s record{};
    FillRecord(info, haveInterfaces ? &interfaces : nullptr, m_deviceAddress, m_port, record);
    // The record lives on this stack frame, so its address is valid only during the callback;
    // without a callback the query still returns true.
    if (param != nullptr && param->recordCallback != nullptr) {
        param->recordCallback(&record, param->userData);
    }
    return true;
}
