#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMDETECTAREA_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMDETECTAREA_H

// The 200-byte detection area of the motion, PIR and deterrence light records. It has two
// views and the answer carries both:
// - "BlockRegion": the 200 bytes, one number each;
// - "RectRegion": {"MotionNum": 4 bytes from 0, "Rect": 4 objects {"x","y","w","h"} of signed
//   16-bit values from 4 (8 bytes each), "Sensitivities": 4 bytes from 36}.
// A save writes one view, chosen by the record's grid rows ("MbRow") as the device delivered
// them: 200, 201 or 202 mean rectangles (all four of each, integer conversion, missing ones
// 0), any other value the block (as many bytes as the array holds, integer conversion). The
// other view's JSON is not read.

#include <json/json.h>

#include <cstddef>
#include <cstdint>

#include "ParamJsonIn.h"

namespace vnparam {

class AlarmDetectArea {
public:
    static constexpr std::size_t kBytes = 200;
    static constexpr std::size_t kRects = 4;

    constexpr explicit AlarmDetectArea(std::size_t offset) : offset_(offset) {}
    constexpr std::size_t offset() const { return offset_; }
    static constexpr bool rectangles(uint8_t mbRow) { return mbRow >= 200 && mbRow <= 202; }

    // Adds "BlockRegion" and "RectRegion" (nothing when the area does not lie in the record).
    void toJson(const uint8_t* record, std::size_t size, Json::Value& out) const;
    void fromJson(ParamJsonIn& in, uint8_t mbRow, uint8_t* record, std::size_t size) const;

private:
    std::size_t offset_;
};

}  // namespace vnparam

#endif
