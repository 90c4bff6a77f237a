/*
 * Translates the detection area between a record's bytes and JSON. Handing out builds both views
 * from the same bytes, while a save lets the row count pick the one view it writes. Runs of bytes
 * go through AlarmFields; rectangle coordinates are loaded and stored here directly, so both
 * methods first check that the whole area lies inside the record.
 */
#include "AlarmDetectArea.h"

#include "AlarmFields.h"
#include "ParamRecord.h"

namespace vnparam {

namespace detect_area_layout {

constexpr std::size_t kMotionNum = 0;
constexpr std::size_t kRect = 4;
constexpr std::size_t kRectBytes = 8;
constexpr std::size_t kSensitivities = 36;
constexpr const char* kRectKeys[4] = {"x", "y", "w", "h"};

}  // namespace detect_area_layout

void AlarmDetectArea::toJson(const uint8_t* record, std::size_t size, Json::Value& out) const
{
    using namespace detect_area_layout;
    if (!AlarmFields::inside(size, offset_, kBytes)) return;
    out["BlockRegion"] = AlarmFields::arrayToJson(record, size, offset_, kBytes);
    Json::Value region(Json::objectValue);
    region["MotionNum"] = AlarmFields::arrayToJson(record, size, offset_ + kMotionNum, kRects);
    Json::Value rects(Json::arrayValue);
    for (std::size_t k = 0; k < kRects; ++k) {
        Json::Value rect(Json::objectValue);
        for (std::size_t c = 0; c < 4; ++c) {
            // Coordinate c of rectangle k lies at 4 + 8k + 2c within the area: "w" (c = 2) of
            // rectangle 2 is at 24. The last one ends at 36, where the sensitivities begin.
            rect[kRectKeys[c]] = Json::Int(le_load<int16_t>(record + offset_ + kRect + k * kRectBytes + 2 * c));
        }
        rects.append(rect);
    }
    region["Rect"] = rects;
    region["Sensitivities"] = AlarmFields::arrayToJson(record, size, offset_ + kSensitivities, kRects);
    out["RectRegion"] = region;
}

void AlarmDetectArea::fromJson(ParamJsonIn& in, uint8_t mbRow, uint8_t* record, std::size_t size) const
{
    using namespace detect_area_layout;
    if (!AlarmFields::inside(size, offset_, kBytes)) return;
    if (!rectangles(mbRow)) {
        // Open length: an array of 50 numbers leaves bytes 50 to 199 of the area as they were.
        AlarmFields::arrayFromJson(in, in.array("BlockRegion"), AlarmConversion::Integer, true, record, size, offset_,
                                   kBytes);
        return;
    }
    ParamJsonIn region(in.object("RectRegion"));
    AlarmFields::arrayFromJson(region, region.array("MotionNum"), AlarmConversion::Integer, false, record, size,
                               offset_ + kMotionNum, kRects);
    const Json::Value& rects = region.array("Rect");
    for (std::size_t k = 0; k < kRects; ++k) {
        // All four rectangles are written whatever the array's length, so a shorter array zeroes
        // the remaining ones instead of keeping their old coordinates.
        ParamJsonIn rect(k < rects.size() ? rects[Json::ArrayIndex(k)] : Json::Value::nullSingleton());
        for (std::size_t c = 0; c < 4; ++c) {
            const int32_t value = rect.asInt(kRectKeys[c]);
            // The reader accepts 32-bit values, so the 16-bit limit is applied here: 40000 is
            // refused, not wrapped to -25536.
            put_width(record + offset_ + kRect + k * kRectBytes + 2 * c, 2, FieldSign::Signed, value);
        }
        // Each nested reader keeps its own failure state, so it must be passed up from rectangle
        // to region to caller, or a bad coordinate would go unnoticed.
        if (!rect.ok()) region.fail();
    }
    AlarmFields::arrayFromJson(region, region.array("Sensitivities"), AlarmConversion::Integer, false, record, size,
                               offset_ + kSensitivities, kRects);
    if (!region.ok()) in.fail();
}

}  // namespace vnparam
