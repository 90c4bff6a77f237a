#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMPLAN_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMPLAN_H

// The arming schedule of the alarm inputs (command 716, one 392-byte record per channel):
// 7 days of 48 half-hour slot bytes from byte 8, bit n - 1 of a slot byte arming input n.
// Each input is a week "Alarm1" ... "Alarm8" of day objects {"AlarmLo", "AlarmHi"}. A save
// rewrites every slot byte of the seven days whole from the eight weeks, so a week the
// element lacks disarms its input.

#include <cstdint>
#include <string>

#include "ParamListPage.h"
#include "ParamWeekSlots.h"

class AlarmPlan : public vnparam::ParamListPage<392> {
public:
    static constexpr int32_t kMessage = 716;
    static constexpr int kInputs = 8;
    static constexpr vnparam::ParamWeekSlots kSlots{8, 1};

    AlarmPlan();

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
