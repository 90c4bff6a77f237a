/*
 * Converts region records to JSON and back, and replaces the base page's whole query and save
 * because the list travels inside an object under "data". QueryAll asks for a fixed set of streams
 * and holds the records delivered. SaveAll edits a copy of that list, record i from element i, and
 * sends it whole, so it needs a successful QueryAll for the same device first.
 */
#include "VideoRoi.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace roi_layout {

using vnparam::ParamField;
using vnparam::get;
using vnparam::get_at;
using vnparam::put;
using vnparam::put_at;
using Record = VideoRoi::Record;

using StreamType = ParamField<4, uint32_t>;
using Maxfps = ParamField<200, uint8_t>;
constexpr std::size_t kRegionList = 8;
constexpr std::size_t kRegionBytes = 24;
// 8 + 8 * 24 = 200.
static_assert(kRegionList + VideoRoi::kRegions * kRegionBytes == Maxfps::offset, "eight regions fill 8..199");
static_assert(Maxfps::offset + 1 + 7 == VideoRoi::kRecordBytes, "seven reserved bytes end the record");

// Offsets count from the start of a region. The width must be 1 or 4, since load and store treat
// all others as 4.
struct RegionKey {
    std::size_t offset;
    std::size_t width;
    const char* key;
};
// Kept out of the table below because it is handed out like the others but never taken from the
// JSON.
constexpr RegionKey kIndex{0, 1, "RoiIndex"};
// Bytes 5 to 7 of a region have no key, so a save leaves them as delivered.
constexpr RegionKey kRegionKeys[] = {
    {1, 1, "RoiSwitch"}, {2, 1, "IsAbsQp"}, {3, 1, "ROILevel"}, {4, 1, "ROIBgFrameRate"},
    {8, 4, "Rect_x"},    {12, 4, "Rect_y"}, {16, 4, "Rect_w"},  {20, 4, "Rect_h"},
};

uint32_t load(const Record& record, std::size_t at, std::size_t width)
{
    return width == 1 ? get_at<uint8_t>(record.data(), record.size(), at)
                      : get_at<uint32_t>(record.data(), record.size(), at);
}

void store(Record& record, std::size_t at, std::size_t width, int64_t value)
{
    if (width == 1) put_at<uint8_t>(record.data(), record.size(), at, value);
    else put_at<uint32_t>(record.data(), record.size(), at, value);
}

}  // namespace roi_layout
}  // namespace

VideoRoi::VideoRoi() : ParamListPage(kMessage) {}

Json::Value VideoRoi::StructToJson(const Record& record)
{
    using namespace roi_layout;
    Json::Value out(Json::objectValue);
    Json::Value regions(Json::arrayValue);
    for (std::size_t j = 0; j < std::size_t(kRegions); ++j) {
        Json::Value region(Json::objectValue);
        // Region 2 starts at 8 + 2 * 24 = 56, which puts its "Rect_y" at 56 + 12 = 68.
        const std::size_t base = kRegionList + j * kRegionBytes;
        region[kIndex.key] = Json::UInt(load(record, base + kIndex.offset, kIndex.width));
        for (const RegionKey& key : kRegionKeys) region[key.key] = Json::UInt(load(record, base + key.offset, key.width));
        regions.append(region);
    }
    out["roi"] = regions;
    out["StreamType"] = Json::UInt(get<StreamType>(record));
    out["Maxfps"] = get<Maxfps>(record);
    return out;
}

void VideoRoi::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace roi_layout;
    const Json::Value& regions = in.array("roi");
    for (Json::ArrayIndex j = 0; j < Json::ArrayIndex(kRegions); ++j) {
        const std::size_t base = kRegionList + j * kRegionBytes;
        // The index is set to the position in the array, whatever "RoiIndex" says, so reordered
        // elements are renumbered 0 to 7.
        store(record, base + kIndex.offset, kIndex.width, j);
        // A region without an element is read from a null value and still written, not left as it
        // was.
        vnparam::ParamJsonIn region(j < regions.size() ? regions[j] : Json::Value::nullSingleton());
        // Handed out unsigned: a word takes 0 ... 2^32 - 1, a negative number is refused.
        for (const RegionKey& key : kRegionKeys) store(record, base + key.offset, key.width, region.asInt64(key.key));
        // The region's reader is separate, so its failure has to be carried over to the one
        // SaveAll checks.
        if (!region.ok()) in.fail();
    }
    put<StreamType>(record, in.asInt64("StreamType"));
    put<Maxfps>(record, in.asInt("Maxfps"));
}

std::string VideoRoi::QueryAll(bool /*defaults*/)
{
    const vnparam::ParamDeviceId id = deviceId();
    // Emptied first, so a failed or refused read leaves nothing for SaveAll to send.
    held().clear(id);
    vnparam::ParamChannelMaskRequest streams;
    streams.mask[0] = kStreamsAsked;
    std::vector<Record> records;
    const int result = queryRecords(streams, false, records);
    if (result == vnparam::ParamExchange::kNoRight) return kAnswerNoRight;
    // An empty delivery counts as failed, and nothing is held.
    if (result == vnparam::ParamExchange::kFailed || records.empty()) return kAnswerFailed;
    Json::Value data(Json::arrayValue);
    for (const Record& record : records) data.append(StructToJson(record));
    Json::Value answer(Json::objectValue);
    answer["data"] = data;
    // The move comes last because the loop above still reads the records.
    held().set(id, std::move(records));
    return vnparam::ParamJsonText::answer(answer);
}

int VideoRoi::SaveAll(std::string text)
{
    std::vector<Record> records;
    if (!held().get(deviceId(), records) || records.empty()) return kSaveFailed;
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    vnparam::ParamJsonIn in(object);
    const Json::Value& data = in.array("data");
    // Tested before the loop, so a refused "data" ends the save before any record is edited.
    if (!in.ok()) return kSaveFailed;
    // The held list sets the length: elements beyond it are ignored, and a missing one is read as
    // null.
    for (Json::ArrayIndex i = 0; i < records.size(); ++i) {
        vnparam::ParamJsonIn element(i < data.size() ? data[i] : Json::Value::nullSingleton());
        JsonToStruct(element, records[i]);
        // One bad element stops the whole save. Only the local copy has been changed by then, and
        // nothing was sent.
        if (!element.ok()) return kSaveFailed;
    }
    return sendList(records);
}
