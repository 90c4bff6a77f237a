/*
 * Converts one 424-byte channel record to JSON and back by handing each region to a shared codec:
 * the linkage header, the single-byte fields, the rule lines, then the channel words and output
 * rows. StructToJson and JsonToStruct walk the same regions in the same order and share the layout
 * constants, so a changed offset moves the reading and the writing together.
 */
#include "PerimeterLine.h"

#include "AlarmAnalyticsHeader.h"
#include "AlarmFields.h"
#include "AlarmLinkage.h"
#include "AlarmLinkageEx.h"
#include "AlarmRuleGeometry.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace perimeter_layout {

using vnparam::AlarmConversion;
using vnparam::AlarmField;
using vnparam::AlarmSave;
using vnparam::alarm_byte;
using vnparam::alarm_switch;

// The lines start at byte 32 and take eight bytes each: 32 + 32 * 8 = 288, where the channel words
// begin.
constexpr vnparam::AlarmRuleGeometry kLines(32, 32);
// The channel words at 288, the switches at 320-327, the output rows from 328.
constexpr vnparam::AlarmLinkageEx kLinkageEx(288, 328, true);
static_assert(kLines.end() == kLinkageEx.channelsAt(), "32 lines fill 32..287");
// One byte per output gives 328 + 96 = 424, so no byte is left after the rows.
static_assert(kLinkageEx.fits(PerimeterLine::kRecordBytes) && kLinkageEx.rowsAt() + 96 == PerimeterLine::kRecordBytes,
              "the output rows end the record");

// Byte 31 is the device's own and carried as delivered.
constexpr AlarmField kFields[] = {
    alarm_byte(25, "RuleType"),
    alarm_byte(26, "LineTwoWay"),
    alarm_byte(27, "RuleScene"),
    alarm_byte(28, "Sensitive"),
    alarm_byte(29, "NewRuleType"),
    AlarmField{30, 1, "AIChannel", AlarmConversion::Integer, AlarmSave::Write, true},
    alarm_switch(320, "DrawLineEnable"),
    alarm_switch(321, "FtpLink"),
    alarm_switch(322, "sendToFTP"),
    alarm_byte(323, "IVALines"),
    alarm_switch(324, "PushSwitch"),
    alarm_switch(325, "FtpVideoLink"),
    alarm_switch(326, "CloudPicUpload"),
    alarm_switch(327, "CloudVideoUpload"),
};

}  // namespace perimeter_layout
}  // namespace

PerimeterLine::PerimeterLine() : ParamListPage(kMessage) {}

Json::Value PerimeterLine::StructToJson(const Record& record, int ch)
{
    using namespace perimeter_layout;
    Json::Value out(Json::objectValue);
    vnparam::AlarmAnalyticsHeader::toJson(record, out);
    vnparam::AlarmFields::toJson(record, kFields, out);
    out["RuleLine"] = kLines.toJson(record.data(), record.size());
    kLinkageEx.toJson(record.data(), record.size(), out);
    out[vnparam::AlarmLinkage::kCh] = ch;
    return out;
}

// Writes into the record it is given without clearing it first, so byte 31 keeps the value it came
// with. Nothing is returned: a value that does not convert can be reported only through `in`.
void PerimeterLine::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace perimeter_layout;
    vnparam::AlarmAnalyticsHeader::fromJson(in, record);
    vnparam::AlarmFields::fromJson(in, kFields, record);
    kLines.fromJson(in, in.array("RuleLine"), record.data(), record.size());
    kLinkageEx.fromJson(in, record.data(), record.size());
}
