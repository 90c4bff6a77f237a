// Fuzz entry of the report converters: the first bytes choose the report type, the device's
// alarm-channel flag, its type and channel count and, for report 611, an element size of 0,
// 2^32 - 1 or the report's own; the rest is the report, of any length. Every result has the
// shape the pages read and writes as JSON text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzReader.h"
#include "vnWebJson.h"
#include "vnWebPageReports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vntest::FuzzReader in{data, size};
    const uint8_t choice = in.byte();
    const quint16 types[] = {190, 610, 611, 0, 191};
    const quint16 type = types[choice % 5];
    const bool alarmChannels = (choice & 0x08) != 0;
    const int deviceType = in.byte() % 8;
    const int channelCount = int(int8_t(in.byte())) * 2;  // -256 .. 254
    std::vector<uint8_t> report(in.data, in.data + in.size);
    const uint8_t sizeChoice = choice >> 4;
    if (type == 611 && report.size() >= 4 && sizeChoice < 2) {
        const uint32_t elementSize = sizeChoice == 0 ? 0u : 0xFFFFFFFFu;
        std::memcpy(report.data(), &elementSize, 4);
    }
    // A copy of exactly the report's length, so that any read past it is seen.
    const uint8_t* bytes = report.empty() ? nullptr : report.data();
    Json::Value out;
    const bool known = vnWebPageReports::reportToJson(type, bytes, quint32(report.size()), alarmChannels,
                                                      deviceType, channelCount, out);
    if (known != (type == 190 || type == 610 || type == 611)) std::abort();
    if (!known) return 0;
    if (type == 611) {
        if (!out.isArray() || out.size() != Json::ArrayIndex(channelCount > 0 ? channelCount : 0)) std::abort();
        for (const Json::Value& channel : out) {
            if (!channel.isObject() || channel["AbilitiesArr"].size() != 8) std::abort();
        }
    } else if (type == 610) {
        if (out["PageIntelligentChn"].size() != 256 || out["PageIntelligentChnExt"].size() != 256) std::abort();
        if (out.isMember("VersFlag") != (deviceType == 6)) std::abort();
    } else if (!out.isObject() && !(out.isNull() && !alarmChannels && deviceType != 3)) {
        std::abort();
    }
    if (vnWebJson::fastWrite(out).empty()) std::abort();
    return 0;
}
