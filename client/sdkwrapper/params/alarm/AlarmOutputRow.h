#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMOUTPUTROW_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMOUTPUTROW_H

// The "AlarmOutManager" row of records with one flag byte per alarm output of the device:
// as many flags as the device's login answer counts outputs, but never more than the row's
// room in the record, whatever the device claims.

#include <json/json.h>

#include <cstddef>
#include <cstdint>

#include "ParamJsonIn.h"

class CVNDevice;

namespace vnparam {

class AlarmOutputRow {
public:
    // The device's alarm output count, at most `room`; 0 without a device.
    static std::size_t count(const CVNDevice* device, std::size_t room);
    // Adds "AlarmOutManager" with the first `count` bytes of `row`; no member when 0.
    static void toJson(const uint8_t* row, std::size_t count, Json::Value& out);
    // Writes the first `count` bytes of `row` from the member's elements (integer
    // conversion; those the array lacks write 0); a member that is not an array fails.
    static void fromJson(ParamJsonIn& in, uint8_t* row, std::size_t count);
};

}  // namespace vnparam

#endif
