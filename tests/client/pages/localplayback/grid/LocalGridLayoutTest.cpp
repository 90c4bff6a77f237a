// The local window grid places the page's play windows by screen layout: layout 0 shows one
// window, 1 four in a 2 x 2 grid, 4 nine in a 3 x 3 grid, from the position the page asks for;
// windows left out are hidden and leave the grid for the page; a start outside the windows
// places none, and no layout places one window.

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QRect>

#include <memory>
#include <vector>

#include "LocalVideoTestSupport.h"
#include "VNVideoScreenLayoutManager.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"

using namespace lpvtest;

namespace {

constexpr int kWindows = 16;

struct Case {
    const char* what;
    int layout;  // -1: no layout
    int first;
    // Per placed window from first on: column, row, columns and rows of its cell.
    std::vector<QRect> cells;
};

TEST(LocalGridLayout, LayoutsPlaceTheWindowsFromTheAskedPosition)
{
    World w;
    QWidget page;
    VNVideoScreenLayoutManager layouts;
    auto* grid = new Widget_LocalPlayback_Videos(&page);
    std::vector<std::unique_ptr<Widget_LocalPlayback_Video>> owned;
    QList<Widget_LocalPlayback_Video*> windows;
    for (int i = 0; i < kWindows; ++i) {
        owned.push_back(w.makeWindow(i));
        owned.back()->setParent(&page);
        windows.append(owned.back().get());
    }
    page.resize(640, 480);
    page.show();

    const std::vector<QRect> twoByTwo = {{0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}};
    std::vector<QRect> threeByThree;
    for (int i = 0; i < 9; ++i) threeByThree.push_back(QRect(i % 3, i / 3, 1, 1));
    const Case cases[] = {
        {"2 x 2", 1, 0, twoByTwo},
        {"3 x 3", 4, 0, threeByThree},
        {"one window, the selected one", 0, 5, {{0, 0, 1, 1}}},
        {"2 x 2 back again", 1, 0, twoByTwo},
        {"2 x 2 from the last two windows", 1, 14, {{0, 0, 1, 1}, {1, 0, 1, 1}}},
        {"no layout", -1, 3, {{0, 0, 1, 1}}},
        {"a start before the windows", 1, -1, {}},
        {"a start past the windows", 4, kWindows, {}},
    };
    for (const Case& c : cases) {
        const int placed = grid->placeWindows(windows, c.layout < 0 ? nullptr : layouts.getLayout(c.layout), c.first, &page);
        EXPECT_EQ(placed, int(c.cells.size())) << c.what;
        auto* cells = qobject_cast<QGridLayout*>(grid->layout());
        ASSERT_NE(cells, nullptr) << c.what;
        for (int i = 0; i < kWindows; ++i) {
            Widget_LocalPlayback_Video* window = windows.at(i);
            const int k = i - c.first;
            const bool shown = k >= 0 && k < int(c.cells.size());
            EXPECT_EQ(window->isVisible(), shown) << c.what << ", window " << i;
            EXPECT_EQ(window->parentWidget(), shown ? static_cast<QWidget*>(grid) : &page) << c.what << ", window " << i;
            if (!shown) continue;
            int row = -1, column = -1, rows = 0, columns = 0;
            cells->getItemPosition(cells->indexOf(window), &row, &column, &rows, &columns);
            EXPECT_EQ(QRect(column, row, columns, rows), c.cells.at(size_t(k))) << c.what << ", window " << i;
        }
    }
    // The windows are the test's: take them back before the page goes.
    for (auto& window : owned) window->setParent(nullptr);
}

}  // namespace
