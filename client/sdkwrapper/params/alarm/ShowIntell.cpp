/*
 * Answers one channel's display flags as a JSON object, by running a table of answer-only fields
 * over the 288-byte record. Only this direction exists here: the class's fromJson override is
 * empty, so JSON never changes a record.
 */
#include "ShowIntell.h"

#include "AlarmFields.h"
#include "AlarmLinkage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace showintell_layout {

using vnparam::alarm_byte;
using vnparam::alarm_switch;
using vnparam::alarm_mask;
using vnparam::AlarmSave;

// Given to each entry of the table, so that none of them is marked as writable.
constexpr AlarmSave kOut = AlarmSave::AnswerOnly;
// The masks take four bytes each from 8 to 35, and the single bytes follow at 36-40.
constexpr vnparam::AlarmField kFields[] = {
    alarm_mask(8, "FunSwitchDisplay", kOut),  alarm_mask(12, "RecordDisplay", kOut),
    alarm_mask(16, "EmailDisplay", kOut),     alarm_mask(20, "AlarmOutDisplay", kOut),
    alarm_mask(24, "AlramDisplay", kOut),     alarm_mask(28, "InCountDisplay", kOut),
    alarm_mask(32, "OutCountDisplay", kOut),  alarm_byte(36, "SceneDisplay", kOut),
    alarm_switch(37, "CloudVideoIsUsed", kOut), alarm_switch(38, "CloudPictureIsUsed", kOut),
    alarm_switch(39, "FtpVideoIsUsed", kOut),   alarm_switch(40, "FtpPictureIsUsed", kOut)};

}  // namespace showintell_layout
}  // namespace

ShowIntell::ShowIntell() : ParamListPage(uint32_t(kMessage)) {}

Json::Value ShowIntell::StructToJson(const Record& record, int index)
{
    Json::Value out(Json::objectValue);
    out[vnparam::AlarmLinkage::kCh] = index;
    vnparam::AlarmFields::toJson(record, showintell_layout::kFields, out);
    return out;
}
