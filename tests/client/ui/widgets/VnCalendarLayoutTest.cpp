// Which date and look each of the 42 cells gets when a month is shown, and which cells the
// date range leaves enabled.
#include "CalendarTestSupport.h"

#include "XmlLanguage.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

namespace {

// Checks the 42-cell month grid by building a calendar on a fixed date and reading its cells back.
// Expected grids are joined from run pieces, one for each month on view, and compared with what
// grid reads. Months are paged by clicking header buttons found by object name, so a renamed
// widget fails the lookup. Tests about geometry or visibility show the calendar first, while the
// others read it unshown.
class VnCalendarLayout : public StyleSheetInstalled
{
};

// The date of every cell, row by row, as "d.M".
QStringList grid(const VnCalendar& calendar)
{
    QStringList days;
    for (int i = 0; i < VnCalendar::kCellCount; ++i) {
        // The year is left out of the text, so a grid comparison proves days and months only.
        // Tests that care about the year check GetCurrentDate as well.
        const QDate date = cellDate(calendar, i);
        days << QStringLiteral("%1.%2").arg(date.day()).arg(date.month());
    }
    return days;
}

// Builds the texts grid would give for part of one month, both ends included: run(31, 31, 5) is
// the single entry "31.5". A fromDay after toDay gives an empty list, and nothing checks that the
// days exist in that month.
QStringList run(int fromDay, int toDay, int month)
{
    QStringList days;
    for (int d = fromDay; d <= toDay; ++d) {
        days << QStringLiteral("%1.%2").arg(d).arg(month);
    }
    return days;
}

// Weeks start on Sunday, and so does this month, yet the 1st is not put in cell 0. A whole week of
// January leads instead: 7 + 28 + 7 = 42 cells.
TEST_F(VnCalendarLayout, February2015StartsOnSundayWithAFullWeekOfJanuary)
{
    VnCalendar calendar(QDate(2015, 2, 10), false, true);
    EXPECT_EQ(grid(calendar), run(25, 31, 1) + run(1, 28, 2) + run(1, 7, 3));
    // The current date is the first of the shown month, not the selected 10 February.
    EXPECT_EQ(calendar.GetCurrentDate(), QDate(2015, 2, 1));
}

TEST_F(VnCalendarLayout, June2015StartsOnMondayWithOneDayOfMay)
{
    VnCalendar calendar(QDate(2015, 6, 10), false, true);
    // One leading day, 30 of June and 11 trailing ones make 42.
    EXPECT_EQ(grid(calendar), run(31, 31, 5) + run(1, 30, 6) + run(1, 11, 7));
}

// With one leading day, day d of June sits at index 1 + d - 1, so 10 June is cell 10, and 1 July
// follows 30 June at 31. The selected look replaces the workday look that this Wednesday would
// otherwise have.
TEST_F(VnCalendarLayout, CellsTakeTheLookOfTheirDayAndTheSheetOfTheProvider)
{
    VnCalendar calendar(QDate(2015, 6, 10), false, true);
    struct Case {
        int index;
        ButtonStatus status;
    } const cases[] = {
        {0, ButtonStatus_OtherMonth}, // 31 May
        {1, ButtonStatus_Workday},    // Monday 1 June
        {6, ButtonStatus_Weekend},    // Saturday 6 June
        {7, ButtonStatus_Weekend},    // Sunday 7 June
        {10, ButtonStatus_Selected},  // 10 June
        {31, ButtonStatus_OtherMonth} // 1 July
    };
    for (const Case& c : cases) {
        const VnCalendarButton* cell = calendar.cells().at(c.index);
        EXPECT_EQ(cell->status(), c.status) << "cell " << c.index;
        // Comparing with the provider's own answer keeps the test independent of the sheet's
        // wording.
        EXPECT_EQ(cell->styleSheet(), VNStyleSheet::calendarButtonSheet(c.status)) << "cell " << c.index;
    }
    EXPECT_EQ(selectedCells(calendar), QList<int>{10});
    EXPECT_EQ(calendar.cells().at(10)->text(), QStringLiteral("10"));
}

TEST_F(VnCalendarLayout, ASelectedDateIsHighlightedOnlyWhereItIsShown)
{
    VnCalendar calendar(QDate(2015, 6, 10), false, true);
    auto* previousMonth = calendar.findChild<QToolButton*>(QStringLiteral("toolButton_monB_2"));
    auto* nextMonth = calendar.findChild<QToolButton*>(QStringLiteral("toolButton_monT_3"));
    ASSERT_NE(previousMonth, nullptr);
    ASSERT_NE(nextMonth, nullptr);

    // May 2015 takes 5 leading cells and 31 days, which leaves 6 trailing cells, so the selected
    // 10 June is not among them.
    previousMonth->click(); // May 2015
    EXPECT_TRUE(selectedCells(calendar).isEmpty());
    // Two steps, because the first only returns to June. July's grid begins on 28 June, again past
    // the selected day.
    nextMonth->click();
    nextMonth->click(); // July 2015
    EXPECT_TRUE(selectedCells(calendar).isEmpty());

    // May 2015 ends with six trailing cells, 1 to 6 June.
    calendar.setSelectDate(QDate(2015, 6, 3));
    // Selecting 3 June brought June back on view, so one step back from there shows May.
    previousMonth->click();
    EXPECT_EQ(calendar.GetCurrentDate(), QDate(2015, 5, 1));
    const int cell = cellIndexOf(calendar, QDate(2015, 6, 3));
    // 5 leading days + 31 days of May + 3 - 1 = 38.
    EXPECT_EQ(cell, 38);
    EXPECT_EQ(selectedCells(calendar), QList<int>{cell});
    EXPECT_EQ(selectionTexts(calendar), QStringList{QStringLiteral("2015-06-03")});

    // June 2015 shows 31 May, selected, in its one leading cell.
    calendar.setSelectDate(QDate(2015, 5, 31));
    // Selecting 31 May moved the view to May, hence a step forward to reach June.
    nextMonth->click();
    EXPECT_EQ(calendar.GetCurrentDate(), QDate(2015, 6, 1));
    EXPECT_EQ(selectedCells(calendar), QList<int>{0});
    EXPECT_EQ(grid(calendar), run(31, 31, 5) + run(1, 30, 6) + run(1, 11, 7));
}

// A range with one invalid end limits nothing, so all 42 cells stay enabled. A reversed range, or
// one outside the grid, enables none.
TEST_F(VnCalendarLayout, DateRangeEnablesOnlyTheCellsInsideIt)
{
    struct Case {
        const char* name;
        QDate minimum;
        QDate maximum;
        QDate firstEnabled; // invalid: no cell enabled
        QDate lastEnabled;
    } const cases[] = {
        {"5 to 20 June", QDate(2015, 6, 5), QDate(2015, 6, 20), QDate(2015, 6, 5), QDate(2015, 6, 20)},
        {"wholly in 2016", QDate(2016, 1, 1), QDate(2016, 12, 31), QDate(), QDate()},
        {"one invalid end", QDate(2015, 6, 5), QDate(), QDate(2015, 5, 31), QDate(2015, 7, 11)},
        {"minimum after maximum", QDate(2015, 6, 20), QDate(2015, 6, 5), QDate(), QDate()},
        {"reaching past the grid", QDate(2015, 1, 1), QDate(2015, 7, 3), QDate(2015, 5, 31), QDate(2015, 7, 3)},
    };
    for (const Case& c : cases) {
        VnCalendar calendar(QDate(2015, 6, 10), false, true);
        calendar.setDateRange(c.minimum, c.maximum);
        QList<QDate> enabled;
        for (const VnCalendarButton* cell : calendar.cells()) {
            if (cell->isEnabled()) {
                enabled << cell->getDate();
            }
        }
        // An invalid firstEnabled marks the cases with no enabled cell. They must leave the loop
        // here, because first() and last() need a non-empty list.
        if (!c.firstEnabled.isValid()) {
            EXPECT_TRUE(enabled.isEmpty()) << c.name;
            continue;
        }
        ASSERT_FALSE(enabled.isEmpty()) << c.name;
        EXPECT_EQ(enabled.first(), c.firstEnabled) << c.name;
        EXPECT_EQ(enabled.last(), c.lastEnabled) << c.name;
        // The count catches a gap that the two ends would not show: 5 to 20 June is 15 days apart,
        // so 16 cells must be enabled.
        EXPECT_EQ(enabled.size(), c.firstEnabled.daysTo(c.lastEnabled) + 1) << c.name;
        // Disabled cells keep the look of their day.
        EXPECT_EQ(calendar.cells().at(31)->status(), ButtonStatus_OtherMonth) << c.name;
    }
}

TEST_F(VnCalendarLayout, ARestyleHappensOnlyWhenACellsLookChanges)
{
    VnCalendar calendar(QDate(2015, 6, 10), false, true);
    VnCalendarButton* cell = calendar.cells().at(1);
    // The hand-set sheet serves as a marker: it survives only as long as select leaves the style
    // alone. Cell 1 is Monday 1 June, which already has the workday look.
    cell->setStyleSheet(QStringLiteral("QPushButton{color:green;}"));
    cell->select(ButtonStatus_Workday); // unchanged: the provider is not asked
    EXPECT_EQ(cell->styleSheet(), QStringLiteral("QPushButton{color:green;}"));
    cell->select(ButtonStatus_Weekend);
    EXPECT_EQ(cell->styleSheet(), VNStyleSheet::calendarButtonSheet(ButtonStatus_Weekend));
}

TEST_F(VnCalendarLayout, FormTextsComeFromTheStringTableAndTimeRowsAreHidden)
{
    VnCalendar calendar(QDate(2015, 6, 10), false, true);
    const QList<QLabel*> week = calendar.findChildren<QLabel*>(QStringLiteral("VnCalendar_WeekLabel"));
    // Stops the test here if the labels are not found, since first() and last() below need a
    // non-empty list.
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week.first()->text(), LoadStringFromID(533));
    EXPECT_EQ(week.last()->text(), LoadStringFromID(539));
    // Month names are looked up as 520 + month, so June is 526.
    EXPECT_EQ(calendar.findChild<QLabel*>(QStringLiteral("label_mon_2"))->text(), LoadStringFromID(526));
    EXPECT_EQ(calendar.findChild<QLabel*>(QStringLiteral("label_year_2"))->text(), QStringLiteral("2015"));
    EXPECT_EQ(calendar.findChild<QLabel*>(QStringLiteral("m_pLabBeginTime"))->text(), LoadStringFromID(267) + ":");
    // A child of an unshown window is never visible, so without this call the checks below would
    // pass for any row.
    calendar.show();
    for (const char* name : {"m_pLabBeginTime", "m_pEditBeginTime", "m_pLabEndTime", "m_pEditEndTime", "bosiTime"}) {
        EXPECT_FALSE(calendar.findChild<QWidget*>(QLatin1String(name))->isVisible()) << name;
    }
    QTime begin;
    QTime end;
    calendar.getTime(begin, end);
    // With its time rows hidden the calendar still answers with a whole day. Both variables start
    // as null times, so these values come from getTime.
    EXPECT_EQ(begin, QTime(0, 0, 0));
    EXPECT_EQ(end, QTime(23, 59, 59));
}

// The header at the narrowest width a calendar takes (the date-time popup's), in the playback
// page's column and wider: every month's name and the year are shown whole in their labels,
// and no label runs under an arrow button, as the calendar steps through the year from a short
// name to the longest; and a calendar that narrows fits the name it shows.
TEST_F(VnCalendarLayout, TheHeaderShowsEveryMonthNameWholeBetweenItsArrows)
{
    // Installs the English table for this test and removes it on every way out, including an early
    // return from a failed assertion. It is declared before the calendars, so it outlives them.
    struct English {
        English() { InitXmlLanguage(QStringLiteral(VN_ENGLISH_TABLE)); }
        ~English() { UnInitXmlLanguage(); }
    } english;
    for (int width : {183, 198, 260}) {
        VnCalendar calendar(QDate(2026, 5, 10), false, true);
        calendar.resize(width, 220);
        calendar.show();
        // Label sizes are read below, so the layout has to have run first.
        QApplication::processEvents();
        auto* name = calendar.findChild<QLabel*>(QStringLiteral("label_mon_2"));
        auto* year = calendar.findChild<QLabel*>(QStringLiteral("label_year_2"));
        for (int step = 0; step < 12; ++step) {
            // Steps start at May: step 0 gives 4 % 12 + 1 = 5, step 7 gives 12, and step 8 wraps
            // to 1. The clicks therefore also carry the year label from 2026 to 2027.
            const int month = (4 + step) % 12 + 1;
            SCOPED_TRACE(QStringLiteral("width %1, month %2").arg(width).arg(month).toStdString());
            EXPECT_EQ(name->text(), LoadStringFromID(520 + month));
            // A default QRect has right() == -1, so the first part need only start at 0 or later.
            // Each later part must start beyond the right edge of the one before, which makes the
            // order of the names below matter.
            QRect previousEnd;
            for (const char* part : {"toolButton_monB_2", "label_mon_2", "toolButton_monT_3", "toolButton_yearB_2",
                                     "label_year_2", "toolButton_yearT_2"}) {
                const QRect r = calendar.findChild<QWidget*>(QLatin1String(part))->geometry();
                EXPECT_GE(r.left(), previousEnd.right() + 1) << part;
                EXPECT_LE(r.right(), calendar.width() - 1) << part;
                previousEnd = r;
            }
            for (QLabel* label : {name, year}) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                    << label->text().toStdString();
                // A floor on the font size, so that a name cannot pass by being shrunk until it is
                // unreadable. A font sized in pixels reports -1 here and fails too.
                EXPECT_GE(label->font().pointSizeF(), 7.0);
            }
            calendar.findChild<QToolButton*>(QStringLiteral("toolButton_monT_3"))->click();
        }
    }
    // September is laid out at 260 first and then narrowed without a month step, so the resize
    // alone has to make the name fit.
    VnCalendar narrowing(QDate(2026, 9, 10), false, true);
    narrowing.resize(260, 220);
    narrowing.show();
    QApplication::processEvents();
    narrowing.resize(183, 220);
    QApplication::processEvents();
    auto* name = narrowing.findChild<QLabel*>(QStringLiteral("label_mon_2"));
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->contentsRect().width());
}

// An invalid date given to the constructor falls back to today. Given to setSelectDate it is
// ignored: there is no signal, and the one selected day stays.
TEST_F(VnCalendarLayout, InvalidDatesLeaveAValidCalendar)
{
    VnCalendar calendar(QDate(), false, true);
    EXPECT_EQ(*calendar.getSelectDate(), QDate::currentDate());
    QSignalSpy changed(&calendar, &VnCalendar::dateChanged);
    calendar.setSelectDate(QDate(2015, 13, 1));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(*calendar.getSelectDate(), QDate::currentDate());
    EXPECT_EQ(calendar.getSelectDates().size(), 1);

    // Far from the navigation limits the grid is still whole.
    calendar.setSelectDate(QDate(9999, 12, 31));
    // The limits of 2000 and 2036 bind the header's steps, not setSelectDate, so this date is
    // accepted and has a cell.
    EXPECT_EQ(cellDate(calendar, cellIndexOf(calendar, QDate(9999, 12, 31))), QDate(9999, 12, 31));
    // QDate has no year 0, so the day before this one lies in year -1.
    calendar.setSelectDate(QDate(1, 1, 1));
    EXPECT_EQ(calendar.GetCurrentDate(), QDate(1, 1, 1));
}

} // namespace
