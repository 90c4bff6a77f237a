/*
 * Converts the notification settings between one device-wide record and a JSON object. The record
 * starts with two single-byte settings and four fixed-width texts, followed by a run of equal
 * entries that become the "data" array. Layout tables drive both directions, one for the record
 * and one whose offsets count from the start of an entry. Saving writes over the record passed in,
 * so bytes outside the tables survive.
 */
#include "HttpSet.h"

#include <iterator>

#include "AlarmFields.h"
#include "ParamSecret.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace httpset_layout {

using vnparam::AlarmConversion;
using vnparam::AlarmField;
using vnparam::AlarmSave;

constexpr AlarmField signedByte(std::size_t offset, const char* key)
{
    return AlarmField{offset, 1, key, AlarmConversion::Integer, AlarmSave::Write, true};
}

constexpr AlarmField kFields[] = {vnparam::as_switch(signedByte(4, "Switch")), signedByte(5, "CurAlarmType")};
// Of each entry, from its first byte.
constexpr AlarmField kEntryFields[] = {signedByte(0, "AlarmType"), signedByte(1, "PostAlarmTime"),
                                       signedByte(2, "IntervalTime"), vnparam::as_switch(signedByte(3, "AlarmEnable"))};

struct Text {
    std::size_t offset;
    std::size_t width;
    const char* key;
    // Handed to the text helpers on reading and on saving alike, so both treat the text the same
    // way.
    bool secret = false;
};
// The texts follow one another without gaps: 12 + 32 = 44, 44 + 128 = 172, 172 + 32 = 204, 204 +
// 32 = 236. The assert below checks only the last step.
constexpr Text kTexts[] = {{12, 32, "c2Name"}, {44, 128, "c2URL"}, {172, 32, "UserName"}, {204, 32, "Password", true}};

constexpr std::size_t kEntriesAt = 236;
constexpr std::size_t kEntryBytes = 88;
// Counted from the entry's start: the four fields take bytes 0 to 3 and the message bytes 8 to 87.
constexpr std::size_t kMessageAt = 8;
constexpr std::size_t kMessageBytes = 80;
constexpr const char* kMessageInfo = "MessageInfo";
static_assert(kTexts[3].offset + kTexts[3].width == kEntriesAt, "the entries follow the texts");
// 236 + 9 * 88 = 1,028.
static_assert(kEntriesAt + HttpSet::kEntries * kEntryBytes == HttpSet::kRecordBytes, "the entries end the record");
static_assert(kMessageAt + kMessageBytes == kEntryBytes, "the message ends an entry");

}  // namespace httpset_layout
}  // namespace

HttpSet::HttpSet() : ParamSinglePage(uint32_t(kMessage)) {}

Json::Value HttpSet::StructToJson(const Record& record)
{
    using namespace httpset_layout;
    Json::Value out(Json::objectValue);
    vnparam::AlarmFields::toJson(record, kFields, out);
    for (const Text& t : kTexts) {
        out[t.key] = vnparam::get_text_kind(record.data(), record.size(), t.offset, t.width, t.key, t.secret);
    }
    Json::Value data(Json::arrayValue);
    for (std::size_t k = 0; k < kEntries; ++k) {
        // Entry 8, the last, starts at 236 + 8 * 88 = 940.
        const uint8_t* entry = record.data() + kEntriesAt + k * kEntryBytes;
        Json::Value o(Json::objectValue);
        // The entry is passed with its own size, so the helper's offsets and bounds apply to these
        // 88 bytes and not to the record.
        vnparam::AlarmFields::toJson(entry, kEntryBytes, kEntryFields, std::size(kEntryFields), o);
        o[kMessageInfo] = vnparam::read_text(entry, kEntryBytes, kMessageAt, kMessageBytes);
        data.append(o);
    }
    out["data"] = data;
    return out;
}

void HttpSet::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace httpset_layout;
    vnparam::AlarmFields::fromJson(in, kFields, record);
    for (const Text& t : kTexts) {
        vnparam::put_text_kind(in, t.key, record.data(), record.size(), t.offset, t.width, t.secret);
    }
    // Always all nine entries: those the array lacks write zeros and empty messages; bytes
    // 4-7 of each entry stay as the device sent them.
    const Json::Value& data = in.array("data");
    // Elements past the ninth are ignored.
    for (std::size_t k = 0; k < kEntries; ++k) {
        uint8_t* entry = record.data() + kEntriesAt + k * kEntryBytes;
        // A reader per entry keeps key lookups inside that element; its failure is passed to the
        // outer reader below, or the save would not notice it.
        vnparam::ParamJsonIn e(k < data.size() ? data[Json::ArrayIndex(k)] : Json::Value::nullSingleton());
        vnparam::AlarmFields::fromJson(e, kEntryFields, std::size(kEntryFields), entry, kEntryBytes);
        vnparam::write_text(entry, kEntryBytes, kMessageAt, kMessageBytes, e.asString(kMessageInfo));
        if (!e.ok()) in.fail();
    }
    vnparam::set_record_size(record);
}
