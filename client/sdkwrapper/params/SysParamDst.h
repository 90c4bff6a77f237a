#ifndef VN_SDKWRAPPER_PARAMS_SYSPARAMDST_H
#define VN_SDKWRAPPER_PARAMS_SYSPARAMDST_H

// The device's general system settings, its clock, its daylight-saving rule and its NTP
// settings (command 524, one 292-byte record per device), handed out as one object with the
// clock and rule under "DSTSet" and the NTP settings under "NtpSet".
//
// Devices with an older, shorter record deliver it with their own length in its size field;
// a save keeps that field as the query left it, so the device gets back a record of the
// length it knows. A refused read answers the cleared record, as the callers expect of this
// page, and holds nothing.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class SysParamDst : public vnparam::ParamSinglePage<292> {
public:
    static constexpr int32_t kMessage = 524;

    SysParamDst();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
