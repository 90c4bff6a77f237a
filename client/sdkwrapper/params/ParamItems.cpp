#include "ParamItems.h"

#include <cstdio>
#include <vector>

#include "ParamRecord.h"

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

// A value as the library's integer conversion reads it, kept to its low bytes: negative
// numbers are taken as signed, the rest as unsigned.
uint32_t to_field(ParamJsonIn& in, const Json::Value& value)
{
    if (value.isNumeric() && value.asDouble() < 0) return uint32_t(in.toInt(value));
    return in.toUInt(value);
}

void read_run(ParamJsonIn& in, const Json::Value& array, uint8_t* run, std::size_t count, std::size_t width,
              bool items)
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
                value = to_field(item, item.value("item"));
                if (!item.ok()) in.fail();
            } else {
                value = to_field(in, element);
            }
        }
        store(run + i * width, width, value);
    }
}

}  // namespace

void ParamItems::readItemArray(ParamJsonIn& in, const char* key, uint8_t* run, std::size_t count, std::size_t width)
{
    std::vector<ParamJsonMembers> items;
    if (!in.objects(key, items)) {
        readItemArray(in, in.array(key), run, count, width);
        return;
    }
    width = checked_width(width);
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t value = 0;
        if (i < items.size()) {
            ParamJsonIn item(items[i]);
            value = to_field(item, item.value("item"));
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
                               std::size_t width)
{
    read_run(in, array, run, count, checked_width(width), true);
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
    for (std::size_t i = 0; i < 4; ++i) four[i] = uint8_t(to_field(in, in.value(keys[i])));
}

}  // namespace vnparam
