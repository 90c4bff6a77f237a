#pragma once

// The paging rule of the face pages' result grids: pages are numbered from 0; the first,
// last, previous and next buttons move within the pages there are.

#include <QtGlobal>

#include <algorithm>
#include <limits>

class QObject;

namespace facePaging {

// How many pages `total` results fill at `pageSize` a page; none for no results.
inline int pageCount(int total, int pageSize)
{
    return total > 0 ? int((qint64(total) + pageSize - 1) / pageSize) : 0;
}

// The offset of a page's first result, held to what an int carries: a typed page far beyond
// the results asks for an empty page instead of an offset that wrapped round.
inline int pageOffset(int page, int pageSize)
{
    return int(std::clamp<qint64>(qint64(page) * pageSize, 0, std::numeric_limits<int>::max()));
}

// The page that a click on `button` leads to from page `current` of `count`, or -1 when it
// leads nowhere (before the first, past the last, no pages, another button).
inline int pageAfterClick(const QObject* button, const QObject* first, const QObject* last, const QObject* prev,
                          const QObject* next, int current, int count)
{
    if (count <= 0 || button == nullptr) {
        return -1;
    }
    if (button == first) {
        return 0;
    }
    if (button == last) {
        return count - 1;
    }
    if (button == prev) {
        return current > 0 ? current - 1 : -1;
    }
    if (button == next) {
        return current + 1 < count ? current + 1 : -1;
    }
    return -1;
}

}  // namespace facePaging
