#include "RecPlanIPC.h"

#include "ParamWeekSlots.h"

Json::Value RecPlanIPC::StructToJson(const Record& record, int index)
{
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    for (const RecPlan::Kind& kind : RecPlan::kByteKinds) {
        out[kind.key] = RecPlan::kSlotBytes.days(record.data(), record.size(), kind.key, kind.flag);
    }
    out["Sound"] = RecPlan::kSlotWords.days(record.data(), record.size(), "Sound", kSoundFlag);
    return out;
}

void RecPlanIPC::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using vnparam::ParamWeekSlots;
    ParamWeekSlots::DayMasks masks;
    for (int day = 0; day < ParamWeekSlots::kDays; ++day) RecPlan::kSlotBytes.clear(record.data(), record.size(), day);
    for (const RecPlan::Kind& kind : RecPlan::kByteKinds) {
        ParamWeekSlots::readFlatDays(in, kind.key, masks);
        for (int day = 0; day < ParamWeekSlots::kDays; ++day) {
            RecPlan::kSlotBytes.replace(record.data(), record.size(), day, masks[day], kind.flag);
        }
    }
    ParamWeekSlots::readFlatDays(in, "Sound", masks);
    for (int day = 0; day < ParamWeekSlots::kDays; ++day) {
        RecPlan::kSlotWords.clear(record.data(), record.size(), day);
        RecPlan::kSlotWords.replace(record.data(), record.size(), day, masks[day], kSoundFlag);
    }
    vnparam::set_record_size(record);
}
