// Fuzz entry of the live parameter record (715): any 64 bytes read as the answer object, and
// any text written into a record by a one-channel save. The answer's version never leaves
// its 40-byte field; a save of the record's own answer is taken and changes nothing but the
// length and the selector, and any save leaves the record's length and the channel's
// selector.
#include "LiveParam.h"
#include "ParamJsonIn.h"
#include "ParamJsonText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LiveParam::Record record{};
    std::memcpy(record.data(), data, size < record.size() ? size : record.size());
    const int channel = size > 0 ? int(data[0]) : 0;
    const Json::Value object = LiveParam::recordToJson(record, channel);
    if (object["OnvifVersion"].asString().size() > 40) std::abort();

    // The answer as text and back: the switches it hands out return as they were.
    Json::Value back;
    if (!vnparam::ParamJsonText::parseSave(vnparam::ParamJsonText::answer(object), back)) std::abort();
    LiveParam::Record same = record;
    vnparam::ParamJsonIn sameIn(back);
    LiveParam::writeRecord(sameIn, same, channel);
    if (!sameIn.ok()) std::abort();
    for (std::size_t i = 8; i < same.size(); ++i) {
        if (same[i] != record[i]) std::abort();
    }

    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value saved;
    if (!vnparam::ParamJsonText::parseSave(text, saved)) saved = object;
    vnparam::ParamJsonIn in(saved);
    LiveParam::writeRecord(in, record, channel);
    uint32_t length = 0, selector = 0;
    std::memcpy(&length, record.data(), 4);
    std::memcpy(&selector, record.data() + 4, 4);
    if (length != 64 || selector != LiveParam::channelSelector(channel)) std::abort();
    return 0;
}
