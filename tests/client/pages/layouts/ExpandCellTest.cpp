/*
 * Asks expandCell to grow a window into a square of a given size and checks the layout it leaves.
 * spans() reads the grid back through dimension() and cellSize() as one digit per cell: the side
 * length where a window starts, 0 where it is covered. A request either takes effect in full or
 * leaves the spans and count() as they were, so the tests compare complete grids after a chain of
 * requests.
 */
#include "VNVideoScreenLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Expand
{
    unsigned char row;
    unsigned char column;
    unsigned char size;
};

// The span bytes of a layout, one row per string, for readable failures.
std::vector<std::string> spans(const VNVideoScreenLayout& layout)
{
    unsigned char rows = 0;
    unsigned char columns = 0;
    layout.dimension(rows, columns);
    std::vector<std::string> out;
    for (unsigned char r = 0; r < rows; ++r) {
        std::string line;
        for (unsigned char c = 0; c < columns; ++c) {
            line += char('0' + layout.cellSize(r, c));
        }
        out.push_back(line);
    }
    return out;
}

struct Case
{
    const char* name;
    std::vector<Expand> requests;
    std::vector<std::string> expected;
    int windows;
};

TEST(ExpandCell, GrowsWholeSquaresOrNothing)
{
    // The last number is the window count: one 2 x 2 square in a 4 x 4 grid leaves 16 - 4 + 1 =
    // 13. A refused request keeps the result of those before it, so asking for 2 after 3 still
    // gives a span of 3 and 8 windows.
    const Case cases[] = {
        {"a single merge", {{1, 1, 2}}, {"1111", "1201", "1001", "1111"}, 13},
        {"a square over a merged window is refused", {{1, 1, 2}, {0, 0, 2}}, {"1111", "1201", "1001", "1111"}, 13},
        {"past the last row and column", {{3, 3, 2}}, {"1111", "1111", "1111", "1111"}, 16},
        {"past the last column only", {{0, 3, 2}}, {"1111", "1111", "1111", "1111"}, 16},
        {"past the last row only", {{2, 1, 3}}, {"1111", "1111", "1111", "1111"}, 16},
        {"size not above the span", {{0, 0, 1}}, {"1111", "1111", "1111", "1111"}, 16},
        {"shrinking", {{0, 0, 3}, {0, 0, 2}}, {"3001", "0001", "0001", "1111"}, 8},
        {"a covered cell", {{0, 0, 2}, {1, 1, 2}}, {"2011", "0011", "1111", "1111"}, 13},
        {"outside the grid", {{4, 0, 2}, {0, 200, 2}}, {"1111", "1111", "1111", "1111"}, 16},
        {"growing 2 to 3 takes the third ring", {{0, 0, 2}, {0, 0, 3}}, {"3001", "0001", "0001", "1111"}, 8},
        {"a ring meeting a window is dropped whole", {{2, 2, 2}, {0, 0, 2}, {0, 0, 3}}, {"2011", "0011", "1120", "1100"}, 10},
        {"a ring with a free corner and a taken side is dropped", {{0, 2, 2}, {0, 0, 2}, {0, 0, 3}}, {"2020", "0000", "1111", "1111"}, 10},
        {"whole grid", {{0, 0, 4}}, {"4000", "0000", "0000", "0000"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VNVideoScreenLayout layout(4, 4, nullptr);
        for (const Expand& e : c.requests) {
            layout.expandCell(e.row, e.column, e.size);
        }
        EXPECT_EQ(spans(layout), c.expected);
        EXPECT_EQ(layout.count(), c.windows);
    }
}

TEST(ExpandCell, BlockedGrowthLeavesAnEarlierWindowIntact)
{
    // Growing (0, 0) from 2 to 4 or 5 meets (3, 3), the top-left cell of another window, only
    // at the corner of its second new ring; the cells visited before must not be taken.
    VNVideoScreenLayout layout(5, 5, nullptr);
    layout.expandCell(0, 0, 2);
    layout.expandCell(3, 3, 2);
    const std::vector<std::string> before = spans(layout);
    layout.expandCell(0, 0, 5);
    EXPECT_EQ(spans(layout), before);
    layout.expandCell(0, 0, 4);
    EXPECT_EQ(spans(layout), before);
    // Size 3 stops at row and column 2, short of the window at (3, 3), so it is accepted. The two
    // squares then leave 25 - 9 + 1 - 4 + 1 = 14 windows.
    layout.expandCell(0, 0, 3);
    EXPECT_EQ(spans(layout), (std::vector<std::string>{"30011", "00011", "00011", "11120", "11100"}));
    EXPECT_EQ(layout.count(), 14);
}

} // namespace
