/*
 * Converts records that each describe three alarm inputs into one JSON object per input, and back.
 * An input's data lies in two places: a 152-byte slot near the start of the record and one row in
 * each PTZ table behind the slots, so the slot methods work with both a slot pointer and the whole
 * record. QueryAll holds the fetched records and SaveAll writes the caller's elements into them
 * before sending, so a save needs held records. Both pair element and input with the same e % n
 * and e / n, which must stay in step.
 */
#include "AlarmNewIO.h"

#include <utility>
#include <vector>

#include "AlarmFields.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace alarmnewio_layout {

using vnparam::AlarmConversion;
using vnparam::AlarmField;
using vnparam::AlarmSave;

constexpr AlarmField unsignedByte(std::size_t offset, const char* key)
{
    return AlarmField{offset, 1, key, AlarmConversion::Unsigned, AlarmSave::Write, false};
}

// The scalar keys of a slot, offsets from the slot's start.
constexpr AlarmField kSlotFields[] = {
    unsignedByte(0, "IoAlarmSet"),    unsignedByte(1, "AlarmOutTime"), unsignedByte(2, "BuzzerMooTime"),
    unsignedByte(3, "RecordDelayTime"), vnparam::as_switch(unsignedByte(4, "Record")),     unsignedByte(5, "LinkFlag"),
    unsignedByte(136, "AlarmOut"),
};
constexpr std::size_t kRecordFlags = 8;
constexpr std::size_t kOutputRows = 40;
constexpr std::size_t kRow = 32;
constexpr int kRows = 3;

// The per-channel tables of the three slots after them: row s of each table is slot s's.
struct Table {
    std::size_t offset;
    std::size_t count;
    const char* key;
};
// Row s starts at offset + s * count: slot 2 of "LinkagePtzMode" starts at 2864 + 512 = 3376 and
// runs to 3631, the record's last byte.
constexpr Table kTables[] = {{464, 32, "AlarmLinkPtzEnable"},
                             {560, 256, "LinkagePtzPresetIndex"},
                             {1328, 256, "LinkagePtzPatrolIndex"},
                             {2096, 256, "LinkagePtzPatternIndex"},
                             {2864, 256, "LinkagePtzMode"}};

static_assert(AlarmNewIO::kSlotAt + AlarmNewIO::kSlots * AlarmNewIO::kSlotBytes == kTables[0].offset,
              "the PTZ tables follow the slots");
static_assert(kOutputRows + kRows * kRow == 136, "the output rows end at the slot's output switch");
static_assert(kTables[4].offset + 3 * kTables[4].count == AlarmNewIO::kRecordBytes, "the mode table ends the record");

std::size_t slotStart(int slot)
{
    // Slot 2 starts at 8 + 2 * 152 = 312; callers check the range first, as a negative slot would
    // wrap in the cast.
    return AlarmNewIO::kSlotAt + std::size_t(slot) * AlarmNewIO::kSlotBytes;
}

}  // namespace alarmnewio_layout
}  // namespace

AlarmNewIO::AlarmNewIO() : ParamListPage(kMessage) {}

Json::Value AlarmNewIO::SlotToJson(const Record& record, int slot)
{
    using namespace alarmnewio_layout;
    using vnparam::AlarmFields;
    Json::Value out(Json::objectValue);
    if (slot < 0 || slot >= kSlots) return out;
    const uint8_t* start = record.data() + slotStart(slot);
    AlarmFields::toJson(start, kSlotBytes, kSlotFields, sizeof(kSlotFields) / sizeof(kSlotFields[0]), out);
    out["RecordChannel"] = AlarmFields::arrayToJson(start, kSlotBytes, kRecordFlags, kRow);
    Json::Value rows(Json::arrayValue);
    for (int r = 0; r < kRows; ++r) rows.append(AlarmFields::arrayToJson(start, kSlotBytes, kOutputRows + kRow * std::size_t(r), kRow));
    out["AlarmOutManager"] = rows;
    for (const Table& table : kTables) {
        // Table offsets count from the record's start, unlike the slot fields above, which count
        // from the slot's.
        out[table.key] = AlarmFields::arrayToJson(record.data(), record.size(),
                                                  table.offset + table.count * std::size_t(slot), table.count);
    }
    return out;
}

void AlarmNewIO::JsonToSlot(vnparam::ParamJsonIn& in, Record& record, int slot)
{
    using namespace alarmnewio_layout;
    using vnparam::AlarmFields;
    if (slot < 0 || slot >= kSlots) return;
    uint8_t* start = record.data() + slotStart(slot);
    AlarmFields::fromJson(in, kSlotFields, sizeof(kSlotFields) / sizeof(kSlotFields[0]), start, kSlotBytes);
    const Json::Value& rows = in.value("AlarmOutManager");
    // A null member passes and every row is then read as null; any other non-array marks the input
    // failed, which makes SaveAll return kSaveFailed.
    if (!rows.isArray() && !rows.isNull()) in.fail();
    for (int r = 0; r < kRows; ++r) {
        const auto at = Json::ArrayIndex(r);
        const Json::Value& row = rows.isArray() && at < rows.size() ? rows[at] : Json::Value::nullSingleton();
        AlarmFields::arrayFromJson(in, row, AlarmConversion::Unsigned, false, start, kSlotBytes,
                                   kOutputRows + kRow * std::size_t(r), kRow);
    }
    AlarmFields::arrayFromJson(in, in.value("RecordChannel"), AlarmConversion::Unsigned, false, start, kSlotBytes,
                               kRecordFlags, kRow);
    for (const Table& table : kTables) {
        AlarmFields::arrayFromJson(in, in.value(table.key), AlarmConversion::Unsigned, false, record.data(),
                                   record.size(), table.offset + table.count * std::size_t(slot), table.count);
    }
    vnparam::set_record_size(record);
}

std::string AlarmNewIO::QueryAll(bool defaults)
{
    const vnparam::ParamDeviceId id = deviceId();
    held().clear(id);
    std::vector<Record> records;
    const int result = queryRecords(vnparam::ParamChannelMaskRequest::all(), defaults, records);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    if (result == vnparam::ParamExchange::kNoRight && !defaults) return kAnswerNoRight;
    Json::Value array(Json::arrayValue);
    const std::size_t n = records.size();
    // With n = 2, element 3 is slot 1 of record 1. With no records the loop body does not run, so
    // the division by n is not reached.
    for (std::size_t e = 0; e < kSlots * n; ++e) array.append(SlotToJson(records[e % n], int(e / n)));
    held().set(id, std::move(records));
    return vnparam::ParamJsonText::answer(array);
}

int AlarmNewIO::SaveAll(std::string text)
{
    std::vector<Record> records;
    // The empty check also keeps n from being 0 in the divisions below.
    if (!held().get(deviceId(), records) || records.empty()) return kSaveFailed;
    Json::Value array;
    if (!vnparam::ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
    const std::size_t n = records.size();
    // The cap keeps e / n at 2 or below: with n = 2, a list of 8 uses its first 6. A shorter list
    // leaves the later inputs as they were held.
    const std::size_t entries = std::min<std::size_t>(array.size(), kSlots * n);
    for (std::size_t e = 0; e < entries; ++e) {
        vnparam::ParamJsonIn in(array[Json::ArrayIndex(e)]);
        JsonToSlot(in, records[e % n], int(e / n));
        // One bad element ends the save before anything is sent.
        if (!in.ok()) return kSaveFailed;
    }
    return sendList(records);
}
