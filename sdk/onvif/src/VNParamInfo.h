#ifndef VN_ONVIF_PARAM_INFO_H
#define VN_ONVIF_PARAM_INFO_H

#include "VNParamBase.h"

struct _tds__GetDeviceInformationResponse;
struct _tds__GetNetworkInterfacesResponse;

// The device information record (type 502): maker, versions, serial number and the MAC
// address of the first network interface, with the login address and port.
class CVNParamInfo : public CVNParamBase {
public:
    // GetDeviceInformation and GetNetworkInterfaces; delivers the record through the
    // record callback. A camera that names no interface gets an empty MAC address.
    bool QueryParam(const VNNetQueryParamParam* param) override;

    // Fills the record from the answers; interfaces may be null.
    static void FillRecord(const _tds__GetDeviceInformationResponse& info,
                           const _tds__GetNetworkInterfacesResponse* interfaces, const std::string& address,
                           int port, VNNet_DeviceInfo_s& record);
};

#endif
