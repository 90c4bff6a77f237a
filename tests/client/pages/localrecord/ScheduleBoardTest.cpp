// The week board: which cells a click or drag flips, for each record type, and the frame's
// labels around it.
#include "vnScheduleBoard.h"
#include "vnScheduleFrame.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <array>
#include <cstring>

#include "BoardEvents.h"

namespace {

using Plan = std::array<unsigned char, vnScheduleBoard::kPlanSize>;

// 481 x 141 gives cells of exactly 10 x 20 pixels.
struct Board {
    vnScheduleBoard board{3};
    // Set by the board through the pointer given to setData, so this object has to stay in place
    // as long as the board may write to it.
    bool changed = false;
    Board(const Plan& plan, LocalScheduleType type)
    {
        board.resize(481, 141);
        board.show();
        // setData gets a pointer to a local that is gone when the constructor returns; this works
        // because the board copies the plan.
        Plan copy = plan;
        board.setData(copy.data(), &changed);
        board.SetRecType(type);
    }
    Plan plan() const
    {
        Plan p;
        std::memcpy(p.data(), const_cast<vnScheduleBoard&>(board).getDataPointer(), p.size());
        return p;
    }
};

// Index of a half hour in the flat plan, which runs day by day from Sunday: cell(2, 5) is 48 * 2 +
// 5 = 101, Tuesday from 02:30.
int cell(int day, int halfHour) { return vnScheduleBoard::kColumns * day + halfHour; }

TEST(ScheduleBoard, CellSizesFollowTheBoardSize)
{
    Board b(Plan{}, LocalScheduleNormal);
    // 48 columns of 10 take 480 of the 481 pixels, and 7 rows of 20 take 140 of the 141.
    EXPECT_FLOAT_EQ(b.board.cellWidth(), 10.f);
    EXPECT_FLOAT_EQ(b.board.cellHeight(), 20.f);
}

// A point's column is x / 10 and its row y / 20, each held inside the grid. The drag from (15, 25)
// to (35, 45) spans columns 1 to 3 and rows 1 to 2, six cells; the one from (465, 125) to (900,
// 700) starts in row 6, column 46 and stops at column 47, two cells.
TEST(ScheduleBoard, DragsFlipTheCurrentTypesBitOfTheCellsTheyCover)
{
    struct Cell {
        int day, halfHour;
        unsigned char before, after;
    };
    const struct Case {
        const char* what;
        LocalScheduleType type;
        QPoint from, to;
        std::vector<Cell> cells;  // cells named here start and end as given; all others stay 0
        int flipped;              // cells changed in all
    } cases[] = {
        {"click sets a clear cell", LocalScheduleNormal, {55, 45}, {55, 45}, {{2, 5, 0, 1}}, 1},
        {"click clears a set cell", LocalScheduleNormal, {55, 45}, {55, 45}, {{2, 5, 1, 0}}, 1},
        {"alarm click leaves the normal bit", LocalScheduleAlarm, {55, 45}, {55, 45}, {{2, 5, 1, 3}}, 1},
        {"alarm click clears only the alarm bit", LocalScheduleAlarm, {55, 45}, {55, 45}, {{2, 5, 3, 1}}, 1},
        {"normal drag does not touch alarm-only cells", LocalScheduleNormal, {5, 5}, {15, 5},
         {{0, 0, 2, 3}, {0, 1, 0, 1}}, 2},
        {"drag inverts each cell of a mixed block", LocalScheduleNormal, {15, 25}, {35, 45},
         {{1, 1, 1, 0}, {1, 2, 0, 1}, {1, 3, 1, 0}, {2, 1, 0, 1}, {2, 2, 1, 0}, {2, 3, 0, 1}}, 6},
        {"drag upwards to the left covers the same block", LocalScheduleNormal, {35, 45}, {15, 25},
         {{1, 1, 0, 1}, {2, 3, 0, 1}}, 6},
        {"drag beyond the right and bottom edges stops at the grid", LocalScheduleNormal, {465, 125}, {900, 700},
         {{6, 46, 0, 1}, {6, 47, 0, 1}}, 2},
        {"drag beyond the right edge of a middle row stays in that row", LocalScheduleNormal, {465, 105}, {900, 105},
         {{5, 46, 0, 1}, {5, 47, 0, 1}, {6, 0, 0, 0}}, 2},
        {"drag to negative coordinates stops at the first row and column", LocalScheduleNormal, {15, 25},
         {-300, -200}, {{0, 0, 0, 1}, {1, 1, 0, 1}}, 4},
        {"click at the board's origin is no drag", LocalScheduleNormal, {0, 0}, {0, 0}, {{0, 0, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        // Cells that a case does not name start at 0.
        Plan start{};
        for (const Cell& x : c.cells) {
            start[cell(x.day, x.halfHour)] = x.before;
        }
        Board b(start, c.type);
        QSignalSpy spy(&b.board, &vnScheduleBoard::ChangeSchedule);
        boardevents::drag(&b.board, c.from, c.to);
        const Plan after = b.plan();
        for (const Cell& x : c.cells) {
            EXPECT_EQ(after[cell(x.day, x.halfHour)], x.after) << c.what << " day " << x.day << " cell " << x.halfHour;
        }
        // Counting over the whole plan catches a flip outside the named cells, and covers the
        // cells of a block that a case leaves unnamed.
        int flipped = 0;
        for (int i = 0; i < vnScheduleBoard::kPlanSize; ++i) {
            flipped += after[i] != start[i];
        }
        EXPECT_EQ(flipped, c.flipped) << c.what;
        // One signal for each press and release, also for the click at the origin that flips
        // nothing: neither the signal nor the flag proves that the plan differs.
        EXPECT_EQ(spy.count(), 1) << c.what;
        EXPECT_TRUE(b.changed) << c.what;
        EXPECT_FALSE(b.board.dragging()) << c.what;
    }
}

// The right button goes through press, move and release over several cells without starting a drag
// or changing the plan. The left button then shows that the same kind of press and move does start
// one.
TEST(ScheduleBoard, OnlyTheLeftButtonDrags)
{
    Board b(Plan{}, LocalScheduleNormal);
    boardevents::send(&b.board, QEvent::MouseButtonPress, {55, 45}, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(b.board.dragging());
    boardevents::send(&b.board, QEvent::MouseMove, {155, 95}, Qt::NoButton, Qt::RightButton);
    EXPECT_FALSE(b.board.dragging()) << "a move with the right button held draws no rubber band";
    boardevents::send(&b.board, QEvent::MouseButtonRelease, {155, 95}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(b.plan(), Plan{});

    boardevents::send(&b.board, QEvent::MouseButtonPress, {55, 45}, Qt::LeftButton, Qt::LeftButton);
    boardevents::send(&b.board, QEvent::MouseMove, {65, 45}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(b.board.dragging());
}

TEST(ScheduleBoard, SetDataCopiesThePlanAndDrawsOnlyLinesForAnEmptyOne)
{
    Plan plan{};
    plan[cell(0, 0)] = 1;
    Board b(plan, LocalScheduleNormal);
    // Changing the source after setData shows whether the board still reads from it.
    plan[cell(0, 0)] = 0;
    EXPECT_EQ(b.board.getDataPointer()[cell(0, 0)], 1) << "the board keeps its own copy";
    const QColor green(0, 150, 30);
    // (5, 10) is the middle of cell (0, 0), which is 10 by 20 pixels, so the sample stays clear of
    // the grid lines.
    EXPECT_EQ(b.board.picture().toImage().pixelColor(5, 10), green);

    Plan empty{};
    // The changed flag is optional: a null pointer is accepted.
    b.board.setData(empty.data(), nullptr);
    EXPECT_EQ(b.board.picture().toImage().pixelColor(5, 10).alpha(), 0);
    b.board.SetRecType(LocalScheduleAlarm);
    Plan alarm{};
    alarm[cell(0, 0)] = 1;
    // Value 1 has only the normal bit, so with the alarm type selected the cell has nothing to
    // show.
    b.board.setData(alarm.data(), nullptr);
    EXPECT_EQ(b.board.picture().toImage().pixelColor(5, 10).alpha(), 0) << "normal cells hide under the alarm type";
}

TEST(ScheduleFrame, DayNamesAndTheBoardsPlace)
{
    vnScheduleFrame frame;
    // The board's place starts 30 pixels in from the left and the top, so 511 by 171 leaves it 481
    // by 141 and the same 10 by 20 cells as above.
    frame.resize(511, 171);
    frame.show();
    EXPECT_EQ(frame.dayNames(), (QStringList{"Sun.", "Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat."}));
    EXPECT_EQ(frame.board()->geometry(), QRect(30, 30, 481, 141));
    QSignalSpy spy(&frame, &vnScheduleFrame::ChangeScheduleReq);
    boardevents::drag(frame.board(), {55, 45}, {55, 45});
    ASSERT_EQ(spy.count(), 1);
    // The drag uses the board's own coordinates: 55 / 10 gives half hour 5 and 45 / 20 gives day
    // 2. The frame hands out the edited plan.
    EXPECT_EQ(frame.getData()[cell(2, 5)], 1);
}

}  // namespace
