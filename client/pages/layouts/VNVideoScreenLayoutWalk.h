#pragma once

#include <QRect>
#include <QVector>

class VNVideoScreenLayout;

// The layout side of a grid's layout pass: walks the cells row by row and, within a row,
// column by column, and gives one placement per window in that order, so window i is the
// same cell in every grid. A placement's x and y are the column and row of the window's
// top-left cell, its width and height the columns and rows it spans. Spans of custom records
// are kept inside the grid: at least one cell, never past the last row or column.
class VNVideoScreenLayoutWalk
{
public:
    static QVector<QRect> windows(const VNVideoScreenLayout* layout);
};
