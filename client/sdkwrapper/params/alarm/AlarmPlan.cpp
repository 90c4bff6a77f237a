/*
 * Converts the weekly arming schedule of eight inputs between record and JSON. The inputs share
 * each slot byte, one bit apiece, so a week is read or written through its input's mask.
 */
#include "AlarmPlan.h"

static_assert(AlarmPlan::kSlots.end() == AlarmPlan::kRecordBytes, "the slot bytes of eight days end the record");

AlarmPlan::AlarmPlan() : ParamListPage(kMessage) {}

Json::Value AlarmPlan::StructToJson(const Record& record, int index)
{
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    for (int n = 1; n <= kInputs; ++n) {
        out["Alarm" + std::to_string(n)] = kSlots.days(record.data(), record.size(), "Alarm", 1u << (n - 1));
    }
    return out;
}

void AlarmPlan::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using vnparam::ParamWeekSlots;
    for (int day = 0; day < ParamWeekSlots::kDays; ++day) kSlots.clear(record.data(), record.size(), day);
    for (int n = 1; n <= kInputs; ++n) {
        ParamWeekSlots::DayMasks masks;
        ParamWeekSlots::readDays(in, "Alarm" + std::to_string(n), "Alarm", masks);
        for (int day = 0; day < ParamWeekSlots::kDays; ++day) {
            // Only input n's bit is replaced, so the inputs already merged stay: "Alarm3" has mask
            // 1 << 2 = 4.
            kSlots.replace(record.data(), record.size(), day, masks[day], 1u << (n - 1));
        }
    }
    vnparam::set_record_size(record);
}
