#ifndef VN_SDKWRAPPER_PARAMS_SYSPARAMSERIAL_H
#define VN_SDKWRAPPER_PARAMS_SYSPARAMSERIAL_H

// The device's serial port (command 504, one 12-byte record per device): protocol, baud
// rate, data and stop bits, parity, keyboard switch and flow control, as the device's codes.
// A refused read answers the cleared record, as the callers expect of this page, and holds
// nothing.

#include <cstdint>

#include "ParamSinglePage.h"

class SysParamSerial : public vnparam::ParamSinglePage<12> {
public:
    static constexpr int32_t kMessage = 504;

    SysParamSerial();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
