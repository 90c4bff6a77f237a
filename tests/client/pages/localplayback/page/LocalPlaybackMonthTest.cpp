// The days a month search covers and the days an answer's bits mark.

#include <gtest/gtest.h>

#include "LocalPlaybackMonth.h"

namespace {

// Each case passes the first of a month and compares lastDay with the same year and month at the
// expected day, so an answer that slips into a neighbouring month fails too.
TEST(LocalPlaybackMonth, SearchCoversTheWholeMonth)
{
    struct Case {
        QDate first;
        int lastDay;
    };
    // The Februaries cover the whole leap rule: 2024 divides by 4, 2100 by 100 but not 400 (28
    // days), 2000 by 400 (29 days).
    const Case cases[] = {
        {QDate(2024, 2, 1), 29}, {QDate(2100, 2, 1), 28}, {QDate(2000, 2, 1), 29}, {QDate(2023, 2, 1), 28},
        {QDate(2024, 4, 1), 30}, {QDate(2024, 12, 1), 31}, {QDate(2024, 1, 1), 31}, {QDate(2024, 6, 1), 30},
    };
    for (const Case& c : cases) {
        const QDate last = LocalPlaybackMonth::lastDay(c.first);
        EXPECT_EQ(last, QDate(c.first.year(), c.first.month(), c.lastDay)) << c.first.toString().toStdString();
    }
    EXPECT_FALSE(LocalPlaybackMonth::lastDay(QDate()).isValid());
}

TEST(LocalPlaybackMonth, BitsMarkOnlyDaysOfTheShownMonth)
{
    const QDate april(2024, 4, 1);
    // Bit n stands for day n + 1, so bit 9 marks the 10th.
    EXPECT_EQ(LocalPlaybackMonth::markedDays(april, quint64(1) << 9), QList<QDate>{QDate(2024, 4, 10)});
    // Day 31 of April and the bits above day 31 name nothing.
    EXPECT_EQ(LocalPlaybackMonth::markedDays(april, (quint64(1) << 30) | (quint64(1) << 40) | 1),
              QList<QDate>{QDate(2024, 4, 1)});
    EXPECT_TRUE(LocalPlaybackMonth::markedDays(april, 0).isEmpty());
    EXPECT_TRUE(LocalPlaybackMonth::markedDays(QDate(), ~quint64(0)).isEmpty());
    // With all 64 bits set, the month's length is the only limit.
    EXPECT_EQ(LocalPlaybackMonth::markedDays(QDate(2024, 2, 1), ~quint64(0)).size(), 29);
}

TEST(LocalPlaybackMonth, MarksOfTheChannelsLeft)
{
    QMap<quint64, quint64> flags{{7, quint64(1) << 9}, {3, (quint64(1) << 9) | (quint64(1) << 1)}};
    const QDate may(2024, 5, 1);
    // Channel 3 gives the 2nd and 10th, channel 7 the 10th again: a day is listed once per channel
    // that marks it, not merged.
    EXPECT_EQ(LocalPlaybackMonth::markedDays(may, flags),
              (QList<QDate>{QDate(2024, 5, 2), QDate(2024, 5, 10), QDate(2024, 5, 10)}));
    flags.remove(3);
    EXPECT_EQ(LocalPlaybackMonth::markedDays(may, flags), QList<QDate>{QDate(2024, 5, 10)});
}

}  // namespace
