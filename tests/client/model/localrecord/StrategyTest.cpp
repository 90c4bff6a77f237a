// Week plans: the day texts written and read, the cell of a moment, and how the reader takes
// texts that are short, long, empty or not numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "VNLocalRecordStrategy.h"

namespace {

// Checks how a week plan turns into text and back, and which cell a moment falls in. A plan is one
// byte per half hour, 48 cells a day for seven days from Sunday, and a day's text is its 48
// numbers, each followed by a comma. The reader returns a new array that the caller must free, so
// this helper puts it in a unique_ptr with array delete.
std::unique_ptr<unsigned char[]> read(const QList<QString>& days)
{
    return std::unique_ptr<unsigned char[]>(VNLocalRecordStrategy::quint642QbitArray(days));
}

QString zeros(int count)
{
    QString text;
    for (int i = 0; i < count; ++i) text += QStringLiteral("0,");
    return text;
}

}  // namespace

TEST(DayTexts, WrittenDayReadsBackTheSameBytes)
{
    VNLocalRecordStrategy strategy;
    unsigned char* plan = strategy.plan();
    plan[48 * 2 + 0] = 1;
    plan[48 * 2 + 1] = 3;
    plan[48 * 2 + 2] = 2;
    // The last cell of the week with the largest byte value: 48 * 6 + 47 = 335.
    plan[48 * 6 + 47] = 255;
    EXPECT_EQ(VNLocalRecordStrategy::QBitArray2String64(plan, 2), QStringLiteral("1,3,2,") + zeros(45));
    EXPECT_EQ(VNLocalRecordStrategy::QBitArray2String64(plan, 0), zeros(48));
    QList<QString> days;
    for (int day = 0; day < 7; ++day) days << VNLocalRecordStrategy::QBitArray2String64(plan, day);
    auto back = read(days);
    EXPECT_EQ(0, memcmp(back.get(), plan, VNLocalRecordStrategy::kPlanSize));
}

TEST(DayTexts, ReaderTakesAtMost48NumbersAndZeroForTheRest)
{
    QString sixty;
    for (int i = 0; i < 60; ++i) sixty += QString::number(i % 4) + QLatin1Char(',');
    // Values up to 65535 keep their low byte, so 65535 gives 255 and 257 gives 1. Whatever is no
    // such number gives 0 but still takes up its cell.
    struct Case {
        QString text;
        std::vector<int> cells;  // the first cells expected; all others 0
    } cases[] = {
        {QStringLiteral("1,2"), {1, 2}},
        {QString(), {}},
        {QStringLiteral("x,1,,3"), {0, 1, 0, 3}},
        {QStringLiteral("-1,65535,65536,257,1.5,1x"), {0, 255, 0, 1, 0, 0}},
        {sixty, {}},
    };
    for (const Case& c : cases) {
        auto plan = read({c.text});
        std::vector<int> expected = c.cells;
        // Only 48 of the 60 numbers count; the other 12 must not spill into the next day's cells,
        // which are expected to be 0.
        if (c.text == sixty)
            for (int i = 0; i < 48; ++i) expected.push_back(i % 4);
        for (int cell = 0; cell < VNLocalRecordStrategy::kPlanSize; ++cell) {
            const int want = cell < int(expected.size()) ? expected[size_t(cell)] : 0;
            ASSERT_EQ(plan[cell], want) << c.text.toStdString() << " cell " << cell;
        }
    }
    // More than seven texts: the rest is ignored; fewer: the missing days stay 0.
    auto eight = read({QStringLiteral("1"), {}, {}, {}, {}, {}, {}, QStringLiteral("1")});
    EXPECT_EQ(eight[0], 1);
}

TEST(DayTexts, CellOfAMoment)
{
    // Day 7 wraps to 0. Monday 13:45 is 48 + 13 * 2 + 1 = 75, as minute 30 and later take the
    // second half of the hour.
    struct Case {
        int dayFromMonday1, hour, minute, cell;
    } cases[] = {
        {7, 0, 10, 0},     // Sunday 00:10
        {1, 13, 45, 75},   // Monday 13:45
        {6, 23, 59, 335},  // Saturday 23:59
        {3, 10, 29, 48 * 3 + 20},
        {3, 10, 30, 48 * 3 + 21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VNLocalRecordStrategy::cellOf(c.dayFromMonday1, c.hour, c.minute), c.cell)
            << c.dayFromMonday1 << " " << c.hour << ":" << c.minute;
}
