#ifndef VN_SDKWRAPPER_PARAMS_ALARM_HUMANDETECTION_H
#define VN_SDKWRAPPER_PARAMS_ALARM_HUMANDETECTION_H

// The human detection rule of each channel (command 705): the analytics linkage, 16 rule
// rectangles and 16 lines, the extended linkage block and the snapshot settings, one 440-byte
// record per channel. A rule slot whose x1 is negative is empty and reads as four zeros.

#include <cstdint>

#include "ParamListPage.h"

class HumanDetection : public vnparam::ParamListPage<440> {
public:
    static constexpr int32_t kMessage = 705;

    HumanDetection();

    static Json::Value StructToJson(const Record& record, int ch);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
