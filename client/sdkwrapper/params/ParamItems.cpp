#include "ParamItems.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ParamRecord.h"
#include "ParamRefusal.h"

namespace vnparam {

namespace {

uint32_t load(const uint8_t* at, std::size_t width)
{
    if (width == 2) return le_load<uint16_t>(at);
    if (width == 4) return le_load<uint32_t>(at);
    return at[0];
}

void store(uint8_t* at, std::size_t width, uint32_t value)
{
    if (width == 2) le_store<uint16_t>(at, uint16_t(value));
    else if (width == 4) le_store<uint32_t>(at, value);
    else at[0] = uint8_t(value);
}

std::size_t checked_width(std::size_t width)
{
    return width == 2 || width == 4 ? width : 1;
}

// A value of a run's field: the number whole, within what the width holds with the run's sign;
// anything else fails the reader (never cut to its low bytes) and reads 0.
uint32_t to_field(ParamJsonIn& in, const Json::Value& value, std::size_t width, bool isSigned = false)
{
    const int64_t n = in.toInt64(value);
    const int bits = int(8 * width);
    const int64_t least = isSigned ? -(int64_t(1) << (bits - 1)) : 0;
    const int64_t most = isSigned ? (int64_t(1) << (bits - 1)) - 1 : (int64_t(1) << bits) - 1;
    if (n >= least && n <= most) return uint32_t(uint64_t(n));
    in.fail();
    return 0;
}

void read_run(ParamJsonIn& in, const Json::Value& array, uint8_t* run, std::size_t count, std::size_t width,
              bool items, bool isSigned = false)
{
    if (!array.isArray()) {
        if (!array.isNull()) in.fail();
        if (run != nullptr) std::fill(run, run + count * width, uint8_t(0));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t value = 0;
        if (i < array.size()) {
            const Json::Value& element = array[Json::ArrayIndex(i)];
            if (items) {
                ParamJsonIn item(element);
                // Looked up without naming "item": a refusal names the list the item stands in.
                const Json::Value* number = element.isObject() ? element.find("item", "item" + 4) : nullptr;
                value = to_field(item, number != nullptr ? *number : Json::Value::nullSingleton(), width, isSigned);
                if (!item.ok()) in.fail();
            } else {
                value = to_field(in, element, width);
            }
        }
        store(run + i * width, width, value);
    }
}

// The most items a compact item array is read straight into (compact_items()).
constexpr std::size_t kCompactItems = 64;

// An item array written compact as the answers write it, [{"item":n},...] with every number
// digits alone (a minus before them where the run is signed), each within what the run's
// field holds: its first `count` values into `values` (positions the array does not reach
// read 0). False for any other text, which is then read member by member. The text is a
// member's span of a saved text that has been checked as JSON already.
bool compact_items(const char* at, const char* end, std::size_t count, std::size_t width, bool isSigned,
                   uint32_t* values)
{
    static constexpr char kHead[] = "{\"item\":";
    constexpr std::size_t kHeadBytes = sizeof kHead - 1;
    const int bits = int(8 * width);
    const int64_t least = isSigned ? -(int64_t(1) << (bits - 1)) : 0;
    const int64_t most = isSigned ? (int64_t(1) << (bits - 1)) - 1 : (int64_t(1) << bits) - 1;
    if (at == end || *at != '[') return false;
    ++at;
    std::fill(values, values + count, 0u);
    for (std::size_t i = 0;; ++i) {
        if (std::size_t(end - at) <= kHeadBytes || std::memcmp(at, kHead, kHeadBytes) != 0) return false;
        at += kHeadBytes;
        const bool negative = *at == '-';
        if (negative) ++at;
        // Up to eighteen digits: any of them fits 64 bits.
        const char* digit = at;
        const char* last = end - digit > 18 ? digit + 18 : end;
        int64_t n = 0;
        for (; at != last && *at >= '0' && *at <= '9'; ++at) n = n * 10 + (*at - '0');
        if (at == digit || at == end || *at != '}') return false;
        if (negative) n = -n;
        if (n < least || n > most) return false;
        if (i < count) values[i] = uint32_t(uint64_t(n));
        ++at;
        if (at == end) return false;
        if (*at == ']') break;
        if (*at != ',') return false;
        ++at;
    }
    return at + 1 == end;
}

}  // namespace

void ParamItems::readItemArray(ParamJsonIn& in, const char* key, uint8_t* run, std::size_t count, std::size_t width,
                               bool isSigned)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    uint32_t values[kCompactItems];
    if (count <= kCompactItems && in.plainSpan(key, begin, end) &&
        compact_items(begin, end, count, checked_width(width), isSigned, values)) {
        ParamRefusal::keyRead(key);
        width = checked_width(width);
        for (std::size_t i = 0; i < count; ++i) store(run + i * width, width, values[i]);
        return;
    }
    std::vector<ParamJsonMembers> items;
    if (!in.objects(key, items)) {
        readItemArray(in, in.array(key), run, count, width, isSigned);
        return;
    }
    ParamRefusal::keyRead(key);
    width = checked_width(width);
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t value = 0;
        if (i < items.size()) {
            ParamJsonIn item(items[i]);
            // Looked up without naming "item": a refusal names the list the item stands in.
            const Json::Value* number = items[i].find("item", 4);
            value = to_field(item, number != nullptr ? *number : Json::Value::nullSingleton(), width, isSigned);
            if (!item.ok()) in.fail();
        }
        store(run + i * width, width, value);
    }
}

Json::Value ParamItems::itemArray(const uint8_t* run, std::size_t count, std::size_t width)
{
    width = checked_width(width);
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < count; ++i) {
        Json::Value item(Json::objectValue);
        item["item"] = Json::UInt(load(run + i * width, width));
        array.append(item);
    }
    return array;
}

Json::Value ParamItems::plainArray(const uint8_t* run, std::size_t count, std::size_t width)
{
    width = checked_width(width);
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < count; ++i) array.append(Json::UInt(load(run + i * width, width)));
    return array;
}

void ParamItems::readItemArray(ParamJsonIn& in, const Json::Value& array, uint8_t* run, std::size_t count,
                               std::size_t width, bool isSigned)
{
    read_run(in, array, run, count, checked_width(width), true, isSigned);
}

void ParamItems::readPlainArray(ParamJsonIn& in, const Json::Value& array, uint8_t* run, std::size_t count,
                                std::size_t width)
{
    read_run(in, array, run, count, checked_width(width), false);
}

std::string ParamItems::ipv4Text(const uint8_t* four)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", four[0], four[1], four[2], four[3]);
    return text;
}

bool ParamItems::parseIpv4Text(const std::string& text, uint8_t* four)
{
    uint8_t parts[4] = {};
    std::size_t part = 0, digits = 0;
    uint32_t value = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + uint32_t(c - '0');
            if (++digits > 3 || value > 255) return false;
        } else if (c == '.' && digits != 0 && part < 3) {
            parts[part++] = uint8_t(value);
            value = 0;
            digits = 0;
        } else {
            return false;
        }
    }
    if (part != 3 || digits == 0) return false;
    parts[3] = uint8_t(value);
    for (std::size_t i = 0; i < 4; ++i) four[i] = parts[i];
    return true;
}

void ParamItems::ipv4Keys(Json::Value& object, const char* const keys[4], const uint8_t* four)
{
    for (std::size_t i = 0; i < 4; ++i) object[keys[i]] = Json::UInt(four[i]);
}

void ParamItems::readIpv4Keys(ParamJsonIn& in, const char* const keys[4], uint8_t* four)
{
    for (std::size_t i = 0; i < 4; ++i) four[i] = uint8_t(to_field(in, in.value(keys[i]), 1));
}

}  // namespace vnparam
