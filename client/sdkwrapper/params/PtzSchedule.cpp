/*
 * Transposes a weekly schedule between two layouts. The record holds one 32-bit word per half-hour
 * slot with a bit for each kind, while the JSON holds, for each kind and day, a mask with a bit
 * for each slot, split into two halves. Reading gathers one bit from each of a day's words;
 * writing collects the masks of all kinds first and then rebuilds the words from them.
 */
#include "PtzSchedule.h"

#include <cmath>
#include <string>

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace schedule_layout {

using vnparam::ParamField;
using vnparam::get;
using vnparam::put;
using Record = PtzSchedule::Record;

// With 48 slots a day takes 192 bytes, so the eighth day starts at 8 + 7 × 192 = 1352 and ends at
// 1544.
constexpr std::size_t kSlotList = 8;
constexpr std::size_t kSlotBytes = 4;
constexpr std::size_t kDayBytes = PtzSchedule::kSlots * kSlotBytes;
constexpr std::size_t kEighthDay = kSlotList + PtzSchedule::kDays * kDayBytes;
using RecoverTime = ParamField<1544, uint32_t>;
using CruiseSwitch = ParamField<1548, uint8_t>;
static_assert(kEighthDay + kDayBytes == RecoverTime::offset, "an unused eighth day precedes the recover time");
static_assert(CruiseSwitch::offset + 1 + 11 == PtzSchedule::kRecordBytes, "eleven reserved bytes end the record");

constexpr uint64_t kSlotMask = (uint64_t(1) << PtzSchedule::kSlots) - 1;

std::string kindKey(int kind)
{
    return "PTZ" + std::to_string(kind);
}

std::size_t slotAt(int day, int slot)
{
    // Day 1, slot 2 lies at 8 + 192 + 8 = 208. Nothing is checked here; callers keep both indices
    // in range.
    return kSlotList + std::size_t(day) * kDayBytes + std::size_t(slot) * kSlotBytes;
}

// A mask half as the callers send it: any JSON number, truncated toward zero. A value no
// 64-bit integer holds is refused rather than converted into whatever the machine makes of it.
int64_t half(vnparam::ParamJsonIn& day, const char* key)
{
    const double v = day.asDouble(key);
    // The bounds are 2^63 either way. NaN passes both comparisons, hence isfinite; converting it
    // or an out-of-range double to int64_t is undefined.
    if (!std::isfinite(v) || v <= -9223372036854775808.0 || v >= 9223372036854775808.0) {
        day.fail();
        return 0;
    }
    return int64_t(v);
}

}  // namespace schedule_layout
}  // namespace

PtzSchedule::PtzSchedule() : ParamListPage(kMessage) {}

Json::Value PtzSchedule::StructToJson(const Record& record, int index)
{
    using namespace schedule_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    for (int kind = 0; kind < kKinds; ++kind) {
        Json::Value days(Json::arrayValue);
        for (int day = 0; day < kDays; ++day) {
            uint64_t m = 0;
            for (int slot = 0; slot < kSlots; ++slot) {
                const uint32_t word = vnparam::le_load<uint32_t>(record.data() + slotAt(day, slot));
                // For kind 2, a word of 4 in slot 5 sets bit 5 of the mask.
                m |= uint64_t((word >> kind) & 1u) << slot;
            }
            Json::Value o(Json::objectValue);
            o["PTZLo"] = Json::UInt(m & 0xFFFFFFFFu);
            o["PTZHi"] = Json::UInt(m >> 32);
            days.append(o);
        }
        out[kindKey(kind)] = days;
    }
    out["Recovertime"] = Json::UInt(get<RecoverTime>(record));
    out["CruiseSwhich"] = get<CruiseSwitch>(record);
    return out;
}

void PtzSchedule::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace schedule_layout;
    // Zeroed because a day beyond the end of its array keeps mask 0, which clears that kind's
    // slots in the record.
    uint64_t masks[kKinds][kDays] = {};
    for (int kind = 0; kind < kKinds; ++kind) {
        const Json::Value& days = in.array(kindKey(kind).c_str());
        for (int day = 0; day < kDays && Json::ArrayIndex(day) < days.size(); ++day) {
            vnparam::ParamJsonIn o(days[Json::ArrayIndex(day)]);
            // Cut to 32 bits so that a negative or large low half cannot spill into slots 32 to
            // 47; -1 selects slots 0 to 31.
            const uint64_t lo = uint64_t(half(o, "PTZLo")) & 0xFFFFFFFFu;
            const uint64_t hi = uint64_t(half(o, "PTZHi"));
            masks[kind][day] = (lo | hi << 32) & kSlotMask;
            // Each day has its own reader, whose failure would otherwise be lost with it.
            if (!o.ok()) in.fail();
        }
    }
    // Each slot holds exactly the eight flags: its reserved bits become 0.
    for (int day = 0; day < kDays; ++day) {
        for (int slot = 0; slot < kSlots; ++slot) {
            uint32_t word = 0;
            for (int kind = 0; kind < kKinds; ++kind) word |= uint32_t((masks[kind][day] >> slot) & 1u) << kind;
            vnparam::le_store<uint32_t>(record.data() + slotAt(day, slot), word);
        }
    }
    put<RecoverTime>(record, in.asInt64("Recovertime"));
    put<CruiseSwitch>(record, in.asInt("CruiseSwhich"));
}
