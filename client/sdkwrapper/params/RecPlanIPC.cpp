/*
 * Presents the slot part of RecPlan's records in a second form, borrowing that class's slot layout
 * and kinds table. A kind added there therefore appears here too.
 */
#include "RecPlanIPC.h"

#include "ParamWeekSlots.h"

// The base gets RecPlan's command, not this class's own kMessage.
RecPlanIPC::RecPlanIPC() : ParamListPage(RecPlan::kMessage) {}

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
    using Form = vnparam::ParamWeekSlots::Form;
    // Clearing comes before the loop, since each kind adds its bit to the same bytes.
    RecPlan::kSlotBytes.clearWeek(record.data(), record.size());
    for (const RecPlan::Kind& kind : RecPlan::kByteKinds) {
        RecPlan::kSlotBytes.readKind(in, kind.key, record.data(), record.size(), kind.flag, Form::Flat);
    }
    RecPlan::kSlotWords.clearWeek(record.data(), record.size());
    RecPlan::kSlotWords.readKind(in, "Sound", record.data(), record.size(), kSoundFlag, Form::Flat);
    vnparam::set_record_size(record);
}
