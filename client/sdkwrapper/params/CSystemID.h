#ifndef VN_SDKWRAPPER_PARAMS_CSYSTEMID_H
#define VN_SDKWRAPPER_PARAMS_CSYSTEMID_H

// The device's system identifier (command 558, one 24-byte record per device). The device
// keeps no factory default of it, so a defaults request answers the current identifier. A
// refused read answers "no_right" and holds nothing: a cleared identifier would look like
// the device's own and a save would write it back.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class CSystemID : public vnparam::ParamSinglePage<24> {
public:
    static constexpr int32_t kMessage = 558;

    CSystemID();

    using ParamSinglePage::QueryAll;
    std::string QueryAll(bool /*defaults*/) override { return querySingle(false); }

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
