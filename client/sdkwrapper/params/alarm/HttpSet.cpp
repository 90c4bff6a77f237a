#include "HttpSet.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace httpset_layout {

using Record = HttpSet::Record;

struct Field {
    std::size_t offset;
    const char* key;
};
// Signed bytes, of the record and of each entry.
constexpr Field kSwitches[] = {{4, "Switch"}, {5, "CurAlarmType"}};
constexpr Field kEntryCodes[] = {{0, "AlarmType"}, {1, "PostAlarmTime"}, {2, "IntervalTime"}, {3, "AlarmEnable"}};

struct Text {
    std::size_t offset;
    std::size_t width;
    const char* key;
};
constexpr Text kTexts[] = {{12, 32, "c2Name"}, {44, 128, "c2URL"}, {172, 32, "UserName"}, {204, 32, "Password"}};

constexpr std::size_t kEntriesAt = 236;
constexpr std::size_t kEntryBytes = 88;
constexpr std::size_t kMessageAt = 8;
constexpr std::size_t kMessageBytes = 80;
static_assert(kTexts[3].offset + kTexts[3].width == kEntriesAt, "the entries follow the texts");
static_assert(kEntriesAt + HttpSet::kEntries * kEntryBytes == HttpSet::kRecordBytes, "the entries end the record");
static_assert(kMessageAt + kMessageBytes == kEntryBytes, "the message ends an entry");

void codesToJson(const uint8_t* at, const Field (&fields)[4], Json::Value& out)
{
    for (const Field& f : fields) out[f.key] = int(int8_t(at[f.offset]));
}

}  // namespace httpset_layout
}  // namespace

Json::Value HttpSet::StructToJson(const Record& record)
{
    using namespace httpset_layout;
    Json::Value out(Json::objectValue);
    for (const Field& f : kSwitches) out[f.key] = int(int8_t(record[f.offset]));
    for (const Text& t : kTexts) out[t.key] = vnparam::read_text(record.data(), record.size(), t.offset, t.width);
    Json::Value data(Json::arrayValue);
    for (std::size_t k = 0; k < kEntries; ++k) {
        const std::size_t at = kEntriesAt + k * kEntryBytes;
        Json::Value entry(Json::objectValue);
        codesToJson(record.data() + at, kEntryCodes, entry);
        entry["MessageInfo"] = vnparam::read_text(record.data(), record.size(), at + kMessageAt, kMessageBytes);
        data.append(entry);
    }
    out["data"] = data;
    return out;
}

void HttpSet::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace httpset_layout;
    for (const Field& f : kSwitches) record[f.offset] = uint8_t(in.asInt(f.key));
    for (const Text& t : kTexts) vnparam::write_text(record.data(), record.size(), t.offset, t.width, in.asString(t.key));
    // Always all nine entries: those the array lacks write zeros and empty messages; bytes
    // 4-7 of each entry stay as the device sent them.
    const Json::Value& data = in.array("data");
    for (std::size_t k = 0; k < kEntries; ++k) {
        const std::size_t at = kEntriesAt + k * kEntryBytes;
        const Json::Value& element = k < data.size() ? data[Json::ArrayIndex(k)] : Json::Value::nullSingleton();
        vnparam::ParamJsonIn entry(element);
        for (const Field& f : kEntryCodes) record[at + f.offset] = uint8_t(entry.asInt(f.key));
        vnparam::write_text(record.data(), record.size(), at + kMessageAt, kMessageBytes, entry.asString("MessageInfo"));
        if (!entry.ok()) in.fail();
    }
    vnparam::set_record_size(record);
}
