// Gregorian to solar Hijri conversion and the Gregorian leap-year rule.
#include "VnCalendar.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// One Gregorian date and the solar Hijri date it should become. The refusal test leaves the Hijri
// fields at 0 and does not read them.
struct Conversion {
    int year, month, day;
    int hijriYear, hijriMonth, hijriDay;
};

TEST(SolarHijriConversion, ConvertsAcrossNowruzAndTheMonthLengths)
{
    // The new year falls on 21 March in 2021 but on 20 March in 2020, so a fixed offset would fail
    // here. 1399 ends with a 30th day in month 12. The first six months have 31 days: 186 days
    // counted from 21 March 2021 end on 22 September, which is 6/31, and the next day is 7/1.
    const Conversion cases[] = {
        {2021, 3, 21, 1400, 1, 1},   {2021, 3, 20, 1399, 12, 30}, {2021, 1, 1, 1399, 10, 12},
        {2021, 9, 22, 1400, 6, 31},  {2021, 12, 31, 1400, 10, 10}, {2021, 9, 23, 1400, 7, 1},
        {2020, 3, 20, 1399, 1, 1},   {2020, 12, 31, 1399, 10, 11}, {2021, 1, 19, 1399, 10, 30}, {2021, 1, 20, 1399, 11, 1},
    };
    for (const Conversion& c : cases) {
        // The conversion overwrites its arguments, which come in the order month, day, year.
        // Working copies keep the case intact for the messages.
        int month = c.month;
        int day = c.day;
        int year = c.year;
        EXPECT_TRUE(MiladiToShamsi(month, day, year));
        EXPECT_EQ(year, c.hijriYear) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(month, c.hijriMonth) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(day, c.hijriDay) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(SolarHijriConversion, RefusesValuesOutsideTheCalendarAndLeavesThemAsGiven)
{
    // Each row has a single field out of range and the other two valid, so a refusal can be traced
    // to that field.
    const Conversion cases[] = {
        {2021, 0, 1, 0, 0, 0},  {2021, 13, 1, 0, 0, 0},   {2021, -1, 1, 0, 0, 0}, {2021, INT_MAX, 1, 0, 0, 0},
        {2021, 1, 0, 0, 0, 0},  {2021, 1, 32, 0, 0, 0},   {2021, 1, INT_MAX, 0, 0, 0},
        {INT_MIN, 1, 1, 0, 0, 0},
    };
    for (const Conversion& c : cases) {
        int month = c.month;
        int day = c.day;
        int year = c.year;
        EXPECT_FALSE(MiladiToShamsi(month, day, year)) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(year, c.year);
    }
}

TEST(SolarHijriConversion, LeapYearsFollowTheGregorianRule)
{
    // 2000 is a leap year because 400 divides it; 1900 and 2100 are divisible by 100 but not by
    // 400.
    EXPECT_TRUE(MiladiIsLeap(2000));
    EXPECT_TRUE(MiladiIsLeap(2004));
    EXPECT_FALSE(MiladiIsLeap(1900));
    EXPECT_FALSE(MiladiIsLeap(2100));
    EXPECT_FALSE(MiladiIsLeap(2021));
}

} // namespace
