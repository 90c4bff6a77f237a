#pragma once

// The paging rule of the attendance page's tile grid: six tiles a page, pages numbered from
// 1 as the page box shows them. Numbers typed into the page box are held to the pages there
// are before they pick positions, so no typed number reaches outside the lists.

#include <QtGlobal>

#include <algorithm>

namespace attendancePaging {

constexpr int kTilesPerPage = 6;

// Pages that `count` entries fill; none for no entries.
inline int pageCount(int count)
{
    return count > 0 ? int((qint64(count) + kTilesPerPage - 1) / kTilesPerPage) : 0;
}

// A typed page held to 1 .. the page count (1 when there are no pages).
inline int clampPage(qint64 typed, int pages)
{
    return int(std::clamp<qint64>(typed, 1, std::max(1, pages)));
}

// Positions [first, end) of page `page` among `count` entries; the page is clamped first.
struct Window
{
    int first = 0;
    int end = 0;
};
inline Window pageWindow(qint64 page, int count)
{
    const int held = clampPage(page, pageCount(count));
    Window w;
    w.first = std::min(count, (held - 1) * kTilesPerPage);
    w.end = std::min(count, held * kTilesPerPage);
    w.first = std::max(0, w.first);
    w.end = std::max(w.first, w.end);
    return w;
}

enum class Button { First, Prev, Next, Last };

// The page a paging button leads to from the typed page, or 0 when the click changes
// nothing (Previous on page 1, Next on the last page). The typed page is clamped first, so
// a number beyond the pages lands on the nearest page.
inline int pageAfterButton(Button button, qint64 typed, int pages)
{
    const int current = clampPage(typed, pages);
    const int last = std::max(1, pages);
    int target = current;
    switch (button) {
    case Button::First:
        return 1;
    case Button::Last:
        return last;
    case Button::Prev:
        target = std::max(1, current - 1);
        break;
    case Button::Next:
        target = std::min(last, current + 1);
        break;
    }
    return target == typed ? 0 : target;
}

}  // namespace attendancePaging
