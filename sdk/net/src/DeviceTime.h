#ifndef VNNET_DEVICE_TIME_H
#define VNNET_DEVICE_TIME_H

// Seconds since 1970 as the device's broken-down UTC date and time.

#include <cstdint>
#include <ctime>

#include "VNNet.h"

namespace vnnet {

// All zero when the seconds cannot be broken down.
inline DateTime UtcDateTime(uint64_t seconds)
{
    DateTime out{};
    const std::time_t t = std::time_t(seconds);
    std::tm utc{};
    if (gmtime_r(&t, &utc) == nullptr) return out;
    out.year = uint16_t(utc.tm_year + 1900);
    out.month = uint8_t(utc.tm_mon + 1);
    out.day = uint8_t(utc.tm_mday);
    out.hour = uint8_t(utc.tm_hour);
    out.minute = uint8_t(utc.tm_min);
    out.second = uint8_t(utc.tm_sec);
    return out;
}

}  // namespace vnnet

#endif
