#ifndef VN_SDKWRAPPER_PARAMS_ALARM_INTELLIGENTNEWUSER_H
#define VN_SDKWRAPPER_PARAMS_ALARM_INTELLIGENTNEWUSER_H

// The analytics snapshot function of each channel (command 826): its size limits, region and
// snapshot settings, one 208-byte record per channel.

#include <cstdint>

#include "ParamListPage.h"

class IntelligentNewUser : public vnparam::ParamListPage<208> {
public:
    static constexpr int32_t kMessage = 826;

    IntelligentNewUser();

    static Json::Value StructToJson(const Record& record, int ch);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
