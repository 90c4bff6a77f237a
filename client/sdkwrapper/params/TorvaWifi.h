#ifndef VN_SDKWRAPPER_PARAMS_TORVAWIFI_H
#define VN_SDKWRAPPER_PARAMS_TORVAWIFI_H

// The Wi-Fi channel and region of the device (command 717, one 56-byte record per device),
// with the Wi-Fi module's version handed out and never written. A refused read answers the
// cleared record, as the callers expect of this page, and holds nothing.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class TorvaWifi : public vnparam::ParamSinglePage<56> {
public:
    static constexpr int32_t kMessage = 717;

    TorvaWifi();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
