/*
 * Maps each channel's light and siren record to one flat JSON object and back. Single bytes go
 * through the field table, the weekly schedule through the slot helper and the detection area
 * through its own converter, all three working on the same record and object. The field table also
 * marks the values that are for the answer only or are kept when a save lacks them.
 */
#include "FloodLight.h"

#include "AlarmDetectArea.h"
#include "AlarmFields.h"
#include "ParamWeekSlots.h"

namespace flood_layout {

using vnparam::alarm_byte;
using vnparam::alarm_switch;
using vnparam::AlarmSave;

constexpr vnparam::AlarmField kFields[] = {
    alarm_byte(8, "BrightTime"),
    alarm_byte(9, "FloodLightMode"),
    alarm_byte(10, "FloodLightValue"),
    alarm_switch(11, "FloodLightSwitch"),
    alarm_byte(12, "StrobeFrequency"),
    alarm_byte(13, "MbRow", AlarmSave::AnswerOnly),
    alarm_byte(14, "MbCol", AlarmSave::AnswerOnly),
    alarm_byte(15, "Sensitivity"),
    alarm_byte(600, "AlarmOutTime"),
    alarm_byte(601, "RecordDelayTime"),
    alarm_switch(602, "EmailLink"),
    alarm_switch(603, "RecordSwitch"),
    alarm_byte(604, "AlarmOut"),
    alarm_byte(605, "SensitivityExNight"),
    alarm_switch(606, "loudAlarmLink"),
    alarm_switch(607, "SirenSwitch"),
    alarm_byte(608, "SirenValue"),
    alarm_byte(609, "SirenTime"),
    alarm_byte(611, "ColorImageCtrl"),
    alarm_byte(612, "SirenType", AlarmSave::KeptWhenAbsent),
    alarm_byte(613, "PageBit", AlarmSave::AnswerOnly),
};
// The same byte as the "MbRow" field above, named again because the area converter needs its value
// on a save.
constexpr std::size_t kMbRow = 13;
// One byte per slot: the last one, slot 47 of day 6, is byte 16 + 288 + 47 = 351, which leaves 352
// to 399 outside both the schedule and the area.
constexpr vnparam::ParamWeekSlots kFlood{16, 1};
constexpr uint32_t kFloodBit = 1;
// Serves both as the key of the week and as the kind name for its day objects, so reading and
// saving must use the same text.
constexpr const char* kFloodKind = "Flood";
constexpr vnparam::AlarmDetectArea kArea{400};
static_assert(16 + 7 * 48 <= 400, "the schedule ends before the detection area");

}  // namespace flood_layout

FloodLight::FloodLight() : ParamListPage(kMessage) {}

Json::Value FloodLight::StructToJson(const Record& record, int index)
{
    using namespace flood_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    vnparam::AlarmFields::toJson(record, kFields, out);
    out[kFloodKind] = kFlood.days(record.data(), kRecordBytes, kFloodKind, kFloodBit);
    kArea.toJson(record.data(), kRecordBytes, out);
    return out;
}

void FloodLight::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace flood_layout;
    vnparam::AlarmFields::fromJson(in, kFields, record);
    vnparam::ParamWeekSlots::DayMasks days;
    vnparam::ParamWeekSlots::readDays(in, kFloodKind, days);
    for (int day = 0; day < vnparam::ParamWeekSlots::kDays; ++day) {
        // Clearing first removes the other bits of the slot bytes too; replace then deals with bit
        // 0 alone.
        kFlood.clear(record.data(), kRecordBytes, day);
        kFlood.replace(record.data(), kRecordBytes, day, days[day], kFloodBit);
    }
    // The row value comes from the record, not from the JSON.
    kArea.fromJson(in, record[kMbRow], record.data(), kRecordBytes);
}
