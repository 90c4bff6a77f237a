/*
 * Translates a cloud storage main record and its list of entries between device bytes and JSON,
 * and keeps both per device from a read to the next save. QueryAll fills held() and mains_
 * together from one reply, and SaveAll writes the JSON over copies of the two, so a save without
 * an earlier successful read fails. Entries go out through StructToJson and come back through
 * JsonToStruct, while the main record comes back through JsonToMain, from a single element. The
 * offsets used on both ways come from the layout namespace, where static asserts tie them to the
 * record sizes.
 */
#include "TorvaCloSto.h"

#include <limits>
#include <utility>
#include <vector>

#include "ParamByteKey.h"
#include "ParamFloatingWord.h"
#include "ParamItems.h"
#include "ParamSecret.h"
#include "ParamWriteProbe.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace torvaclosto_layout {

using vnparam::ParamByteKey;
using vnparam::ParamText;

// The main record.
constexpr std::size_t kCloudType = 4;
using DropboxToken = ParamText<5, 128>;
// Offsets 133 to 140 follow each other without a gap, right behind the token's bytes 5 to 132.
constexpr ParamByteKey kMainKeys[] = {
    {kCloudType, "CloudType"},  vnparam::byte_switch(133, "cloudEnable"),
    vnparam::byte_switch(134, "HttpsEnable", false),
    {135, "SupportVideo", false}, {136, "MaxChnRecNum", false}, vnparam::byte_switch(137, "CloudOverwrite"),
    {138, "CloudStatus"},       {139, "IntervalTime"},      {140, "VideoType"},
};
// 141 to 163 reserved.
constexpr std::size_t kChnRecordEnable = 164;
// 5 + 128 = 133, so another token width would shift every key behind it.
static_assert(DropboxToken::offset + DropboxToken::width == 133, "the switch follows the token");
// 164 + 4 * 8 = 196, the size of the main record.
static_assert(kChnRecordEnable + 4 * TorvaCloSto::kChannelWords == TorvaCloSto::kMainBytes,
              "the recording masks end the main record");

// An entry.
constexpr std::size_t kChannelMask = 4;
using DriveName = ParamText<36, 64>;
// The bytes start at 100 because the drive name fills 36 to 99.
constexpr ParamByteKey kEntryKeys[] = {
    vnparam::byte_switch(100, "MotionEnable"),       {101, "VideoBKFormat"},      {102, "StreamType"},
    {103, "RecordTime"},
    vnparam::byte_switch(104, "MotionRecordEnable"), vnparam::byte_switch(105, "IoAlamRecordEnable"),
    vnparam::byte_switch(106, "PirRecordEnable"), vnparam::byte_switch(107, "IntelRecordEnable"),
};
// 108 to 163 reserved.
static_assert(kChannelMask + 4 * TorvaCloSto::kChannelWords == DriveName::offset, "the drive name follows the masks");
static_assert(108 + 56 == TorvaCloSto::kRecordBytes, "56 reserved bytes end the entry");

}  // namespace torvaclosto_layout
}  // namespace

TorvaCloSto::TorvaCloSto() : ParamListPage(kMessage) {}

// The main record's keys are repeated in each entry's object. "ch" is the position passed in, not
// a value read from the entry.
Json::Value TorvaCloSto::StructToJson(const Main& main, const Record& record, int index)
{
    using namespace torvaclosto_layout;
    using vnparam::ParamItems;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    vnparam::byte_keys_to_json(main, kMainKeys, out);
    // The token uses the secret helpers here and in JsonToMain, under the same key. Both sides
    // have to change together.
    out["Dropboxtoken"] = vnparam::get_secret<DropboxToken>(main, "Dropboxtoken");
    // Word k lies at 164 + 4k, so the last one, k = 7, fills bytes 192 to 195.
    out["ChnRecordEnable"] = ParamItems::plainArray(main.data() + kChnRecordEnable, kChannelWords, 4);
    out["ChannelMask"] = ParamItems::plainArray(record.data() + kChannelMask, kChannelWords, 4);
    out["DriveName"] = vnparam::get_text<DriveName>(record);
    vnparam::byte_keys_to_json(record, kEntryKeys, out);
    return out;
}

// Takes the entry's own keys only. Main record keys in the same object are passed over here, since
// SaveAll reads them from one chosen element.
void TorvaCloSto::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace torvaclosto_layout;
    vnparam::ParamItems::readPlainArray(in, in.array("ChannelMask"), record.data() + kChannelMask, kChannelWords, 4);
    vnparam::put_text<DriveName>(record, in.asString("DriveName"));
    vnparam::byte_keys_from_json(in, kEntryKeys, record);
    vnparam::set_record_size(record);
}

// Writes over a main record the caller has already filled from the held copy. A refused value
// shows only in in.ok(), which the caller has to test before sending.
void TorvaCloSto::JsonToMain(vnparam::ParamJsonIn& in, Main& main)
{
    using namespace torvaclosto_layout;
    vnparam::byte_keys_from_json(in, kMainKeys, main);
    vnparam::read_floating_words(in, in.array("ChnRecordEnable"), main.data() + kChnRecordEnable, kChannelWords);
    vnparam::put_secret<DropboxToken>(main, in, "Dropboxtoken");
    vnparam::set_record_size(main);
}

// The base form is extended with the main record's writer. StructToJson needs an entry as well, so
// a blank one stands in and only the main record varies between calls.
ParamForm TorvaCloSto::Form() const
{
    ParamForm form = ParamListPage::Form();
    const Record record = vnparam::sized_record<kRecordBytes>();
    vnparam::ParamWriteProbe::describeRecord<Main>(
        form, [&](const Main& main) { return StructToJson(main, record, 0); },
        [](vnparam::ParamJsonIn& in, Main& main) { JsonToMain(in, main); });
    return form;
}

Json::Value TorvaCloSto::toJson(const Record& record, int index) const
{
    std::vector<Main> main;
    // The base class passes only the entry, so the main record is fetched from mains_. Without a
    // held one the keys are still handed out, from a zeroed record.
    if (!mains_.get(deviceId(), main) || main.size() != 1) main.assign(1, Main{});
    return StructToJson(main.front(), record, index);
}

std::string TorvaCloSto::QueryAll(bool defaults)
{
    const vnparam::ParamDeviceId id = deviceId();
    // Both stores are emptied before the request, so after a failed read SaveAll finds nothing and
    // cannot send values of an earlier one.
    held().clear(id);
    mains_.clear(id);
    const vnparam::ParamChannelMaskRequest mask = vnparam::ParamChannelMaskRequest::all();
    vnparam::ParamQuery query;
    query.command = command();
    query.block = &mask;
    query.headerBytes = kMainBytes;
    query.recordBytes = kRecordBytes;
    query.defaults = defaults;
    vnparam::ParamReply reply;
    const int result = vnparam::ParamExchange::query(device(), query, reply);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    if (result == vnparam::ParamExchange::kNoRight && !defaults) return kAnswerNoRight;
    Main main = vnparam::sized_record<kMainBytes>();
    // Copies the shorter of the two lengths: a header of 150 bytes leaves bytes 150 to 195 as in
    // the blank record, and a longer one is cut at 196.
    for (std::size_t i = 0; i < main.size() && i < reply.header.size(); ++i) main[i] = reply.header[i];
    std::vector<Record> records = vnparam::ParamExchange::records<Record>(reply);
    Json::Value array(Json::arrayValue);
    // The JSON has to be built before the records are moved into held() below.
    for (std::size_t i = 0; i < records.size(); ++i) array.append(StructToJson(main, records[i], int(i)));
    // Refused defaults count as read, with what was delivered (no entries), but are not held:
    // a save would send a cleared main record over the device's.
    if (result != vnparam::ParamExchange::kNoRight) {
        held().set(id, std::move(records));
        mains_.set(id, {main});
    }
    return vnparam::ParamJsonText::answer(array);
}

// Edits copies, so each return before the send leaves the held records as they were.
int TorvaCloSto::SaveAll(std::string text)
{
    const vnparam::ParamDeviceId id = deviceId();
    std::vector<Record> records;
    std::vector<Main> mains;
    if (!held().get(id, records) || !mains_.get(id, mains) || mains.size() != 1) return kSaveFailed;
    Json::Value array;
    if (!vnparam::ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
    if (!writeList(array, records)) return kSaveFailed;

    // The main record from the element "curCh" names; a position past the array reads as an
    // empty element, so every key is written as missing.
    vnparam::ParamJsonIn first(array.empty() ? Json::Value::nullSingleton() : array[0]);
    const uint32_t current = first.asUInt("curCh");
    // Read as unsigned, a negative position would lie above 2147483647 (-1 as 4294967295), hence
    // the upper limit.
    if (!first.ok() || current > uint32_t(std::numeric_limits<int32_t>::max())) return kSaveFailed;
    Main main = mains.front();
    // With three elements, 2 picks the last and 3 the null value. With an empty array even 0 picks
    // the null value.
    const Json::Value& element = current < array.size() ? array[Json::ArrayIndex(current)] : Json::Value::nullSingleton();
    vnparam::ParamJsonIn chosen(element);
    JsonToMain(chosen, main);
    if (!chosen.ok()) return kSaveFailed;

    // Covers every entry, whether or not the array had an element for it.
    for (Record& record : records) vnparam::set_record_size(record);
    // front() must not be called on an empty vector, so a list without entries is sent as a null
    // pointer and a count of 0.
    const int result = vnparam::ParamExchange::send(device(), command(), main.data(),
                                                    records.empty() ? nullptr : records.front().data(), records.size());
    // The edited copies become the held ones whatever the send returned, and the next save starts
    // from them.
    held().set(id, records);
    mains_.set(id, {main});
    return vnparam::save_result(result);
}
