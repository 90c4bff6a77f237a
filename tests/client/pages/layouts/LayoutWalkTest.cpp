#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutWalk.h"

#include <gtest/gtest.h>

namespace {

using Screens = QVector<vnCustomScreen::ScreenInfo>;

// Placements as (column, row, columns spanned, rows spanned).
using Windows = QVector<QRect>;

TEST(LayoutWalk, BuiltInWindowsAreNumberedByTheirTopLeftCells)
{
    VNVideoScreenLayoutManager manager;
    // Layout 2: a 2 x 2 window at the top left, then the cells around it row by row.
    EXPECT_EQ(VNVideoScreenLayoutWalk::windows(manager.getLayout(2)),
              (Windows{QRect(0, 0, 2, 2), QRect(2, 0, 1, 1), QRect(2, 1, 1, 1), QRect(0, 2, 1, 1),
                       QRect(1, 2, 1, 1), QRect(2, 2, 1, 1)}));
    // Layout 7: the merged window is the sixth, after the first row and the cell left of it.
    const Windows seven = VNVideoScreenLayoutWalk::windows(manager.getLayout(7));
    ASSERT_EQ(seven.size(), 13);
    EXPECT_EQ(seven.at(5), QRect(1, 1, 2, 2));
    EXPECT_EQ(seven.at(6), QRect(3, 1, 1, 1));
    EXPECT_EQ(seven.at(7), QRect(0, 2, 1, 1));
    for (int index = 0; index < manager.count(); ++index) {
        EXPECT_EQ(VNVideoScreenLayoutWalk::windows(manager.getLayout(index)).size(),
                  manager.getLayout(index)->count()) << index;
    }
}

TEST(LayoutWalk, CustomWindowsAreRectangles)
{
    // 3 x 3: a window over the two left columns of the top two rows, then the rest.
    Screens screens(9);
    screens[0].rowSpan = 2;
    screens[0].columnSpan = 2;
    screens[1].value = screens[3].value = screens[4].value = 0;
    VNVideoScreenLayout layout(3, 3, nullptr);
    layout.SetScreens(screens, 3, 3);
    EXPECT_EQ(VNVideoScreenLayoutWalk::windows(&layout),
              (Windows{QRect(0, 0, 2, 2), QRect(2, 0, 1, 1), QRect(2, 1, 1, 1), QRect(0, 2, 1, 1),
                       QRect(1, 2, 1, 1), QRect(2, 2, 1, 1)}));
    EXPECT_EQ(layout.count(), 6);
}

TEST(LayoutWalk, StoredSpansStayInsideTheGrid)
{
    struct Case
    {
        int rowSpan;
        int columnSpan;
        QRect expected; // placement of the window at (1, 1) of a 3 x 3 layout
    };
    const Case cases[] = {
        {2, 2, QRect(1, 1, 2, 2)},  {5, 9, QRect(1, 1, 2, 2)},     {0, 0, QRect(1, 1, 1, 1)},
        {-3, 1, QRect(1, 1, 1, 1)}, {INT_MAX, INT_MIN, QRect(1, 1, 1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowSpan << " x " << c.columnSpan);
        Screens screens(9);
        screens[4].rowSpan = c.rowSpan;
        screens[4].columnSpan = c.columnSpan;
        VNVideoScreenLayout layout(3, 3, nullptr);
        layout.SetScreens(screens, 3, 3);
        const Windows windows = VNVideoScreenLayoutWalk::windows(&layout);
        ASSERT_EQ(windows.size(), 9);
        EXPECT_EQ(windows.at(4), c.expected);
    }
}

TEST(LayoutWalk, NoLayoutHasNoWindows)
{
    EXPECT_TRUE(VNVideoScreenLayoutWalk::windows(nullptr).isEmpty());
}

} // namespace
