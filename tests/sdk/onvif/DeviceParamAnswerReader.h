#ifndef VN_ONVIF_DEVICE_PARAM_ANSWER_READER_H
#define VN_ONVIF_DEVICE_PARAM_ANSWER_READER_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "VNNet.h"

// The harness of the device parameter answer fuzz test, shared with the unit tests: reads
// one device management answer from memory and hands it to the mapper's reader.
enum DeviceParamAnswer {
    kDeviceInformation,
    kNetworkInterfaces,
    kDns,
    kDefaultGateway,
    kNetworkProtocols,
    kUsers,
    kSystemDateAndTime,
    kNtp,
    kDeviceParamAnswerKinds
};

struct DeviceParamRecords {
    VNNet_DeviceInfo_s info{};
    VNNet_NetworkInfo_s network{};
    VNNet_SysTemDateAndTime_s time{};
    VNNet_UserRecord_s user{};
    bool read = false; // what the reader reported, where it reports anything
};

const char* SampleDeviceParamAnswer(int which);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// SOAP result of reading the answer; the readers run only on SOAP_OK.
int ReadDeviceParamAnswer(int which, const std::string& text, DeviceParamRecords& records);

#endif
