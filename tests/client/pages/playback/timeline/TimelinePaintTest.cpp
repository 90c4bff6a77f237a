// What the timeline draws: record segments in their colours where ChangeTimeToPos puts their
// times, the order rules between overlapping records, the rows of four-row and single-row
// mode, and the play pointers. Pixels are probed in colours the tests choose.
#include <gtest/gtest.h>

#include "TimelineTestSupport.h"

using namespace timeline_test;

namespace {

// Colour read where a row has no record. Probes compare for equality, so this and kPointer must
// match the RGB values the widget paints exactly.
const QColor kBand(199, 214, 222);
const QColor kPointer(0, 43, 54);

// Tests read painted pixels rather than the stored records, so a probe covers the time mapping and
// the drawing order together.
class TimelinePaint : public TimelineFixture
{
protected:
    // The colour drawn in row at time h:m:s, in the middle of the row's band.
    QColor colourAt(int row, int h, int m, int s = 0)
    {
        // grab() renders the widget on each call, so a probe sees the state left by the calls just
        // before it. ChangeTimeToPos counts from the scale's left edge, hence the 120. Rows start
        // at y = 30 and are 25 high, so row 2 is read at y = 30 + 50 + 10 = 90.
        const QImage image = line->grab().toImage();
        return image.pixelColor(line->ChangeTimeToPos(h, m, s) + 120, 30 + 25 * row + 10);
    }
};

TEST_F(TimelinePaint, OverlappingRecordsFollowListOrderAndTypePriority)
{
    // Records are added in the order listed, which the overlap rules depend on.
    struct Case {
        const char* what;
        std::vector<_recfile_info_t> records;
        std::vector<std::pair<QTime, QColor>> probes;
    };
    // At level 0 a 66-pixel tick spans two hours, so a minute is 0.55 pixels. In the fourth case
    // the first record ends at pixel 363 and the third begins at 358; 10:55 falls on 360 and must
    // still be green, because the nested record's earlier end does not count. In the fifth,
    // 10:00:00 and 10:00:30 both map to pixel 330, so the alarm has a single pixel, which the next
    // record must not cover.
    const std::vector<Case> cases = {
        {"a record ending inside the one before is not drawn",
         {record(onDay(10, 0), onDay(11, 0), 1, kGreen), record(onDay(10, 30), onDay(10, 45), 2, kRed)},
         {{QTime(10, 37), kGreen}, {QTime(10, 10), kGreen}, {QTime(11, 30), kBand}}},
        {"a later-ending record is drawn from the end of the one before",
         {record(onDay(10, 0), onDay(11, 0), 1, kGreen), record(onDay(10, 30), onDay(11, 30), 2, kRed)},
         {{QTime(10, 37), kGreen}, {QTime(11, 15), kRed}, {QTime(11, 45), kBand}}},
        {"a lower priority after a higher one starts at its right edge",
         {record(onDay(10, 0), onDay(11, 0), 2, kRed), record(onDay(10, 30), onDay(11, 30), 1, kGreen)},
         {{QTime(10, 45), kRed}, {QTime(11, 15), kGreen}}},
        {"a record inside the one before does not end the span for the next",
         {record(onDay(10, 0), onDay(11, 0), 1, kGreen), record(onDay(10, 30), onDay(10, 45), 2, kRed),
          record(onDay(10, 50), onDay(11, 30), 1, kBlue)},
         {{QTime(10, 55), kGreen}, {QTime(11, 15), kBlue}}},
        {"a one-pixel alarm keeps its pixel before a following normal record",
         {record(onDay(10, 0), onDay(10, 0, 30), 2, kRed), record(onDay(10, 0, 30), onDay(11, 0), 1, kGreen)},
         {{QTime(10, 0), kRed}, {QTime(10, 30), kGreen}}},
        {"separate records keep their own colours",
         {record(onDay(1, 0), onDay(2, 0), 4, kRed), record(onDay(20, 0), onDay(23, 59, 59), 1, kGreen)},
         {{QTime(1, 30), kRed}, {QTime(5, 0), kBand}, {QTime(21, 0), kGreen}}},
        {"a file from the day before shows from midnight",
         {record(packed(2026, 12, 12, 23, 0, 0), onDay(1, 0), 1, kGreen)},
         {{QTime(0, 30), kGreen}, {QTime(23, 30), kBand}}},
        {"a file clipped to the day starts at the scale's left edge",
         {record(onDay(0, 0), onDay(1, 0), 8, kRed)},
         {{QTime(0, 0), kRed}, {QTime(0, 50), kRed}}},
    };
    for (const Case& c : cases) {
        // The cases share one widget and row 0; without this, records of the case before would
        // take part in the overlaps.
        line->ClearWndRecFile(0);
        for (const _recfile_info_t& rec : c.records) {
            line->AddWndRecTime(0, rec);
        }
        for (const auto& probe : c.probes) {
            EXPECT_EQ(colourAt(0, probe.first.hour(), probe.first.minute()), probe.second)
                << c.what << " at " << probe.first.toString().toStdString();
        }
    }
}

TEST_F(TimelinePaint, FourRowsShowWindowsZeroToThreeAndOneRowTheSelectedWindow)
{
    // Window 5 has no row in four-row mode. Giving the two windows different colours over the same
    // hours shows later which one the single row draws.
    line->AddWndRecTime(2, record(onDay(6, 0), onDay(8, 0), 1, kGreen));
    line->AddWndRecTime(5, record(onDay(6, 0), onDay(8, 0), 2, kRed));
    EXPECT_EQ(colourAt(2, 7, 0), kGreen);
    EXPECT_EQ(colourAt(0, 7, 0), kBand);
    EXPECT_EQ(line->height(), 130);
    line->setSearchChlNum(1);
    EXPECT_TRUE(line->isSingleRow());
    EXPECT_EQ(line->height(), 55);
    line->setCurSelWnd(5);
    EXPECT_EQ(colourAt(0, 7, 0), kRed);
    line->setCurSelWnd(2);
    EXPECT_EQ(colourAt(0, 7, 0), kGreen);
    // Back to four rows a selection beyond them falls back to the first window.
    line->setCurSelWnd(5);
    // A selection of 5 has no row to return to and becomes 0, while the 3 chosen below survives
    // the same call.
    line->setSearchChlNum(4);
    EXPECT_FALSE(line->isSingleRow());
    EXPECT_EQ(line->GetCurSelWnd_(), 0);
    line->setCurSelWnd(3);
    line->setSearchChlNum(4);
    EXPECT_EQ(line->GetCurSelWnd_(), 3);
}

TEST_F(TimelinePaint, SegmentsFollowTheScaleWhenZoomedAndScrolled)
{
    line->AddWndRecTime(0, record(onDay(13, 0), onDay(13, 20), 1, kGreen));
    for (int i = 0; i < 3; ++i) {
        line->btnZoomOut();  // 15 minutes per tick
    }
    // Each step is one tick: 50 x 15 minutes = 750 minutes, or 12:30. The record then covers
    // pixels 132 to 220, and the empty probes at 12:55 and 13:25 fall on 110 and 242, either side
    // of it.
    for (int i = 0; i < 50; ++i) {
        line->btnForward();  // view 12:30 to 15:30
    }
    ASSERT_EQ(line->GetStartSecondTime(), 12 * 3600 + 30 * 60);
    EXPECT_EQ(colourAt(0, 13, 10), kGreen);
    EXPECT_EQ(colourAt(0, 13, 25), kBand);
    EXPECT_EQ(colourAt(0, 12, 55), kBand);
}

TEST_F(TimelinePaint, RecordStartingAtTheViewsEndLeavesNoStubPastTheScale)
{
    line->AddWndRecTime(0, record(onDay(12, 0), onDay(13, 0), 1, kGreen));
    line->btnZoomOut();  // 00:00 to 12:00: the record begins where the scale ends (x = 912)
    // One image serves the whole scan, which runs on both sides of x = 120 + 12 * 66 = 912, so
    // even a block one pixel wide at the end would be found.
    const QImage image = line->grab().toImage();
    for (int x = 905; x < 920; ++x) {
        EXPECT_NE(image.pixelColor(x, 40), kGreen) << "x " << x;
    }
    // One 60-minute step makes the view 01:00 to 13:00, which brings 12:30 inside it.
    line->btnForward();
    EXPECT_EQ(colourAt(0, 12, 30), kGreen) << "shown once the view reaches it";
}

TEST_F(TimelinePaint, PlayPointersOfShownWindowsAndTheCommonPointer)
{
    // Pointers are drawn over the segments, in their own colour.
    line->AddWndRecTime(1, record(onDay(5, 0), onDay(7, 0), 1, kGreen));
    // The position is kept while the pointer is hidden; ShowPointer then reveals it there without
    // a second SetPointerPos.
    line->SetPointerPos(1, 6, 0, 0, false);
    EXPECT_EQ(colourAt(1, 6, 0), kGreen) << "hidden until shown";
    line->ShowPointer(1, true, false);
    EXPECT_EQ(colourAt(1, 6, 0), kPointer);
    // Both times lie inside the green record, so the pixel the pointer leaves must turn green
    // again.
    line->SetPointerPos(1, 6, 30, 0, false);
    EXPECT_EQ(colourAt(1, 6, 0), kGreen);
    EXPECT_EQ(colourAt(1, 6, 30), kPointer);

    line->ShowPointer(0, true, true);
    // Set through window 0 but probed in row 3, so a pointer confined to its own row would fail.
    line->SetPointerPos(0, 18, 0, 0, true);
    EXPECT_EQ(colourAt(3, 18, 0), kPointer) << "the common pointer runs through every row";
    EXPECT_EQ(colourAt(1, 6, 30), kGreen) << "own pointers are not drawn in synchronised mode";
}

}  // namespace
