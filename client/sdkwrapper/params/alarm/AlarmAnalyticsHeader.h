#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMANALYTICSHEADER_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMANALYTICSHEADER_H

// The 25 bytes every video-analytics rule record begins with: its size, four bytes carried as
// they are, then the rule's switch and linkage.
//
//   0-3 size (not handed out; a save sets it)   4-7 carried unchanged
//   8 "ChnSwitch"  9 "BuzzerMooTime"  10 "AlarmOutTime"  11 "RecordDelayTime"
//   12-15 "AlarmOutManager": always four numbers out; a save writes as many as its array
//         holds, at most four, and leaves the others
//   16-19 "RecordChannel" (32-bit mask, real conversion)
//   20 "Record"  21 "ShowMessage"  22 "SendEmail"  23 "FullScreen"  24 "RuleSwitch"
// Bytes with the integer conversion unless said otherwise.

#include <json/json.h>

#include <cstddef>
#include <cstdint>

#include "ParamJsonIn.h"
#include "ParamRecord.h"

namespace vnparam {

class AlarmAnalyticsHeader {
public:
    static constexpr std::size_t kBytes = 25;
    static constexpr std::size_t kOutputsAt = 12;
    static constexpr std::size_t kOutputs = 4;

    // Adds the header's keys to `out`; nothing for a record shorter than the header.
    static void toJson(const uint8_t* record, std::size_t size, Json::Value& out);
    // Writes the header's keys (not the size) from the element `in` reads.
    static void fromJson(ParamJsonIn& in, uint8_t* record, std::size_t size);

    template <std::size_t Bytes>
    static void toJson(const ParamRecord<Bytes>& record, Json::Value& out)
    {
        static_assert(Bytes >= kBytes, "an analytics record begins with the linkage header");
        toJson(record.data(), Bytes, out);
    }
    template <std::size_t Bytes>
    static void fromJson(ParamJsonIn& in, ParamRecord<Bytes>& record)
    {
        static_assert(Bytes >= kBytes, "an analytics record begins with the linkage header");
        fromJson(in, record.data(), Bytes);
    }
};

}  // namespace vnparam

#endif
