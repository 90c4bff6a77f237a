/*
 * Converts time points between UTC and a time zone, and mirrors the bits of a byte.
 */
#include "ParamHelpers.h"

#include <exception>

boost::posix_time::ptime get_utc_to_local(const boost::posix_time::ptime& utc,
                                          const boost::local_time::time_zone_ptr& zone)
{
    if (utc.is_special() || !zone) {
        return utc;
    }
    return boost::local_time::local_date_time(utc, zone).local_time();
}

boost::posix_time::ptime get_local_to_utc(const boost::posix_time::ptime& local,
                                          const boost::local_time::time_zone_ptr& zone)
{
    if (local.is_special() || !zone) {
        return local;
    }
    // EXCEPTION_ON_ERROR makes Boost throw for a local time that a clock change skips or repeats;
    // the handler turns that into not-a-date-time, so callers must test the result.
    try {
        return boost::local_time::local_date_time(local.date(), local.time_of_day(), zone,
                                                  boost::local_time::local_date_time::EXCEPTION_ON_ERROR)
            .utc_time();
    } catch (const std::exception&) {
        return boost::posix_time::ptime();
    }
}

uint8_t Byte_Change(uint8_t byte)
{
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Bit n lands on bit 7 - n: 0x06 has bits 1 and 2 set and gives 0x40 | 0x20 = 0x60.
        if (byte & (1u << bit)) {
            out |= uint8_t(0x80u >> bit);
        }
    }
    return out;
}
