/*
 * Checks how a layout slot takes a list of cell records and answers questions about it. SetScreens
 * either installs the list and turns the slot into a custom layout, or refuses it and leaves the
 * earlier grid as it was. The queries then read the records by row and column. The tests cover the
 * accepted shapes, the limits of rows, columns and list length, and positions outside the grid.
 */
#include "VNVideoScreenLayoutManager.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Screens = QVector<vnCustomScreen::ScreenInfo>;

// A 2 x 3 custom layout: a window over (0, 0) and (1, 0), a window over (0, 1) .. (0, 2),
// and single windows at (1, 1) and (1, 2).
Screens twoByThree()
{
    // Records run row by row, so (r, c) is record r * 3 + c: record 2 is (0, 2) and record 3 is
    // (1, 0). These two are covered by the windows starting at 1 and 0.
    Screens screens(6);
    screens[0].rowSpan = 2;
    screens[1].columnSpan = 2;
    screens[2].value = 0;
    screens[3].value = 0;
    return screens;
}

TEST(CustomLayout, InstalledLayoutGivesItsShapeAndStaysCustom)
{
    VNVideoScreenLayoutManager manager;
    VNVideoScreenLayout* slot = manager.getLayout(VNVideoScreenLayoutManager::kFirstCustomSlot);
    slot->SetScreens(twoByThree(), 2, 3);
    // Asks twice, so that a query that changed the layout would be noticed.
    for (int pass = 0; pass < 2; ++pass) {
        unsigned char rows = 0;
        unsigned char columns = 0;
        slot->dimension(rows, columns);
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(columns, 3);
        EXPECT_TRUE(slot->isCustom());
        // Six cells less the two covered ones.
        EXPECT_EQ(slot->count(), 4);
    }
    EXPECT_EQ(slot->getScreenRowSize(0, 0), 2);
    EXPECT_EQ(slot->getScreencolumnSize(0, 1), 2);
    EXPECT_EQ(slot->getScreenValue(1, 0), 0);
    EXPECT_EQ(slot->getScreenValue(1, 2), 1);
    // Growing and span bytes belong to grid layouts; a custom one answers neither.
    slot->expandCell(0, 0, 2);
    EXPECT_EQ(slot->cellSize(0, 0), 0);
    EXPECT_EQ(slot->count(), 4);
    // The other slots and another manager's slot are untouched.
    EXPECT_EQ(manager.getLayout(21)->count(), 16);
    VNVideoScreenLayoutManager other;
    EXPECT_FALSE(other.getLayout(VNVideoScreenLayoutManager::kFirstCustomSlot)->isCustom());
    EXPECT_EQ(other.getLayout(VNVideoScreenLayoutManager::kFirstCustomSlot)->count(), 9);
}

TEST(CustomLayout, RowsAndColumnsTakeTheirLowEightBits)
{
    struct Case
    {
        int rows;
        int columns;
        int expectedRows;
        int expectedColumns;
    };
    // 300 - 256 = 44, 257 - 256 = 1 and -255 + 256 = 1; 256 becomes 0, a custom layout with no
    // rows and no windows.
    const Case cases[] = {{300, 1, 44, 1}, {1, 257, 1, 1}, {-255, 2, 1, 2}, {256, 5, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
        VNVideoScreenLayout layout(3, 3, nullptr);
        // The list is sized for the reduced grid, so 44 records are enough for 300 x 1: the length
        // is checked after the reduction.
        layout.SetScreens(Screens(c.expectedRows * c.expectedColumns), c.rows, c.columns);
        unsigned char rows = 0;
        unsigned char columns = 0;
        layout.dimension(rows, columns);
        EXPECT_EQ(rows, c.expectedRows);
        EXPECT_EQ(columns, c.expectedColumns);
        EXPECT_TRUE(layout.isCustom());
        EXPECT_EQ(layout.count(), c.expectedRows * c.expectedColumns);
    }
}

TEST(CustomLayout, ListShorterThanTheGridIsRefused)
{
    VNVideoScreenLayout layout(3, 3, nullptr);
    layout.expandCell(0, 0, 2);
    // Five records for six cells, then none for one cell: both are refused.
    layout.SetScreens(Screens(5), 2, 3);
    layout.SetScreens(Screens(), 1, 1);
    unsigned char rows = 0;
    unsigned char columns = 0;
    layout.dimension(rows, columns);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 3);
    EXPECT_FALSE(layout.isCustom());
    // Still the grid from before: cell (0, 0) grown to 2 x 2 takes in three others, and 9 - 3 = 6.
    EXPECT_EQ(layout.count(), 6);
    EXPECT_EQ(layout.cellSize(0, 0), 2);
}

TEST(CustomLayout, RecordsPastTheGridAreNotWindows)
{
    VNVideoScreenLayout layout(3, 3, nullptr);
    layout.SetScreens(Screens(10), 3, 3);
    EXPECT_EQ(layout.count(), 9);
    // Row 3, column 0 would be record 9, which exists in the list but lies past the grid.
    EXPECT_EQ(layout.getScreenValue(3, 0), 0);
}

TEST(CustomLayout, ScreenQueriesOutsideTheRecordsAnswerZero)
{
    VNVideoScreenLayout custom(3, 3, nullptr);
    Screens screens(9);
    // Spans of 7 make a wrong read visible, as it would give 7 where 0 is expected.
    for (auto& screen : screens) {
        screen.rowSpan = 7;
        screen.columnSpan = 7;
    }
    custom.SetScreens(screens, 3, 3);
    const VNVideoScreenLayout grid(3, 3, nullptr);
    // Row and column must be checked separately. (0, 3) works out to record 3 and (-1, 4) to
    // record 1, both valid indexes for positions that do not exist. With INT_MAX the index itself
    // would overflow.
    const int positions[][2] = {{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {INT_MAX, INT_MAX}, {INT_MIN, 1}, {-1, 4}};
    for (const auto& p : positions) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        for (const VNVideoScreenLayout* layout : {static_cast<const VNVideoScreenLayout*>(&custom), &grid}) {
            EXPECT_EQ(layout->getScreenValue(p[0], p[1]), 0);
            EXPECT_EQ(layout->getScreenRowSize(p[0], p[1]), 0);
            EXPECT_EQ(layout->getScreencolumnSize(p[0], p[1]), 0);
        }
    }
    // Inside the grid: cell (1, 2) is record 5 of a 3 x 3 list.
    screens[5].value = 0;
    // Installed again so that the layout answers from the changed list.
    custom.SetScreens(screens, 3, 3);
    EXPECT_EQ(custom.getScreenValue(1, 2), 0);
    // (2, 1) is record 7; swapped rows and columns would show up here and in the line above.
    EXPECT_EQ(custom.getScreenValue(2, 1), 1);
    EXPECT_EQ(custom.getScreenRowSize(1, 1), 7);
    EXPECT_EQ(grid.getScreenValue(1, 1), 0); // a grid layout has no records
}

} // namespace
