/*
 * Converts the six exception alarm records to JSON and back, and reorders them on the way. A table
 * covers the single fields, while the per-output flags and the three rows are handled in loops.
 * The device's output count decides whether the per-output flags take part; toJson and fromJson
 * fetch it through outputs() for each record and pass it to the static converters. RecordOf gives
 * the order for answers and saves alike.
 */
#include "AlarmAbnormity.h"

#include "AlarmFields.h"
#include "AlarmLinkage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace abnormity_layout {

using vnparam::AlarmField;
using vnparam::AlarmSave;
using vnparam::alarm_byte;
using vnparam::alarm_switch;

// StructSize is only answered. JsonToStruct sets the size itself at its end, so a value in the
// saved object has no effect.
constexpr AlarmField kFields[] = {
    {0, 4, "StructSize", vnparam::AlarmConversion::Real, AlarmSave::AnswerOnly},
    alarm_switch(8, "Enable"),
    alarm_byte(9, "BuzzerMooTime"),
    alarm_switch(10, "ShowMessage"),
    alarm_switch(11, "SendEmail"),
    alarm_byte(12, "AlarmOut"),
    alarm_byte(13, "AlarmOutTime"),
};
// The rows start at bytes 32, 64 and 96, and the last one ends at 128.
constexpr std::size_t kRowsAt = 32;
constexpr std::size_t kRow = 32;
constexpr int kRows = 3;
static_assert(AlarmAbnormity::kOutputsAt + AlarmAbnormity::kOutputRoom == kRowsAt, "the flags end at the rows");
static_assert(kRowsAt + kRows * kRow == AlarmAbnormity::kRecordBytes, "the rows end the record");

}  // namespace abnormity_layout
}  // namespace

AlarmAbnormity::AlarmAbnormity() : AlarmFixedPage(kMessage) {}

// Swapping 0 and 2 is its own inverse (0 to 2, 2 to 0, 1 and 3 to 5 unchanged), so one function
// serves both answering and saving. Another order would need a separate inverse.
std::size_t AlarmAbnormity::RecordOf(std::size_t index)
{
    return index == 0 ? 2 : index == 2 ? 0 : index;
}

std::size_t AlarmAbnormity::outputs() const
{
    return vnparam::AlarmLinkage::bounded(vnparam::AlarmLinkage::deviceOutputs(device()), kOutputRoom);
}

Json::Value AlarmAbnormity::StructToJson(const Record& record, int index, std::size_t outputs)
{
    using namespace abnormity_layout;
    using vnparam::AlarmFields;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    AlarmFields::toJson(record, kFields, out);
    // Bounded again because callers of the static method may pass any count; flag 16 would already
    // lie in the first row at byte 32.
    if (outputs > kOutputRoom) outputs = kOutputRoom;
    if (outputs >= 2) {
        Json::Value items(Json::arrayValue);
        for (std::size_t k = 0; k < outputs; ++k) {
            Json::Value item(Json::objectValue);
            item["item"] = Json::UInt(record[kOutputsAt + k]);
            items.append(item);
        }
        out["AlarmOutManager"] = items;
    }
    Json::Value rows(Json::arrayValue);
    for (int r = 0; r < kRows; ++r) {
        rows.append(AlarmFields::arrayToJson(record.data(), record.size(), kRowsAt + kRow * std::size_t(r), kRow));
    }
    out["AlarmOutManagerEx"] = rows;
    return out;
}

void AlarmAbnormity::JsonToStruct(vnparam::ParamJsonIn& in, Record& record, std::size_t outputs)
{
    using namespace abnormity_layout;
    using vnparam::AlarmConversion;
    using vnparam::AlarmConvert;
    using vnparam::AlarmFields;
    AlarmFields::fromJson(in, kFields, record);
    if (outputs > kOutputRoom) outputs = kOutputRoom;
    if (outputs >= 2) {
        const Json::Value& items = in.value("AlarmOutManager");
        // A missing or null list is accepted, but any other type that is not an array fails the
        // save.
        if (!items.isArray() && !items.isNull()) in.fail();
        for (std::size_t k = 0; k < outputs; ++k) {
            const auto at = Json::ArrayIndex(k);
            // A list shorter than the output count gives null for the rest, so the loop still
            // visits each output's flag instead of indexing past the array.
            vnparam::ParamJsonIn item(items.isArray() && at < items.size() ? items[at] : Json::Value::nullSingleton());
            vnparam::put_width(record.data() + kOutputsAt + k, 1, vnparam::FieldSign::Unsigned,
                               AlarmConvert::unsignedValue(item, item.value("item")));
            // Each item has its own reader, so its failure has to be handed on to `in`.
            if (!item.ok()) in.fail();
        }
    }
    const Json::Value& rows = in.value("AlarmOutManagerEx");
    if (!rows.isArray() && !rows.isNull()) in.fail();
    for (int r = 0; r < kRows; ++r) {
        const auto at = Json::ArrayIndex(r);
        // Both branches yield an existing value, either the element or the shared null, so the
        // reference stays valid and no row is copied.
        const Json::Value& row = rows.isArray() && at < rows.size() ? rows[at] : Json::Value::nullSingleton();
        AlarmFields::arrayFromJson(in, row, AlarmConversion::Unsigned, false, record.data(), record.size(),
                                   kRowsAt + kRow * std::size_t(r), kRow);
    }
    vnparam::set_record_size(record);
}

Json::Value AlarmAbnormity::answerOf(const std::vector<Record>& records) const
{
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t r = RecordOf(i);
        // A short list drops objects instead of reading past its end: with two records, object 0
        // would need record 2 and is left out. The number passed on is the object's position, not
        // the record's, and becomes "ch".
        if (r < records.size()) array.append(toJson(records[r], int(i)));
    }
    return array;
}
