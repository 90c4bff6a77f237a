#ifndef VN_SDKWRAPPER_PARAMS_GB28181_H
#define VN_SDKWRAPPER_PARAMS_GB28181_H

// Registration under the national video networking standard (command 722, one 4348-byte
// record per device): SIP server address, port and identifier, the device's identifier, 64
// channel identifiers (handed out as an array of exactly 64 texts), password, alarm
// identifier, switch, transport and local port. Current values or defaults.
//
// A refused read answers "no_right" and holds nothing, so a save cannot write a cleared
// record over the device's registration.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class GB28181 : public vnparam::ParamSinglePage<4348> {
public:
    static constexpr int32_t kMessage = 722;
    static constexpr int kChannelIds = 64;

    GB28181();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
