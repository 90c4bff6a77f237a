/*
 * Carries a camera's date, time, zone and first manual NTP server between the ONVIF device service
 * and one fixed-size record. A query fills a zeroed local record from two requests and hands it
 * over after both succeed; a write sends the clock first, then the NTP server if that mode is
 * chosen. The record's text fields may be full without a NUL, so they are read with a length
 * bound. The camera's POSIX zone text counts offsets positive west of UTC and the Boost zone type
 * positive east, so one side of a conversion gets the text with its sign swapped.
 */
#include "VNParamSystemTime.h"

#include <cstring>
#include <ctime>

#include "soapDeviceBindingProxy.h"

#include "ParamHelpers.h"
#include "ParamRecordCopy.h"
#include "SoapProxyGuard.h"
#include "UtcOffset.h"

using vnonvif::VNNet_SysTemDateAndTime_s;

namespace {

constexpr const char* kVerodiMarker = "standard-verodi";
constexpr std::size_t kZoneTextBytes = 16;

// Boost's zone constructor throws on text it cannot parse; the exception becomes a null pointer
// that callers test before converting a time.
boost::local_time::time_zone_ptr MakeZone(const std::string& text)
{
    try {
        return boost::local_time::time_zone_ptr(new boost::local_time::posix_time_zone(text));
    } catch (const std::exception&) {
        return boost::local_time::time_zone_ptr();
    }
}

// Narrows without checking, so callers pass values that already came through MakeTime or out of a
// valid Boost time.
void StoreTime(VNNet_SysTemDateAndTime_s& record, int year, int month, int day, int hour, int minute, int second)
{
    record.year = uint32_t(year);
    record.month = uint8_t(month);
    record.day = uint8_t(day);
    record.hour = uint8_t(hour);
    record.minute = uint8_t(minute);
    record.second = uint8_t(second);
}

// Not-a-date-time when the values make no calendar date and time of day.
boost::posix_time::ptime MakeTime(int year, int month, int day, int hour, int minute, int second)
{
    // Checked by hand because time_duration accepts such values and carries them over: 24:10 would
    // silently become 00:10 of the next day. A leap second, 60, is refused too.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return boost::posix_time::ptime();
    }
    // The date constructor throws for values such as month 13 or 30 February.
    try {
        return boost::posix_time::ptime(boost::gregorian::date(year, month, day),
                                        boost::posix_time::time_duration(hour, minute, second));
    } catch (const std::exception&) {
        return boost::posix_time::ptime();
    }
}

// The three objects belong to the soap context and are released with it, so nobody deletes them.
// The time must not be a special value; the caller rules that out first.
tt__DateTime* NewDateTime(struct soap* soap, const boost::posix_time::ptime& utc)
{
    auto* value = soap_new_tt__DateTime(soap);
    value->Date = soap_new_tt__Date(soap);
    value->Time = soap_new_tt__Time(soap);
    value->Date->Year = int(utc.date().year());
    value->Date->Month = int(utc.date().month());
    value->Date->Day = int(utc.date().day());
    value->Time->Hour = int(utc.time_of_day().hours());
    value->Time->Minute = int(utc.time_of_day().minutes());
    value->Time->Second = int(utc.time_of_day().seconds());
    return value;
}

} // namespace

// A "+" anywhere wins over an earlier "-", and one character at most changes: "CST-8" becomes
// "CST+8", "GMT+3" becomes "GMT-3", and "UTC0" comes back as it was.
std::string CVNParamSystemTime::SwapFirstSign(const std::string& text)
{
    std::string out = text;
    std::size_t at = out.find('+');
    if (at != std::string::npos) {
        out[at] = '-';
        return out;
    }
    at = out.find('-');
    if (at != std::string::npos) {
        out[at] = '+';
    }
    return out;
}

// Fills the record step by step, so a false return can leave the marker, zone, type and daylight
// flag already written. The record should arrive zeroed: fields the answer lacks keep their old
// content, and the zone used for the conversion is read back from the record.
bool CVNParamSystemTime::ReadDateTime(const _tds__GetSystemDateAndTimeResponse& answer, const char* received,
                                      std::size_t receivedBytes, VNNet_SysTemDateAndTime_s& record)
{
    // Searches the raw bytes of the answer rather than a parsed element. memmem takes a length, so
    // the text needs no NUL.
    record.verodiStandard =
        received != nullptr && memmem(received, receivedBytes, kVerodiMarker, std::strlen(kVerodiMarker)) != nullptr
            ? 1
            : 0;
    const tt__SystemDateTime* sdt = answer.SystemDateAndTime;
    if (sdt == nullptr) {
        return true;
    }
    if (sdt->TimeZone != nullptr && sdt->TimeZone->TZ != nullptr) {
        // At most 16 bytes: a zone text of 16 characters fills the field without a NUL.
        std::memset(record.zone, 0, sizeof(record.zone));
        std::memcpy(record.zone, sdt->TimeZone->TZ, strnlen(sdt->TimeZone->TZ, sizeof(record.zone)));
    }
    record.dateTimeType = uint8_t(sdt->DateTimeType);
    record.daylightSaving = sdt->DaylightSavings ? 1 : 0;
    // Without a UTC element the date and time fields stay untouched.
    if (sdt->UTCDateTime == nullptr) {
        return true;
    }
    const tt__DateTime* local = sdt->LocalDateTime;
    // A complete local time from the camera is preferred and stored as sent, with no zone
    // arithmetic. MakeTime serves here just as a validity test.
    if (local != nullptr && local->Date != nullptr && local->Time != nullptr) {
        if (MakeTime(local->Date->Year, local->Date->Month, local->Date->Day, local->Time->Hour, local->Time->Minute,
                     local->Time->Second)
                .is_special()) {
            return false;
        }
        StoreTime(record, local->Date->Year, local->Date->Month, local->Date->Day, local->Time->Hour,
                  local->Time->Minute, local->Time->Second);
        return true;
    }
    const tt__DateTime* utc = sdt->UTCDateTime;
    if (utc->Date == nullptr || utc->Time == nullptr) {
        return true;
    }
    const boost::posix_time::ptime utcTime = MakeTime(utc->Date->Year, utc->Date->Month, utc->Date->Day,
                                                      utc->Time->Hour, utc->Time->Minute, utc->Time->Second);
    if (utcTime.is_special()) {
        return false;
    }
    const std::string zoneText(record.zone, strnlen(record.zone, sizeof(record.zone)));
    boost::local_time::time_zone_ptr zone;
    if (!zoneText.empty()) {
        // A zone the camera names but that cannot be read would give the UTC time as
        // local: refused rather than misreported.
        zone = MakeZone(SwapFirstSign(zoneText));
        if (!zone) {
            return false;
        }
    }
    // A camera sending "CST-8" yields the zone "CST+8", eight hours ahead of UTC, so 18:30 UTC on
    // 31 January is stored as 02:30 on 1 February. With no zone text the pointer is still null
    // here.
    const auto localTime = get_utc_to_local(utcTime, zone);
    StoreTime(record, int(localTime.date().year()), int(localTime.date().month()), int(localTime.date().day()),
              int(localTime.time_of_day().hours()), int(localTime.time_of_day().minutes()),
              int(localTime.time_of_day().seconds()));
    return true;
}

bool CVNParamSystemTime::Get_Dev_SystemDateTime(VNNet_SysTemDateAndTime_s& record)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    _tds__GetSystemDateAndTime request;
    _tds__GetSystemDateAndTimeResponse answer;
    if (Send(guard, &DeviceBindingProxy::GetSystemDateAndTime, request, answer) != SOAP_OK) {
        return false;
    }
    // The receive buffer and the answer's pointers belong to the guard's soap context, so
    // everything needed is copied into the record before the guard goes out of scope. The length
    // is capped at the size of the buffer.
    const struct soap* s = guard.soap();
    return ReadDateTime(answer, s->buf, std::min<std::size_t>(s->buflen, sizeof(s->buf)), record);
}

void CVNParamSystemTime::ReadNtp(const _tds__GetNTPResponse& answer, VNNet_SysTemDateAndTime_s& record)
{
    const tt__NTPInformation* info = answer.NTPInformation;
    if (info == nullptr || info->__sizeNTPManual < 1 || info->NTPManual == nullptr) {
        return;
    }
    const tt__NetworkHost& host = info->NTPManual[0];
    record.ntpAddressType = uint8_t(host.Type);
    // The text is picked by which pointer is set, DNS name before IPv4 before IPv6, and not by the
    // address type stored above. A text longer than the field is cut and then has no NUL.
    const char* text = host.DNSname != nullptr ? host.DNSname : host.IPv4Address != nullptr ? host.IPv4Address
                                                                                              : host.IPv6Address;
    std::memset(record.ntpAddress, 0, sizeof(record.ntpAddress));
    if (text != nullptr) {
        std::memcpy(record.ntpAddress, text, strnlen(text, sizeof(record.ntpAddress)));
    }
}

bool CVNParamSystemTime::GetNTPServer(VNNet_SysTemDateAndTime_s* record)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    _tds__GetNTP request;
    _tds__GetNTPResponse answer;
    if (Send(guard, &DeviceBindingProxy::GetNTP, request, answer) != SOAP_OK) {
        return false;
    }
    // Tested before the record pointer, so a null record is no error when there is no manual
    // server to store.
    const tt__NTPInformation* info = answer.NTPInformation;
    if (info == nullptr || info->__sizeNTPManual < 1 || info->NTPManual == nullptr) {
        return true; // the server comes from DHCP, or none is set
    }
    if (record == nullptr) {
        return false;
    }
    ReadNtp(answer, *record);
    return true;
}

bool CVNParamSystemTime::SetNTPServer(const VNNet_SysTemDateAndTime_s& record)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    struct soap* s = guard.soap();
    _tds__SetNTP request;
    _tds__SetNTPResponse answer;
    request.FromDHCP = false;
    request.__sizeNTPManual = 1;
    request.NTPManual = soap_new_tt__NetworkHost(s);
    tt__NetworkHost& host = *request.NTPManual;
    // The bounded copy adds the NUL that soap_strdup needs when the address fills its field.
    const std::string address(record.ntpAddress, strnlen(record.ntpAddress, sizeof(record.ntpAddress)));
    host.Type = tt__NetworkHostType(record.ntpAddressType);
    switch (record.ntpAddressType) {
    case tt__NetworkHostType__IPv4: host.IPv4Address = soap_strdup(s, address.c_str()); break;
    case tt__NetworkHostType__IPv6: host.IPv6Address = soap_strdup(s, address.c_str()); break;
    case tt__NetworkHostType__DNS: host.DNSname = soap_strdup(s, address.c_str()); break;
    default: break;
    }
    return Send(guard, &DeviceBindingProxy::SetNTP, request, answer) == SOAP_OK;
}

bool CVNParamSystemTime::QueryParamEx(const VNNetQueryParamParamEx* param)
{
    VNNet_SysTemDateAndTime_s record{};
    // The NTP request is skipped when the clock read fails. Both reads also run for a null
    // parameter, whose result then just tells whether they worked.
    if (!Get_Dev_SystemDateTime(record) || !GetNTPServer(&record)) {
        return false;
    }
    if (param != nullptr) {
        CopyRecordToCaller(param->recordBuffer, param->recordSize, &record, sizeof(record));
    }
    return true;
}

bool CVNParamSystemTime::SetParam(const VNNetSetParamParam* param)
{
    if (param == nullptr || param->record == nullptr) {
        return false;
    }
    // The copy avoids relying on the alignment of the caller's buffer, which must hold a full
    // record.
    VNNet_SysTemDateAndTime_s record;
    std::memcpy(&record, param->record, sizeof(record));
    if (!Set_Dev_SystemDateTime(record)) {
        return false;
    }
    // The clock is already set at this point, so a failure here returns false with the new
    // date-time mode left in place on the camera.
    return record.dateTimeType != 1 || SetNTPServer(record);
}

bool CVNParamSystemTime::Set_Dev_SystemDateTime(const VNNet_SysTemDateAndTime_s& record)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    struct soap* s = guard.soap();
    _tds__SetSystemDateAndTime request;
    _tds__SetSystemDateAndTimeResponse answer;
    // Type 1 means NTP and any other value is sent as Manual. In NTP mode the request carries
    // neither zone nor time.
    request.DateTimeType = record.dateTimeType == 1 ? tt__SetDateTimeType__NTP : tt__SetDateTimeType__Manual;
    request.DaylightSavings = record.daylightSaving != 0;
    if (request.DateTimeType == tt__SetDateTimeType__Manual) {
        const std::string zoneText(record.zone, strnlen(record.zone, sizeof(record.zone)));
        std::string sentZone;
        // Starts as not-a-date-time, so a zone source other than 0 or 1 is caught by the
        // is_special test below.
        boost::posix_time::ptime utc;
        if (record.zoneSource == 1) {
            sentZone = UtcOffset::PosixZoneText(zoneText, UtcOffset::LocalMinusUtcSeconds());
            utc = boost::posix_time::second_clock::universal_time();
        } else if (record.zoneSource == 0) {
            // On a write the record's zone is in Boost's sense: it is used unchanged for the
            // conversion and swapped for the camera. "CST+8" with 02:30 on 1 February is sent as
            // "CST-8" with 18:30 UTC on 31 January.
            sentZone = SwapFirstSign(zoneText.substr(0, kZoneTextBytes));
            const boost::local_time::time_zone_ptr zone = MakeZone(zoneText);
            // Only the low 16 bits of the year count: 0x000107E8 is taken as 0x07E8, the year
            // 2024.
            const boost::posix_time::ptime local = MakeTime(int(record.year & 0xFFFF), record.month, record.day,
                                                            record.hour, record.minute, record.second);
            if (!zone || local.is_special()) {
                return false;
            }
            utc = get_local_to_utc(local, zone);
        }
        if (utc.is_special()) {
            // No zone source, or a local time that does not exist or repeats in its zone:
            // the camera would get a zone without a time.
            return false;
        }
        request.TimeZone = soap_new_tt__TimeZone(s);
        request.TimeZone->TZ = soap_strdup(s, sentZone.c_str());
        request.UTCDateTime = NewDateTime(s, utc);
    }
    return Send(guard, &DeviceBindingProxy::SetSystemDateAndTime, request, answer) == SOAP_OK;
}
