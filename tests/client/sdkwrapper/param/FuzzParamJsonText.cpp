// Fuzz entry of the parameter pages' answer and save texts against the JSON library's own
// compact writer and lenient reader: the bytes as a saved text, where the one-pass reading
// takes it, read the library's value, and so does each member of a plain array of objects read
// member by member (also as an item array or a week of slot days); every value a saved text
// gives, the bytes as a string, and the answers of the main-stream encoding, recording schedule
// and live display pages of the bytes as records are written byte for byte as the library's
// compact writer writes them.
#include "ChLive.h"
#include "MainEncode.h"
#include "ParamItems.h"
#include "ParamJsonObjectText.h"
#include "ParamJsonText.h"
#include "ParamWeekSlots.h"
#include "RecPlan.h"

#include <json/json.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

std::string LibraryText(const Json::Value& value)
{
    Json::FastWriter writer;
    return writer.write(value);
}

// The library's reading of a saved text; false when it refuses (or throws past its depth).
bool LibraryRead(const std::string& text, Json::Value& out)
{
    Json::Reader reader;
    try {
        return reader.parse(text, out, true);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    Json::Value plain;
    const bool taken = vnparam::ParamJsonText::parsePlain(text.data(), text.data() + text.size(), plain);
    Json::Value library;
    const bool read = LibraryRead(text, library);
    if (taken) {
        Check(read);
        Check(plain == library);
        Check(vnparam::ParamJsonText::answer(plain) == LibraryText(plain));
    }
    if (read) Check(vnparam::ParamJsonText::answer(library) == LibraryText(library));

    // The elements of a plain array of objects, member by member, are those of its value.
    std::vector<vnparam::ParamJsonMembers> elements;
    const bool objects = vnparam::ParamJsonText::parsePlainObjects(text.data(), text.data() + text.size(), elements);
    // And a plain text that is an array of objects is taken member by member.
    bool arrayOfObjects = taken && plain.isArray();
    for (Json::ArrayIndex j = 0; arrayOfObjects && j < plain.size(); ++j) arrayOfObjects = plain[j].isObject();
    Check(objects == arrayOfObjects);
    if (objects) {
        Check(taken && plain.isArray() && plain.size() == elements.size());
        for (Json::ArrayIndex j = 0; j < plain.size(); ++j) {
            const Json::Value& whole = plain[j];
            Check(whole.isObject());
            for (const std::string& key : whole.getMemberNames()) {
                const Json::Value* member = elements[j].find(key.data(), key.size());
                Check(member != nullptr && *member == whole[key]);
            }
            for (std::size_t i = 0; i < elements[j].size(); ++i) Check(whole.isMember(elements[j].keyAt(i)));
            // Each member read apart as an item array and as the days of a week slot kind gives
            // what its value gives.
            for (const std::string& key : whole.getMemberNames()) {
                vnparam::ParamJsonIn byMembers(elements[j]);
                vnparam::ParamJsonIn byValue(whole);
                uint8_t viaMembers[16] = {};
                uint8_t viaValue[16] = {};
                vnparam::ParamItems::readItemArray(byMembers, key.c_str(), viaMembers, 4, 4);
                vnparam::ParamItems::readItemArray(byValue, byValue.array(key.c_str()), viaValue, 4, 4);
                vnparam::ParamWeekSlots::DayMasks daysByMembers{};
                vnparam::ParamWeekSlots::DayMasks daysByValue{};
                vnparam::ParamWeekSlots::readDays(byMembers, key, daysByMembers);
                vnparam::ParamWeekSlots::readDays(byValue, key, daysByValue);
                Check(std::memcmp(viaMembers, viaValue, sizeof viaValue) == 0 && byMembers.ok() == byValue.ok());
                Check(std::equal(daysByMembers, daysByMembers + vnparam::ParamWeekSlots::kDays, daysByValue));
                // Numbers converted from a member's text are those converted from its value.
                const auto same = [&](auto convert) {
                    vnparam::ParamJsonIn m(elements[j]);
                    vnparam::ParamJsonIn v(whole);
                    Check(convert(m) == convert(v) && m.ok() == v.ok() && m.has(key.c_str()) == v.has(key.c_str()));
                };
                same([&](vnparam::ParamJsonIn& in) { return int64_t(in.asInt(key.c_str())); });
                same([&](vnparam::ParamJsonIn& in) { return uint64_t(in.asUInt(key.c_str())); });
                same([&](vnparam::ParamJsonIn& in) { return in.asInt64(key.c_str()); });
                same([&](vnparam::ParamJsonIn& in) { return in.asUInt64(key.c_str()); });
            }
        }
    }

    Json::Value saved;
    const bool parsed = vnparam::ParamJsonText::parseSave(text, saved);
    Check(parsed == (read && text != "null"));
    if (parsed) Check(saved == library);

    // The bytes as a main-stream encode record: its answer written straight from the record is
    // the text of its object, for any channel.
    MainEncode::Record record{};
    std::memcpy(record.data(), data, std::min(size, record.size()));
    const int channel = size > 4 ? int(uint32_t(data[1]) << 24 | uint32_t(data[2]) << 16 | data[3] << 8 | data[4]) : 0;
    std::string direct;
    vnparam::ParamJsonObjectText writer;
    MainEncode::StructToText(direct, record, channel, writer);
    Check(direct + "\n" == LibraryText(MainEncode::StructToJson(record, channel)));
    // Written again by the same writer, in the order it found for the first.
    std::string again;
    MainEncode::StructToText(again, record, channel, writer);
    Check(again == direct);
    // The same for a recording schedule record, the bytes repeated through it.
    RecPlan::Record plan{};
    for (std::size_t i = 0; size != 0 && i < plan.size(); ++i) plan[i] = data[i % size];
    direct.clear();
    RecPlan::StructToText(direct, plan, channel, writer);
    Check(direct + "\n" == LibraryText(RecPlan::StructToJson(plan, channel)));
    ChLive::Record live{};
    for (std::size_t i = 0; size != 0 && i < live.size(); ++i) live[i] = data[(i * 7) % size];
    direct.clear();
    ChLive::StructToText(direct, live, channel, writer);
    Check(direct + "\n" == LibraryText(ChLive::StructToJson(live, channel)));

    // The bytes as a string value and as a key.
    const Json::Value string(text.data(), text.data() + text.size());
    Check(vnparam::ParamJsonText::answer(string) == LibraryText(string));
    Json::Value object(Json::objectValue);
    object[text] = string;
    Check(vnparam::ParamJsonText::answer(object) == LibraryText(object));
    return 0;
}
