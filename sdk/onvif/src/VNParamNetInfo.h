#ifndef VN_ONVIF_PARAM_NET_INFO_H
#define VN_ONVIF_PARAM_NET_INFO_H

#include <cstdint>
#include <string>

#include "VNParamBase.h"

struct _tds__GetNetworkInterfacesResponse;
struct _tds__GetNetworkProtocolsResponse;
struct _tds__GetDNSResponse;
struct _tds__GetNetworkDefaultGatewayResponse;

// The network record (type 511): IPv4 address, mask, gateway, first DNS server, DHCP and
// the HTTP and RTSP ports, read from and written to the device management service.
class CVNParamNetInfo : public CVNParamBase {
public:
    bool QueryParamEx(const VNNetQueryParamParamEx* param) override;
    // Writes the single record. Fails without sending when the camera names no interface.
    bool SetParam(const VNNetSetParamParam* param) override;

    // "%d.%d.%d.%d" into four bytes, the low byte of each number. -1 when the text is not
    // four numbers.
    static int charArrToByteArr(const char* text, uint8_t bytes[4]);
    static std::string ByteArrTocharArr(const uint8_t bytes[4]);
    // The length most significant bits set; above 32 (or negative) fails with -1 and
    // leaves the mask as it was.
    static int PrefixLengthToNetMask(uint8_t mask[4], int length);
    // Set bits of the mask bytes up to the first zero byte; -1 on a missing mask.
    static int NetMaskToPrefixLength(const uint8_t* mask, int& length);

    // Answer readers, each filling only what it found.
    static void ReadInterfaces(const _tds__GetNetworkInterfacesResponse& answer, VNNet_NetworkInfo_s& record);
    static void ReadDns(const _tds__GetDNSResponse& answer, uint8_t dns[4]);
    static void ReadGateway(const _tds__GetNetworkDefaultGatewayResponse& answer, uint8_t gateway[4]);
    // The first port of the enabled HTTP and RTSP entries, found by name.
    static void ReadPorts(const _tds__GetNetworkProtocolsResponse& answer, uint32_t& http, uint32_t& rtsp);
    // The same into the record's WebPort (HTTP) and Port (RTSP).
    static void ReadPorts(const _tds__GetNetworkProtocolsResponse& answer, VNNet_NetworkInfo_s& record);

    int get_DNS(uint8_t dns[4]);
    int set_DNS(const std::string& address);
    int get_NetworkDefaultGateway(uint8_t gateway[4]);
    int set_NetworkDefaultGateway(const std::string& address);
    int rebootDev_Operation();
    int get_HostName(std::string& name);
    int set_HostName(const std::string& name);

private:
    // Sends the camera's protocol list back with the HTTP and RTSP ports of the record
    // where they differ, matching the entries by protocol name. SOAP_OK when the ports
    // already match.
    int WritePorts(const VNNet_NetworkInfo_s& record);
};

#endif
