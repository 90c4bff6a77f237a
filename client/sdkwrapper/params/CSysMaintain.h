#ifndef VN_SDKWRAPPER_PARAMS_CSYSMAINTAIN_H
#define VN_SDKWRAPPER_PARAMS_CSYSMAINTAIN_H

// The device's automatic maintenance (reboot) schedule (command 525, one 400-byte record per
// device). The device's user list and time format are handed out but never written back. A
// refused read answers the cleared record, as the callers expect of this page, and holds
// nothing.

#include <cstdint>

#include "ParamSinglePage.h"

class CSysMaintain : public vnparam::ParamSinglePage<400> {
public:
    static constexpr int32_t kMessage = 525;

    CSysMaintain();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
