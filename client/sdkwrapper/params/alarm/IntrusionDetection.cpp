/*
 * Translates a channel's tuning record to JSON and back. The point count governs the region in
 * both directions, and pointsOf turns it into a loop limit that stays inside the record. Integer
 * settings go through the shared field table, while the 32-bit reals have their own table and
 * conversions. A save changes the given record in place.
 */
#include "IntrusionDetection.h"

#include <algorithm>

#include "AlarmConvert.h"
#include "AlarmFields.h"
#include "AlarmLinkage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace intrusion_layout {

using vnparam::AlarmConversion;
using vnparam::AlarmField;
using vnparam::AlarmSave;

// The final true marks the stored value as signed; the conversion is a parameter because the
// entries below do not share one for the way back.
constexpr AlarmField signed32(std::size_t offset, const char* key, AlarmConversion conversion)
{
    return AlarmField{offset, 4, key, conversion, AlarmSave::Write, true};
}

using TotalPoints = vnparam::ParamField<8, int32_t>;
constexpr std::size_t kPointsAt = 12;
constexpr std::size_t kPointBytes = 8;
static_assert(kPointsAt + IntrusionDetection::kMaxPoints * kPointBytes == 140, "16 points fill 12..139");

// Bytes 189-199 are the device's own and carried as delivered.
constexpr AlarmField kFields[] = {
    signed32(148, "skipFrameNum", AlarmConversion::Integer),
    signed32(152, "bgsUpdataFactor", AlarmConversion::Unsigned),
    signed32(156, "BBSInRoiThr", AlarmConversion::Integer),
    signed32(160, "fgInRoiThr", AlarmConversion::Integer),
    signed32(164, "fgPesBBThr", AlarmConversion::Integer),
    vnparam::as_switch(AlarmField{188, 1, "Enable", AlarmConversion::Integer, AlarmSave::Write, true}),
};

// The reals are kept apart from kFields because they pass through AlarmConvert, which rounds them
// on the way out.
struct RealField {
    std::size_t offset;
    const char* key;
};
constexpr RealField kReals[] = {
    {140, "imgResizeFactor"},   {144, "minPersonConf"},     {168, "minOverlapRatio"}, {172, "pesRectRatio"},
    {176, "pesRectMaxRatio"},   {180, "footRectRatioFrom"}, {184, "footRectRatioTo"},
};

// The number of points a stored or saved count covers: none for a count of 0 or below, never
// more than the region holds.
std::size_t pointsOf(int32_t total)
{
    // The sign is tested before the cast: -1 as std::size_t would be huge and come out of the
    // minimum as 16. So -1 gives 0, 5 gives 5 and 40 gives 16.
    return total <= 0 ? 0 : std::min<std::size_t>(std::size_t(total), IntrusionDetection::kMaxPoints);
}

}  // namespace intrusion_layout
}  // namespace

IntrusionDetection::IntrusionDetection() : ParamListPage(kMessage) {}

Json::Value IntrusionDetection::StructToJson(const Record& record, int ch)
{
    using namespace intrusion_layout;
    Json::Value out(Json::objectValue);
    const int32_t total = vnparam::get<TotalPoints>(record);
    // The count goes out as stored, not as limited: a stored 40 answers "totalPoints" 40 with 16
    // points.
    out["totalPoints"] = total;
    const std::size_t points = pointsOf(total);
    // With no points the "points" key is left out altogether, not answered as an empty array.
    if (points > 0) {
        Json::Value list(Json::arrayValue);
        for (std::size_t k = 0; k < points; ++k) {
            Json::Value point(Json::objectValue);
            point["x"] = vnparam::le_load<int32_t>(record.data() + kPointsAt + kPointBytes * k);
            point["y"] = vnparam::le_load<int32_t>(record.data() + kPointsAt + kPointBytes * k + 4);
            list.append(point);
        }
        out["points"] = list;
    }
    vnparam::AlarmFields::toJson(record, kFields, out);
    for (const RealField& f : kReals) {
        out[f.key] = vnparam::AlarmConvert::rounded(vnparam::AlarmConvert::loadF32(record.data() + f.offset));
    }
    out[vnparam::AlarmLinkage::kCh] = ch;
    return out;
}

void IntrusionDetection::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace intrusion_layout;
    const int32_t total = in.asInt("totalPoints");
    // The count is stored as sent; only the loop below is limited.
    vnparam::put<TotalPoints>(record, total);
    // The count decides how many points are written, not the array: points it does not
    // hold write 0.
    const Json::Value& list = in.array("points");
    // With a count of 3 and two points sent, the third slot is written as 0, 0, and slots 3 to 15
    // keep what the record held.
    for (std::size_t k = 0; k < pointsOf(total); ++k) {
        vnparam::ParamJsonIn point(k < list.size() ? list[Json::ArrayIndex(k)] : Json::Value::nullSingleton());
        // Handed out signed, so taken back signed.
        vnparam::le_store<int32_t>(record.data() + kPointsAt + kPointBytes * k, point.asInt("x"));
        vnparam::le_store<int32_t>(record.data() + kPointsAt + kPointBytes * k + 4, point.asInt("y"));
        // Each point is read by its own reader, so a wrong type in "x" or "y" has to be passed on
        // to the element.
        if (!point.ok()) in.fail();
    }
    vnparam::AlarmFields::fromJson(in, kFields, record);
    for (const RealField& f : kReals) {
        vnparam::AlarmConvert::storeF32(record.data() + f.offset, vnparam::AlarmConvert::toF32(in, in.value(f.key)));
    }
}
