/*
 * Converts half-hour schedules between slot bytes and JSON weeks. In a channel record the kinds
 * share each slot byte, one bit apiece, while the head carries a schedule of its own that is shown
 * in every channel object. Write fills the records element by element, then the head from the
 * first element. It works in place, so a false return can come after some records have changed.
 */
#include "EmailPlan.h"

#include <algorithm>

// 8 + 8 * 48 = 392; the event schedule below has seven days, 4 + 7 * 48 = 340.
static_assert(EmailPlan::kSlots.end() == EmailPlan::kRecordBytes, "the slot bytes of eight days end the record");
static_assert(EmailPlan::kEventSlots.at(vnparam::ParamWeekSlots::kDays, 0) == 340, "the event schedule ends at 340");

EmailPlan::EmailPlan() : AlarmHeadListPage(kMessage) {}

Json::Value EmailPlan::StructToJson(const Head& head, const Record& record, int index)
{
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    for (const Kind& kind : kKinds) out[kind.week] = kSlots.days(record.data(), record.size(), kind.day, kind.flag);
    out["MIRVOAlarm2"] = kSlots.days(record.data(), record.size(), "Alarm", 0x20);
    out["Event"] = kEventSlots.days(head.data(), head.size(), "Event", kEventFlag);
    return out;
}

void EmailPlan::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using vnparam::ParamWeekSlots;
    // All days are cleared once, ahead of the kinds. Clearing inside the loop over kinds would
    // wipe the bits of those written before: a slot set for "Motion" and "Alarm" has to end as
    // 0x01 + 0x02 = 0x03.
    for (int day = 0; day < ParamWeekSlots::kDays; ++day) kSlots.clear(record.data(), record.size(), day);
    for (const Kind& kind : kKinds) {
        ParamWeekSlots::DayMasks masks;
        ParamWeekSlots::readDays(in, kind.week, kind.day, masks);
        for (int day = 0; day < ParamWeekSlots::kDays; ++day) {
            kSlots.replace(record.data(), record.size(), day, masks[day], kind.flag);
        }
    }
    vnparam::set_record_size(record);
}

void EmailPlan::JsonToHead(vnparam::ParamJsonIn& in, Head& head)
{
    using vnparam::ParamWeekSlots;
    ParamWeekSlots::DayMasks masks;
    ParamWeekSlots::readDays(in, "Event", masks);
    for (int day = 0; day < ParamWeekSlots::kDays; ++day) {
        // Clearing day by day is enough here, since a single flag is written to the head.
        kEventSlots.clear(head.data(), head.size(), day);
        kEventSlots.replace(head.data(), head.size(), day, masks[day], kEventFlag);
    }
    vnparam::set_record_size(head);
}

Json::Value EmailPlan::Answer(const Head& head, const std::vector<Record>& records)
{
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < records.size(); ++i) array.append(StructToJson(head, records[i], int(i)));
    return array;
}

bool EmailPlan::Write(const Json::Value& root, Head& head, std::vector<Record>& records)
{
    if (!root.isArray()) return false;
    // Surplus elements are ignored, and records past the array keep their bytes: three elements
    // for five records rewrite records 0 to 2.
    const std::size_t n = std::min<std::size_t>(root.size(), records.size());
    for (std::size_t i = 0; i < n; ++i) {
        vnparam::ParamJsonIn in(root[Json::ArrayIndex(i)]);
        JsonToStruct(in, records[i]);
        if (!in.ok()) return false;
    }
    // The head follows element 0 even when no record does (or there is no element at all).
    vnparam::ParamJsonIn first(root.empty() ? Json::Value::nullSingleton() : root[Json::ArrayIndex(0)]);
    JsonToHead(first, head);
    return first.ok();
}
