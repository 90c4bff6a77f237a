/*
 * Holds a grid of video windows in one of two forms, chosen by m_custom: span bytes, one per cell,
 * or the cell records handed to SetScreens. It starts with spans, which expandCell merges into
 * larger square windows and cellSize reads; with records, expandCell does nothing and cellSize
 * answers 0. count follows the current form, and the getScreen methods read records through
 * screenAt, giving 0 where there is none.
 */
#include "VNVideoScreenLayout.h"

// Each cell starts as its own window with span 1. In m_cellSpans, stored row by row, n marks the
// top-left cell of an n x n window and 0 a cell covered by one.
VNVideoScreenLayout::VNVideoScreenLayout(unsigned char rows, unsigned char columns, QObject* parent)
    : QObject(parent), m_rows(rows), m_columns(columns), m_cellSpans(int(rows) * int(columns), char(1))
{
}

int VNVideoScreenLayout::count() const
{
    int windows = 0;
    if (m_custom) {
        // Records past the grid are never laid out, so they are not windows either.
        const int cells = int(m_rows) * int(m_columns);
        for (int i = 0; i < cells && i < m_screens.size(); ++i) {
            if (m_screens.at(i).value != 0) {
                ++windows;
            }
        }
        return windows;
    }
    for (char span : m_cellSpans) {
        if (span != 0) {
            ++windows;
        }
    }
    return windows;
}

void VNVideoScreenLayout::dimension(unsigned char& rows, unsigned char& columns) const
{
    rows = m_rows;
    columns = m_columns;
}

int VNVideoScreenLayout::cellSize(unsigned char row, unsigned char column) const
{
    // A custom layout's rows and columns need not match the span bytes left from before.
    if (m_custom || row >= m_rows || column >= m_columns) {
        return 0;
    }
    // char may be signed, so the cast keeps spans above 127 positive.
    return static_cast<unsigned char>(m_cellSpans.at(int(row) * m_columns + column));
}

void VNVideoScreenLayout::expandCell(unsigned char row, unsigned char column, unsigned char size)
{
    if (m_custom || row >= m_rows || column >= m_columns) {
        return;
    }
    const int columns = m_columns;
    const int start = static_cast<unsigned char>(m_cellSpans.at(int(row) * columns + column));
    if (start == 0 || start >= size || int(row) + size > m_rows || int(column) + size > m_columns) {
        return;
    }
    // Each new ring takes free single cells only; one that is covered or starts another
    // window drops the whole request.
    QByteArray spans = m_cellSpans;
    auto take = [&spans, columns](int r, int c) {
        char& cell = spans.data()[r * columns + c];
        if (cell != 1) {
            return false;
        }
        cell = 0;
        return true;
    };
    // Ring k adds 2k + 1 cells: growing from 1 to 3 takes 3, then 5. Starting at the present span
    // skips this window's own covered cells, whose 0 take would refuse.
    for (int k = start; k < size; ++k) {
        for (int j = 0; j < k; ++j) {
            if (!take(row + j, column + k) || !take(row + k, column + j)) {
                return;
            }
        }
        if (!take(row + k, column + k)) {
            return;
        }
    }
    // Reached only when every ring was free; the changes so far are in the copy, so a dropped
    // request leaves the layout as it was.
    spans[int(row) * columns + column] = char(size);
    m_cellSpans = spans;
}

const vnCustomScreen::ScreenInfo* VNVideoScreenLayout::screenAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns) {
        return nullptr;
    }
    const int index = row * m_columns + column;
    // The pointer leads into m_screens, so it must not be kept across SetScreens.
    return index < m_screens.size() ? &m_screens.at(index) : nullptr;
}

int VNVideoScreenLayout::getScreenValue(int row, int column) const
{
    const vnCustomScreen::ScreenInfo* screen = screenAt(row, column);
    return screen ? screen->value : 0;
}

int VNVideoScreenLayout::getScreenRowSize(int row, int column) const
{
    const vnCustomScreen::ScreenInfo* screen = screenAt(row, column);
    return screen ? screen->rowSpan : 0;
}

int VNVideoScreenLayout::getScreencolumnSize(int row, int column) const
{
    const vnCustomScreen::ScreenInfo* screen = screenAt(row, column);
    return screen ? screen->columnSpan : 0;
}

void VNVideoScreenLayout::SetScreens(QVector<vnCustomScreen::ScreenInfo> screens, int rows, int columns)
{
    const unsigned char newRows = static_cast<unsigned char>(rows & 0xFF);
    const unsigned char newColumns = static_cast<unsigned char>(columns & 0xFF);
    // A short list would leave cells of the grid without a record to lay them out from.
    if (screens.size() < int(newRows) * int(newColumns)) {
        return;
    }
    // Grid and records change together, after the check, so a refused list leaves the previous
    // layout in place.
    m_screens = screens;
    m_rows = newRows;
    m_columns = newColumns;
    m_custom = true;
}
