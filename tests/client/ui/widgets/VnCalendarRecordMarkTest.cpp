// Record marks: which cell carries one, what the queries answer, what a redisplay keeps and
// where the triangle is drawn.
#include "CalendarTestSupport.h"

#include "VNAppSettings.h"

#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class VnCalendarRecordMark : public StyleSheetInstalled
{
protected:
    // The mark's colour is an edition setting; the settings object prepares its folders in
    // the home folder, which is a temporary one here.
    static void SetUpTestSuite()
    {
        static QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
    }
};

TEST_F(VnCalendarRecordMark, MarksFollowTheShownDatesAndTheQueriesSeeThem)
{
    VnCalendar calendar(QDate(2015, 6, 10), false, true);
    calendar.setRecordFlag(QDate(2015, 8, 1)); // not among the 42 dates
    EXPECT_FALSE(calendar.curMonthHasRecord());

    calendar.setRecordFlag(QDate(2015, 7, 2)); // a trailing cell
    EXPECT_TRUE(calendar.curMonthHasRecord());
    EXPECT_TRUE(calendar.cells().at(32)->hasRecord());
    EXPECT_FALSE(calendar.curDateHasRecord());

    calendar.setRecordFlag(QDate(2015, 6, 10));
    EXPECT_TRUE(calendar.curDateHasRecord());
    calendar.clearRecordFlag(QDate(2015, 6, 10));
    EXPECT_FALSE(calendar.curDateHasRecord());
    calendar.clearAllRecordFlag();
    EXPECT_FALSE(calendar.curMonthHasRecord());
}

TEST_F(VnCalendarRecordMark, ARedisplayKeepsOnlyTheSelectedCellsMark)
{
    VnCalendar calendar(QDate(2015, 6, 10), false, true);
    calendar.setRecordFlag(QDate(2015, 6, 10));
    calendar.setRecordFlag(QDate(2015, 6, 11));
    calendar.setRecordFlag(QDate(2015, 5, 31));
    calendar.setDateRange(QDate(), QDate()); // shows June again
    EXPECT_TRUE(calendar.curDateHasRecord());
    EXPECT_FALSE(calendar.cells().at(cellIndexOf(calendar, QDate(2015, 6, 11)))->hasRecord());
    EXPECT_FALSE(calendar.cells().at(0)->hasRecord());

    // Away and back: the selected day's cell showed another day meanwhile and lost it too.
    calendar.findChild<QToolButton*>(QStringLiteral("toolButton_monT_3"))->click();
    calendar.findChild<QToolButton*>(QStringLiteral("toolButton_monB_2"))->click();
    EXPECT_FALSE(calendar.curMonthHasRecord());
}

TEST_F(VnCalendarRecordMark, TriangleSitsInTheBottomRightThird)
{
    EXPECT_EQ(VnCalendarButton::recordMarkPolygon(QSize(31, 20)),
              QPolygon({QPoint(31, 20), QPoint(21, 20), QPoint(31, 14)}));

    VnCalendar calendar(QDate(2015, 6, 10), false, true);
    auto* cell = new VnCalendarButton(0, &calendar);
    cell->resize(30, 30);
    cell->setHasRecord(true);
    const QImage marked = cell->grab().toImage();
    EXPECT_EQ(marked.pixelColor(27, 27), VnCalendarButton::recordMarkColor());
    EXPECT_EQ(VnCalendarButton::recordMarkColor(), QColor(255, 85, 0));
    EXPECT_NE(marked.pixelColor(15, 15), VnCalendarButton::recordMarkColor());
    cell->setHasRecord(false);
    EXPECT_NE(cell->grab().toImage().pixelColor(27, 27), VnCalendarButton::recordMarkColor());

    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    ASSERT_NE(settings, nullptr);
    settings->m_bGreenRecordMark = true;
    cell->setHasRecord(true);
    const QColor green = cell->grab().toImage().pixelColor(27, 27);
    settings->m_bGreenRecordMark = false;
    EXPECT_EQ(green, QColor(102, 255, 0));
}

} // namespace
