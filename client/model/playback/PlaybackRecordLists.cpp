#include "PlaybackRecordLists.h"

#include <tuple>

int comparePackedTime(const DateTime& a, const DateTime& b)
{
    const auto key = [](const DateTime& t) {
        return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second);
    };
    if (key(a) < key(b)) {
        return -1;
    }
    return key(b) < key(a) ? 1 : 0;
}

QTime packedTimeOfDay(const DateTime& value)
{
    const QTime time(value.hour, value.minute, value.second);
    return time.isValid() ? time : QTime();
}
