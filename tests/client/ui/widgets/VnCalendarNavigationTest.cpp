// The header's month and year steps, their limits at January 2000 and December 2036, and a
// click on a day.
#include "CalendarTestSupport.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

// Drives a calendar through its header buttons and a click on a cell, then checks the shown month,
// the selection and the number of dateChanged signals. The shown month and the selected date are
// separate state: a header step moves only the first, while a click on a day of another month
// moves both. Header buttons are found by object name.
class VnCalendarNavigation : public StyleSheetInstalled
{
protected:
    // Returns nullptr when no child has the name, which is why the steps test asserts on the
    // result before clicking.
    QToolButton* button(VnCalendar& calendar, const char* name)
    {
        return calendar.findChild<QToolButton*>(QLatin1String(name));
    }
};

TEST_F(VnCalendarNavigation, StepsStopAtTheLimitsAndEmitNothingThere)
{
    struct Case {
        const char* button;
        QDate shown;
        QDate expected; // equal to shown: nothing happens
    } const cases[] = {
        {"toolButton_monB_2", QDate(2000, 1, 1), QDate(2000, 1, 1)},
        {"toolButton_monB_2", QDate(2000, 2, 1), QDate(2000, 1, 1)},
        {"toolButton_monT_3", QDate(2036, 12, 1), QDate(2036, 12, 1)},
        {"toolButton_monT_3", QDate(2036, 11, 1), QDate(2036, 12, 1)},
        {"toolButton_monT_3", QDate(2015, 12, 1), QDate(2016, 1, 1)},
        {"toolButton_yearB_2", QDate(2000, 6, 1), QDate(2000, 6, 1)},
        {"toolButton_yearB_2", QDate(2001, 6, 1), QDate(2000, 6, 1)},
        {"toolButton_yearT_2", QDate(2036, 3, 1), QDate(2036, 3, 1)},
        {"toolButton_yearT_2", QDate(2035, 3, 1), QDate(2036, 3, 1)},
    };
    for (const Case& c : cases) {
        // Opening on the 5th keeps the selected date apart from the first of the month that
        // GetCurrentDate returns, so a mix-up of the two would show.
        VnCalendar calendar(c.shown.addDays(4), false, true);
        // The spy is attached after construction, so it counts only what the click causes.
        QSignalSpy changed(&calendar, &VnCalendar::dateChanged);
        QToolButton* step = button(calendar, c.button);
        ASSERT_NE(step, nullptr) << c.button;
        step->click();
        const bool moves = c.expected != c.shown;
        EXPECT_EQ(calendar.GetCurrentDate(), c.expected) << c.button << " from " << qPrintable(c.shown.toString());
        EXPECT_EQ(changed.count(), moves ? 1 : 0) << c.button << " from " << qPrintable(c.shown.toString());
        // Navigation never touches the selection.
        EXPECT_EQ(*calendar.getSelectDate(), c.shown.addDays(4));
    }
}

TEST_F(VnCalendarNavigation, ClickingALeadingDaySelectsItAndShowsItsMonth)
{
    auto calendar = shownCalendar(QDate(2015, 6, 10));
    QSignalSpy changed(calendar.get(), &VnCalendar::dateChanged);
    VnCalendarButton* may31 = calendar->cells().at(0);
    ASSERT_EQ(may31->getDate(), QDate(2015, 5, 31));
    QTest::mouseClick(may31, Qt::LeftButton);
    EXPECT_EQ(selectionTexts(*calendar), QStringList{QStringLiteral("2015-05-31")});
    EXPECT_EQ(calendar->GetCurrentDate(), QDate(2015, 5, 1));
    // The selection and the shown month both change, yet listeners hear of it once.
    EXPECT_EQ(changed.count(), 1);
    // The index is looked up again because the grid has changed: in May's grid the 31st sits at 5
    // + 31 - 1 = 35, no longer in cell 0.
    EXPECT_EQ(selectedCells(*calendar), QList<int>{cellIndexOf(*calendar, QDate(2015, 5, 31))});
}

// The step leaves the selection on 5 March 2035, so the label has to follow the shown month to
// read 2036.
TEST_F(VnCalendarNavigation, HeaderShowsTheMonthsYear)
{
    VnCalendar calendar(QDate(2035, 3, 5), false, true);
    button(calendar, "toolButton_yearT_2")->click();
    EXPECT_EQ(calendar.findChild<QLabel*>(QStringLiteral("label_year_2"))->text(), QStringLiteral("2036"));
}

} // namespace
