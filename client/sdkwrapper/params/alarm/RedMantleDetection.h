#ifndef VN_SDKWRAPPER_PARAMS_ALARM_REDMANTLEDETECTION_H
#define VN_SDKWRAPPER_PARAMS_ALARM_REDMANTLEDETECTION_H

// The tuning of red mantle detection on each channel (command 726): 32-bit reals, handed out
// rounded to four decimals, and a few counts, one 80-byte record per channel.

#include <cstdint>

#include "AlarmConvert.h"
#include "ParamListPage.h"

class RedMantleDetection : public vnparam::ParamListPage<80> {
public:
    static constexpr int32_t kMessage = 726;

    RedMantleDetection();

    // The rounding of the 32-bit reals the answer hands out (four digits).
    static double Round(double value, short digits) { return vnparam::AlarmConvert::Round(value, digits); }

    static Json::Value StructToJson(const Record& record, int ch);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
