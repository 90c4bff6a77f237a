/*
 * Serves one page with two kinds of records: plain encode records, and area records that add a
 * switch, a rectangle and a resolution. QueryAll picks the kind by a bit of the device's login
 * reply, while SaveAll goes by whether area records are held. QueryAll therefore clears both
 * stores first; otherwise a save could meet area records left from an earlier read and send the
 * wrong kind.
 */
#include "MobileEncode.h"

#include <algorithm>

#include "CVNDevice.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace area_layout {

using vnparam::ParamField;
using vnparam::get;
using vnparam::put;

// The area record's own fields around the shifted encode fields.
using ResW = ParamField<8, int16_t>;
using ResH = ParamField<10, int16_t>;
using RectX = ParamField<12, int16_t>;
using RectY = ParamField<14, int16_t>;
using RectW = ParamField<16, int16_t>;
using RectH = ParamField<18, int16_t>;
using AreaSwitch = ParamField<152, uint8_t>;
// 152 + 1 + 7 = 160 bytes.
static_assert(AreaSwitch::offset + 1 + 7 == EncodeRecord::kAreaBytes, "seven reserved bytes end the area record");

}  // namespace area_layout
}  // namespace

MobileEncode::MobileEncode() : ParamListPage(kMessage) {}

Json::Value MobileEncode::StructToJson(const Record& record, int index, int tvSystem)
{
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    out["TvSystem"] = tvSystem;
    EncodeRecord::toJson(record, EncodeRecord::kMobileKeys, out);
    return out;
}

Json::Value MobileEncode::StructToJson_Area(const AreaRecord& record, int index, int tvSystem)
{
    using namespace area_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    out["TvSystem"] = tvSystem;
    EncodeRecord::toJson(record, EncodeRecord::kMobileKeys, out);
    out["areaSwitch"] = Json::UInt(get<AreaSwitch>(record));
    Json::Value rect(Json::objectValue);
    rect["x"] = get<RectX>(record);
    rect["y"] = get<RectY>(record);
    rect["w"] = get<RectW>(record);
    rect["h"] = get<RectH>(record);
    out["rect"] = rect;
    // The resolution is handed out only: JsonToStruct_Area does not write it, so a save returns
    // bytes 8 to 11 as the device gave them.
    out["res_w"] = get<ResW>(record);
    out["res_h"] = get<ResH>(record);
    return out;
}

void MobileEncode::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    EncodeRecord::fromJson(in, EncodeRecord::kMobileKeys, record);
}

void MobileEncode::JsonToStruct_Area(vnparam::ParamJsonIn& in, AreaRecord& record)
{
    using namespace area_layout;
    // Uses the same keys as a plain record, so the encode part of a saved element looks alike for
    // both kinds.
    EncodeRecord::fromJson(in, EncodeRecord::kMobileKeys, record);
    put<AreaSwitch>(record, in.asInt("areaSwitch"));
    // The edges go back signed, as they are handed out.
    vnparam::ParamJsonIn rect(in.object("rect"));
    put<RectX>(record, rect.asInt("x"));
    put<RectY>(record, rect.asInt("y"));
    put<RectW>(record, rect.asInt("w"));
    put<RectH>(record, rect.asInt("h"));
    // The rectangle is read by a reader of its own; saveAreas checks the outer one, so a bad edge
    // has to be passed on.
    if (!rect.ok()) in.fail();
}

std::string MobileEncode::QueryAll(bool defaults)
{
    const vnparam::ParamDeviceId id = deviceId();
    // Done before the device is looked up, so a read without a device also leaves nothing held for
    // a save.
    held().clear(id);
    areas_.clear(id);
    CVNDevice* dev = device();
    if (dev == nullptr) return kAnswerFailed;
    const DevLoginRsp login = dev->login_reply();
    // Has to be set before queryAreas runs, which puts it into each answer object.
    tvSystem_ = login.VideoFormat;
    // Area records are read as current values whatever was asked for.
    if ((login.PageControl & kAreaModeBit) != 0) return queryAreas();
    return queryList(defaults);
}

std::string MobileEncode::queryAreas()
{
    vnparam::ParamQuery query;
    query.command = kAreaCommand;
    const vnparam::ParamChannelMaskRequest mask = vnparam::ParamChannelMaskRequest::all();
    // A pointer to the local mask, which must outlive the exchange below.
    query.block = &mask;
    query.recordBytes = EncodeRecord::kAreaBytes;
    vnparam::ParamReply reply;
    const int result = vnparam::ParamExchange::query(device(), query, reply);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    if (result == vnparam::ParamExchange::kNoRight) return kAnswerNoRight;
    std::vector<AreaRecord> records = vnparam::ParamExchange::records<AreaRecord>(reply);
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < records.size(); ++i) array.append(StructToJson_Area(records[i], int(i), tvSystem_));
    // Follows the loop because the move leaves the list empty.
    areas_.set(deviceId(), std::move(records));
    return vnparam::ParamJsonText::answer(array);
}

int MobileEncode::SaveAll(std::string text)
{
    std::vector<AreaRecord> areas;
    // The presence of held area records decides, not the saved text: a save after an area read is
    // always taken as area records.
    if (areas_.get(deviceId(), areas)) return saveAreas(text, areas);
    return saveList(text);
}

int MobileEncode::saveAreas(const std::string& text, std::vector<AreaRecord>& records)
{
    // front() below needs at least one record.
    if (records.empty()) return kSaveFailed;
    Json::Value array;
    if (!vnparam::ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
    // Matched by position: 2 elements over 4 held records change the first two, and 6 elements
    // change all four and drop the rest.
    const std::size_t n = std::min<std::size_t>(array.size(), records.size());
    for (std::size_t j = 0; j < n; ++j) {
        vnparam::ParamJsonIn in(array[Json::ArrayIndex(j)]);
        JsonToStruct_Area(in, records[j]);
        // The list is the caller's own, so a failure here sends nothing and areas_ is not set.
        if (!in.ok()) return kSaveFailed;
    }
    // Includes the records no element reached, since all of them are sent.
    for (AreaRecord& record : records) vnparam::set_record_size(record);
    const int result = vnparam::ParamExchange::send(device(), kAreaCommand, nullptr, records.front().data(), records.size());
    // Held whatever the result, so a further save starts from the values just sent.
    areas_.set(deviceId(), records);
    return vnparam::save_result(result);
}
