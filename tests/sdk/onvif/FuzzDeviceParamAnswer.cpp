// Fuzz target: bytes spliced into well-formed device management answers, read by the
// generated readers and by the device parameter mappers' answer readers.

#include "DeviceParamAnswerReader.h"

#include <algorithm>
#include <sstream>

#include "soapDeviceBindingProxy.h"

#include "SoapLimits.h"
#include "VNParamInfo.h"
#include "VNParamNetInfo.h"
#include "VNParamSystemTime.h"
#include "VNParamUser.h"

namespace {

// Joins neighbouring string literals at compile time, so the body must be a literal too. The
// prefixes e, tds and tt are bound here; a body that used another one would not be well-formed for
// a namespace-aware reader.
#define VN_ENVELOPE(body)                                                                                          \
    "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "                     \
    "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\"><e:Body>" \
    body "</e:Body></e:Envelope>"

// The index is the answer kind, and ReadDeviceParamAnswer picks its reader by the same number. A
// sample in the wrong place would go to a reader that expects another element, and its mapper
// would not be reached.
const char* const kAnswers[kDeviceParamAnswerKinds] = {
    VN_ENVELOPE("<tds:GetDeviceInformationResponse><tds:Manufacturer>Maker</tds:Manufacturer><tds:Model>M"
                "</tds:Model><tds:FirmwareVersion>2.1</tds:FirmwareVersion><tds:SerialNumber>SN9</tds:SerialNumber>"
                "<tds:HardwareId>HW</tds:HardwareId></tds:GetDeviceInformationResponse>"),
    VN_ENVELOPE("<tds:GetNetworkInterfacesResponse><tds:NetworkInterfaces token=\"eth0\"><tt:Enabled>true"
                "</tt:Enabled><tt:Info><tt:Name>eth0</tt:Name><tt:HwAddress>00:11:22:33:44:55</tt:HwAddress>"
                "<tt:MTU>1500</tt:MTU></tt:Info><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config><tt:Manual>"
                "<tt:Address>10.0.0.2</tt:Address><tt:PrefixLength>20</tt:PrefixLength></tt:Manual><tt:DHCP>false"
                "</tt:DHCP></tt:Config></tt:IPv4></tds:NetworkInterfaces></tds:GetNetworkInterfacesResponse>"),
    VN_ENVELOPE("<tds:GetDNSResponse><tds:DNSInformation><tt:FromDHCP>false</tt:FromDHCP><tt:DNSManual><tt:Type>"
                "IPv4</tt:Type><tt:IPv4Address>10.0.0.53</tt:IPv4Address></tt:DNSManual></tds:DNSInformation>"
                "</tds:GetDNSResponse>"),
    VN_ENVELOPE("<tds:GetNetworkDefaultGatewayResponse><tds:NetworkGateway><tt:IPv4Address>10.0.0.1</tt:IPv4Address>"
                "</tds:NetworkGateway></tds:GetNetworkDefaultGatewayResponse>"),
    VN_ENVELOPE("<tds:GetNetworkProtocolsResponse><tds:NetworkProtocols><tt:Name>RTSP</tt:Name><tt:Enabled>true"
                "</tt:Enabled><tt:Port>554</tt:Port></tds:NetworkProtocols><tds:NetworkProtocols><tt:Name>HTTP"
                "</tt:Name><tt:Enabled>true</tt:Enabled><tt:Port>80</tt:Port></tds:NetworkProtocols>"
                "</tds:GetNetworkProtocolsResponse>"),
    VN_ENVELOPE("<tds:GetUsersResponse><tds:User><tt:Username>admin</tt:Username><tt:UserLevel>Administrator"
                "</tt:UserLevel></tds:User></tds:GetUsersResponse>"),
    VN_ENVELOPE("<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>Manual</tt:DateTimeType>"
                "<tt:DaylightSavings>false</tt:DaylightSavings><tt:TimeZone><tt:TZ>CST-8:00:00</tt:TZ></tt:TimeZone>"
                "<tt:UTCDateTime><tt:Time><tt:Hour>0</tt:Hour><tt:Minute>0</tt:Minute><tt:Second>0</tt:Second>"
                "</tt:Time><tt:Date><tt:Year>2024</tt:Year><tt:Month>3</tt:Month><tt:Day>1</tt:Day></tt:Date>"
                "</tt:UTCDateTime></tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>"),
    VN_ENVELOPE("<tds:GetNTPResponse><tds:NTPInformation><tt:FromDHCP>false</tt:FromDHCP><tt:NTPManual><tt:Type>DNS"
                "</tt:Type><tt:DNSname>pool.ntp.org</tt:DNSname></tt:NTPManual></tds:NTPInformation>"
                "</tds:GetNTPResponse>"),
};

#undef VN_ENVELOPE

// The caller owns the proxy because gSOAP keeps the data it deserialises in the proxy's context.
// Were the proxy local to this function, pointers inside the answer would dangle before the
// mappers used them.
template <typename Answer, typename Receive>
int Read(const std::string& text, Answer& answer, Receive receive, DeviceBindingProxy& proxy)
{
    std::istringstream in(text);
    // With an input stream set, gSOAP reads the text from memory and needs no connection.
    proxy.soap->is = &in;
    proxy.soap->recv_maxlength = kSoapMaxAnswerBytes;
    const int result = (proxy.*receive)(&answer);
    // The stream ends with this function while the proxy lives on, so the pointer must not stay
    // behind.
    proxy.soap->is = nullptr;
    return result;
}

} // namespace

const char* SampleDeviceParamAnswer(int which)
{
    // The remainder maps larger numbers back into the table, but keeps the sign, so which must not
    // be negative. The text is a constant and is not to be freed.
    return kAnswers[which % kDeviceParamAnswerKinds];
}

int ReadDeviceParamAnswer(int which, const std::string& text, DeviceParamRecords& records)
{
    // Declared before the answers in the cases below, so it is destroyed after them and their data
    // stays valid while the mappers run. Each mapper runs only on SOAP_OK; otherwise the records
    // stay as the caller passed them and the gSOAP code is returned.
    DeviceBindingProxy proxy;
    switch (which % kDeviceParamAnswerKinds) {
    case kDeviceInformation: {
        _tds__GetDeviceInformationResponse answer;
        const int result = Read(text, answer, &DeviceBindingProxy::recv_GetDeviceInformation, proxy);
        if (result == SOAP_OK) {
            // The null pointer stands for a camera whose interfaces are not known; the address and
            // port are fixed values, as no camera is connected.
            CVNParamInfo::FillRecord(answer, nullptr, "10.0.0.2", 80, records.info);
        }
        return result;
    }
    case kNetworkInterfaces: {
        _tds__GetNetworkInterfacesResponse answer;
        const int result = Read(text, answer, &DeviceBindingProxy::recv_GetNetworkInterfaces, proxy);
        if (result == SOAP_OK) {
            // An empty device information answer fills the place of the one this kind lacks, so
            // the interface part of FillRecord is reached on its own.
            _tds__GetDeviceInformationResponse info;
            CVNParamInfo::FillRecord(info, &answer, "10.0.0.2", 80, records.info);
            CVNParamNetInfo::ReadInterfaces(answer, records.network);
        }
        return result;
    }
    case kDns: {
        _tds__GetDNSResponse answer;
        const int result = Read(text, answer, &DeviceBindingProxy::recv_GetDNS, proxy);
        if (result == SOAP_OK) {
            CVNParamNetInfo::ReadDns(answer, records.network.dns1);
        }
        return result;
    }
    case kDefaultGateway: {
        _tds__GetNetworkDefaultGatewayResponse answer;
        const int result = Read(text, answer, &DeviceBindingProxy::recv_GetNetworkDefaultGateway, proxy);
        if (result == SOAP_OK) {
            CVNParamNetInfo::ReadGateway(answer, records.network.GateWay);
        }
        return result;
    }
    case kNetworkProtocols: {
        _tds__GetNetworkProtocolsResponse answer;
        const int result = Read(text, answer, &DeviceBindingProxy::recv_GetNetworkProtocols, proxy);
        if (result == SOAP_OK) {
            CVNParamNetInfo::ReadPorts(answer, records.network);
        }
        return result;
    }
    case kUsers: {
        _tds__GetUsersResponse answer;
        const int result = Read(text, answer, &DeviceBindingProxy::recv_GetUsers, proxy);
        if (result == SOAP_OK) {
            // The name matches the user in the sample, so an unchanged sample gives the reader an
            // entry to find. Only this case and the date and time case set records.read; after the
            // others it says nothing.
            records.read = CVNParamUser::ReadUser(answer, "admin", "secret", records.user);
        }
        return result;
    }
    case kSystemDateAndTime: {
        _tds__GetSystemDateAndTimeResponse answer;
        const int result = Read(text, answer, &DeviceBindingProxy::recv_GetSystemDateAndTime, proxy);
        if (result == SOAP_OK) {
            // The reader takes the raw text beside the parsed answer, so both must come from the
            // same message.
            records.read = CVNParamSystemTime::ReadDateTime(answer, text.data(), text.size(), records.time);
        }
        return result;
    }
    // The last kind, NTP, is the default, so every remainder leads to a reader.
    default: {
        _tds__GetNTPResponse answer;
        const int result = Read(text, answer, &DeviceBindingProxy::recv_GetNTP, proxy);
        if (result == SOAP_OK) {
            CVNParamSystemTime::ReadNtp(answer, records.time);
        }
        return result;
    }
    }
}

// Byte 0 picks the sample, byte 1 the place, byte 2 how much is cut there, and the rest is put in.
// An input of one byte leaves its sample unchanged, which makes the plain path easy to reach.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int which = data[0] % kDeviceParamAnswerKinds;
    std::string text = kAnswers[which];
    // A byte alone would reach only the first 256 characters. Times 7 it reaches 1785, and the
    // remainder brings it back into the text: for a text of 600, byte 100 gives 700 and so place
    // 100.
    const std::size_t at = size > 1 ? (std::size_t(data[1]) * 7) % text.size() : 0;
    const std::size_t cut = size > 2 ? std::size_t(data[2]) % 32 : 0;
    // The cut is at most 31 and stops at the end of the text: 5 characters before the end, a cut
    // of 20 becomes 5. The lower limit of 3 and size keeps pointer and length valid for short
    // inputs, which insert nothing.
    text.replace(at, std::min(cut, text.size() - at),
                 std::string(reinterpret_cast<const char*>(data) + std::min<std::size_t>(size, 3),
                             size - std::min<std::size_t>(size, 3)));
    DeviceParamRecords records;
    // The status is dropped on purpose, since a refused answer is a normal result for spliced
    // bytes.
    ReadDeviceParamAnswer(which, text, records);
    return 0;
}
