/*
 * Reads the camera's IPv4 network settings into one fixed record and writes such a record back
 * through a series of device management calls. A query starts from defaults, and the static
 * readers lay over them what the answers contain. A set prepares the interface request from the
 * first interface, then writes gateway, DNS and ports, and sends the interface request last,
 * because a changed address can make the camera unreachable at the old one. Each call has its own
 * guard, whose SOAP context owns the strings and arrays involved, so an answer must be used up
 * while its guard is in scope.
 */
#include "VNParamNetInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "soapDeviceBindingProxy.h"

#include "ParamRecordCopy.h"
#include "SoapProxyGuard.h"

namespace {

// Sent when the interface does not report an MTU of its own.
constexpr int kDefaultMtu = 1500;
constexpr int kMaxHostNameBytes = 64;
// This mask stands in the record when no usable interface is found; the fallback below replaces a
// prefix length outside 0 to 32.
const uint8_t kDefaultNetMask[4] = {255, 255, 255, 0};
const uint8_t kFallbackNetMask[4] = {255, 255, 0, 0};

using DeviceGuard = SoapProxyGuard<DeviceBindingProxy>;

// The single IPv4 address of a network record field as text.
std::string AddressText(const uint8_t bytes[4])
{
    return CVNParamNetInfo::ByteArrTocharArr(bytes);
}

// Picks the address whose prefix length SetParam starts from: the first manual one while DHCP is
// off, otherwise the one from DHCP, which may be null.
const tt__PrefixedIPv4Address* CurrentAddress(const tt__IPv4Configuration& config)
{
    if (!config.DHCP && config.__sizeManual > 0 && config.Manual != nullptr) {
        return &config.Manual[0];
    }
    return config.FromDHCP;
}

} // namespace

int CVNParamNetInfo::charArrToByteArr(const char* text, uint8_t bytes[4])
{
    // Parsed into locals first, so a text that does not yield four numbers leaves the caller's
    // bytes unchanged.
    int parts[4];
    if (text == nullptr || std::sscanf(text, "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]) != 4) {
        return -1;
    }
    for (int i = 0; i < 4; ++i) {
        bytes[i] = uint8_t(parts[i] & 0xFF);
    }
    return 0;
}

std::string CVNParamNetInfo::ByteArrTocharArr(const uint8_t bytes[4])
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

int CVNParamNetInfo::PrefixLengthToNetMask(uint8_t mask[4], int length)
{
    if (length > 32 || length < 0) {
        puts("The Prefixlength error!");
        return -1;
    }
    // Length 0 is handled apart because shifting a 32-bit value by 32 is undefined. Length 20
    // shifts by 12 and gives 0xFFFFF000, which is 255.255.240.0.
    const uint32_t bits = length == 0 ? 0 : 0xFFFFFFFFu << (32 - length);
    for (int i = 0; i < 4; ++i) {
        // The highest byte goes first, with shifts of 24, 16, 8 and 0, so the result does not
        // depend on the machine's byte order.
        mask[i] = uint8_t(bits >> (24 - 8 * i));
    }
    return 0;
}

int CVNParamNetInfo::NetMaskToPrefixLength(const uint8_t* mask, int& length)
{
    if (mask == nullptr) {
        return -1;
    }
    length = 0;
    for (int i = 0; i < 4 && mask[i] != 0; ++i) {
        for (uint8_t byte = mask[i]; byte != 0; byte = uint8_t(byte & (byte - 1))) {
            ++length;
        }
    }
    return 0;
}

void CVNParamNetInfo::ReadInterfaces(const _tds__GetNetworkInterfacesResponse& answer, VNNet_NetworkInfo_s& record)
{
    // The loop does not stop at a match, so with several usable interfaces the last one fills the
    // record.
    for (int i = 0; i < answer.__sizeNetworkInterfaces && answer.NetworkInterfaces != nullptr; ++i) {
        const tt__NetworkInterface& nic = answer.NetworkInterfaces[i];
        if (!nic.Enabled || nic.Info == nullptr || nic.IPv4 == nullptr || nic.IPv4->Config == nullptr) {
            continue;
        }
        const tt__IPv4Configuration& config = *nic.IPv4->Config;
        const tt__PrefixedIPv4Address* address = nullptr;
        // A manual address is taken whatever the DHCP flag says; the DHCP address counts only with
        // the flag set.
        if (config.__sizeManual > 0 && config.Manual != nullptr) {
            address = &config.Manual[0];
            record.NetworkMode = 1;
            record.EnableDHCP = 0;
        } else if (config.FromDHCP != nullptr && config.DHCP) {
            address = config.FromDHCP;
            record.NetworkMode = 0;
            record.EnableDHCP = 1;
        } else {
            // With neither kind of address the record keeps what it had, including the mode
            // fields.
            continue;
        }
        // A failed parse leaves the bytes alone, so they are zeroed here to keep an earlier
        // interface's address from being paired with this one's mask.
        if (charArrToByteArr(address->Address, record.IPAddr) != 0) {
            std::memset(record.IPAddr, 0, sizeof(record.IPAddr));
        }
        if (PrefixLengthToNetMask(record.NetMask, address->PrefixLength) != 0) {
            std::memcpy(record.NetMask, kFallbackNetMask, sizeof(record.NetMask));
        }
    }
}

void CVNParamNetInfo::ReadDns(const _tds__GetDNSResponse& answer, uint8_t dns[4])
{
    const tt__DNSInformation* info = answer.DNSInformation;
    // Looks at the manual list alone. Without an entry there, or with an unreadable one, dns keeps
    // the caller's value, which is zeros in a query.
    if (info != nullptr && info->__sizeDNSManual > 0 && info->DNSManual != nullptr) {
        charArrToByteArr(info->DNSManual[0].IPv4Address, dns);
    }
}

void CVNParamNetInfo::ReadGateway(const _tds__GetNetworkDefaultGatewayResponse& answer, uint8_t gateway[4])
{
    const tt__NetworkGateway* info = answer.NetworkGateway;
    // Takes the first IPv4 gateway; as with DNS, a missing or unreadable one leaves the bytes as
    // they were.
    if (info != nullptr && info->__sizeIPv4Address > 0 && info->IPv4Address != nullptr) {
        charArrToByteArr(info->IPv4Address[0], gateway);
    }
}

void CVNParamNetInfo::ReadPorts(const _tds__GetNetworkProtocolsResponse& answer, uint32_t& http, uint32_t& rtsp)
{
    for (int i = 0; i < answer.__sizeNetworkProtocols && answer.NetworkProtocols != nullptr; ++i) {
        const tt__NetworkProtocol& protocol = answer.NetworkProtocols[i];
        // Disabled protocols and those without a port are skipped, so http and rtsp keep their
        // incoming values for them. Callers choose the starting value to mean "not found". If a
        // protocol is listed twice, the last enabled entry counts.
        if (!protocol.Enabled || protocol.__sizePort < 1 || protocol.Port == nullptr) {
            continue;
        }
        if (protocol.Name == tt__NetworkProtocolType__HTTP) {
            http = uint32_t(protocol.Port[0]);
        } else if (protocol.Name == tt__NetworkProtocolType__RTSP) {
            rtsp = uint32_t(protocol.Port[0]);
        }
    }
}

void CVNParamNetInfo::ReadPorts(const _tds__GetNetworkProtocolsResponse& answer, VNNet_NetworkInfo_s& record)
{
    // Through locals: the record's fields are packed and may lie unaligned.
    uint32_t http = record.WebPort;
    uint32_t rtsp = record.Port;
    ReadPorts(answer, http, rtsp);
    // Writing both back is harmless when a protocol was not found, because the locals began with
    // the record's own values.
    record.WebPort = http;
    record.Port = rtsp;
}

// Returns the SOAP result. SOAP_OK does not promise an address: dns stays unchanged when the
// camera lists no manual server.
int CVNParamNetInfo::get_DNS(uint8_t dns[4])
{
    DeviceGuard guard(new DeviceBindingProxy);
    _tds__GetDNS request;
    _tds__GetDNSResponse answer;
    const int result = Send(guard, &DeviceBindingProxy::GetDNS, request, answer);
    if (result == SOAP_OK) {
        ReadDns(answer, dns);
    }
    return result;
}

int CVNParamNetInfo::set_DNS(const std::string& address)
{
    DeviceGuard guard(new DeviceBindingProxy);
    struct soap* s = guard.soap();
    _tds__SetDNS request;
    _tds__SetDNSResponse answer;
    // Switches the camera to a manual list with this one server in place of servers from DHCP.
    request.FromDHCP = false;
    request.__sizeDNSManual = 1;
    request.DNSManual = soap_new_tt__IPAddress(s);
    request.DNSManual->Type = tt__IPType__IPv4;
    // The copy lives in the guard's context, so it is there while the request is sent and is freed
    // with the guard.
    request.DNSManual->IPv4Address = soap_strdup(s, address.c_str());
    return Send(guard, &DeviceBindingProxy::SetDNS, request, answer);
}

int CVNParamNetInfo::get_NetworkDefaultGateway(uint8_t gateway[4])
{
    DeviceGuard guard(new DeviceBindingProxy);
    _tds__GetNetworkDefaultGateway request;
    _tds__GetNetworkDefaultGatewayResponse answer;
    const int result = Send(guard, &DeviceBindingProxy::GetNetworkDefaultGateway, request, answer);
    if (result == SOAP_OK) {
        ReadGateway(answer, gateway);
    }
    return result;
}

int CVNParamNetInfo::set_NetworkDefaultGateway(const std::string& address)
{
    DeviceGuard guard(new DeviceBindingProxy);
    struct soap* s = guard.soap();
    _tds__SetNetworkDefaultGateway request;
    _tds__SetNetworkDefaultGatewayResponse answer;
    request.__sizeIPv4Address = 1;
    // The field is an array of string pointers, so a one-entry array is allocated in the same
    // context as the string it holds.
    request.IPv4Address = static_cast<char**>(soap_malloc(s, sizeof(char*)));
    request.IPv4Address[0] = soap_strdup(s, address.c_str());
    return Send(guard, &DeviceBindingProxy::SetNetworkDefaultGateway, request, answer);
}

// Used by SetParam when the camera says its new interface settings need a restart.
int CVNParamNetInfo::rebootDev_Operation()
{
    DeviceGuard guard(new DeviceBindingProxy);
    _tds__SystemReboot request;
    _tds__SystemRebootResponse answer;
    const int result = Send(guard, &DeviceBindingProxy::SystemReboot, request, answer);
    if (result != SOAP_OK) {
        puts("##### System Reboot failed #####");
    } else {
        printf(" %s ... \n", answer.Message != nullptr ? answer.Message : "");
    }
    return result;
}

int CVNParamNetInfo::get_HostName(std::string& name)
{
    DeviceGuard guard(new DeviceBindingProxy);
    _tds__GetHostname request;
    _tds__GetHostnameResponse answer;
    const int result = Send(guard, &DeviceBindingProxy::GetHostname, request, answer);
    // SOAP_OK can come with name unchanged, when the answer carries no host name.
    if (result == SOAP_OK && answer.HostnameInformation != nullptr && answer.HostnameInformation->Name != nullptr) {
        // Takes at most 64 bytes, so a longer name is cut there.
        name.assign(answer.HostnameInformation->Name, strnlen(answer.HostnameInformation->Name, kMaxHostNameBytes));
    }
    return result;
}

int CVNParamNetInfo::set_HostName(const std::string& name)
{
    DeviceGuard guard(new DeviceBindingProxy);
    _tds__SetHostname request;
    _tds__SetHostnameResponse answer;
    request.Name = soap_strdup(guard.soap(), name.c_str());
    return Send(guard, &DeviceBindingProxy::SetHostname, request, answer);
}

bool CVNParamNetInfo::QueryParamEx(const VNNetQueryParamParamEx* param)
{
    VNNet_NetworkInfo_s record{};
    // Set before the first call, since ReadInterfaces may find nothing to replace it with.
    std::memcpy(record.NetMask, kDefaultNetMask, sizeof(record.NetMask));
    {
        DeviceGuard guard(new DeviceBindingProxy);
        _tds__GetNetworkInterfaces request;
        _tds__GetNetworkInterfacesResponse answer;
        // Interfaces, DNS and gateway are required: if one of these calls fails, the query ends
        // and the caller's buffer stays untouched.
        if (Send(guard, &DeviceBindingProxy::GetNetworkInterfaces, request, answer) != SOAP_OK) {
            puts("##### Get NetworkInterfaces failed #####");
            return false;
        }
        ReadInterfaces(answer, record);
    }
    if (get_DNS(record.dns1) != SOAP_OK) {
        puts("##### Get DNSAddress failed #####");
        return false;
    }
    if (get_NetworkDefaultGateway(record.GateWay) != SOAP_OK) {
        puts("##### Get DefaultGateway failed #####");
        return false;
    }
    {
        DeviceGuard guard(new DeviceBindingProxy);
        _tds__GetNetworkProtocols request;
        _tds__GetNetworkProtocolsResponse answer;
        // The ports are optional. If this call fails, both stay 0 and the query still succeeds.
        if (Send(guard, &DeviceBindingProxy::GetNetworkProtocols, request, answer) == SOAP_OK) {
            ReadPorts(answer, record);
        }
    }
    // Without a parameter the camera is still queried and the result is true, but nothing is
    // copied.
    if (param != nullptr) {
        CopyRecordToCaller(param->recordBuffer, param->recordSize, &record, sizeof(record));
    }
    return true;
}

int CVNParamNetInfo::WritePorts(const VNNet_NetworkInfo_s& record)
{
    DeviceGuard readGuard(new DeviceBindingProxy);
    _tds__GetNetworkProtocols readRequest;
    _tds__GetNetworkProtocolsResponse current;
    if (Send(readGuard, &DeviceBindingProxy::GetNetworkProtocols, readRequest, current) != SOAP_OK) {
        return SOAP_OK; // ports unknown: left as they are
    }
    // Zero means not found. With RTSP disabled, rtsp stays 0 and a wanted port of 554 counts as
    // different; its entry then gets 554 but remains disabled.
    uint32_t http = 0;
    uint32_t rtsp = 0;
    ReadPorts(current, http, rtsp);
    if (http == record.WebPort && rtsp == record.Port) {
        return SOAP_OK;
    }
    // A separate guard for sending, as readGuard owns the protocol list that is copied from below.
    DeviceGuard guard(new DeviceBindingProxy);
    struct soap* s = guard.soap();
    _tds__SetNetworkProtocols request;
    _tds__SetNetworkProtocolsResponse answer;
    request.__sizeNetworkProtocols = current.__sizeNetworkProtocols;
    request.NetworkProtocols = soap_new_tt__NetworkProtocol(s, current.__sizeNetworkProtocols);
    for (int i = 0; i < current.__sizeNetworkProtocols; ++i) {
        const tt__NetworkProtocol& from = current.NetworkProtocols[i];
        tt__NetworkProtocol& to = request.NetworkProtocols[i];
        to.Name = from.Name;
        to.Enabled = from.Enabled;
        // At least one slot, so that Port[0] can be written further down even for a protocol the
        // camera lists without a port.
        to.__sizePort = std::max(from.__sizePort, 1);
        to.Port = static_cast<int*>(soap_malloc(s, sizeof(int) * std::size_t(to.__sizePort)));
        for (int p = 0; p < to.__sizePort; ++p) {
            // Slots the camera gave no value for are filled with 0, because soap_malloc does not
            // clear its memory.
            to.Port[p] = p < from.__sizePort && from.Port != nullptr ? from.Port[p] : 0;
        }
        // Matched by name: cameras list their protocols in any order.
        if (from.Name == tt__NetworkProtocolType__HTTP && http != record.WebPort) {
            // Just the first port is replaced; further ports of the protocol go back as they were
            // read.
            to.Port[0] = int(record.WebPort);
        } else if (from.Name == tt__NetworkProtocolType__RTSP && rtsp != record.Port) {
            to.Port[0] = int(record.Port);
        }
    }
    return Send(guard, &DeviceBindingProxy::SetNetworkProtocols, request, answer);
}

bool CVNParamNetInfo::SetParam(const VNNetSetParamParam* param)
{
    if (param == nullptr || param->record == nullptr) {
        return false;
    }
    VNNet_NetworkInfo_s record;
    // Copied to a local because the caller's memory may be unaligned. param->record must point to
    // a complete record.
    std::memcpy(&record, param->record, sizeof(record));

    // Has to stay in scope to the end of the request setup, since nic refers into its answer.
    DeviceGuard readGuard(new DeviceBindingProxy);
    _tds__GetNetworkInterfaces readRequest;
    _tds__GetNetworkInterfacesResponse current;
    if (Send(readGuard, &DeviceBindingProxy::GetNetworkInterfaces, readRequest, current) != SOAP_OK ||
        current.__sizeNetworkInterfaces < 1 || current.NetworkInterfaces == nullptr ||
        current.NetworkInterfaces[0].token == nullptr) {
        return false;
    }
    const tt__NetworkInterface& nic = current.NetworkInterfaces[0];

    DeviceGuard guard(new DeviceBindingProxy);
    struct soap* s = guard.soap();
    _tds__SetNetworkInterfaces request;
    _tds__SetNetworkInterfacesResponse answer;
    // Copied into the sending guard's context, so the request does not depend on the answer it
    // came from.
    request.InterfaceToken = soap_strdup(s, nic.token);
    request.NetworkInterface = soap_new_tt__NetworkInterfaceSetConfiguration(s);
    tt__NetworkInterfaceSetConfiguration& config = *request.NetworkInterface;
    // Optional elements are pointers in gSOAP and are left out of the message when null, so they
    // are allocated before being given a value.
    config.Enabled = soap_new_bool(s);
    *config.Enabled = true;
    config.MTU = soap_new_int(s);
    *config.MTU = nic.Info != nullptr && nic.Info->MTU != nullptr ? *nic.Info->MTU : kDefaultMtu;
    config.IPv4 = soap_new_tt__IPv4NetworkInterfaceSetConfiguration(s);
    config.IPv4->Enabled = soap_new_bool(s);
    *config.IPv4->Enabled = true;
    config.IPv4->DHCP = soap_new_bool(s);
    // NetworkMode alone chooses between a manual address and DHCP; the record's EnableDHCP is not
    // consulted here.
    if (record.NetworkMode != 0) {
        const tt__IPv4Configuration* now = nic.IPv4 != nullptr ? nic.IPv4->Config : nullptr;
        config.IPv4->__sizeManual = now != nullptr ? 1 : 0;
        config.IPv4->Manual = soap_new_tt__PrefixedIPv4Address(s);
        const tt__PrefixedIPv4Address* before = now != nullptr ? CurrentAddress(*now) : nullptr;
        // Starts with the prefix length in use, which stays if the record brings no mask.
        config.IPv4->Manual->PrefixLength = before != nullptr ? before->PrefixLength : 0;
        config.IPv4->Manual->Address = soap_strdup(s, AddressText(record.IPAddr).c_str());
        *config.IPv4->DHCP = false;
        if (record.NetMask[0] != 0) {
            NetMaskToPrefixLength(record.NetMask, config.IPv4->Manual->PrefixLength);
        }
    } else {
        *config.IPv4->DHCP = true;
    }

    // The first change made to the camera, so a failure here leaves all its settings as they were.
    if (set_NetworkDefaultGateway(AddressText(record.GateWay)) != SOAP_OK) {
        puts("##### Set GatewayAddr failed #####");
        return false;
    }
    // A DNS failure is printed but does not stop the rest, unlike the steps around it.
    if (set_DNS(AddressText(record.dns1)) != SOAP_OK) {
        puts("##### Set DNSAddr failed #####");
    }
    // Stopping here leaves the address unchanged, though the gateway, and DNS if it succeeded,
    // have already been written.
    if (WritePorts(record) != SOAP_OK) {
        puts("##### Set webport failed #####");
        return false;
    }
    // The request was filled in before the other writes, but sending it has to wait until they are
    // done with the old address.
    if (Send(guard, &DeviceBindingProxy::SetNetworkInterfaces, request, answer) != SOAP_OK) {
        puts("##### set NetworkInterfacesInfo failed #####");
        return false;
    }
    // The settings have been accepted by now, so the outcome of the reboot does not alter the
    // result.
    if (answer.RebootNeeded) {
        rebootDev_Operation();
    }
    return true;
}
