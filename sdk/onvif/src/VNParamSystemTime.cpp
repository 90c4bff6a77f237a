#include "VNParamSystemTime.h"

#include <cstring>
#include <ctime>

#include "soapDeviceBindingProxy.h"

#include "ParamHelpers.h"
#include "SoapProxyGuard.h"
#include "UtcOffset.h"

using vnonvif::VNNet_SysTemDateAndTime_s;

namespace {

constexpr const char* kVerodiMarker = "standard-verodi";
constexpr std::size_t kZoneTextBytes = 16;

boost::local_time::time_zone_ptr MakeZone(const std::string& text)
{
    try {
        return boost::local_time::time_zone_ptr(new boost::local_time::posix_time_zone(text));
    } catch (const std::exception&) {
        return boost::local_time::time_zone_ptr();
    }
}

void StoreTime(VNNet_SysTemDateAndTime_s& record, int year, int month, int day, int hour, int minute, int second)
{
    record.year = uint32_t(year);
    record.month = uint8_t(month);
    record.day = uint8_t(day);
    record.hour = uint8_t(hour);
    record.minute = uint8_t(minute);
    record.second = uint8_t(second);
}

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

bool CVNParamSystemTime::Get_Dev_SystemDateTime(VNNet_SysTemDateAndTime_s& record)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _tds__GetSystemDateAndTime request;
    _tds__GetSystemDateAndTimeResponse answer;
    if (guard->GetSystemDateAndTime(m_serviceAddress.c_str(), nullptr, &request, &answer) != SOAP_OK) {
        return false;
    }
    const struct soap* s = guard.soap();
    const std::size_t seen = std::min<std::size_t>(s->buflen, sizeof(s->buf));
    record.verodiStandard = memmem(s->buf, seen, kVerodiMarker, std::strlen(kVerodiMarker)) != nullptr ? 1 : 0;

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
    if (sdt->UTCDateTime == nullptr) {
        return true;
    }
    const tt__DateTime* local = sdt->LocalDateTime;
    if (local != nullptr && local->Date != nullptr && local->Time != nullptr) {
        StoreTime(record, local->Date->Year, local->Date->Month, local->Date->Day, local->Time->Hour,
                  local->Time->Minute, local->Time->Second);
        return true;
    }
    const tt__DateTime* utc = sdt->UTCDateTime;
    if (utc->Date == nullptr || utc->Time == nullptr) {
        return true;
    }
    boost::posix_time::ptime utcTime;
    try {
        utcTime = boost::posix_time::ptime(boost::gregorian::date(utc->Date->Year, utc->Date->Month, utc->Date->Day),
                                           boost::posix_time::time_duration(utc->Time->Hour, utc->Time->Minute,
                                                                            utc->Time->Second));
    } catch (const std::exception&) {
        return true; // not a calendar date: the record keeps its time fields
    }
    const std::string zoneText(record.zone, strnlen(record.zone, sizeof(record.zone)));
    const auto localTime = get_utc_to_local(utcTime, MakeZone(SwapFirstSign(zoneText)));
    StoreTime(record, int(localTime.date().year()), int(localTime.date().month()), int(localTime.date().day()),
              int(localTime.time_of_day().hours()), int(localTime.time_of_day().minutes()),
              int(localTime.time_of_day().seconds()));
    return true;
}

bool CVNParamSystemTime::Set_Dev_SystemDateTime(const VNNet_SysTemDateAndTime_s& record)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    struct soap* s = guard.soap();
    _tds__SetSystemDateAndTime request;
    _tds__SetSystemDateAndTimeResponse answer;
    request.DateTimeType = record.dateTimeType == 1 ? tt__SetDateTimeType__NTP : tt__SetDateTimeType__Manual;
    request.DaylightSavings = record.daylightSaving != 0;
    if (request.DateTimeType == tt__SetDateTimeType__Manual) {
        const std::string zoneText(record.zone, strnlen(record.zone, sizeof(record.zone)));
        std::string sentZone;
        boost::posix_time::ptime utc;
        if (record.zoneSource == 1) {
            sentZone = UtcOffset::PosixZoneText(zoneText, UtcOffset::LocalMinusUtcSeconds());
            utc = boost::posix_time::second_clock::universal_time();
        } else if (record.zoneSource == 0) {
            sentZone = SwapFirstSign(zoneText.substr(0, kZoneTextBytes));
            try {
                const boost::posix_time::ptime local(
                    boost::gregorian::date(int(record.year & 0xFFFF), record.month, record.day),
                    boost::posix_time::time_duration(record.hour, record.minute, record.second));
                utc = get_local_to_utc(local, MakeZone(zoneText));
            } catch (const std::exception&) {
                utc = boost::posix_time::ptime();
            }
        }
        request.TimeZone = soap_new_tt__TimeZone(s);
        request.TimeZone->TZ = soap_strdup(s, sentZone.c_str());
        if (!utc.is_special()) {
            request.UTCDateTime = NewDateTime(s, utc);
        }
    }
    return guard->SetSystemDateAndTime(m_serviceAddress.c_str(), nullptr, &request, &answer) == SOAP_OK;
}
