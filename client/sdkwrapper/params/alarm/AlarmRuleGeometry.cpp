/*
 * Converts a run of coordinate slots between record bytes and a JSON array. The object holds only
 * the layout and the rule, and the caller passes the record each time, so one constant can serve
 * many records. Both directions stop at the first slot that does not fit in the record. The rule
 * for negatives acts on reading alone.
 */
#include "AlarmRuleGeometry.h"

#include "AlarmConvert.h"
#include "AlarmFields.h"
#include "ParamRecord.h"

namespace vnparam {

namespace rule_geometry_layout {

constexpr const char* kCoordinates[4] = {"x1", "y1", "x2", "y2"};

}  // namespace rule_geometry_layout

Json::Value AlarmRuleGeometry::toJson(const uint8_t* record, std::size_t size) const
{
    Json::Value out(Json::arrayValue);
    for (std::size_t k = 0; k < slots_; ++k) {
        const std::size_t at = offset_ + k * kSlotBytes;
        if (!AlarmFields::inside(size, at, kSlotBytes)) break;
        int16_t v[4];
        for (std::size_t c = 0; c < 4; ++c) v[c] = le_load<int16_t>(record + at + 2 * c);
        // Stored -1, 20, 30, 40 reads as four zeros under this rule, but as 0, 20, 30, 40 under
        // EachNegativeAsZero.
        const bool empty = rule_ == Rule::EmptyWhenX1Negative && v[0] < 0;
        Json::Value slot(Json::objectValue);
        for (std::size_t c = 0; c < 4; ++c) {
            int value = empty ? 0 : v[c];
            if (rule_ == Rule::EachNegativeAsZero && value < 0) value = 0;
            slot[rule_geometry_layout::kCoordinates[c]] = value;
        }
        out.append(slot);
    }
    return out;
}

void AlarmRuleGeometry::fromJson(ParamJsonIn& in, const Json::Value& array, uint8_t* record, std::size_t size) const
{
    if (!array.isArray()) {
        // Null leaves the slots as they are without an error; any other non-array fails the save.
        if (!array.isNull()) in.fail();
        return;
    }
    for (std::size_t k = 0; k < slots_ && k < array.size(); ++k) {
        const std::size_t at = offset_ + k * kSlotBytes;
        if (!AlarmFields::inside(size, at, kSlotBytes)) break;
        ParamJsonIn entry(array[Json::ArrayIndex(k)]);
        for (std::size_t c = 0; c < 4; ++c) {
            const int32_t value = entry.asInt(rule_geometry_layout::kCoordinates[c]);
            put_width(record + at + 2 * c, 2, FieldSign::Signed, value);
        }
        // Each entry has its own reader, so its failure must be handed on to the save's.
        if (!entry.ok()) in.fail();
    }
}

}  // namespace vnparam
