/*
 * Works out where a month ends and turns day bits into dates.
 */
#include "LocalPlaybackMonth.h"

bool LocalPlaybackMonth::isLeapYear(int year)
{
    // 2000 is a leap year through the first test; 1900 fails both.
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

QDate LocalPlaybackMonth::lastDay(const QDate& first)
{
    if (!first.isValid()) {
        return QDate();
    }
    // February goes first, because adding 29 days to its first day would already reach March.
    if (first.month() == 2) {
        return first.addDays(isLeapYear(first.year()) ? 28 : 27);
    }
    // In a 30-day month, adding 30 lands on day 1 of the next, so 29 is right.
    const QDate far = first.addDays(30);
    return far.month() != first.month() ? first.addDays(29) : far;
}

QList<QDate> LocalPlaybackMonth::markedDays(const QDate& shown, quint64 bits)
{
    QList<QDate> days;
    if (!shown.isValid() || bits == 0) {
        return days;
    }
    for (int d = 0; d < kDayBits; ++d) {
        if ((bits & (quint64(1) << d)) == 0) {
            continue;
        }
        const QDate day(shown.year(), shown.month(), d + 1);
        // Bit 29 in February would be day 30, which is no valid date and is dropped.
        if (day.isValid()) {
            days.append(day);
        }
    }
    return days;
}

QList<QDate> LocalPlaybackMonth::markedDays(const QDate& shown, const QMap<quint64, quint64>& flags)
{
    QList<QDate> days;
    for (auto it = flags.cbegin(); it != flags.cend(); ++it) {
        // A day marked by two channels appears twice.
        days += markedDays(shown, it.value());
    }
    return days;
}
