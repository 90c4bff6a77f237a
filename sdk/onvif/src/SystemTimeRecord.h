#ifndef VN_ONVIF_SYSTEM_TIME_RECORD_H
#define VN_ONVIF_SYSTEM_TIME_RECORD_H

#include <cstddef>
#include <cstdint>

namespace vnonvif {

// The date-and-time parameter record (type 524), 96 bytes. The second lies before the
// minute; reads and writes use the same positions.
struct VNNet_SysTemDateAndTime_s {
    char zone[16];
    uint8_t dateTimeType;   // 0 Manual, 1 NTP
    uint8_t daylightSaving; // non-zero is on
    uint16_t zoneSource;    // manual write: 1 this computer's clock and zone, 0 the record's own
    uint32_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t second;
    uint8_t minute;
    uint8_t verodiStandard; // 1 when the answer holds "standard-verodi"
    uint8_t ntpAddressType; // 0 IPv4, 1 IPv6, 2 DNS name
    uint8_t reserved31;
    char ntpAddress[64];
};

static_assert(sizeof(VNNet_SysTemDateAndTime_s) == 96, "date-and-time record is 96 bytes");
static_assert(offsetof(VNNet_SysTemDateAndTime_s, dateTimeType) == 16, "date-time type at 16");
static_assert(offsetof(VNNet_SysTemDateAndTime_s, daylightSaving) == 17, "daylight saving at 17");
static_assert(offsetof(VNNet_SysTemDateAndTime_s, zoneSource) == 18, "zone source at 18");
static_assert(offsetof(VNNet_SysTemDateAndTime_s, year) == 20, "year at 20");
static_assert(offsetof(VNNet_SysTemDateAndTime_s, month) == 24, "month at 24");
static_assert(offsetof(VNNet_SysTemDateAndTime_s, second) == 27, "second at 27");
static_assert(offsetof(VNNet_SysTemDateAndTime_s, minute) == 28, "minute at 28");
static_assert(offsetof(VNNet_SysTemDateAndTime_s, verodiStandard) == 29, "flag at 29");
static_assert(offsetof(VNNet_SysTemDateAndTime_s, ntpAddressType) == 30, "address type at 30");
static_assert(offsetof(VNNet_SysTemDateAndTime_s, ntpAddress) == 32, "address at 32");

} // namespace vnonvif

#endif
