#ifndef VN_SDKWRAPPER_PARAMS_AUTOUPGRADE_H
#define VN_SDKWRAPPER_PARAMS_AUTOUPGRADE_H

// The device's automatic firmware upgrade switches (command 556, one 88-byte record per
// device), with the model and firmware version it reports. A refused read answers the
// cleared record, as the callers expect of this page, and holds nothing.

#include <cstdint>

#include "ParamSinglePage.h"

class AutoUpgrade : public vnparam::ParamSinglePage<88> {
public:
    static constexpr int32_t kMessage = 556;

    AutoUpgrade();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
