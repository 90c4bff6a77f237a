// Selecting a run of days of one month by dragging over the cells with the left button.
#include "CalendarTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace {

class VnCalendarDragSelection : public StyleSheetInstalled
{
protected:
    // Presses the left button on the cell of from, moves over the cells of each date in
    // path (as the pressed cell's moves reach the calendar), and releases there.
    void drag(VnCalendar& calendar, const QDate& from, const QList<QDate>& path)
    {
        const int start = cellIndexOf(calendar, from);
        ASSERT_GE(start, 0);
        VnCalendarButton* pressed = calendar.cells().at(start);
        QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
        QPoint last = pressed->rect().center();
        for (const QDate& date : path) {
            const int index = cellIndexOf(calendar, date);
            ASSERT_GE(index, 0) << qPrintable(date.toString());
            VnCalendarButton* over = calendar.cells().at(index);
            last = pressed->mapFromGlobal(over->mapToGlobal(over->rect().center()));
            // The pressed cell keeps the first move that leaves it; the pointer's next moves
            // reach the calendar.
            for (int i = 0; i < 2; ++i) {
                QMouseEvent move(QEvent::MouseMove, last, pressed->mapToGlobal(last), Qt::NoButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(pressed, &move);
            }
        }
        QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, last);
    }
};

TEST_F(VnCalendarDragSelection, DraggingSelectsTheRunOfDaysInDateOrder)
{
    auto calendar = shownCalendar(QDate(2015, 6, 20));
    ASSERT_NO_FATAL_FAILURE(drag(*calendar, QDate(2015, 6, 3), {QDate(2015, 6, 12)}));
    QStringList expected;
    for (int d = 3; d <= 12; ++d) {
        expected << QDate(2015, 6, d).toString(Qt::ISODate);
    }
    EXPECT_EQ(selectionTexts(*calendar), expected);
    EXPECT_EQ(selectedCells(*calendar).size(), 10);

    // A trailing cell belongs to another month: nothing changes.
    ASSERT_NO_FATAL_FAILURE(drag(*calendar, QDate(2015, 6, 3), {QDate(2015, 7, 1)}));
    EXPECT_EQ(selectionTexts(*calendar), expected);

    // Moving back shortens the run.
    ASSERT_NO_FATAL_FAILURE(drag(*calendar, QDate(2015, 6, 3), {QDate(2015, 6, 8)}));
    EXPECT_EQ(selectionTexts(*calendar).size(), 6);
    EXPECT_EQ(selectionTexts(*calendar).first(), QStringLiteral("2015-06-03"));
    EXPECT_EQ(selectionTexts(*calendar).last(), QStringLiteral("2015-06-08"));
}

TEST_F(VnCalendarDragSelection, DraggingBackwardsStillPutsTheEarliestDayFirst)
{
    auto calendar = shownCalendar(QDate(2015, 6, 20));
    ASSERT_NO_FATAL_FAILURE(drag(*calendar, QDate(2015, 6, 12), {QDate(2015, 6, 3)}));
    EXPECT_EQ(selectionTexts(*calendar).size(), 10);
    EXPECT_EQ(*calendar->getSelectDate(), QDate(2015, 6, 3));
    EXPECT_EQ(selectionTexts(*calendar).last(), QStringLiteral("2015-06-12"));
}

TEST_F(VnCalendarDragSelection, MovesWithoutAHeldDragChangeNothing)
{
    auto calendar = shownCalendar(QDate(2015, 6, 20));
    ASSERT_NO_FATAL_FAILURE(drag(*calendar, QDate(2015, 6, 3), {QDate(2015, 6, 12)}));
    const QStringList afterDrag = selectionTexts(*calendar);
    // After the release the start point is cleared: a left-button move alone selects nothing.
    VnCalendarButton* cell = calendar->cells().at(cellIndexOf(*calendar, QDate(2015, 6, 20)));
    const QPoint at = cell->mapTo(calendar.get(), cell->rect().center());
    QMouseEvent move(QEvent::MouseMove, at, calendar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(calendar.get(), &move);
    EXPECT_EQ(selectionTexts(*calendar), afterDrag);
}

TEST_F(VnCalendarDragSelection, WithDragSelectionOffOnlyTheClickSelects)
{
    auto calendar = shownCalendar(QDate(2015, 6, 20), true);
    ASSERT_NO_FATAL_FAILURE(drag(*calendar, QDate(2015, 6, 3), {QDate(2015, 6, 12)}));
    EXPECT_EQ(selectionTexts(*calendar), QStringList{QStringLiteral("2015-06-20")});

    // Leaving and coming back to the pressed cell makes the release a click on it.
    ASSERT_NO_FATAL_FAILURE(drag(*calendar, QDate(2015, 6, 3), {QDate(2015, 6, 12), QDate(2015, 6, 3)}));
    EXPECT_EQ(selectionTexts(*calendar), QStringList{QStringLiteral("2015-06-03")});
}

TEST_F(VnCalendarDragSelection, ItemAtFindsTheCellUnderAPoint)
{
    auto calendar = shownCalendar(QDate(2015, 6, 20));
    for (VnCalendarButton* cell : calendar->cells()) {
        EXPECT_EQ(calendar->itemAt(cell->geometry().topLeft()), cell);
        EXPECT_EQ(calendar->itemAt(cell->geometry().bottomRight()), cell);
    }
    EXPECT_EQ(calendar->itemAt(QPoint(0, 0)), nullptr);
    EXPECT_EQ(calendar->itemAt(QPoint(-5, 100000)), nullptr);
}

} // namespace
