#ifndef VN_SDKWRAPPER_PARAMS_SWITCHSET_H
#define VN_SDKWRAPPER_PARAMS_SWITCHSET_H

// The device's built-in network switch (command 713, one 48-byte record per device): its
// address, mask and gateway, the transmission mode of its 16 ports (handed out, never
// written) and the switch mode. The size field stays as the query left it. Defaults are not
// offered: a defaults read answers the current values.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class SwitchSet : public vnparam::ParamSinglePage<48> {
public:
    static constexpr int32_t kMessage = 713;

    SwitchSet();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
