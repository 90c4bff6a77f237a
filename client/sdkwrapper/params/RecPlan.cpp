/*
 * Converts the week recording schedule of a channel to JSON and back. Reading has two forms:
 * StructToJson builds a JSON value, while StructToText writes the same content directly to text
 * through itemsText and daysText. SaveAll loads the held records, derives one smart flag for the
 * whole device from them, and only then applies the JSON, because JsonToStruct depends on that
 * flag through saveSmart_. The layout tables are shared by all directions, so a changed offset or
 * key takes effect in each of them.
 */
#include "RecPlan.h"

#include <cstring>

#include "ParamItems.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace recplan_layout {

using vnparam::ParamField;
using vnparam::ParamWeekSlots;
using Record = RecPlan::Record;

using SmartEnable = ParamField<RecPlan::kSmartEnable, uint8_t>;
using ScheduleMode = ParamField<RecPlan::kScheduleMode, uint8_t>;
using OnlySdExit = ParamField<138, uint8_t>;
using PageBit = ParamField<139, uint8_t>;

// Lists of eight entries of which the pages show and write the first seven.
constexpr int kEntries = 7;
struct List {
    std::size_t offset;
    std::size_t width;
    const char* key;
};
// Each list keeps room for eight entries though seven are used: "SmartNormalHour" starts at 156
// and takes 8 * 4 bytes, so the next list starts at 188. The eighth entry is not touched by a
// save.
constexpr List kSmartLists[] = {{140, 1, "SmartNormalResolution"},
                                {148, 1, "SmartAlarmResolution"},
                                {156, 4, "SmartNormalHour"},
                                {188, 4, "SmartAlarmHour"}};
constexpr List kSubLists[] = {{220, 4, "SubNormalHour"}, {252, 4, "SubMotionHour"}};
constexpr std::size_t kReserved = 284;
// 252 + 8 * 4 = 284, and the next check adds 64 reserved bytes to reach the slot bytes at 348.
static_assert(kSubLists[1].offset + 8 * 4 == kReserved, "the sub-stream hours end at the reserved bytes");
static_assert(kReserved + 64 == RecPlan::kSlotBytes.offset(), "64 reserved bytes precede the slot bytes");
static_assert(RecPlan::kSlotBytes.end() == RecPlan::kSlotWords.offset(), "the slot words follow the slot bytes");
static_assert(RecPlan::kSlotWords.end() == RecPlan::kRecordBytes, "the slot words end the record");

// Bytes as unsigned items, hours as signed 32-bit items.
Json::Value items(const Record& record, const List& list)
{
    if (list.width == 1) return vnparam::ParamItems::itemArray(record.data() + list.offset, kEntries, 1);
    Json::Value out(Json::arrayValue);
    for (int j = 0; j < kEntries; ++j) {
        Json::Value item(Json::objectValue);
        // Entries are four bytes wide on this path; the one-byte lists have returned above.
        item["item"] = vnparam::le_load<int32_t>(record.data() + list.offset + 4 * std::size_t(j));
        out.append(item);
    }
    return out;
}

// The same arrays as items(), written straight to text.
void itemsText(vnparam::ParamJsonObjectText& out, const Record& record, const List& list)
{
    uint32_t values[kEntries];
    bool unsignedValues = true;
    for (int j = 0; j < kEntries; ++j) {
        const uint8_t* at = record.data() + list.offset + list.width * std::size_t(j);
        if (list.width == 1) {
            values[j] = *at;
        } else {
            const int32_t hour = vnparam::le_load<int32_t>(at);
            // One negative hour is enough to send the whole list down the signed path. The wrapped
            // value stored for it is then not used, since that path loads the entries again from
            // the record.
            unsignedValues = unsignedValues && hour >= 0;
            values[j] = uint32_t(hour);
        }
    }
    // Hours below zero are written by the signed form below.
    if (unsignedValues) {
        out.putItems(list.key, values, kEntries);
        return;
    }
    std::size_t start = 0;
    std::string& text = out.open(start);
    text.push_back('[');
    for (int j = 0; j < kEntries; ++j) {
        if (j != 0) text.push_back(',');
        text.append("{\"item\":");
        const uint8_t* at = record.data() + list.offset + list.width * std::size_t(j);
        if (list.width == 1) vnparam::ParamJsonObjectText::appendUInt(text, *at);
        else vnparam::ParamJsonObjectText::appendInt(text, vnparam::le_load<int32_t>(at));
        text.push_back('}');
    }
    text.push_back(']');
    out.close(list.key, start);
}

// The seven day objects of ParamWeekSlots::days, written straight to text: the "Hi" half's key
// sorts before the "Lo" half's.
void daysText(vnparam::ParamJsonObjectText& out, const Record& record, const ParamWeekSlots& slots, const char* kind,
              uint32_t flag)
{
    // Written into a piece on the stack and appended at once, the heads of the halves made once.
    constexpr std::size_t kMostKind = 32;
    const std::size_t kindLength = std::strlen(kind);
    std::size_t start = 0;
    std::string& text = out.open(start);
    // A longer kind would not fit the fixed heads below, so it is appended piece by piece. The
    // kinds passed in this class are at most eleven characters long ("Intelligent"). Both paths
    // must produce the same text.
    if (kindLength > kMostKind) {
        text.push_back('[');
        for (int day = 0; day < ParamWeekSlots::kDays; ++day) {
            // The mask goes out as two 32-bit halves: 0x200000001 gives "Hi" 2 and "Lo" 1.
            const uint64_t mask = slots.mask(record.data(), record.size(), day, flag) & ParamWeekSlots::kMaskBits;
            if (day != 0) text.push_back(',');
            text.append("{\"").append(kind).append("Hi\":");
            vnparam::ParamJsonObjectText::appendUInt(text, mask >> 32);
            text.append(",\"").append(kind).append("Lo\":");
            vnparam::ParamJsonObjectText::appendUInt(text, mask & 0xFFFFFFFFu);
            text.push_back('}');
        }
        text.push_back(']');
        out.close(kind, start);
        return;
    }
    char hiHead[kMostKind + 8];
    char loHead[kMostKind + 8];
    hiHead[0] = '{';
    loHead[0] = ',';
    hiHead[1] = loHead[1] = '"';
    std::memcpy(hiHead + 2, kind, kindLength);
    std::memcpy(loHead + 2, kind, kindLength);
    // Four characters are copied without the terminating zero, because the heads are used by
    // length and not as C strings.
    std::memcpy(hiHead + 2 + kindLength, "Hi\":", 4);
    std::memcpy(loHead + 2 + kindLength, "Lo\":", 4);
    // Two characters before the kind and four after it: the head of "Normal" takes 6 + 6 = 12
    // bytes.
    const std::size_t headLength = kindLength + 6;
    // Per day: a comma, two heads, two numbers of up to twenty bytes written and a brace.
    char piece[1 + ParamWeekSlots::kDays * (2 + 2 * (kMostKind + 6) + 2 * 20) + 1];
    char* to = piece;
    *to++ = '[';
    for (int day = 0; day < ParamWeekSlots::kDays; ++day) {
        const uint64_t mask = slots.mask(record.data(), record.size(), day, flag) & ParamWeekSlots::kMaskBits;
        if (day != 0) *to++ = ',';
        std::memcpy(to, hiHead, headLength);
        // The returned position is where the next bytes go, so the following head directly joins
        // the last digit.
        to = vnparam::ParamJsonObjectText::writeUInt(to + headLength, mask >> 32);
        std::memcpy(to, loHead, headLength);
        to = vnparam::ParamJsonObjectText::writeUInt(to + headLength, mask & 0xFFFFFFFFu);
        *to++ = '}';
    }
    *to++ = ']';
    text.append(piece, std::size_t(to - piece));
    out.close(kind, start);
}

void readItems(vnparam::ParamJsonIn& in, Record& record, const List& list)
{
    // The hours go out signed (items()), the bytes unsigned.
    vnparam::ParamItems::readItemArray(in, list.key, record.data() + list.offset, kEntries, list.width, list.width == 4);
}

}  // namespace recplan_layout
}  // namespace

RecPlan::RecPlan() : ParamListPage(kMessage) {}

Json::Value RecPlan::StructToJson(const Record& record, int index)
{
    using namespace recplan_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    out["SmartScheduleEnable"] = vnparam::get<SmartEnable>(record);
    out["ScheduleMode"] = vnparam::get<ScheduleMode>(record);
    out["onlySDexit"] = vnparam::get<OnlySdExit>(record);
    out["PageBit"] = vnparam::get<PageBit>(record);
    // With the enable at 0 the four smart lists are left out of the object altogether;
    // StructToText applies the same test.
    if (vnparam::get<SmartEnable>(record) != 0) {
        for (const List& list : kSmartLists) out[list.key] = items(record, list);
    }
    for (const List& list : kSubLists) out[list.key] = items(record, list);
    for (const Kind& kind : kByteKinds) out[kind.key] = kSlotBytes.days(record.data(), record.size(), kind.key, kind.flag);
    out["Intelligent"] = kSlotWords.days(record.data(), record.size(), "Intelligent", kIntelligentBit);
    return out;
}

// Keys, conditions and number signs must stay in step with StructToJson, as both describe the same
// object.
void RecPlan::StructToText(std::string& out, const Record& record, int index, vnparam::ParamJsonObjectText& writer)
{
    using namespace recplan_layout;
    writer.putInt("ch", index);
    writer.putUInt("SmartScheduleEnable", vnparam::get<SmartEnable>(record));
    writer.putUInt("ScheduleMode", vnparam::get<ScheduleMode>(record));
    writer.putUInt("onlySDexit", vnparam::get<OnlySdExit>(record));
    writer.putUInt("PageBit", vnparam::get<PageBit>(record));
    if (vnparam::get<SmartEnable>(record) != 0) {
        for (const List& list : kSmartLists) itemsText(writer, record, list);
    }
    for (const List& list : kSubLists) itemsText(writer, record, list);
    for (const Kind& kind : kByteKinds) daysText(writer, record, kSlotBytes, kind.key, kind.flag);
    daysText(writer, record, kSlotWords, "Intelligent", kIntelligentBit);
    writer.appendTo(out);
}

void RecPlan::JsonToStruct(vnparam::ParamJsonIn& in, Record& record, uint8_t smart)
{
    using namespace recplan_layout;
    // The mode is stored first because the test below reads it back from the record; the element's
    // new mode decides, not the one held before.
    vnparam::put<ScheduleMode>(record, in.asInt("ScheduleMode"));
    if (vnparam::get<ScheduleMode>(record) == kSmartScheduleMode && smart != 0) {
        for (const List& list : kSmartLists) readItems(in, record, list);
    }
    for (const List& list : kSubLists) readItems(in, record, list);
    // Each kind is read with its own flag, so the four schedules share a slot byte: a slot set for
    // "Normal" and "Alarm" carries 0x01 and 0x04, together 0x05.
    for (const Kind& kind : kByteKinds) kSlotBytes.readKind(in, kind.key, record.data(), record.size(), kind.flag);
    kSlotWords.readKind(in, "Intelligent", record.data(), record.size(), kIntelligentBit);
    vnparam::set_record_size(record);
    // The device's flag replaces the channel's own enable: a record held with 0 becomes 1 if
    // another channel's is set, and any other nonzero value becomes 1.
    vnparam::put<SmartEnable>(record, smart != 0 ? 1 : 0);
}

uint8_t RecPlan::SmartFlag(const std::vector<Record>& records)
{
    // One channel with a nonzero enable decides for the whole device; an empty list gives 0.
    for (const Record& record : records) {
        if (vnparam::get<recplan_layout::SmartEnable>(record) != 0) return 1;
    }
    return 0;
}

int RecPlan::SaveAll(std::string text)
{
    std::vector<Record>& records = saveRecords();
    int result = kSaveFailed;
    if (held().get(deviceId(), records) && !records.empty()) {
        // The flag must be taken before the records are edited: fromJson hands it to JsonToStruct,
        // which overwrites the enable bytes it is derived from.
        saveSmart_ = SmartFlag(records);
        if (writeSaved(text, records)) result = sendList(records);
    }
    // The text is given up on success and failure alike, so nothing may read it after this point.
    vnparam::ParamTextBuffer::give(std::move(text));
    return result;
}
