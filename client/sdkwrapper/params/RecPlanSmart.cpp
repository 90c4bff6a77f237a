/*
 * Shows and rebuilds a week of smart-recording slots.
 */
#include "RecPlanSmart.h"

static_assert(RecPlanSmart::kSlots.end() == RecPlanSmart::kRecordBytes, "the slots end the smart schedule record");

RecPlanSmart::RecPlanSmart() : ParamListPage(kMessage) {}

Json::Value RecPlanSmart::StructToJson(const Record& record, int index)
{
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    out["Smart"] = kSlots.days(record.data(), record.size(), "Smart", kSmartBit);
    return out;
}

void RecPlanSmart::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    // Reading tests bit 0 alone, but a set slot is written as 0x3F; clearing first leaves no old
    // bits in the others.
    kSlots.clearWeek(record.data(), record.size());
    kSlots.readKind(in, "Smart", record.data(), record.size(), kSmartSlot);
    vnparam::set_record_size(record);
}
