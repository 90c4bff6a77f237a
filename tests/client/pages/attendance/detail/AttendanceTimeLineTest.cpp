// The attendance timeline in its scroll widget, offscreen, on person A's week: the day rows,
// the bars in their colours and the duty lines probed by pixel, the scale's arithmetic, the
// zoom and step buttons, and what a click on a bar asks to play.

#include <gtest/gtest.h>

#include <QFile>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include "AttendanceDelegateSupport.h"
#include "AttendanceWeek.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNAttendanceScroll.h"
#include "VNAttendanceTimeLine.h"

using namespace attweek;

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlack(0, 0, 0);

// The chart as the page builds it: 880 x 775 timeline, so 60 pixels per division and, with
// seven days, rows of 106 pixels; on the whole-day scale one pixel is two minutes.
struct Chart {
    explicit Chart(const QJsonArray& snaps = WeekOfA())
    {
        LoadSearch(snaps);
        scroll.resize(1000, 400);
        scroll.show();
        line()->updateData(kPersonA, Days(), kOnDuty, kOffDuty);
    }

    VNAttendanceTimeLine* line() const { return scroll.timeLine(); }
    QImage shot() const { return line()->grab().toImage(); }
    // x of a time of day on the current scale, as the timeline draws it.
    int x(int h, int m, int s = 0) const { return VNAttendanceTimeLine::kLabelWidth + line()->ChangeTimeToPos(h, m, s); }
    int rowTop(int day) const { return day * line()->rowHeight(); }
    void press(const QPoint& at) const { QTest::mousePress(line(), Qt::LeftButton, {}, at); }
    void release(const QPoint& at) const { QTest::mouseRelease(line(), Qt::LeftButton, {}, at); }
    void click(const char* button) const
    {
        QTest::mouseClick(scroll.findChild<SSToolButton*>(QLatin1String(button)), Qt::LeftButton);
    }

    VNAttendanceScroll scroll;
};

QColor At(const QImage& shot, int x, int y)
{
    return shot.pixelColor(x, y);
}

}  // namespace

TEST(AttendanceTimeLine, DrawsTheDaysWithBarsAndTheDutyLines)
{
    Chart c;
    const QImage shot = c.shot();
    ASSERT_EQ(c.line()->divisionWidth(), 60);
    ASSERT_EQ(c.line()->rowHeight(), 106);
    // Duty lines at 08:30 and 17:30, black over the whole height.
    EXPECT_EQ(c.line()->onDutyMarkerX(), 325);
    EXPECT_EQ(c.line()->offDutyMarkerX(), 595);
    for (int y : {2, 300, 770}) {
        EXPECT_EQ(At(shot, 325, y), kBlack) << y;
        EXPECT_EQ(At(shot, 595, y), kBlack) << y;
        EXPECT_EQ(At(shot, 70, y), kBlack) << y;
    }
    // Inside the working hours red (Tuesday 09:00, Wednesday 12:00), outside green (Monday
    // 08:00 and 18:00); bars fill the top ten pixels of their row.
    const struct {
        int day, h, m;
        QColor colour;
    } bars[] = {{0, 8, 0, kGreen}, {0, 18, 0, kGreen}, {1, 9, 0, kRed},  {1, 18, 0, kGreen},
                {2, 8, 0, kGreen}, {2, 12, 0, kRed},   {3, 9, 0, kRed},  {5, 10, 0, kRed}};
    for (const auto& b : bars) {
        EXPECT_EQ(At(shot, c.x(b.h, b.m), c.rowTop(b.day) + 2), b.colour) << b.day << " " << b.h;
        EXPECT_EQ(At(shot, c.x(b.h, b.m), c.rowTop(b.day) + 10), b.colour) << b.day << " " << b.h;
        EXPECT_NE(At(shot, c.x(b.h, b.m), c.rowTop(b.day) + 14), b.colour) << b.day << " " << b.h;
    }
    // Friday has no bar: its row holds only the grid line.
    EXPECT_EQ(attview::CountNear(shot, QRect(72, c.rowTop(4), 800, 11), kRed), 0);
    EXPECT_EQ(attview::CountNear(shot, QRect(72, c.rowTop(4), 800, 11), kGreen), 0);
    EXPECT_EQ(At(shot, 200, c.rowTop(4) + 5), QColor(199, 214, 222));
    // Day labels in the label column, in the label colour.
    EXPECT_GT(attview::CountNear(shot, QRect(0, c.rowTop(4), 69, 14), QColor(0, 43, 54)), 0);
}

TEST(AttendanceTimeLine, AClickOnTuesdaysBarAsksToPlayItsChannelFromTheClickedTime)
{
    Chart c;
    QSignalSpy play(c.line(), &VNAttendanceTimeLine::readyPlay);
    // The 09:00 snap has no length; its bar is drawn 30 s long, one pixel wide here.
    const QPoint bar(c.x(9, 0), c.rowTop(1) + 5);
    c.press(bar);
    EXPECT_TRUE(c.line()->rowSelected());
    EXPECT_EQ(c.line()->selectedDay(), kMonday.addDays(1));
    // The selected day's label turns red.
    EXPECT_GT(attview::CountNear(c.shot(), QRect(0, c.rowTop(1), 69, 14), kRed), 0);
    c.release(bar);
    ASSERT_EQ(play.count(), 1);
    const auto record = play.at(0).at(0).value<VNAttendanceObj::HumanType>();
    EXPECT_EQ(record.chn, 1);
    EXPECT_EQ(record.startTime, QTime(9, 0));
    EXPECT_EQ(record.start.date(), kMonday.addDays(1));
    EXPECT_EQ(record.endTime, QTime(9, 0, kSnapSeconds));
    EXPECT_EQ(record.picId, SnapId(kMonday.addDays(1), 9, 0));

    // A click at 12:00 on Tuesday falls after the 09:00 snap: the first snap ending later
    // (18:00 on channel 0) plays from 12:00.
    const QPoint noon(c.x(12, 0), c.rowTop(1) + 5);
    c.press(noon);
    c.release(noon);
    ASSERT_EQ(play.count(), 2);
    const auto later = play.at(1).at(0).value<VNAttendanceObj::HumanType>();
    EXPECT_EQ(later.chn, 0);
    EXPECT_EQ(later.startTime, QTime(12, 0));
    EXPECT_EQ(later.endTime, QTime(18, 0, kSnapSeconds));
}

TEST(AttendanceTimeLine, ClicksThatHitNoSnapPlayNothingOrTheDaysFirstSnap)
{
    Chart c;
    QSignalSpy play(c.line(), &VNAttendanceTimeLine::readyPlay);
    // After every snap of the day.
    c.press({c.x(20, 0), c.rowTop(1) + 5});
    c.release({c.x(20, 0), c.rowTop(1) + 5});
    EXPECT_EQ(play.count(), 0);
    // Friday has none.
    c.press({c.x(9, 0), c.rowTop(4) + 5});
    c.release({c.x(9, 0), c.rowTop(4) + 5});
    EXPECT_EQ(play.count(), 0);
    // The lower part of a row clears the selection; a release then does nothing.
    c.press({c.x(9, 0), c.rowTop(1) + VNAttendanceTimeLine::kHitBand});
    EXPECT_FALSE(c.line()->rowSelected());
    c.release({c.x(9, 0), c.rowTop(1) + 5});
    EXPECT_EQ(play.count(), 0);
    // On the day labels the clicked time is midnight: the day's first snap plays from 00:00.
    c.press({20, c.rowTop(1) + 5});
    c.release({20, c.rowTop(1) + 5});
    ASSERT_EQ(play.count(), 1);
    const auto record = play.at(0).at(0).value<VNAttendanceObj::HumanType>();
    EXPECT_EQ(record.startTime, QTime(0, 0));
    EXPECT_EQ(record.chn, 1);
}

TEST(AttendanceTimeLine, PositionsAndTimesOfTheScale)
{
    Chart c;
    VNAttendanceTimeLine* t = c.line();
    const struct {
        int h, m, s, pos;
    } whole[] = {{0, 0, 0, 0}, {8, 30, 0, 255}, {9, 0, 0, 270}, {23, 59, 59, 720}, {12, 1, 0, 361}};
    for (const auto& p : whole) EXPECT_EQ(t->ChangeTimeToPos(p.h, p.m, p.s), p.pos) << p.h << ":" << p.m;
    QTime time(0, 0);
    EXPECT_TRUE(t->GetCurTimeByPos(340, time));
    EXPECT_EQ(time, QTime(9, 0));
    QTime kept(1, 2, 3);
    EXPECT_FALSE(t->GetCurTimeByPos(69, kept));
    EXPECT_FALSE(t->GetCurTimeByPos(70 + 720, kept));
    EXPECT_EQ(kept, QTime(1, 2, 3));
    EXPECT_TRUE(t->GetCurTimeByPos(70 + 719, kept));
    EXPECT_EQ(t->getRank(kMonday.addDays(2)), 2);
    EXPECT_EQ(t->getRank(kMonday.addDays(30)), 7);
}

TEST(AttendanceTimeLine, ZoomAndStepButtonsMoveTheScaleWithinTheDay)
{
    Chart c;
    VNAttendanceTimeLine* t = c.line();
    // At the whole day the coarser button and both steps do nothing.
    c.click("m_pBtnCoarser");
    c.click("m_pBtnStepLater");
    c.click("m_pBtnStepEarlier");
    EXPECT_EQ(t->zoomLevel(), 0);
    EXPECT_EQ(t->viewStart(), QTime(0, 0));
    const int minutes[] = {60, 30, 15, 10, 5};
    for (int level = 1; level <= 5; ++level) {
        c.click("m_pBtnFiner");
        EXPECT_EQ(t->zoomLevel(), level);
        EXPECT_EQ(t->minutesPerDivision(), minutes[level - 1]);
    }
    c.click("m_pBtnFiner");
    EXPECT_EQ(t->zoomLevel(), 5);
    // Steps of five minutes; none before midnight.
    c.click("m_pBtnStepEarlier");
    EXPECT_EQ(t->viewStart(), QTime(0, 0));
    c.click("m_pBtnStepLater");
    c.click("m_pBtnStepLater");
    EXPECT_EQ(t->viewStart(), QTime(0, 10));
    c.click("m_pBtnStepEarlier");
    EXPECT_EQ(t->viewStart(), QTime(0, 5));
    // Coarser keeps the start on a division: 00:05 at 10 minutes is 00:00.
    c.click("m_pBtnCoarser");
    EXPECT_EQ(t->viewStart(), QTime(0, 0));
    for (int level = 4; level > 1; --level) c.click("m_pBtnCoarser");
    ASSERT_EQ(t->zoomLevel(), 1);
    for (int i = 0; i < 6; ++i) c.click("m_pBtnStepLater");
    EXPECT_EQ(t->viewStart(), QTime(6, 0));
    // From 06:00 the whole day would pass midnight: the view ends there.
    c.click("m_pBtnCoarser");
    EXPECT_EQ(t->viewStart(), QTime(0, 0));
    // Stepping stops when the scale ends at midnight.
    c.click("m_pBtnFiner");
    for (int i = 0; i < 20; ++i) c.click("m_pBtnStepLater");
    EXPECT_EQ(t->viewStart(), QTime(12, 0));
    c.click("m_pBtnCoarser");
    EXPECT_EQ(t->viewStart(), QTime(0, 0));
    // The duty lines follow the scale; a line outside it is not drawn.
    c.click("m_pBtnFiner");
    c.click("m_pBtnFiner");
    c.shot();
    EXPECT_EQ(t->onDutyMarkerX(), -1);
}

TEST(AttendanceTimeLine, ShortSnapsArePaddedAndNightSnapsAreGreen)
{
    const QDate d = kMonday;
    Chart c({Snap(kPersonA, d, QTime(8, 1, 10), QTime(8, 1, 20)),
             Snap(kPersonA, d.addDays(1), QTime(8, 1, 10), QTime(8, 1, 50)),
             Snap(kPersonA, d.addDays(2), kOnDuty, kOffDuty),
             Snap(kPersonA, d.addDays(3), QTime(23, 0), QTime(1, 0))});
    VNAttendanceTimeLine* t = c.line();
    QImage shot = c.shot();
    // Exactly the duty times: red over the whole bar, though start and end share their
    // minute value; past midnight: green beyond the scale.
    EXPECT_EQ(At(shot, c.x(12, 0), c.rowTop(2) + 5), kRed);
    EXPECT_EQ(At(shot, c.x(23, 30), c.rowTop(3) + 5), kGreen);
    // It reaches 01:00 of the next day, 30 pixels past the scale's right end (790).
    EXPECT_EQ(At(shot, 815, c.rowTop(3) + 5), kGreen);
    EXPECT_NE(At(shot, 825, c.rowTop(3) + 5), kGreen);
    // A click on the evening part of the night snap plays it.
    QSignalSpy play(t, &VNAttendanceTimeLine::readyPlay);
    c.press({c.x(23, 30), c.rowTop(3) + 5});
    c.release({c.x(23, 30), c.rowTop(3) + 5});
    ASSERT_EQ(play.count(), 1);
    EXPECT_EQ(play.at(0).at(0).value<VNAttendanceObj::HumanType>().endTime, QTime(1, 0));
    EXPECT_EQ(play.at(0).at(0).value<VNAttendanceObj::HumanType>().startTime, QTime(23, 30));
    // At five minutes per division (12 pixels a minute), from 08:00.
    for (int i = 0; i < 5; ++i) c.click("m_pBtnFiner");
    for (int i = 0; i < 96; ++i) c.click("m_pBtnStepLater");
    ASSERT_EQ(t->viewStart(), QTime(8, 0));
    shot = c.shot();
    for (int day : {0, 1}) {
        // Both are drawn 08:01:10 to 08:01:40, whatever their recorded end.
        EXPECT_EQ(At(shot, c.x(8, 1, 12), c.rowTop(day) + 5), kGreen) << day;
        EXPECT_EQ(At(shot, c.x(8, 1, 38), c.rowTop(day) + 5), kGreen) << day;
        EXPECT_NE(At(shot, c.x(8, 1, 45), c.rowTop(day) + 5), kGreen) << day;
        EXPECT_NE(At(shot, c.x(8, 1, 5), c.rowTop(day) + 5), kGreen) << day;
    }
}

TEST(AttendanceTimeLine, APersonOutsideTheTableEmptiesTheChart)
{
    Chart c;
    c.line()->updateData(999, Days(), kOnDuty, kOffDuty);
    EXPECT_TRUE(c.line()->days().isEmpty());
    EXPECT_TRUE(c.line()->records().isEmpty());
    // Person B's placeholders draw no bar.
    c.line()->updateData(kPersonB, Days(), kOnDuty, kOffDuty);
    const QImage shot = c.shot();
    EXPECT_EQ(attview::CountNear(shot, QRect(72, 0, 800, 770), kRed), 0);
    EXPECT_EQ(attview::CountNear(shot, QRect(72, 0, 800, 770), kGreen), 0);
    EXPECT_EQ(c.line()->days().size(), 7);
}

TEST(AttendanceScroll, LaysOutTheButtonsAndDrawsTheScaleBelowTheChart)
{
    Chart c;
    const struct {
        const char* name;
        QRect geometry;
    } buttons[] = {{"m_pBtnStepEarlier", {36, 5, 20, 20}},
                   {"m_pBtnStepLater", {1000 - 69, 5, 20, 20}},
                   {"m_pBtnFiner", {1000 - 45, 5, 20, 20}},
                   {"m_pBtnCoarser", {1000 - 21, 5, 20, 20}}};
    for (const auto& b : buttons) {
        EXPECT_EQ(c.scroll.findChild<SSToolButton*>(QLatin1String(b.name))->geometry(), b.geometry) << b.name;
    }
    // Their sprites are built with the client's pictures.
    for (const char* picture : {"faceID/ZoomSumTimeline", "faceID/ZoomSubTimeline", "faceID/prev", "faceID/next"}) {
        EXPECT_TRUE(QFile::exists(ResFun::GetPngResUrlByName(QLatin1String(picture), true))) << picture;
    }
    EXPECT_EQ(c.scroll.scrollArea()->geometry(), QRect(0, 30, 1000, 400 - 64));
    // The page switches the vertical bar on; the area stays between the bands.
    c.scroll.scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.scroll.scrollArea()->geometry(), QRect(0, 30, 1000, 400 - 64));
    c.scroll.resize(900, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.scroll.scrollArea()->geometry(), QRect(0, 30, 900, 300 - 64));
    c.scroll.resize(1000, 400);
    QCoreApplication::processEvents();
    c.line()->grab();  // the duty markers come from the timeline's painting
    const QImage shot = c.scroll.grab().toImage();
    const int base = 400 - 31;
    // The axis, and a tick at each of the thirteen labels.
    EXPECT_EQ(shot.pixelColor(100, base), kBlack);
    // (The scroll area covers all but the ticks' lowest pixels.)
    EXPECT_EQ(shot.pixelColor(70 + 60 * 6, base - 2), kBlack);
    EXPECT_NE(shot.pixelColor(70 + 60 * 6 + 30, base - 2), kBlack);
    // Scale label ink below the axis, duty-time label ink in the top band over the on-duty line.
    EXPECT_GT(attview::CountNear(shot, QRect(62, base + 1, 38, 10), kBlack), 0);
    EXPECT_GT(attview::CountNear(shot, QRect(325 - 12, 8, 34, 9), kBlack), 0);
}
