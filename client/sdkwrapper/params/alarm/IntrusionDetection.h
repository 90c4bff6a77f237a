#ifndef VN_SDKWRAPPER_PARAMS_ALARM_INTRUSIONDETECTION_H
#define VN_SDKWRAPPER_PARAMS_ALARM_INTRUSIONDETECTION_H

// The tuning of intrusion detection on each channel (command 725): a region of up to 16
// points and the detector's thresholds and ratios, one 200-byte record per channel, 32-bit
// reals handed out rounded to four decimals. The point count the record carries is trusted
// only as far as the room for 16 points: a larger count hands out and writes 16 points.

#include <cstdint>

#include "AlarmConvert.h"
#include "ParamListPage.h"

class IntrusionDetection : public vnparam::ParamListPage<200> {
public:
    static constexpr int32_t kMessage = 725;

    IntrusionDetection();

    static constexpr int kMaxPoints = 16;

    // The rounding of the 32-bit reals the answer hands out (four digits).
    static double Round(double value, short digits) { return vnparam::AlarmConvert::Round(value, digits); }

    static Json::Value StructToJson(const Record& record, int ch);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
