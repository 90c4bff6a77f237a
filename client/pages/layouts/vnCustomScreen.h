#pragma once

#include <QList>
#include <QRect>
#include <QVector>

#include <cstdint>

// A custom grid layout as the operator draws it: the records of its base cells and of the
// blocks of cells merged into one video window. Cell numbers are row-major from 0: the cell
// in row r and column c of a grid with C columns is cell r * C + c, and every list of cell
// records is in that order.
class vnCustomScreen
{
public:
    // One base cell of the grid.
    struct ScreenInfo
    {
        int32_t value = 1;       // 1: a window begins here; 0: covered by a merged block
        int32_t rowSpan = 1;     // rows covered by the window beginning here
        int32_t columnSpan = 1;  // columns covered by the window beginning here
        int32_t right_line = 0;  // 1: the right edge lies inside a merged block
        int32_t buttom_line = 0; // 1: the bottom edge lies inside a merged block
        QRect rect;              // the cell in pixels of the canvas, right and bottom inclusive
    };

    // One block of base cells merged into one window.
    struct selScreenInfo
    {
        QRect rect;         // top-left corner of the first cell to bottom-right of the last
        QVector<int> cells; // every cell number the block covers, ascending
        int32_t leftTop = 0;
        int32_t rightBottom = 0;
    };
};
