// Seeks from the local timeline: a release in the pressed row asks for the time under the
// mouse, for that row's window (four rows) or the selected window (one row), up to the end of
// the window's last entry; synchronised play asks for every window (-1) up to the latest end.
// Also which times IsValidTime lets the play window seek to, and how the last clicked time
// steers the view.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TimelineTestSupport.h"

using namespace timeline_test;

namespace {

class LocalTimelineSeek : public LocalTimelineFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first, since it makes the timeline the spy listens to. A later
        // fresh() replaces that timeline, and the spy hears nothing of the new one.
        LocalTimelineFixture::SetUp();
        spy.reset(new QSignalSpy(line.get(), &Widget_LocalPlayback_TimeCtrl::SendChangePos));
    }
    void pressMoveRelease(QPoint press, QPoint release)
    {
        sendMouse(line.get(), QEvent::MouseMove, press);
        sendMouse(line.get(), QEvent::MouseButtonPress, press);
        sendMouse(line.get(), QEvent::MouseMove, release);
        sendMouse(line.get(), QEvent::MouseButtonRelease, release);
    }
    // Expected times are read from the pixel, not from the clock time asked for: 08:10 lies 269.5
    // px into the scale, and neither 269 (08:09:05) nor 270 (08:10:54) maps back to 08:10:00.
    QTime timeAt(QPoint p)
    {
        QTime t(0, 0, 0);
        EXPECT_TRUE(line->GetCurTimeByPos(p.x(), t));
        return t;
    }
    std::unique_ptr<QSignalSpy> spy;
};

// Only the end of the window's last entry limits a seek, so times before the first entry and in
// gaps pass too. The end itself does not: 08:20 is exactly 275 px, which maps back to 08:20:00 and
// is refused.
TEST_F(LocalTimelineSeek, ReleaseInARowSeeksItsWindowAtTheTimeUnderTheMouse)
{
    struct Case {
        const char* what;
        int rows;      // 4 or 1
        int selected;  // selected window
        int row;       // row clicked
        QTime at;
        int window;  // -2: no seek
    };
    const Case cases[] = {
        {"four rows: row 0", 4, 0, 0, QTime(8, 10), 0},
        {"four rows: row 3 while window 1 is selected", 4, 1, 3, QTime(8, 10), 3},
        {"before the first entry", 4, 0, 2, QTime(2, 0), 2},
        {"in a gap between entries", 4, 0, 2, QTime(9, 30), 2},
        {"at the end of the last entry", 4, 0, 0, QTime(8, 20), -2},
        {"right of the last entry", 4, 0, 0, QTime(20, 0), -2},
        {"a row without entries", 4, 0, 1, QTime(8, 10), -2},
        {"one row: the selected window", 1, 7, 0, QTime(8, 10), 7},
        {"one row: a selected window without entries", 1, 6, 0, QTime(8, 10), -2},
        {"one row: a row below the shown one", 1, 7, 1, QTime(8, 10), -2},
    };
    line->AddWndRecTime(0, entry(onDay(8, 0), onDay(8, 20)));
    line->AddWndRecTime(2, entry(onDay(8, 0), onDay(9, 0)));
    line->AddWndRecTime(2, entry(onDay(10, 0), onDay(11, 0)));
    line->AddWndRecTime(3, entry(onDay(8, 0), onDay(8, 20)));
    line->AddWndRecTime(7, entry(onDay(8, 0), onDay(8, 20)));
    for (const Case& c : cases) {
        spy->clear();
        // The row count goes first, since a change to four rows can set the selection back to
        // window 0.
        line->setSearchChlNum(c.rows);
        line->setCurSelWnd(c.selected);
        const QPoint p = at(c.row, c.at.hour(), c.at.minute());
        clickAt(line.get(), p);
        if (c.window == -2) {
            EXPECT_EQ(spy->count(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(spy->count(), 1) << c.what;
        EXPECT_EQ(spy->at(0).at(0).toTime(), timeAt(p)) << c.what;
        EXPECT_EQ(spy->at(0).at(1).toInt(), c.window) << c.what;
    }
}

// Both rows have entries up to 12:00, so a release at 10:00 would seek in either of them; in those
// cases it is the place of the press that prevents it.
TEST_F(LocalTimelineSeek, ReleasesThatDoNotSeek)
{
    line->AddWndRecTime(0, entry(onDay(8, 0), onDay(12, 0)));
    line->AddWndRecTime(1, entry(onDay(8, 0), onDay(12, 0)));
    struct Case {
        const char* what;
        QPoint press, release;
    };
    const Case cases[] = {
        {"released in another row than the press", at(0, 10, 0), at(1, 10, 0)},
        {"pressed in the band", QPoint(400, 15), at(0, 10, 0)},
        {"pressed in the label column", QPoint(60, 40), at(0, 10, 0)},
        {"released in the label column", at(0, 10, 0), QPoint(60, 40)},
        {"released in the band", at(0, 10, 0), QPoint(400, 15)},
        {"released on the scale's end", at(0, 10, 0), QPoint(911, 40)},
        {"pressed on the rows area's left edge", QPoint(120, 40), at(0, 10, 0)},
    };
    // The spy is not cleared between cases: one stray signal fails every check after it, and the
    // count of 1 further down relies on the silence so far.
    for (const Case& c : cases) {
        pressMoveRelease(c.press, c.release);
        EXPECT_EQ(spy->count(), 0) << c.what;
    }
    pressMoveRelease(at(0, 10, 0), at(0, 11, 0));
    ASSERT_EQ(spy->count(), 1) << "a move within the row seeks where it ends";
    EXPECT_EQ(spy->at(0).at(0).toTime(), timeAt(at(0, 11, 0)));
}

// Window 12 has no row among the four, yet its end at 13:00 sets the limit, so row 3 seeks at
// 12:30 without entries of its own. 13:00 is exactly 429 px and maps to the end itself, which is
// refused.
TEST_F(LocalTimelineSeek, SynchronisedSeekRunsUpToTheLatestEndOfAllWindows)
{
    line->ShowPointer(0, true, true);
    clickAt(line.get(), at(0, 6, 0));
    EXPECT_EQ(spy->count(), 0) << "no window has entries";
    line->AddWndRecTime(0, entry(onDay(8, 0), onDay(9, 0)));
    line->AddWndRecTime(12, entry(onDay(6, 0), onDay(13, 0)));
    struct Case {
        int row;
        QTime at;
        bool seeks;
    };
    const Case cases[] = {{0, QTime(2, 0), true}, {3, QTime(12, 30), true}, {1, QTime(13, 0), false},
                          {0, QTime(20, 0), false}};
    for (const Case& c : cases) {
        spy->clear();
        const QPoint p = at(c.row, c.at.hour(), c.at.minute());
        clickAt(line.get(), p);
        ASSERT_EQ(spy->count(), c.seeks ? 1 : 0) << c.at.toString().toStdString();
        if (c.seeks) {
            EXPECT_EQ(spy->at(0).at(0).toTime(), timeAt(p));
            EXPECT_EQ(spy->at(0).at(1).toInt(), -1);
        }
    }
    // The last case cleared the spy and sent nothing, so the single signal comes from this press
    // in row 0 released in row 2.
    pressMoveRelease(at(0, 10, 0), at(2, 10, 0));
    EXPECT_EQ(spy->count(), 1) << "any row will do in synchronised play";
}

// The refused click is still remembered as the last clicked time. Outside synchronised play the
// zoom ignores it, and the view moves only when AutoGoToMovPos is called.
TEST_F(LocalTimelineSeek, ClickRightOfTheEndSeeksNothingButSteersTheView)
{
    line->AddWndRecTime(0, entry(onDay(8, 0), onDay(8, 20)));
    clickAt(line.get(), at(0, 20, 0));
    EXPECT_EQ(spy->count(), 0);
    line->btnZoomOut();  // an hour a tick, outside synchronised play the view stays
    EXPECT_EQ(line->GetStartSecondTime(), 0);
    line->AutoGoToMovPos();
    // Forward until 20:00 no longer lies after the tenth tick: 11:00 + 9 h.
    EXPECT_EQ(line->GetStartSecondTime(), 11 * 3600);
}

// In synchronised play a step to a finer scale itself moves the view forward until the click lies
// no more than nine ticks after the start.
TEST_F(LocalTimelineSeek, FinerScaleInSynchronisedPlayFollowsTheLastClick)
{
    struct Case {
        QTime clicked;
        int zoomSteps;
        QTime start;
    };
    // At an hour a tick 05:00 is already within nine ticks, so the start stays at 00:00; 23:50
    // would need a start after 14:00, but the last one is 12:00. After three steps nine ticks are
    // 2:15, so 20:00 gives 17:45.
    const Case cases[] = {{QTime(20, 0), 1, QTime(11, 0)},
                          {QTime(5, 0), 1, QTime(0, 0)},
                          {QTime(23, 50), 1, QTime(12, 0)},
                          {QTime(20, 0), 3, QTime(17, 45)}};
    for (const Case& c : cases) {
        // A new timeline for each case also drops the zoom level and the last clicked time.
        fresh();
        line->ShowPointer(0, true, true);
        clickAt(line.get(), at(0, c.clicked.hour(), c.clicked.minute()));
        for (int i = 0; i < c.zoomSteps; ++i) {
            line->btnZoomOut();
        }
        EXPECT_EQ(line->GetStartSecondTime(), c.start.msecsSinceStartOfDay() / 1000)
            << c.clicked.toString().toStdString();
    }
}

// An entry counts from its begin up to but not including its end: 08:59:59 passes, 09:00 does not.
// This is stricter than a click, which seeks in a gap too, while 09:30 is refused here.
TEST_F(LocalTimelineSeek, IsValidTimeAcceptsOnlyRecordedTimes)
{
    line->AddWndRecTime(4, entry(onDay(8, 0), onDay(9, 0)));
    line->AddWndRecTime(4, entry(onDay(10, 0), onDay(11, 0)));
    struct Case {
        int window;
        QTime time;
        bool valid;
    };
    // A null time, a window without entries and the window numbers just outside 0 to 15 are
    // refused as well.
    const Case cases[] = {{4, QTime(8, 0), true},       {4, QTime(8, 59, 59), true}, {4, QTime(9, 0), false},
                          {4, QTime(9, 30), false},     {4, QTime(10, 30), true},    {4, QTime(7, 59, 59), false},
                          {4, QTime(11, 0), false},     {4, QTime(), false},         {3, QTime(8, 30), false},
                          {-1, QTime(8, 30), false},    {16, QTime(8, 30), false}};
    for (const Case& c : cases) {
        EXPECT_EQ(line->IsValidTime(c.window, c.time), c.valid)
            << "window " << c.window << " at " << c.time.toString().toStdString();
    }
}

}  // namespace
