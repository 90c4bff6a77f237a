// The paging rule of the attendance tile grid: six to a page, typed pages held to the pages
// there are before they pick positions or a button moves from them.

#include <gtest/gtest.h>

#include "AttendancePaging.h"

namespace {

using namespace attendancePaging;

TEST(AttendanceTilePaging, PagesAndWindowsStayInsideTheList)
{
    EXPECT_EQ(pageCount(0), 0);
    EXPECT_EQ(pageCount(6), 1);
    EXPECT_EQ(pageCount(7), 2);
    EXPECT_EQ(pageCount(13), 3);

    struct Case
    {
        qint64 page;
        int count;
        int first;
        int end;
    } cases[] = {
        {1, 13, 0, 6},  {3, 13, 12, 13}, {2, 7, 6, 7},  {1, 0, 0, 0},
        // Typed pages outside the pages: held to the nearest page.
        {0, 13, 0, 6},  {-5, 13, 0, 6},  {4, 13, 12, 13}, {4000000000LL, 13, 12, 13}, {9, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " of " << c.count);
        const Window w = pageWindow(c.page, c.count);
        EXPECT_EQ(w.first, c.first);
        EXPECT_EQ(w.end, c.end);
    }
}

TEST(AttendanceTilePaging, ButtonsMoveWithinThePagesFromAHeldTypedPage)
{
    struct Case
    {
        Button button;
        qint64 typed;
        int pages;
        int target;  // 0: nothing to do
    } cases[] = {
        {Button::First, 2, 3, 1}, {Button::Last, 1, 3, 3},  {Button::Prev, 1, 3, 0}, {Button::Prev, 3, 3, 2},
        {Button::Next, 3, 3, 0},  {Button::Next, 1, 3, 2},
        // Typed by hand beyond the pages: the buttons land on a page there is.
        {Button::Next, 9, 3, 3},  {Button::Prev, 9, 3, 2}, {Button::Prev, 0, 3, 1}, {Button::Next, -4, 3, 2},
        // No pages (groups without faces): page 1 stays.
        {Button::Last, 1, 0, 1},  {Button::Next, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.button) << " from " << c.typed << " of " << c.pages);
        EXPECT_EQ(pageAfterButton(c.button, c.typed, c.pages), c.target);
    }
}

}  // namespace
