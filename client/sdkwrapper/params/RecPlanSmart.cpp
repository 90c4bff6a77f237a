#include "RecPlanSmart.h"

static_assert(RecPlanSmart::kSlots.end() == RecPlanSmart::kRecordBytes, "the slots end the smart schedule record");

Json::Value RecPlanSmart::StructToJson(const Record& record, int index)
{
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    out["Smart"] = kSlots.days(record.data(), record.size(), "Smart", kSmartBit);
    return out;
}

void RecPlanSmart::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using vnparam::ParamWeekSlots;
    ParamWeekSlots::DayMasks masks;
    ParamWeekSlots::readDays(in, "Smart", masks);
    for (int day = 0; day < ParamWeekSlots::kDays; ++day) {
        kSlots.clear(record.data(), record.size(), day);
        kSlots.replace(record.data(), record.size(), day, masks[day], kSmartSlot);
    }
    vnparam::set_record_size(record);
}
