// The local playback page's month marks fed arbitrary answers and tick sequences: each step
// is a shown month, a channel, a tick or untick and the answer's day bits. Every mark lies in
// the shown month, the covered range ends in it, and unticking leaves exactly the days of the
// channels still ticked.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzLocalPage.h"
#include "LocalPlaybackMonth.h"

namespace {

template <typename T>
bool take(const uint8_t*& data, size_t& size, T& value)
{
    if (size < sizeof value) {
        return false;
    }
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    size -= sizeof value;
    return true;
}

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

}  // namespace

void lppfuzz::MonthMarks(const uint8_t* data, size_t size)
{
    uint16_t year = 0;
    uint8_t month = 0;
    if (!take(data, size, year) || !take(data, size, month)) {
        return;
    }
    const QDate first(int(year % 200) + 1950, int(month % 14), 1);
    const QDate last = LocalPlaybackMonth::lastDay(first);
    check(first.isValid() == last.isValid());
    if (first.isValid()) {
        check(last.month() == first.month() && last.day() == first.daysInMonth());
    }
    QMap<quint64, quint64> flags;
    uint8_t step = 0;
    uint64_t bits = 0;
    while (take(data, size, step) && take(data, size, bits)) {
        const quint64 channel = step & 0x1f;
        if ((step & 0x80) != 0) {
            flags.remove(channel);
        } else {
            flags[channel] = bits;
        }
        for (const QDate& day : LocalPlaybackMonth::markedDays(first, bits)) {
            check(day.isValid() && day.year() == first.year() && day.month() == first.month());
            check((bits & (quint64(1) << (day.day() - 1))) != 0);
        }
        const QList<QDate> all = LocalPlaybackMonth::markedDays(first, flags);
        int expected = 0;
        for (quint64 value : flags) {
            expected += LocalPlaybackMonth::markedDays(first, value).size();
        }
        check(all.size() == expected);
    }
}
