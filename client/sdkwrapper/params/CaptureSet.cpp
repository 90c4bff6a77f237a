/*
 * Translates one channel's 344-byte capture record to a JSON object and back. The key tables pair
 * each byte offset with its key and serve both directions, so a byte setting is added in one
 * place. StructToJson answers every field, while JsonToStruct writes over the record it is given
 * and leaves HideStreamType (byte 13) and the resolution lists (bytes 16 to 87) as they were.
 * Which table a key stands in decides whether a save that omits it clears the byte or keeps it.
 */
#include "CaptureSet.h"

#include "ParamByteKey.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace capture_layout {

using vnparam::ParamByteKey;
using vnparam::ParamField;
using vnparam::ParamText;
using Record = CaptureSet::Record;

// Written from every element.
constexpr ParamByteKey kAlwaysKeys[] = {
    vnparam::byte_switch(8, "ChnEnable"), vnparam::byte_switch(9, "ManualEnable"), {10, "StreamType"},
    {11, "NormalCapInterv"}, {12, "AlarmCapInterv"}};
using HideStreamType = ParamField<13, uint8_t>;
// Written only when present and not null.
constexpr ParamByteKey kPresentKeys[] = {{14, "AlarmCapEncIndex"}, {15, "AlarmCapQuality"}, {152, "FileMode"},
                                         {153, "PhotoSize"},       vnparam::byte_switch(154, "EmailCapEnable"),
                                         vnparam::byte_switch(155, "FTPCapEnable")};
using FileName = ParamText<88, 64>;
using EmailCapInterv = ParamField<160, uint32_t>;
using FtpCapInterv = ParamField<164, uint32_t>;
// 88 + 64 = 152, the offset of "FileMode" in kPresentKeys.
static_assert(FileName::offset + FileName::width == 152, "the file mode follows the file name");
// 164 + 4 + 176 = 344.
static_assert(FtpCapInterv::offset + 4 + 176 == CaptureSet::kRecordBytes, "176 reserved bytes end the record");

// Resolution entries of 12 bytes: width (u16) at 4, height (u16) at 6.
constexpr std::size_t kMainList = 16;
// Three entries of 12 bytes take 36, so the lists run 16 to 51 and 52 to 87, and the file name
// starts at 88.
constexpr std::size_t kSubList = 52;
constexpr std::size_t kEntryBytes = 12;
static_assert(kMainList + CaptureSet::kResolutions * kEntryBytes == kSubList, "the sub-stream list follows");
static_assert(kSubList + CaptureSet::kResolutions * kEntryBytes == FileName::offset, "the file name follows");

// Collects one dimension of a list's three entries, with `at` picking width or height inside the
// entry. The height of the second sub-stream entry, for example, lies at 52 + 12 + 6 = 70.
Json::Value dimension(const Record& record, std::size_t list, std::size_t at)
{
    Json::Value out(Json::arrayValue);
    for (int e = 0; e < CaptureSet::kResolutions; ++e) {
        out.append(vnparam::le_load<uint16_t>(record.data() + list + std::size_t(e) * kEntryBytes + at));
    }
    return out;
}

// An explicit null counts as absent, so a null in the save text keeps the stored setting instead
// of replacing it with 0 or an empty text.
bool present(const vnparam::ParamJsonIn& in, const char* key)
{
    return in.has(key) && !in.value(key).isNull();
}

}  // namespace capture_layout
}  // namespace

CaptureSet::CaptureSet() : ParamListPage(kMessage) {}

Json::Value CaptureSet::StructToJson(const Record& record, int index)
{
    using namespace capture_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    vnparam::byte_keys_to_json(record, kAlwaysKeys, out);
    vnparam::byte_keys_to_json(record, kPresentKeys, out);
    out["HideStreamType"] = vnparam::get<HideStreamType>(record);
    out["FileName"] = vnparam::get_text<FileName>(record);
    out["EmailCapInterv"] = Json::UInt(vnparam::get<EmailCapInterv>(record));
    out["FTPCapInterv"] = Json::UInt(vnparam::get<FtpCapInterv>(record));
    out["MainResolutionWidth"] = dimension(record, kMainList, 4);
    out["MainResolutionHeight"] = dimension(record, kMainList, 6);
    out["SubResolutionWidth"] = dimension(record, kSubList, 4);
    out["SubResolutionHeight"] = dimension(record, kSubList, 6);
    return out;
}

void CaptureSet::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace capture_layout;
    vnparam::byte_keys_from_json(in, kAlwaysKeys, record);
    // Read key by key, because byte_keys_from_json would write 0 for each key the element leaves
    // out.
    for (const ParamByteKey& key : kPresentKeys) {
        if (present(in, key.key)) record[key.offset] = in.asByte(key.key);
    }
    if (present(in, "FileName")) vnparam::put_text<FileName>(record, in.asString("FileName"));
    // The intervals keep their 32 bits, whether given signed or unsigned.
    if (present(in, "EmailCapInterv")) vnparam::put<EmailCapInterv>(record, in.asInt64("EmailCapInterv"));
    if (present(in, "FTPCapInterv")) vnparam::put<FtpCapInterv>(record, in.asInt64("FTPCapInterv"));
    vnparam::set_record_size(record);
}
