#include "ParamWeekSlots.h"

#include <vector>

#include "ParamRecord.h"

namespace vnparam {

namespace {

// Slot bytes eight at a time, as one little-endian u64 (slot 8g + i in byte i).
constexpr uint64_t kLowBits = 0x0101010101010101u;
// Multiplying bytes of 0 or 1 by this gathers byte i's bit into bit 56 + i (no carries).
constexpr uint64_t kGather = 0x0102040810204080u;

bool singleBit(uint32_t flag, int& shift)
{
    if (flag == 0 || (flag & (flag - 1)) != 0 || flag > 0x80) return false;
    shift = 0;
    while ((flag >> shift) != 1u) ++shift;
    return true;
}

// Bit i of `bits` as byte i (0 or 1).
uint64_t spread(uint8_t bits)
{
    uint64_t out = 0;
    for (int i = 0; i < 8; ++i) out |= uint64_t((bits >> i) & 1u) << (8 * i);
    return out;
}

}  // namespace

bool ParamWeekSlots::holds(std::size_t size, int day) const
{
    if (day < 0 || day >= kRecordDays || (slotBytes_ != 1 && slotBytes_ != 4)) return false;
    const std::size_t first = at(day, 0);
    return first <= size && size - first >= dayBytes();
}

uint32_t ParamWeekSlots::load(const uint8_t* at) const
{
    return slotBytes_ == 1 ? at[0] : le_load<uint32_t>(at);
}

void ParamWeekSlots::store(uint8_t* at, uint32_t value) const
{
    if (slotBytes_ == 1) at[0] = uint8_t(value);
    else le_store<uint32_t>(at, value);
}

uint64_t ParamWeekSlots::mask(const uint8_t* record, std::size_t size, int day, uint32_t flag) const
{
    if (record == nullptr || !holds(size, day)) return 0;
    const uint8_t* slot = record + at(day, 0);
    uint64_t m = 0;
    int shift = 0;
    if (slotBytes_ == 1 && singleBit(flag, shift)) {
        for (int g = 0; g < kSlots; g += 8) {
            const uint64_t bits = (le_load<uint64_t>(slot + g) >> shift) & kLowBits;
            m |= ((bits * kGather) >> 56) << g;
        }
        return m;
    }
    for (int k = 0; k < kSlots; ++k, slot += slotBytes_) m |= uint64_t((load(slot) & flag) != 0) << k;
    return m;
}

void ParamWeekSlots::masks(const uint8_t* record, std::size_t size, int day, uint64_t (&out)[8]) const
{
    for (uint64_t& m : out) m = 0;
    if (record == nullptr || !holds(size, day)) return;
    const uint8_t* slot = record + at(day, 0);
    for (int k = 0; k < kSlots; ++k, slot += slotBytes_) {
        const uint64_t bits = slot[0];  // bits 0-7 lie in the first byte of a word too
        for (int bit = 0; bit < 8; ++bit) out[bit] |= ((bits >> bit) & 1u) << k;
    }
}

void ParamWeekSlots::replace(uint8_t* record, std::size_t size, int day, uint64_t mask, uint32_t flag) const
{
    if (record == nullptr || !holds(size, day)) return;
    uint8_t* slot = record + at(day, 0);
    if (slotBytes_ == 1) {
        const uint64_t bits = uint64_t(uint8_t(flag)) * kLowBits;
        for (int g = 0; g < kSlots; g += 8) {
            const uint64_t set = spread(uint8_t(mask >> g)) * 0xFFu;  // each byte 0 or 0xFF
            const uint64_t old = le_load<uint64_t>(slot + g);
            le_store<uint64_t>(slot + g, (old & ~bits) | (set & bits));
        }
        return;
    }
    for (int k = 0; k < kSlots; ++k, slot += slotBytes_) {
        const uint32_t old = load(slot);
        store(slot, ((mask >> k) & 1u) != 0 ? (old | flag) : (old & ~flag));
    }
}

void ParamWeekSlots::clear(uint8_t* record, std::size_t size, int day) const
{
    if (record == nullptr || !holds(size, day)) return;
    uint8_t* first = record + at(day, 0);
    for (std::size_t i = 0; i < dayBytes(); ++i) first[i] = 0;
}

Json::Value ParamWeekSlots::dayObject(const std::string& kind, uint64_t mask)
{
    Json::Value o(Json::objectValue);
    o[kind + "Lo"] = Json::UInt(mask & 0xFFFFFFFFu);
    o[kind + "Hi"] = Json::UInt((mask & kMaskBits) >> 32);
    return o;
}

Json::Value ParamWeekSlots::days(const uint8_t* record, std::size_t size, const std::string& kind,
                                 uint32_t flag) const
{
    Json::Value out(Json::arrayValue);
    for (int day = 0; day < kDays; ++day) out.append(dayObject(kind, mask(record, size, day, flag)));
    return out;
}

uint64_t ParamWeekSlots::readMask(ParamJsonIn& in, const Json::Value& lo, const Json::Value& hi)
{
    // Truncated toward zero as 64-bit integers; the conversion refuses what none holds.
    const uint64_t low = uint64_t(in.toInt64(lo)) & 0xFFFFFFFFu;
    const uint64_t high = uint64_t(in.toInt64(hi));
    return (low | high << 32) & kMaskBits;
}

void ParamWeekSlots::clearWeek(uint8_t* record, std::size_t size) const
{
    for (int day = 0; day < kDays; ++day) clear(record, size, day);
}

void ParamWeekSlots::readKind(ParamJsonIn& in, const std::string& kind, uint8_t* record, std::size_t size,
                              uint32_t flag, Form form) const
{
    DayMasks masks;
    if (form == Form::Flat) readFlatDays(in, kind, masks);
    else readDays(in, kind, masks);
    for (int day = 0; day < kDays; ++day) replace(record, size, day, masks[day], flag);
}

void ParamWeekSlots::readDays(ParamJsonIn& in, const std::string& kind, DayMasks& out)
{
    readDays(in, kind, kind, out);
}

void ParamWeekSlots::readDays(ParamJsonIn& in, const std::string& week, const std::string& dayKind, DayMasks& out)
{
    const std::string lo = dayKind + "Lo";
    const std::string hi = dayKind + "Hi";
    // A plain saved text's days are read member by member, without building the week's value.
    std::vector<ParamJsonMembers> plainDays;
    if (in.objects(week.c_str(), plainDays)) {
        for (int day = 0; day < kDays; ++day) {
            out[day] = 0;
            if (std::size_t(day) >= plainDays.size()) continue;
            ParamJsonIn o(plainDays[std::size_t(day)]);
            out[day] = readMask(o, o.value(lo.c_str()), o.value(hi.c_str()));
            if (!o.ok()) in.fail();
        }
        return;
    }
    const Json::Value& days = in.array(week.c_str());
    for (int day = 0; day < kDays; ++day) {
        out[day] = 0;
        if (Json::ArrayIndex(day) >= days.size()) continue;
        ParamJsonIn o(days[Json::ArrayIndex(day)]);
        out[day] = readMask(o, o.value(lo.c_str()), o.value(hi.c_str()));
        if (!o.ok()) in.fail();
    }
}

void ParamWeekSlots::readFlatDays(ParamJsonIn& in, const std::string& kind, DayMasks& out)
{
    const Json::Value& lo = in.array((kind + "Lo").c_str());
    const Json::Value& hi = in.array((kind + "Hi").c_str());
    for (int day = 0; day < kDays; ++day) {
        const auto d = Json::ArrayIndex(day);
        out[day] = readMask(in, d < lo.size() ? lo[d] : Json::Value::nullSingleton(),
                            d < hi.size() ? hi[d] : Json::Value::nullSingleton());
    }
}

}  // namespace vnparam
