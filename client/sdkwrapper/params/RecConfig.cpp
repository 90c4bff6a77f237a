/*
 * Converts between the device's recording settings and the JSON array of a page. QueryAll fetches
 * the header and the channel records in one exchange, merges the header's values into each
 * channel's object and holds both under the device id. SaveAll edits copies of what is held, takes
 * the header from one chosen element and sends everything in one call. A save therefore needs an
 * earlier query of the same device that delivered records, and the key tables serve both
 * directions.
 */
#include "RecConfig.h"

#include "ParamByteKey.h"
#include "ParamItems.h"
#include "ParamWriteProbe.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace recconfig_layout {

using vnparam::ParamByteKey;
using vnparam::ParamField;
using Header = RecConfig::Header;
using Record = RecConfig::Record;

constexpr ParamByteKey kHeaderKeys[] = {
    {4, "RecordMode"}, {5, "PackTime"}, {6, "PreRecordTime"}, vnparam::byte_switch(7, "RedundanceRec")};

// Bytes 110 and 112 have no key, so a save sends them back as they were held.
constexpr ParamByteKey kRecordKeys[] = {
    vnparam::byte_switch(8, "ChnCloseOrOpen"),       {9, "RecordStreamMode"},  vnparam::byte_switch(10, "PreRecSwitch"),
    vnparam::byte_switch(11, "RecordAudioEnable"),   {108, "Num", false},      {109, "ResolutionIndex"},
    vnparam::byte_switch(111, "OffLineRecSwitch"),   {113, "EncTypeList", false}, {115, "pageBit", false},
};
using EncTypeVal = ParamField<114, uint8_t>;

// The stream's capability list: eight entries of 12 bytes from 12.
constexpr std::size_t kCaps = 12;
constexpr std::size_t kCapBytes = 12;
constexpr int kCapEntries = 8;
static_assert(kCaps + kCapEntries * kCapBytes == 108, "the capability list ends at \"Num\"");
struct CapField {
    std::size_t offset;
    std::size_t width;
    const char* key;
};
// Offsets count from the start of an entry: "ResolutionHight" of entry 2 lies at 12 + 2 * 12 + 6 =
// 42 in the record.
constexpr CapField kCapFields[] = {
    {8, 4, "BitrateRange"}, {0, 1, "FrameRateMin"}, {1, 1, "FrameRateMax"},
    {4, 2, "ResolutionWidth"}, {6, 2, "ResolutionHight"}};

uint32_t load(const uint8_t* at, std::size_t width)
{
    if (width == 4) return vnparam::le_load<uint32_t>(at);
    if (width == 2) return vnparam::le_load<uint16_t>(at);
    return at[0];
}

}  // namespace recconfig_layout
}  // namespace

RecConfig::RecConfig() : ParamListPage(kMessage) {}

Json::Value RecConfig::StructToJson(const Header& header, const Record& record, int index)
{
    using namespace recconfig_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    vnparam::byte_keys_to_json(header, kHeaderKeys, out);
    vnparam::byte_keys_to_json(record, kRecordKeys, out);
    out["EncTypeVal"] = vnparam::get<EncTypeVal>(record);
    // The list is turned round: one array per field, holding that field's value from each of the
    // eight entries. JsonToStruct never reads these arrays, so edits to them have no effect.
    for (const CapField& field : kCapFields) {
        Json::Value items(Json::arrayValue);
        for (int e = 0; e < kCapEntries; ++e) {
            Json::Value item(Json::objectValue);
            item["item"] = Json::UInt(load(record.data() + kCaps + std::size_t(e) * kCapBytes + field.offset, field.width));
            items.append(item);
        }
        out[field.key] = items;
    }
    return out;
}

void RecConfig::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace recconfig_layout;
    vnparam::byte_keys_from_json(in, kRecordKeys, record);
    // A missing or null value keeps the held byte.
    if (in.has("EncTypeVal") && !in.value("EncTypeVal").isNull()) vnparam::put<EncTypeVal>(record, in.asInt("EncTypeVal"));
    vnparam::set_record_size(record);
}

void RecConfig::JsonToHeader(vnparam::ParamJsonIn& in, Header& header)
{
    vnparam::byte_keys_from_json(in, recconfig_layout::kHeaderKeys, header);
    vnparam::set_record_size(header);
}

ParamForm RecConfig::Form() const
{
    ParamForm form = ParamListPage::Form();
    // The header's writer is described against one blank record, because StructToJson needs a
    // record beside the header.
    const Record record = vnparam::sized_record<kRecordBytes>();
    vnparam::ParamWriteProbe::describeRecord<Header>(
        form, [&](const Header& header) { return StructToJson(header, record, 0); },
        [](vnparam::ParamJsonIn& in, Header& header) { JsonToHeader(in, header); });
    return form;
}

Json::Value RecConfig::toJson(const Record& record, int index) const
{
    // Without exactly one held header the object is built from a zeroed one, so its four values
    // read 0.
    std::vector<Header> header;
    if (!headers_.get(deviceId(), header) || header.size() != 1) header.assign(1, Header{});
    return StructToJson(header.front(), record, index);
}

std::string RecConfig::QueryAll(bool defaults)
{
    const vnparam::ParamDeviceId id = deviceId();
    // Both holds are emptied before the exchange, so after a failed query a save finds nothing and
    // cannot send stale records.
    held().clear(id);
    headers_.clear(id);
    vnparam::ParamQuery query;
    const vnparam::ParamChannelMaskRequest mask = vnparam::ParamChannelMaskRequest::all();
    query.command = command();
    query.block = &mask;
    query.headerBytes = kHeaderBytes;
    query.recordBytes = kRecordBytes;
    query.defaults = defaults;
    vnparam::ParamReply reply;
    const int result = vnparam::ParamExchange::query(device(), query, reply);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    // When defaults are asked for, a missing right is not an error; the answer is built from
    // whatever the reply holds.
    if (result == vnparam::ParamExchange::kNoRight && !defaults) return kAnswerNoRight;
    // No header block delivered: its values answer 0.
    Header header{};
    for (std::size_t i = 0; i < header.size() && i < reply.header.size(); ++i) header[i] = reply.header[i];
    std::vector<Record> records = vnparam::ParamExchange::records<Record>(reply);
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < records.size(); ++i) array.append(StructToJson(header, records[i], int(i)));
    // The records are moved only after the loop above has read them. Header and records are set
    // together because SaveAll refuses one without the other.
    held().set(id, std::move(records));
    headers_.set(id, {header});
    return vnparam::ParamJsonText::answer(array);
}

int RecConfig::SaveAll(std::string text)
{
    const vnparam::ParamDeviceId id = deviceId();
    std::vector<Record> records;
    std::vector<Header> headers;
    if (!held().get(id, records) || records.empty() || !headers_.get(id, headers) || headers.size() != 1) {
        return kSaveFailed;
    }
    Json::Value array;
    if (!vnparam::ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
    // Only the local copies change here, so a refusal on the way leaves the held data as it was.
    if (!writeList(array, records)) return kSaveFailed;

    // The header from the element "curCh" names; an index past the array reads as an empty
    // element, so the four values become 0.
    Header header = headers.front();
    vnparam::ParamJsonIn first(array.empty() ? Json::Value::nullSingleton() : array[0]);
    const uint32_t current = first.asUInt("curCh");
    if (!first.ok()) return kSaveFailed;
    // With three elements, "curCh" 2 picks the last one and 3 picks the null value.
    vnparam::ParamJsonIn chosen(current < array.size() ? array[Json::ArrayIndex(current)] : Json::Value::nullSingleton());
    JsonToHeader(chosen, header);
    if (!chosen.ok()) return kSaveFailed;

    // Records that no element edited are sent too, so the size is set on each one here.
    for (Record& record : records) vnparam::set_record_size(record);
    const int result =
        vnparam::ParamExchange::send(device(), command(), header.data(), records.front().data(), records.size());
    held().set(id, records);
    headers_.set(id, {header});
    return vnparam::save_result(result);
}
