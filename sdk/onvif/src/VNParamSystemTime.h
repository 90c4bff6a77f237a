#ifndef VN_ONVIF_PARAM_SYSTEM_TIME_H
#define VN_ONVIF_PARAM_SYSTEM_TIME_H

#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "SystemTimeRecord.h"
#include "VNParamBase.h"

struct _tds__GetSystemDateAndTimeResponse;
struct _tds__GetNTPResponse;

// The camera's date, time and zone through the device management service. The device
// session uses it right after a login to set the camera's clock and zone from this
// computer and to read them back.
class CVNParamSystemTime : public CVNParamBase {
public:
    // Date, time, zone and NTP server into a zeroed record, copied to the record buffer
    // (at most the caller's size and 96 bytes) only when both reads succeed.
    bool QueryParamEx(const VNNetQueryParamParamEx* param) override;
    // Writes the single record; with the date-time type NTP also its NTP server.
    bool SetParam(const VNNetSetParamParam* param) override;

    bool Get_Dev_SystemDateTime(vnonvif::VNNet_SysTemDateAndTime_s& record);
    // A manual write needs zone source 0 or 1; with 0 the record's zone and local date
    // and time must make a valid UTC time. Otherwise nothing is sent and false returned.
    bool Set_Dev_SystemDateTime(const vnonvif::VNNet_SysTemDateAndTime_s& record);
    // GetNTP; fills the address type and text of the first manual server when a record is
    // given. False on a failed call, or when the camera lists manual servers and no record
    // was given.
    bool GetNTPServer(vnonvif::VNNet_SysTemDateAndTime_s* record);
    bool SetNTPServer(const vnonvif::VNNet_SysTemDateAndTime_s& record);

    // Answer readers. The date reader also takes the text received with the answer; it
    // fails when the camera's zone text cannot be read or its date is no calendar date.
    static bool ReadDateTime(const _tds__GetSystemDateAndTimeResponse& answer, const char* received,
                             std::size_t receivedBytes, vnonvif::VNNet_SysTemDateAndTime_s& record);
    static void ReadNtp(const _tds__GetNTPResponse& answer, vnonvif::VNNet_SysTemDateAndTime_s& record);

    // The POSIX zone text with its first sign swapped: the first "+" becomes "-", or,
    // without a "+", the first "-" becomes "+".
    static std::string SwapFirstSign(const std::string& text);
};

#endif
