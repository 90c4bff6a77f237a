/*
 * Checks the layout manager from three sides: the shapes of its 25 built-in layouts, who owns
 * them, and the life of the process-wide instance. The shape tests each build a manager of their
 * own and compare it with tables of expected values, partly through the window walk. The last two
 * tests need a process in which instance() has not been called yet, so they run their bodies in a
 * child process and judge it by its exit status alone: 0 for success, 3 for a wrong result.
 */
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutWalk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>
#include <vector>
#include <cstdlib>
#include <unistd.h>

namespace {

struct BuiltIn
{
    int index;
    int windows;
    int rows;
    int columns;
};

// A merged window counts once, so windows is below rows * columns wherever cells were merged.
// Layout 17 has 144 cells but 128 windows: two 3 x 3 windows take 18 cells and 126 single cells
// fill the rest. Layouts 18 and 19 are not square, so they catch swapped rows and columns.
const BuiltIn kBuiltIns[] = {
    {0, 1, 1, 1},   {1, 4, 2, 2},   {2, 6, 3, 3},   {3, 8, 4, 4},    {4, 9, 3, 3},
    {5, 10, 4, 4},  {6, 10, 5, 5},  {7, 13, 4, 4},  {8, 13, 5, 5},   {9, 14, 5, 5},
    {10, 16, 4, 4}, {11, 17, 5, 5}, {12, 19, 5, 5}, {13, 22, 5, 5},  {14, 25, 5, 5},
    {15, 32, 7, 7}, {16, 64, 8, 8}, {17, 128, 12, 12}, {18, 35, 5, 7}, {19, 56, 7, 8},
    {20, 9, 3, 3},  {21, 16, 4, 4}, {22, 25, 5, 5}, {23, 36, 6, 6},  {24, 49, 7, 7},
};

TEST(LayoutManager, BuiltInLayoutsHaveTheirWindowCountsAndDimensions)
{
    VNVideoScreenLayoutManager manager;
    ASSERT_EQ(manager.count(), 25);
    for (const BuiltIn& expected : kBuiltIns) {
        SCOPED_TRACE(expected.index);
        const VNVideoScreenLayout* layout = manager.getLayout(expected.index);
        ASSERT_NE(layout, nullptr);
        EXPECT_FALSE(layout->isCustom());
        EXPECT_EQ(layout->count(), expected.windows);
        unsigned char rows = 0;
        unsigned char columns = 0;
        layout->dimension(rows, columns);
        EXPECT_EQ(rows, expected.rows);
        EXPECT_EQ(columns, expected.columns);
        // Every merge took its whole square: the windows tile the grid without gaps.
        int covered = 0;
        // For layout 2 the sum is 4 for the 2 x 2 window plus 5 single cells, which makes the 9
        // cells of its 3 x 3 grid.
        for (const QRect& window : VNVideoScreenLayoutWalk::windows(layout)) {
            covered += window.width() * window.height();
        }
        EXPECT_EQ(covered, expected.rows * expected.columns);
    }
}

TEST(LayoutManager, CellSizesOfMergedLayouts)
{
    struct Case
    {
        int index;
        unsigned char row;
        unsigned char column;
        int size;
    };
    // A merged window's size stands at its top-left cell, a plain cell has 1, and a cell covered
    // by a merge has 0. Positions outside the grid give 0 too: row 12 is the first one past the 12
    // x 12 grid of layout 17.
    const Case cases[] = {
        {17, 0, 0, 3}, {17, 0, 3, 3}, {17, 1, 1, 0}, {17, 3, 0, 1}, {17, 12, 0, 0}, {17, 0, 12, 0},
        {15, 2, 2, 3}, {15, 4, 4, 0}, {15, 0, 2, 2}, {15, 2, 0, 2},
        {7, 1, 1, 2},  {7, 2, 2, 0},  {6, 0, 0, 4},  {6, 4, 4, 1},  {0, 255, 255, 0},
    };
    VNVideoScreenLayoutManager manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.index << " at " << int(c.row) << "," << int(c.column));
        EXPECT_EQ(manager.getLayout(c.index)->cellSize(c.row, c.column), c.size);
    }
}

TEST(LayoutManager, IndexesOutsideTheListGiveNoLayout)
{
    VNVideoScreenLayoutManager manager;
    for (int index : {-1, 25, 26, 200, INT_MIN, INT_MAX}) {
        EXPECT_EQ(manager.getLayout(index), nullptr) << index;
    }
}

TEST(LayoutManager, LayoutsAreOwnedByTheirManager)
{
    auto* manager = new VNVideoScreenLayoutManager;
    // A QPointer turns null when its object is destroyed, so it can still be asked after the
    // manager is deleted.
    QPointer<VNVideoScreenLayout> layout = manager->getLayout(3);
    EXPECT_EQ(layout->parent(), manager);
    EXPECT_EQ(manager->getLayout(3), manager->getLayout(3)); // the layout itself, not a copy
    delete manager;
    EXPECT_TRUE(layout.isNull());
}

TEST(LayoutManager, ProcessWideManagerIsOne)
{
    VNVideoScreenLayoutManager* first = VNVideoScreenLayoutManager::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VNVideoScreenLayoutManager::instance(), first);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->count(), 25);
}

TEST(LayoutManager, ProcessWideManagerIsGoneAfterExit)
{
    // The child runs this test alone in a fresh process, so the handler below is registered
    // before the manager's own clean-up and runs after it.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Exit handlers run in reverse order of registration, so this one sees what instance() returns
    // after the manager's clean-up. Its _exit replaces the status 1 given to std::exit; a 1
    // reaching the parent means the handler never finished.
    EXPECT_EXIT(
        {
            std::atexit([] { _exit(VNVideoScreenLayoutManager::instance() == nullptr ? 0 : 3); });
            VNVideoScreenLayoutManager::instance();
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(LayoutManager, FirstCallsFromManyThreadsShareOneManager)
{
    // In a fresh process, so that these calls are the first ones.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            std::atomic<bool> go{false};
            std::vector<VNVideoScreenLayoutManager*> seen(8, nullptr);
            std::vector<std::thread> threads;
            for (auto& slot : seen) {
                // The threads spin until go is set, so that their first calls fall close together.
                // Each writes only its own slot, and seen keeps its size, so the references stay
                // valid.
                threads.emplace_back([&go, &slot] {
                    while (!go.load()) {
                    }
                    slot = VNVideoScreenLayoutManager::instance();
                });
            }
            go = true;
            for (auto& thread : threads) {
                // The slots may be read only after the joins, which order the threads' writes
                // before the comparison.
                thread.join();
            }
            bool one = seen.front() != nullptr;
            for (VNVideoScreenLayoutManager* manager : seen) {
                one = one && manager == seen.front();
            }
            _exit(one ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
