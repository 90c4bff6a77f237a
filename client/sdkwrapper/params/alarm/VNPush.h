#ifndef VN_SDKWRAPPER_PARAMS_ALARM_VNPUSH_H
#define VN_SDKWRAPPER_PARAMS_ALARM_VNPUSH_H

// Registers a mobile client with the device's push service (command 596): a save builds a
// fresh 1824-byte record from the caller's JSON (codes, token, keys and the phone's names)
// and sends it as the leading record of a write. The page has no query and keeps nothing.
//
// "time out" is not part of the record: it bounds the wait for the device's answer, in
// milliseconds (0: the SDK's default). A save whose texts are missing or not JSON strings,
// whose codes do not convert, or whose time-out is negative sends nothing.

#include <cstdint>
#include <string>

#include "CParamBase.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

class VNPush : public CParamBase {
public:
    static constexpr int32_t kMessage = 596;
    static constexpr std::size_t kRecordBytes = 1824;
    using Record = vnparam::ParamRecord<kRecordBytes>;

    using CParamBase::QueryAll;
    int SaveAll(std::string text) override;

    // The record and the time-out of a saved object; false (nothing to send) when a value
    // does not convert.
    static bool JsonToStruct(const Json::Value& object, Record& record, uint32_t& timeoutMs);
};

#endif
