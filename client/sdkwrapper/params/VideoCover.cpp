/*
 * Converts one channel's mask record to JSON and back, with the mode bits in the record deciding
 * what the bytes from 12 on mean. They are rectangles in one mode and grid cells in another, and
 * in the remaining modes they are neither handed out nor written. Because JsonToStruct takes the
 * mode from the record and not from the JSON, it has to be given a record that already holds the
 * device's bytes.
 */
#include "VideoCover.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace cover_layout {

using vnparam::ParamField;
using vnparam::get;
using vnparam::get_at;
using vnparam::put;
using vnparam::put_at;
using Record = VideoCover::Record;

using ChannelBits = ParamField<4, uint32_t>;
using Switches = ParamField<8, uint8_t>;  // bits 0-1 the switch, bits 2-3 the mode
using CoverNum = ParamField<9, uint8_t>;
using MosaicLevel = ParamField<11, uint8_t>;
using ResWidth = ParamField<300, uint32_t>;
using ResHeight = ParamField<304, uint32_t>;
static_assert(ResHeight::offset + 4 == VideoCover::kRecordBytes, "the resolution ends the record");

// A switches byte of 0x05 is binary 01 01: the mode is 1, the grid, and the switch is 1.
constexpr uint8_t kSwitchBits = 0x03;
constexpr int kModeShift = 2;
constexpr int kModeRectangles = 0;
constexpr int kModeGrid = 1;

// Mask area entries: 24 bytes, a reserved word, then switch, x, y, w, h as i32.
constexpr std::size_t kAreaList = 12;
constexpr std::size_t kArea2List = 204;
constexpr std::size_t kAreaBytes = 24;
constexpr std::size_t kGrid = 12;
// 12 + 8 * 24 = 204.
static_assert(kAreaList + VideoCover::kAreas * kAreaBytes == kArea2List, "eight areas fill 12..203");
// 204 + 4 * 24 = 300, where the resolution starts.
static_assert(kArea2List + VideoCover::kAreas2 * kAreaBytes == ResWidth::offset, "four more fill 204..299");
// The 48 cells fill bytes 12 to 59, the same bytes as the first two rectangles. Reading them
// without checking the mode would mix up the two.
static_assert(kGrid + VideoCover::kGridCells <= kArea2List, "the grid lies in the area list");

struct AreaKey {
    std::size_t offset;
    const char* key;
};
// Offsets count from the start of an entry. Its bytes 0 to 3 have no key, so a save keeps them.
constexpr AreaKey kAreaKeys[] = {{4, "CoverSwitch"}, {8, "x"}, {12, "y"}, {16, "w"}, {20, "h"}};

// Gives 0 to 3. For 2 and 3 StructToJson leaves out both "VideoCoverArea" and "regionSonix".
int modeOf(const Record& record)
{
    return (get<Switches>(record) >> kModeShift) & 0x03;
}

// With `zero` set the array keeps its shape but each value is 0, for the grid mode, where these
// bytes hold cells. "x" of the second entry in the first list lies at 12 + 24 + 8 = 44.
Json::Value areas(const Record& record, std::size_t list, int count, bool zero)
{
    Json::Value out(Json::arrayValue);
    for (int k = 0; k < count; ++k) {
        Json::Value area(Json::objectValue);
        for (const AreaKey& key : kAreaKeys) {
            const std::size_t at = list + std::size_t(k) * kAreaBytes + key.offset;
            area[key.key] = zero ? 0 : get_at<int32_t>(record.data(), record.size(), at);
        }
        out.append(area);
    }
    return out;
}

// Writes the elements given, at most `count`; entries without an element keep their bytes.
void readAreas(vnparam::ParamJsonIn& in, const Json::Value& array, Record& record, std::size_t list, int count)
{
    for (Json::ArrayIndex k = 0; k < array.size() && k < Json::ArrayIndex(count); ++k) {
        vnparam::ParamJsonIn area(array[k]);
        for (const AreaKey& key : kAreaKeys) {
            put_at<int32_t>(record.data(), record.size(), list + k * kAreaBytes + key.offset, area.asInt(key.key));
        }
        // Each element has a reader of its own, so its failure must be passed on or the caller
        // would not see it.
        if (!area.ok()) in.fail();
    }
}

// A null value counts as absent, so the fields guarded by this test keep their bytes in both
// cases.
bool present(const vnparam::ParamJsonIn& in, const char* key)
{
    return in.has(key) && !in.value(key).isNull();
}

}  // namespace cover_layout
}  // namespace

VideoCover::VideoCover() : ParamListPage(kMessage) {}

Json::Value VideoCover::StructToJson(const Record& record, int index)
{
    using namespace cover_layout;
    Json::Value out(Json::objectValue);
    vnparam::ParamFormProbe::markSwitches({"CoverSwitch"});
    out["ch"] = index;
    out["VideoCoverSwitch"] = get<Switches>(record) & kSwitchBits;
    out["ShelterMode"] = modeOf(record);
    out["VideoCoverNum"] = get<CoverNum>(record);
    const int mode = modeOf(record);
    if (mode == kModeRectangles || mode == kModeGrid) {
        out["VideoCoverArea"] = areas(record, kAreaList, kAreas, mode == kModeGrid);
        Json::Value grid(Json::arrayValue);
        // Outside the grid mode the cells are handed out as 0, since the bytes then hold
        // coordinates.
        for (int k = 0; k < kGridCells; ++k) grid.append(mode == kModeGrid ? record[kGrid + std::size_t(k)] : 0);
        out["regionSonix"] = grid;
    }
    out["VideoCoverArea2"] = areas(record, kArea2List, kAreas2, false);
    out["resWidth"] = Json::UInt(get<ResWidth>(record));
    out["resHeight"] = Json::UInt(get<ResHeight>(record));
    out["mosaicLevel"] = get<MosaicLevel>(record);
    return out;
}

void VideoCover::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace cover_layout;
    // The switch alone; the mode ("ShelterMode") is the device's and is not read.
    const uint8_t switches = get<Switches>(record);
    // The other six bits are kept: 0x05 saved with switch 2 becomes 0x04 | 0x02 = 0x06, still mode
    // 1.
    put<Switches>(record, (switches & ~kSwitchBits) | (in.asUInt("VideoCoverSwitch") & kSwitchBits));
    const int mode = modeOf(record);
    if (mode == kModeRectangles) {
        readAreas(in, in.array("VideoCoverArea"), record, kAreaList, kAreas);
    } else if (mode == kModeGrid) {
        const Json::Value& grid = in.array("regionSonix");
        for (Json::ArrayIndex k = 0; k < Json::ArrayIndex(kGridCells); ++k) {
            // A missing cell is cleared, whereas a missing rectangle keeps its bytes.
            record[kGrid + k] = k < grid.size() ? in.toByte(grid[k]) : uint8_t(0);
        }
    }
    if (present(in, "VideoCoverArea2")) readAreas(in, in.array("VideoCoverArea2"), record, kArea2List, kAreas2);
    if (present(in, "mosaicLevel")) put<MosaicLevel>(record, in.asUInt("mosaicLevel"));
}

std::string VideoCover::QueryOne(int channel)
{
    return refreshChannel<cover_layout::ChannelBits>(channel);
}
