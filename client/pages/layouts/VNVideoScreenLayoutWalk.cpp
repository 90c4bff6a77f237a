/*
 * Turns a layout into a list of window rectangles measured in cells, reading either the span bytes
 * of a grid layout or the records of a custom one.
 */
#include "VNVideoScreenLayoutWalk.h"

#include "VNVideoScreenLayout.h"

#include <algorithm>

QVector<QRect> VNVideoScreenLayoutWalk::windows(const VNVideoScreenLayout* layout)
{
    QVector<QRect> placements;
    // No layout gives an empty list, the same as a layout without windows.
    if (layout == nullptr) {
        return placements;
    }
    unsigned char rows = 0;
    unsigned char columns = 0;
    layout->dimension(rows, columns);
    const bool custom = layout->isCustom();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            int rowSpan = 0;
            int columnSpan = 0;
            if (custom) {
                // A value of 0 marks a cell covered by a merged neighbour; it has no window of its
                // own.
                if (layout->getScreenValue(row, column) == 0) {
                    continue;
                }
                rowSpan = layout->getScreenRowSize(row, column);
                columnSpan = layout->getScreencolumnSize(row, column);
            } else {
                // Merged cells of a grid layout are squares, so one number serves both directions.
                rowSpan = columnSpan = layout->cellSize(static_cast<unsigned char>(row), static_cast<unsigned char>(column));
                if (rowSpan == 0) {
                    continue;
                }
            }
            // Stored records may carry any span; a window still takes its own cell and stays
            // inside the grid.
            rowSpan = std::clamp(rowSpan, 1, rows - row);
            // In the last of 4 columns a span of 3 becomes 1. The upper bound is at least 1 inside
            // the loops, as std::clamp needs.
            columnSpan = std::clamp(columnSpan, 1, columns - column);
            placements.append(QRect(column, row, columnSpan, rowSpan));
        }
    }
    return placements;
}
