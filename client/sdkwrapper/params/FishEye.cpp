#include "FishEye.h"

#include "ParamByteKey.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace fisheye_layout {

using vnparam::get_at;
using vnparam::put_at;

using Key = vnparam::ParamByteKey;
constexpr Key kKeys[] = {
    {4, "code_mode"},     {5, "cur_pos"},       {6, "bsave_pos"},     {16, "mount_mode_0"},
    {17, "show_mode_0"},  {32, "mount_mode_1"}, {33, "show_mode_1"},
};

// Rectangle k at 48 + 8k: x, y, w, h as i16.
constexpr std::size_t kRects = 48;
constexpr std::size_t kRectBytes = 8;
constexpr const char* kEdges[] = {"x", "y", "w", "h"};
static_assert(kRects + FishEye::kRectangles * kRectBytes == FishEye::kRecordBytes, "the rectangles end the record");

}  // namespace fisheye_layout
}  // namespace

FishEye::FishEye() : ParamSinglePage(kMessage, Read::OwnBlock) {}

Json::Value FishEye::StructToJson(const Record& record)
{
    using namespace fisheye_layout;
    Json::Value out(Json::objectValue);
    vnparam::byte_keys_to_json(record, kKeys, out);
    Json::Value pos(Json::arrayValue);
    for (std::size_t k = 0; k < std::size_t(kRectangles); ++k) {
        Json::Value rect(Json::objectValue);
        for (std::size_t e = 0; e < 4; ++e) {
            rect[kEdges[e]] = get_at<int16_t>(record.data(), record.size(), kRects + k * kRectBytes + 2 * e);
        }
        pos.append(rect);
    }
    out["pos"] = pos;
    return out;
}

void FishEye::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace fisheye_layout;
    vnparam::byte_keys_from_json(in, kKeys, record);
    // All four rectangles are written; one the array lacks is written as zeros.
    const Json::Value& pos = in.array("pos");
    static const Json::Value none(Json::objectValue);
    for (Json::ArrayIndex k = 0; k < Json::ArrayIndex(kRectangles); ++k) {
        vnparam::ParamJsonIn rect(k < pos.size() ? pos[k] : none);
        for (std::size_t e = 0; e < 4; ++e) {
            put_at<int16_t>(record.data(), record.size(), kRects + k * kRectBytes + 2 * e, rect.asInt(kEdges[e]));
        }
        if (!rect.ok()) in.fail();
    }
}
