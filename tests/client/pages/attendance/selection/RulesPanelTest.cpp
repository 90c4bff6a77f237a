// The attendance rules panel: which periods it accepts and the dates it lists, and the rest
// days its weekday boxes give.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>

#include "FaceOption.h"

namespace {

// Checks the rules panel on its own, without a device: periods are set through its date edits and
// rest days through its weekday boxes, then read back by its getters. Asking for the dates is also
// what judges the period, so the tests call getAllDate() before they look at isRefused(). Lists
// must be rebuilt on every call, which is why some getters are called twice.
QDate D(int y, int m, int d)
{
    return QDate(y, m, d);
}

// For a refused period the last two fields are mere fillers, since the loop moves on before it
// reads them.
struct PeriodCase
{
    const char* name;
    QDate start;
    QDate end;
    int dates;  // -1: refused
    QDate lastDate;
    bool monthCrossed;
};

class RulesPanel : public ::testing::Test
{
protected:
    void setPeriod(QDate start, QDate end)
    {
        panel.findChild<QDateEdit*>("m_pDateStart")->setDate(start);
        panel.findChild<QDateEdit*>("m_pDateEnd")->setDate(end);
    }
    QCheckBox* box(const char* name) { return panel.findChild<QCheckBox*>(name); }

    FaceOption panel;
};

TEST_F(RulesPanel, StartsWithTodayAloneAndTheWeekendAsRestDays)
{
    EXPECT_EQ(panel.getStartTime(), QDate::currentDate());
    EXPECT_EQ(panel.getEndTime(), QDate::currentDate());
    EXPECT_EQ(panel.getAllDate(), QList<QDate>{QDate::currentDate()});
    EXPECT_FALSE(panel.isRefused());
    // Days are numbered as in Qt, from Monday as 1 to Sunday as 7.
    EXPECT_EQ(panel.getRestDays(), (QList<int>{6, 7}));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(panel.maximumSize(), QSize(258, 200));
}

TEST_F(RulesPanel, AcceptsPeriodsOfOneYearUpToThirtyOneDates)
{
    // January 30 to March 1, 2023 is 2 + 28 + 1 = 31 dates, just accepted though it touches three
    // months. January 1 to February 1 is one date too many. The two-year case has only 7 dates and
    // is refused for crossing the new year.
    const PeriodCase cases[] = {
        {"one day", D(2024, 3, 5), D(2024, 3, 5), 1, D(2024, 3, 5), false},
        {"whole March", D(2024, 3, 1), D(2024, 3, 31), 31, D(2024, 3, 31), false},
        {"across short February", D(2023, 1, 30), D(2023, 3, 1), 31, D(2023, 3, 1), true},
        {"across leap February", D(2024, 2, 20), D(2024, 3, 2), 12, D(2024, 3, 2), true},
        {"32 dates", D(2024, 1, 1), D(2024, 2, 1), -1, QDate(), false},
        {"two years", D(2023, 12, 28), D(2024, 1, 3), -1, QDate(), false},
        {"backwards", D(2024, 3, 10), D(2024, 3, 4), -1, QDate(), false},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        setPeriod(c.start, c.end);
        const QList<QDate> dates = panel.getAllDate();
        EXPECT_EQ(FaceOption::sortDate(c.start, c.end), c.dates < 0 ? -1 : 0);
        EXPECT_EQ(panel.isRefused(), c.dates < 0);
        // The edits keep what the operator set, refused or not.
        EXPECT_EQ(panel.getStartTime(), c.start);
        EXPECT_EQ(panel.getEndTime(), c.end);
        if (c.dates < 0) {
            EXPECT_TRUE(dates.isEmpty());
            continue;
        }
        ASSERT_EQ(dates.size(), c.dates);
        EXPECT_EQ(dates.front(), c.start);
        EXPECT_EQ(dates.back(), c.lastDate);
        // Together with the checks of both ends, steps of exactly one day rule out gaps and
        // duplicates.
        for (int i = 1; i < dates.size(); ++i) EXPECT_EQ(dates[i - 1].daysTo(dates[i]), 1);
        EXPECT_EQ(panel.isMonthCrossed(), c.monthCrossed);
    }
}

TEST_F(RulesPanel, ACorrectedPeriodIsAcceptedAgainAndDatesDoNotPileUp)
{
    setPeriod(D(2024, 1, 1), D(2024, 2, 1));
    EXPECT_TRUE(panel.getAllDate().isEmpty());
    ASSERT_TRUE(panel.isRefused());
    setPeriod(D(2024, 3, 4), D(2024, 3, 10));
    EXPECT_EQ(panel.getAllDate().size(), 7);
    EXPECT_FALSE(panel.isRefused());
    // March 4 to 10 is 7 dates; a list that was appended to would now hold 14.
    EXPECT_EQ(panel.getAllDate().size(), 7);
}

TEST_F(RulesPanel, RestDaysFollowTheUntickedBoxesMondayFirst)
{
    // The boxes are listed from Sunday, but the expected result starts with Monday and puts Sunday
    // last.
    const char* all[] = {"m_pCheckSun", "m_pCheckMon", "m_pCheckTue", "m_pCheckWed",
                         "m_pCheckThu", "m_pCheckFri", "m_pCheckSat"};
    for (const char* name : all) box(name)->setChecked(false);
    EXPECT_EQ(panel.getRestDays(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    // Asked twice, the list is rebuilt, not appended to.
    EXPECT_EQ(panel.getRestDays().size(), 7);

    for (const char* name : all) box(name)->setChecked(true);
    box("m_pCheckWed")->setChecked(false);
    box("m_pCheckSun")->setChecked(false);
    EXPECT_EQ(panel.getRestDays(), (QList<int>{3, 7}));
    // A period check rebuilds them too.
    setPeriod(D(2024, 3, 4), D(2024, 3, 10));
    // Called for its effect alone; the dates are not needed here.
    panel.getAllDate();
    EXPECT_EQ(panel.getRestDays(), (QList<int>{3, 7}));
}

}  // namespace
