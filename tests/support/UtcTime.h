#ifndef VN_TEST_UTC_TIME_H
#define VN_TEST_UTC_TIME_H

#include <ctime>

namespace vntest {

// Seconds since 1970 of a UTC calendar time, whatever this computer's zone.
inline std::time_t UtcSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return timegm(&tm);
}

} // namespace vntest

#endif
