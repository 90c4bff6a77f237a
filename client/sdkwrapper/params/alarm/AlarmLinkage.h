#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMLINKAGE_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMLINKAGE_H

// The linkage keys many alarm records share, in the one JSON form they always have; each
// record's table gives their offsets. Switches are bytes (0 off) and codes are passed through,
// so most of them are plain rows of a field table (alarm_byte); "RecordChannel" is a 32-bit
// channel mask (alarm_mask). What needs more than a row is here: the per-output list
// "AlarmOutManager", whose length is the device's alarm output count from its login answer,
// bounded by the room the record has for it.

#include <json/json.h>

#include <cstddef>
#include <cstdint>

#include "AlarmFields.h"
#include "ParamJsonIn.h"

class CVNDevice;

namespace vnparam {

class AlarmLinkage {
public:
    static constexpr const char* kCh = "ch";
    static constexpr const char* kRecordChannel = "RecordChannel";
    static constexpr const char* kAlarmOutManager = "AlarmOutManager";

    // The alarm output count of the device's login answer (0 without a device).
    static std::size_t deviceOutputs(const CVNDevice* device);
    // A count bounded by the record's room for it: a device announcing more outputs than the
    // record has bytes for gets only the bytes there are.
    static std::size_t bounded(std::size_t outputs, std::size_t room) { return outputs < room ? outputs : room; }

    // "AlarmOutManager" of `outputs` flags at `offset`.
    static Json::Value outputsToJson(const uint8_t* record, std::size_t size, std::size_t offset, std::size_t outputs)
    {
        return AlarmFields::arrayToJson(record, size, offset, outputs);
    }
    // Every one of `outputs` flags from the array, integer conversion, those it does not reach 0.
    static void outputsFromJson(ParamJsonIn& in, const Json::Value& array, uint8_t* record, std::size_t size,
                                std::size_t offset, std::size_t outputs)
    {
        AlarmFields::arrayFromJson(in, array, AlarmConversion::Integer, false, record, size, offset, outputs);
    }
};

}  // namespace vnparam

#endif
