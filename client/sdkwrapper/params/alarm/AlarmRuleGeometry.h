#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMRULEGEOMETRY_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMRULEGEOMETRY_H

// Rule geometry of the analytics records: rectangles ("RuleRect") and lines ("RuleLine") as
// runs of 8-byte slots, each four signed 16-bit values x1, y1, x2, y2, handed out as objects
// {"x1","x2","y1","y2"}.
//
// Handing out, by the page's rule:
// - EmptyWhenX1Negative (the usual one): a slot whose x1 is negative is empty and reads as
//   four zeros; otherwise the four values as stored (signed);
// - EachNegativeAsZero: every coordinate on its own, a negative one read as 0.
// Writing back: entry k of the array to slot k as signed 16-bit values (others refused), for
// as many entries as the array holds and never more than the run's slots; slots the array
// does not reach keep their bytes. An entry that is not an object fails the save; a missing
// coordinate writes 0.

#include <json/json.h>

#include <cstddef>
#include <cstdint>

#include "ParamJsonIn.h"

namespace vnparam {

class AlarmRuleGeometry {
public:
    static constexpr std::size_t kSlotBytes = 8;
    enum class Rule : uint8_t { EmptyWhenX1Negative, EachNegativeAsZero };

    constexpr AlarmRuleGeometry(std::size_t offset, std::size_t slots, Rule rule = Rule::EmptyWhenX1Negative)
        : offset_(offset), slots_(slots), rule_(rule)
    {
    }

    constexpr std::size_t offset() const { return offset_; }
    constexpr std::size_t slots() const { return slots_; }
    constexpr std::size_t end() const { return offset_ + slots_ * kSlotBytes; }

    // All slots that lie in the record, one object each.
    Json::Value toJson(const uint8_t* record, std::size_t size) const;
    void fromJson(ParamJsonIn& in, const Json::Value& array, uint8_t* record, std::size_t size) const;

private:
    std::size_t offset_;
    std::size_t slots_;
    Rule rule_;
};

}  // namespace vnparam

#endif
