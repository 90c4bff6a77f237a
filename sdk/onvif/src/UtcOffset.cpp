/*
 * Works out the computer's UTC offset and formats it as text. Both text methods pick the sign from
 * the whole minutes and share Format for the digits; they use opposite signs.
 */
#include "UtcOffset.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

long UtcOffset::LocalMinusUtcSeconds()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    std::tm local{};
    gmtime_r(&now, &utc);
    localtime_r(&now, &local);
    // Both broken-down times read as if they were UTC; their difference is the offset.
    return long(timegm(&local) - timegm(&utc));
}

namespace {

std::string Format(char sign, long offsetSeconds)
{
    // The sign comes separately, so the absolute value is split: -19800 gives 330 minutes, hence
    // 05:30.
    const long minutes = std::labs(offsetSeconds) / 60;
    char text[48];
    std::snprintf(text, sizeof(text), "%c%02ld:%02ld", sign, minutes / 60, minutes % 60);
    return text;
}

} // namespace

std::string UtcOffset::OffsetText(long offsetSeconds)
{
    // Division truncates toward zero, so offsets under a minute count as UTC.
    const long minutes = offsetSeconds / 60;
    if (minutes > 0) {
        return Format('+', offsetSeconds);
    }
    if (minutes < 0) {
        return Format('-', offsetSeconds);
    }
    return std::string();
}

std::string UtcOffset::PosixZoneText(const std::string& name, long offsetSeconds)
{
    const std::string prefix = name.substr(0, 3);
    // 28800 with "CST..." gives "CST-08:00".
    const long minutes = offsetSeconds / 60;
    if (minutes > 0) {
        return prefix + Format('-', offsetSeconds);
    }
    if (minutes < 0) {
        return prefix + Format('+', offsetSeconds);
    }
    return prefix + "+00:00";
}
