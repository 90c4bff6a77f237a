#include "ParamWeekSlots.h"

#include <cstring>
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

// Bit i of `bits` as byte i (0 or 1), for every `bits`: a week's replacement spreads 42 of them.
struct SpreadTable {
    uint64_t bytes[256];
    constexpr SpreadTable() : bytes()
    {
        for (int bits = 0; bits < 256; ++bits) {
            uint64_t out = 0;
            for (int i = 0; i < 8; ++i) out |= uint64_t((bits >> i) & 1) << (8 * i);
            bytes[bits] = out;
        }
    }
};
constexpr SpreadTable kSpread;

uint64_t spread(uint8_t bits)
{
    return kSpread.bytes[bits];
}

// At `at`: `head` (its `length` bytes) and then digits alone, up to eighteen (any of them fits
// 64 bits); `at` moved past them. False for anything else.
bool head_and_digits(const char*& at, const char* end, const char* head, std::size_t length, uint64_t& out)
{
    if (std::size_t(end - at) <= length || std::memcmp(at, head, length) != 0) return false;
    const char* digit = at + length;
    const char* last = end - digit > 18 ? digit + 18 : end;
    uint64_t value = 0;
    const char* p = digit;
    for (; p != last && *p >= '0' && *p <= '9'; ++p) value = value * 10 + uint64_t(*p - '0');
    if (p == digit || (p != end && *p >= '0' && *p <= '9')) return false;
    at = p;
    out = value;
    return true;
}

// The days of a week written compact as the answers write them,
// [{"<kind>Hi":n,"<kind>Lo":n},...] with every number digits alone, their masks read straight
// from the text (days past the seventh are stepped over, days the array does not reach read
// 0); false for any other text, which is then read member by member. The text is a member's
// span of a saved text that has been checked as JSON already.
bool compact_days(const char* at, const char* end, const std::string& hiHead, const std::string& loHead,
                  ParamWeekSlots::DayMasks& out)
{
    if (at == end || *at != '[') return false;
    ++at;
    uint64_t masks[ParamWeekSlots::kDays] = {};
    for (int day = 0;; ++day) {
        uint64_t high = 0;
        uint64_t low = 0;
        if (!head_and_digits(at, end, hiHead.data(), hiHead.size(), high) ||
            !head_and_digits(at, end, loHead.data(), loHead.size(), low) || at == end || *at != '}') {
            return false;
        }
        ++at;
        if (day < ParamWeekSlots::kDays) masks[day] = ((low & 0xFFFFFFFFu) | high << 32) & ParamWeekSlots::kMaskBits;
        if (at == end) return false;
        if (*at == ']') break;
        if (*at != ',') return false;
        ++at;
    }
    if (at + 1 != end) return false;
    for (int day = 0; day < ParamWeekSlots::kDays; ++day) out[day] = masks[day];
    return true;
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
    if (slotBytes_ == 4) {
        for (int k = 0; k < kSlots; ++k, slot += 4) m |= uint64_t((le_load<uint32_t>(slot) & flag) != 0) << k;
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
    for (int k = 0; k < kSlots; ++k, slot += 4) {
        const uint32_t old = le_load<uint32_t>(slot);
        le_store<uint32_t>(slot, ((mask >> k) & 1u) != 0 ? (old | flag) : (old & ~flag));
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
    // A plain saved text's days are read straight from the text where they are written as the
    // answers write them, else member by member, without building the week's value.
    const char* weekBegin = nullptr;
    const char* weekEnd = nullptr;
    if (in.plainSpan(week.c_str(), weekBegin, weekEnd) &&
        compact_days(weekBegin, weekEnd, "{\"" + hi + "\":", ",\"" + lo + "\":", out)) {
        // As the member by member reading notes the keys of its last day.
        in.keysRead(hi.c_str(), lo.c_str());
        return;
    }
    std::vector<ParamJsonMembers> plainDays;
    if (in.objects(week.c_str(), plainDays)) {
        for (int day = 0; day < kDays; ++day) {
            out[day] = 0;
            if (std::size_t(day) >= plainDays.size()) continue;
            ParamJsonIn o(plainDays[std::size_t(day)]);
            // Halves written as integers are read from their text; anything else as a value.
            int64_t low = 0;
            int64_t high = 0;
            if (o.plainInteger(lo.c_str(), low) && o.plainInteger(hi.c_str(), high)) {
                o.keysRead(hi.c_str(), lo.c_str());
                out[day] = ((uint64_t(low) & 0xFFFFFFFFu) | uint64_t(high) << 32) & kMaskBits;
                continue;
            }
            out[day] = readHalves(o, lo, hi);
            if (!o.ok()) in.fail();
        }
        return;
    }
    const Json::Value& days = in.array(week.c_str());
    for (int day = 0; day < kDays; ++day) {
        out[day] = 0;
        if (Json::ArrayIndex(day) >= days.size()) continue;
        ParamJsonIn o(days[Json::ArrayIndex(day)]);
        out[day] = readHalves(o, lo, hi);
        if (!o.ok()) in.fail();
    }
}

uint64_t ParamWeekSlots::readHalves(ParamJsonIn& o, const std::string& lo, const std::string& hi)
{
    // The high half's key is read first: a refused half names the low half's key.
    const Json::Value& high = o.value(hi.c_str());
    const Json::Value& low = o.value(lo.c_str());
    return readMask(o, low, high);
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
