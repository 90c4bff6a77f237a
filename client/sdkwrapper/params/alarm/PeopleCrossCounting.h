#ifndef VN_SDKWRAPPER_PARAMS_ALARM_PEOPLECROSSCOUNTING_H
#define VN_SDKWRAPPER_PARAMS_ALARM_PEOPLECROSSCOUNTING_H

// People counting across a line on each channel (command 707): the analytics linkage, 32 rule
// lines and the extended linkage block, one 440-byte record per channel in the layout of the
// human detection rule, without its rectangles and snapshot settings.

#include <cstdint>

#include "ParamListPage.h"

class PeopleCrossCounting : public vnparam::ParamListPage<440> {
public:
    static constexpr int32_t kMessage = 707;

    PeopleCrossCounting();

    static Json::Value StructToJson(const Record& record, int ch);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
