// The local timeline's scale: tick width and mapping at every width, the zoom table and how a
// zoom change keeps or pins the view, stepping, and dragging the band.
#include <gtest/gtest.h>

#include "TimelineTestSupport.h"

using namespace timeline_test;

namespace {

// The button names run against the effect seen here: btnZoomOut goes to a finer scale with fewer
// minutes a tick, btnForward to a later start, and btnNext to an earlier one.
class LocalTimelineMapping : public LocalTimelineFixture
{
protected:
    void zoomOut(int levels)
    {
        for (int i = 0; i < levels; ++i) {
            line->btnZoomOut();
        }
    }
    void forward(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            line->btnForward();
        }
    }
    // Press in the band at fromX, move by steps of dx, release.
    void dragBand(int fromX, int dx, int steps)
    {
        QPoint p(fromX, 15);
        sendMouse(line.get(), QEvent::MouseMove, p);
        sendMouse(line.get(), QEvent::MouseButtonPress, p);
        for (int i = 0; i < steps; ++i) {
            p.rx() += dx;
            sendMouse(line.get(), QEvent::MouseMove, p);
        }
        sendMouse(line.get(), QEvent::MouseButtonRelease, p);
    }
};

// The expected widths fit (width - 200) / 12 with a floor of 1: 224 gives 2, 1000 gives 66 and
// 2000 gives 150.
TEST_F(LocalTimelineMapping, TickWidthStaysAtLeastOnePixelAtEveryWidth)
{
    struct Case {
        int width;
        int tickWidth;
    };
    // Under 212 px the division leaves no pixel for a tick; the mapping divides by it.
    const Case cases[] = {{1, 1}, {150, 1}, {200, 1}, {211, 1}, {212, 1}, {224, 2}, {1000, 66}, {2000, 150}};
    for (const Case& c : cases) {
        line->resize(c.width, 130);
        // The scale starts at x = 120, so its last pixel is 120 + 12 ticks - 1, which is 911 at
        // 1000 px. Its neighbours outside, 119 and scaleEnd + 1, must be refused.
        const int scaleEnd = 119 + 12 * c.tickWidth;
        EXPECT_EQ(line->ChangeTimeToPos(2, 0, 0), c.tickWidth) << "width " << c.width;
        QTime t(0, 0, 0);
        EXPECT_TRUE(line->GetCurTimeByPos(scaleEnd, t)) << "width " << c.width;
        EXPECT_FALSE(line->GetCurTimeByPos(scaleEnd + 1, t)) << "width " << c.width;
        EXPECT_FALSE(line->GetCurTimeByPos(119, t)) << "width " << c.width;
    }
}

TEST_F(LocalTimelineMapping, TimeAndPixelMapBothWays)
{
    struct Case {
        int x;
        QTime time;
    };
    // 66 px for two hours: 7200 * (x - 120) / 66 seconds, truncated.
    const Case cases[] = {{120, QTime(0, 0, 0)}, {121, QTime(0, 1, 49)}, {186, QTime(2, 0, 0)},
                          {387, QTime(8, 5, 27)}, {911, QTime(23, 58, 10)}};
    for (const Case& c : cases) {
        QTime t(5, 6, 7);  // replaced, not added to
        ASSERT_TRUE(line->GetCurTimeByPos(c.x, t)) << c.x;
        EXPECT_EQ(t, c.time) << c.x;
        // The way back has to round: x = 121 truncates to 109 s, which is 0.999 px, and cutting
        // that off would return 120.
        EXPECT_EQ(line->ChangeTimeToPos(t.hour(), t.minute(), t.second()) + 120, c.x) << c.x;
    }
    QTime untouched(1, 2, 3);
    EXPECT_FALSE(line->GetCurTimeByPos(912, untouched));
    EXPECT_EQ(untouched, QTime(1, 2, 3)) << "a failed mapping leaves the time alone";
}

TEST_F(LocalTimelineMapping, ZoomLevelsTakeTheirScale)
{
    struct Case {
        int level;
        int minutesPerTick;
        int ticksPerDay;
    };
    const Case cases[] = {{0, 120, 12}, {1, 60, 24}, {2, 30, 48}, {3, 15, 96}, {4, 10, 144}, {5, 5, 288}};
    for (const Case& c : cases) {
        fresh();
        zoomOut(c.level);
        EXPECT_EQ(line->ChangeTimeToPos(0, c.minutesPerTick, 0), 66) << "level " << c.level;
        // 400 steps exceed the longest way to the end, 288 - 12 = 276 ticks at level 5, so the
        // view stops at the day's last 12 ticks. At level 3 that is tick 84, and 84 * 15 minutes
        // is 21:00.
        forward(400);
        EXPECT_EQ(firstTick(), c.ticksPerDay - 12) << "level " << c.level;
        EXPECT_EQ(line->GetStartSecondTime(), (c.ticksPerDay - 12) * c.minutesPerTick * 60) << "level " << c.level;
    }
    // The last case left level 5 with the view at 23:00, so 23:05 is still one tick in if this
    // call changes nothing.
    line->btnZoomOut();
    EXPECT_EQ(line->ChangeTimeToPos(23, 5, 0), 66) << "no level past 5";
    for (int i = 0; i < 8; ++i) {
        line->btnZoomIn();
    }
    EXPECT_EQ(line->ChangeTimeToPos(2, 0, 0), 66) << "no level below 0";
}

TEST_F(LocalTimelineMapping, ZoomChangeKeepsTheStartOrPinsTheViewToTheDaysEnd)
{
    struct Case {
        const char* what;
        int levelsOut;  // from level 0 and 00:00
        int ticksForward;
        // Negative values go to finer levels through zoomOut.
        int levelsIn;
        QTime start;
        int firstTick;
    };
    // The start is cut down to a whole tick of the new scale and may not pass the last start that
    // fills 12 ticks. From 10:45 the 30-minute scale starts at 10:30, tick 21; from 22:00 the
    // 15-minute scale, three hours wide, starts at 21:00, tick 84.
    const Case cases[] = {
        {"finer from 10:30 keeps 10:30", 2, 21, -1, QTime(10, 30), 42},
        {"coarser from 10:45 starts at the half hour", 3, 43, 1, QTime(10, 30), 21},
        {"15 minutes a tick from 22:00 pins to 21:00-24:00", 4, 132, 1, QTime(21, 0), 84},
        {"finest from 21:00 keeps 21:00", 3, 84, -2, QTime(21, 0), 252},
        {"two hours a tick from 12:00 pins to the whole day", 1, 12, 1, QTime(0, 0), 0},
    };
    for (const Case& c : cases) {
        fresh();
        zoomOut(c.levelsOut);
        forward(c.ticksForward);
        if (c.levelsIn > 0) {
            for (int i = 0; i < c.levelsIn; ++i) {
                line->btnZoomIn();
            }
        } else {
            zoomOut(-c.levelsIn);
        }
        EXPECT_EQ(line->GetStartSecondTime(), c.start.msecsSinceStartOfDay() / 1000) << c.what;
        EXPECT_EQ(firstTick(), c.firstTick) << c.what;
    }
}

TEST_F(LocalTimelineMapping, PinnedViewCannotStepForward)
{
    zoomOut(4);
    forward(132);
    line->btnZoomIn();
    ASSERT_EQ(line->GetStartSecondTime(), 21 * 3600);
    line->btnForward();
    EXPECT_EQ(line->GetStartSecondTime(), 21 * 3600);
    // One 15-minute tick back from 21:00 shows that the view is held only towards the day's end.
    line->btnNext();
    EXPECT_EQ(line->GetStartSecondTime(), 20 * 3600 + 45 * 60);
}

// At level 0 the 12 ticks of two hours are the whole day, so the first and the last start are both
// 00:00 and neither the buttons nor a drag can move the view.
TEST_F(LocalTimelineMapping, WholeDayViewDoesNotStepOrDrag)
{
    line->btnForward();
    line->btnNext();
    dragBand(500, -10, 10);
    dragBand(500, 10, 10);
    EXPECT_EQ(line->GetStartSecondTime(), 0);
    EXPECT_EQ(line->ChangeTimeToPos(2, 0, 0), 66);
}

TEST_F(LocalTimelineMapping, DraggingTheBandMovesTheViewAndStopsAtMidnight)
{
    zoomOut(1);  // an hour a tick
    forward(2);  // 02:00
    dragBand(500, 10, 1);
    // 10 px of 66 move the view 545.45 s earlier.
    EXPECT_EQ(line->GetStartSecondTime(), 2 * 3600 - 545);
    EXPECT_EQ(line->ChangeTimeToPos(2, 0, 0), 10);

    // 300 px are more than four and a half hours, while the view is only 1:50:55 away from
    // midnight.
    dragBand(500, 10, 30);
    EXPECT_EQ(line->GetStartSecondTime(), 0) << "stops at 00:00";
    EXPECT_EQ(line->ChangeTimeToPos(0, 0, 0), 0) << "the scroll offset stays 0 at the first tick";
    dragBand(500, 7, 5);
    EXPECT_EQ(line->GetStartSecondTime(), 0);

    // 200 * 3600 / 66 is 10909.09 s, truncated; the number holds only because the view starts from
    // exactly 00:00.
    dragBand(500, -10, 20);
    // 200 px of an hour per 66 px.
    EXPECT_EQ(line->GetStartSecondTime(), 10909)
        << "200 px towards later times: the view follows the drag";
}

}  // namespace
