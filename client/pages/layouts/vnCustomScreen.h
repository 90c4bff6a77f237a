#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

#include <cstdint>

class QPainter;

// A custom grid layout as the operator draws it: a square grid of base cells painted into an
// off-screen picture, a rubber band that selects a rectangle of cells with the mouse, and the
// merging of the selected cells into one video window. The editor shows one as its canvas;
// every stored custom layout is another, never shown, that only loads layouts.
//
// Cell numbers are row-major from 0: the cell in row r and column c of a grid with C columns
// is cell r * C + c, and every list of cell records is in that order. Neighbouring cell
// rectangles may share a pixel row, and the frame and the gaps between columns lie in no
// rectangle; still every point the mouse reaches belongs to exactly one cell: the last
// column whose left edge and the last row whose top edge it lies at or beyond (the first
// column or row before the grid). What a selection or a rectangle touches are the cells whose
// centres it covers. GUI thread only.
class vnCustomScreen : public QWidget
{
    Q_OBJECT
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

    static constexpr int kCanvasWidth = 670;
    static constexpr int kCanvasHeight = 450;
    static constexpr int kSmallestGrid = 3;
    static constexpr int kLargestGrid = 8;

    explicit vnCustomScreen(QWidget* parent = nullptr);

    // A new picture of the widget's size; its contents come with the next grid drawn.
    void initLayout();
    // A plain (index + 3) x (index + 3) grid: merges and the selection are dropped.
    void setLayout(int index);
    // Fresh records for the current grid and picture, and the plain grid drawn. A grid without
    // rows or columns, or with more rows or columns than the largest grid, gets no records.
    void calculatCellSize();
    // Redraws the grid, inner edges of merged blocks dashed. With a selection and a valid
    // record number, that record takes the selection's spans; -1 only redraws. Schedules no
    // repaint.
    void refreshCell(int index);
    // Shows a layout: this canvas's own rectangles, value, spans and line flags copied cell by
    // cell from cells, and each block rebuilt from its two corner cells. Records missing from
    // cells keep their fresh values; a block whose corners are not cells of the grid, or are
    // reversed, is left out.
    void loadLayout(QVector<vnCustomScreen::ScreenInfo>& cells, QString name, int rows, int columns,
                    QList<vnCustomScreen::selScreenInfo> blocks);
    // Merges the selected cells into one window; blocks the selection touches are dissolved
    // first. A selection of one cell gives a one-cell block.
    void mergeLayout();
    // Dissolves every block the selection touches.
    void unmergeLayout();
    // Dissolves every block that has a cell whose centre lies in rect.
    void removeIntersects(QRect rect);
    void getdimension(int& rows, int& columns);

    // Read directly by the editor, the layouts file and the layout menu.
    QString m_name;
    int m_columns = kSmallestGrid;
    int m_rows = kSmallestGrid;
    QVector<vnCustomScreen::ScreenInfo> m_screens;
    QList<vnCustomScreen::selScreenInfo> m_selScreens;
    // An entry of the custom layout list: its custom slot, 0-4 (layout index 20 + slot); -1
    // until the list gives it one.
    int m_slot = -1;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect rubberBand() const;
    QRect selection() const;
    void collapseSelection();
    // After a merge or an unmerge: the grid redrawn (record, when valid, taking the
    // selection's spans) and the selection gone.
    void endEdit(int record);
    // A grid of 1 to 8 rows and columns has cells; any other shape only its frame.
    bool gridDrawn() const;
    // The rectangle the grid is laid out in: the picture's, or the widget's before it has one.
    QRect pictureRect() const;
    // Paints the picture black with its frame; false when there is no picture to paint.
    bool beginGrid(QPainter& painter);
    // The cell a point belongs to; -1 without cells.
    int cellAt(QPoint point) const;
    bool covers(const QRect& area, int cell) const;

    QPoint m_dragStart;
    QPoint m_dragEnd;
    QPoint m_selTopLeft;
    QPoint m_selBottomRight;
    bool m_pressed = false;
    QPixmap m_pixmap;
};
