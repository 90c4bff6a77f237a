/*
 * Reads and writes the linkage header at the start of an analytics record: a field table for the
 * single values, and a separate array call for the four output bytes.
 */
#include "AlarmAnalyticsHeader.h"

#include "AlarmFields.h"
#include "AlarmLinkage.h"

namespace vnparam {

namespace analytics_header_layout {

// Bytes 0-7 have no row, so a save leaves them alone here; bytes 12-15 go through the array calls
// below.
constexpr AlarmField kHeaderFields[] = {
    alarm_switch(8, "ChnSwitch"),   alarm_byte(9, "BuzzerMooTime"), alarm_byte(10, "AlarmOutTime"),
    alarm_byte(11, "RecordDelayTime"), alarm_mask(16, "RecordChannel"), alarm_switch(20, "Record"),
    alarm_switch(21, "ShowMessage"), alarm_switch(22, "SendEmail"), alarm_switch(23, "FullScreen"),
    alarm_switch(24, "RuleSwitch"),
};
constexpr std::size_t kHeaderCount = sizeof kHeaderFields / sizeof kHeaderFields[0];

}  // namespace analytics_header_layout

void AlarmAnalyticsHeader::toJson(const uint8_t* record, std::size_t size, Json::Value& out)
{
    if (size < kBytes) return;
    AlarmFields::toJson(record, size, analytics_header_layout::kHeaderFields, analytics_header_layout::kHeaderCount, out);
    out[AlarmLinkage::kAlarmOutManager] = AlarmFields::arrayToJson(record, size, kOutputsAt, kOutputs);
}

void AlarmAnalyticsHeader::fromJson(ParamJsonIn& in, uint8_t* record, std::size_t size)
{
    // The size is the caller's word in this overload, whereas the template checks it at compile
    // time. A short record is left unchanged, and `in` is not marked as failed.
    if (size < kBytes) return;
    AlarmFields::fromJson(in, analytics_header_layout::kHeaderFields, analytics_header_layout::kHeaderCount, record, size);
    AlarmFields::arrayFromJson(in, in.array(AlarmLinkage::kAlarmOutManager), AlarmConversion::Integer, true, record,
                               size, kOutputsAt, kOutputs);
}

}  // namespace vnparam
