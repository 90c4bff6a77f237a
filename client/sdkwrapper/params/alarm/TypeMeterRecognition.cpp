/*
 * Converts one 48-byte dial meter record to JSON and back through a single field table that both
 * directions share. The eight 32-bit numbers lie side by side from byte 8 to 39, with the switch
 * right behind them.
 */
#include "TypeMeterRecognition.h"

#include "AlarmFields.h"
#include "AlarmLinkage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace meter_layout {

using vnparam::AlarmConversion;
using vnparam::AlarmField;
using vnparam::AlarmSave;

// Gives the 32-bit entries one width, conversion and save rule, so that they differ in offset and
// key alone.
constexpr AlarmField signed32(std::size_t offset, const char* key)
{
    return AlarmField{offset, 4, key, AlarmConversion::Integer, AlarmSave::Write, true};
}

// Bytes 41-47 are the device's own and carried as delivered.
constexpr AlarmField kFields[] = {
    signed32(8, "left"),        signed32(12, "top"),       signed32(16, "width"), signed32(20, "height"),
    signed32(24, "begangle"),   signed32(28, "anglescale"), signed32(32, "initv"), signed32(36, "valuescale"),
    vnparam::as_switch(AlarmField{40, 1, "Enable", AlarmConversion::Integer, AlarmSave::Write, true}),
};

}  // namespace meter_layout
}  // namespace

TypeMeterRecognition::TypeMeterRecognition() : ParamListPage(kMessage) {}

Json::Value TypeMeterRecognition::StructToJson(const Record& record, int ch)
{
    Json::Value out(Json::objectValue);
    vnparam::AlarmFields::toJson(record, meter_layout::kFields, out);
    out[vnparam::AlarmLinkage::kCh] = ch;
    return out;
}

// Changes only the bytes the table names, so the given record must already hold the values to be
// carried along.
void TypeMeterRecognition::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    vnparam::AlarmFields::fromJson(in, meter_layout::kFields, record);
}
