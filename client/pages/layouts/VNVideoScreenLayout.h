#pragma once

#include "vnCustomScreen.h"

#include <QByteArray>
#include <QObject>
#include <QVector>

// The shape of one grid of video windows: rows and columns of cells in which a window may
// cover several cells. A grid layout keeps one span byte per cell (1 a single cell, n >= 2
// the top-left cell of an n x n square, 0 a covered cell); a custom layout keeps one cell
// record per cell and may merge any rectangle. Grid pages read the shape anew at each layout
// pass, so a custom slot that receives a new shape is picked up without further notice.
// GUI thread only.
class VNVideoScreenLayout : public QObject
{
    Q_OBJECT
public:
    VNVideoScreenLayout(unsigned char rows, unsigned char columns, QObject* parent = nullptr);

    // Number of windows: non-zero span bytes, or for a custom layout the records of the grid
    // whose value is non-zero.
    int count() const;
    void dimension(unsigned char& rows, unsigned char& columns) const;
    bool isCustom() const { return m_custom; }

    // Span byte of a cell of a grid layout; 0 outside the grid and for a custom layout.
    int cellSize(unsigned char row, unsigned char column) const;
    // Grows the window at (row, column) to a size x size square, all or nothing: a square
    // that leaves the grid or meets a cell that is not a free single cell changes nothing,
    // and so does any request to a custom layout.
    void expandCell(unsigned char row, unsigned char column, unsigned char size);

    // Fields of the custom cell record at (row, column); 0 outside the records.
    int getScreenValue(int row, int column) const;
    int getScreenRowSize(int row, int column) const;
    int getScreencolumnSize(int row, int column) const;

    // Makes this a custom layout of rows x columns (low eight bits of each) cells. A list with
    // fewer records than cells is refused and the layout stays as it was.
    void SetScreens(QVector<vnCustomScreen::ScreenInfo> screens, int rows, int columns);

private:
    const vnCustomScreen::ScreenInfo* screenAt(int row, int column) const;

    unsigned char m_rows;
    unsigned char m_columns;
    QByteArray m_cellSpans;
    QVector<vnCustomScreen::ScreenInfo> m_screens;
    bool m_custom = false;
};
