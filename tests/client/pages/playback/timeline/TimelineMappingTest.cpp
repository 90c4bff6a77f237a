// The timeline's scale: geometry from the width, the six zoom levels, scrolling, and the
// mapping between times and pixels in both directions.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TimelineTestSupport.h"

using namespace timeline_test;

namespace {

class TimelineMapping : public TimelineFixture
{
protected:
    int startMinutes() { return line->GetStartSecondTime() / 60; }
    int minutesPerTick()
    {
        // The time under one full tick width measured at the scale's first pixel and 66 px on.
        QTime a(0, 0, 0), b(0, 0, 0);
        line->GetCurTimeByPos(120, a);
        line->GetCurTimeByPos(120 + 66, b);
        return a.secsTo(b) / 60;
    }
};

TEST_F(TimelineMapping, WidthOfThousandGivesTickWidthSixtySixAndScaleEnd911)
{
    EXPECT_EQ(line->ChangeTimeToPos(2, 0, 0), 66);
    EXPECT_EQ(line->ChangeTimeToPos(24, 0, 0), 12 * 66);
    QTime t(0, 0, 0);
    EXPECT_TRUE(line->GetCurTimeByPos(911, t));
    t = QTime(0, 0, 0);
    EXPECT_FALSE(line->GetCurTimeByPos(912, t));
    EXPECT_EQ(t, QTime(0, 0, 0)) << "a miss leaves the time alone";
    EXPECT_FALSE(line->GetCurTimeByPos(119, t));
}

TEST_F(TimelineMapping, NarrowTimelineKeepsTicksOnePixelWide)
{
    for (int width : {211, 150, 40, 1}) {
        line->resize(width, 130);
        EXPECT_EQ(line->ChangeTimeToPos(2, 0, 0), 1) << "width " << width;
        // Scrolling keeps its offset modulo the tick width, which must not be zero.
        line->btnZoomOut();
        line->btnForward();
        line->btnNext();
        sendMouse(line.get(), QEvent::MouseMove, QPoint(125, 10));
        sendMouse(line.get(), QEvent::MouseButtonPress, QPoint(125, 10));
        sendMouse(line.get(), QEvent::MouseMove, QPoint(120, 10));
        sendMouse(line.get(), QEvent::MouseButtonRelease, QPoint(120, 10));
        line->grab();
        line->btnZoomIn();
    }
}

TEST_F(TimelineMapping, TimesMapToPixelsAndBackAtEveryZoomLevel)
{
    const QTime times[] = {QTime(0, 0, 0), QTime(0, 7, 30), QTime(1, 59, 59), QTime(5, 3, 17), QTime(11, 0, 1)};
    for (int level = 0; level <= 5; ++level) {
        const int c = minutesPerTick();
        for (const QTime& time : times) {
            const int secs = time.msecsSinceStartOfDay() / 1000;
            if (secs >= line->GetStartSecondTime() + 12 * 60 * c) {
                continue;  // beyond the view
            }
            const int pos = line->ChangeTimeToPos(time.hour(), time.minute(), time.second());
            if (pos >= 12 * 66) {
                continue;  // the scale's end pixel closes the view
            }
            EXPECT_EQ(pos, int(double(secs - line->GetStartSecondTime()) * 66 / (60 * c) + 0.5))
                << "level " << level << " " << time.toString().toStdString();
            QTime back(0, 0, 0);
            ASSERT_TRUE(line->GetCurTimeByPos(pos + 120, back));
            // A pixel spans 60 c / 66 seconds; the way back lands within one pixel's span.
            EXPECT_LE(std::abs(back.secsTo(time)), 60 * c / 66 + 1) << "level " << level;
        }
        line->btnZoomOut();
    }
}

TEST_F(TimelineMapping, ZoomKeepsTheViewStartAlignedAndInsideTheDay)
{
    // Four rows without a common pointer: the finer scale shows 00:00 to 12:00.
    line->btnZoomOut();
    EXPECT_EQ(startMinutes(), 0);
    EXPECT_EQ(minutesPerTick(), 60);
    EXPECT_EQ(line->ChangeTimeToPos(12, 0, 0), 12 * 66);
    line->btnZoomOut();
    for (int i = 0; i < 26; ++i) {
        line->btnForward();
    }
    EXPECT_EQ(startMinutes(), 13 * 60);
    line->btnZoomOut();
    EXPECT_EQ(startMinutes(), 13 * 60);
    EXPECT_EQ(minutesPerTick(), 15);
    // At 15 minutes per tick the view is at 13:00, tick 52: forward runs out at tick 96 - 12.
    int steps = 0;
    for (; steps < 100 && startMinutes() < 21 * 60; ++steps) {
        line->btnForward();
    }
    EXPECT_EQ(steps, 32);
    line->btnForward();
    EXPECT_EQ(startMinutes(), 21 * 60) << "the view never runs past midnight";
    // A coarser scale aligns the view start down to its own tick within the hour.
    line->btnZoomOut();
    line->btnZoomOut();
    for (int i = 0; i < 300; ++i) {
        line->btnNext();
    }
    for (int i = 0; i < 161; ++i) {
        line->btnForward();
    }
    ASSERT_EQ(minutesPerTick(), 5);
    ASSERT_EQ(startMinutes(), 13 * 60 + 25);
    line->btnZoomIn();
    EXPECT_EQ(minutesPerTick(), 10);
    EXPECT_EQ(startMinutes(), 13 * 60 + 20);
    line->btnZoomIn();
    EXPECT_EQ(startMinutes(), 13 * 60 + 15);
    // Level 0 always starts at midnight; the coarse button does nothing there.
    for (int i = 0; i < 5; ++i) {
        line->btnZoomIn();
    }
    EXPECT_EQ(startMinutes(), 0);
    EXPECT_EQ(minutesPerTick(), 120);
    line->btnNext();
    EXPECT_EQ(startMinutes(), 0);
}

TEST_F(TimelineMapping, CoarserScaleNearMidnightEndsTheViewAtMidnight)
{
    for (int i = 0; i < 3; ++i) {
        line->btnZoomOut();
    }
    for (int i = 0; i < 80; ++i) {
        line->btnForward();
    }
    ASSERT_EQ(minutesPerTick(), 15);
    ASSERT_EQ(startMinutes(), 20 * 60);
    line->btnZoomIn();
    EXPECT_EQ(minutesPerTick(), 30);
    EXPECT_EQ(startMinutes(), 18 * 60);
    line->btnZoomIn();
    EXPECT_EQ(minutesPerTick(), 60);
    EXPECT_EQ(startMinutes(), 12 * 60);
    line->btnForward();
    EXPECT_EQ(startMinutes(), 12 * 60) << "the last tick is the day's last";
}

TEST_F(TimelineMapping, SingleRowZoomMovesTheViewOverTheLastClickedTime)
{
    line->setSearchChlNum(1);
    line->resize(1000, 55);
    // A release at 15:00 (x = 120 + 7.5 ticks) remembers the time even without records.
    clickAt(line.get(), QPoint(120 + 495, 40));
    line->btnZoomOut();
    EXPECT_EQ(startMinutes(), 6 * 60);
    EXPECT_EQ(minutesPerTick(), 60);
}

TEST_F(TimelineMapping, HeaderDragScrollsByPixelsOnlyBelowTheCoarsestLevel)
{
    const auto drag = [this](int from, int to) {
        sendMouse(line.get(), QEvent::MouseMove, QPoint(from, 15));
        sendMouse(line.get(), QEvent::MouseButtonPress, QPoint(from, 15));
        sendMouse(line.get(), QEvent::MouseMove, QPoint(to, 15));
        sendMouse(line.get(), QEvent::MouseButtonRelease, QPoint(to, 15));
    };
    drag(500, 540);
    EXPECT_EQ(line->GetStartSecondTime(), 0) << "level 0 does not drag";
    line->btnZoomOut();
    drag(500, 540);
    EXPECT_EQ(line->GetStartSecondTime(), 0) << "at the first tick a drag toward earlier times keeps offset 0";
    line->btnForward();
    line->btnForward();
    drag(500, 533);  // half a tick toward earlier times: 30 minutes
    EXPECT_EQ(line->GetStartSecondTime(), 2 * 3600 - 1800);
    drag(533, 500);
    EXPECT_EQ(line->GetStartSecondTime(), 2 * 3600);
}

TEST_F(TimelineMapping, EveryResizeAsksToResetTheClip)
{
    QSignalSpy spy(line.get(), &Widget_Playback_TimeCtrl::ResetVideoClipRequest);
    line->resize(900, 130);
    line->resize(800, 130);
    EXPECT_EQ(spy.count(), 2);
}

TEST(TimelinePackedTime, CompareTimeOrdersByDateThenTime)
{
    struct Case {
        DateTime a, b;
        int expected;
    };
    const Case cases[] = {
        {packed(2026, 12, 13, 10, 0, 0), packed(2026, 12, 13, 10, 0, 0), 0},
        {packed(2026, 12, 12, 23, 59, 59), packed(2026, 12, 13, 0, 0, 0), -1},
        {packed(2027, 1, 1, 0, 0, 0), packed(2026, 12, 31, 23, 59, 59), 1},
        {packed(2026, 12, 13, 10, 0, 1), packed(2026, 12, 13, 10, 0, 0), 1},
        {packed(2026, 11, 30, 10, 0, 0), packed(2026, 12, 1, 9, 0, 0), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Widget_Playback_TimeCtrl::compareTime(c.a, c.b), c.expected);
    }
    DateTime marked = packed(2026, 12, 13, 10, 0, 0);
    marked.reserved = 2;
    EXPECT_EQ(Widget_Playback_TimeCtrl::compareTime(marked, packed(2026, 12, 13, 10, 0, 0)), 0)
        << "the daylight-saving marker is not compared";
}

}  // namespace
