/*
 * A canvas on which the user drags over cells of a grid and merges them into larger windows or
 * splits them again. setLayout and loadLayout make one record per cell, row by row, and
 * refreshCell draws the grid lines from those records into a pixmap that paintEvent copies to the
 * screen. The mouse handlers turn a drag into a selection aligned to cells, which mergeLayout and
 * unmergeLayout act on and then collapse. initLayout creates the pixmap; before it, records are
 * made but nothing is drawn.
 */
#include "vnCustomScreen.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCanvas, "vn.layouts.canvas", QtInfoMsg)

namespace {

constexpr int kFrameInsetPx = 2;
constexpr int kGridPenWidthPx = 2;
constexpr int kSelectionPenWidthPx = 3;
constexpr int kRubberBandAlpha = 100;
const QColor kGridColour(175, 188, 195);
const QColor kSelectionColour(255, 0, 0);

QPen gridPen()
{
    return QPen(kGridColour, kGridPenWidthPx, Qt::SolidLine);
}

QPen dashedPen()
{
    QPen pen(kGridColour, kGridPenWidthPx, Qt::CustomDashLine);
    // Dash lengths count in pen widths: with a pen of 2 pixels, dashes of 10 and gaps of 6.
    pen.setDashPattern({5, 3, 5, 3});
    return pen;
}

// The picture's rectangle inset by the frame: where the cells lie.
QRect cellArea(const QRect& picture)
{
    return picture.adjusted(kFrameInsetPx, kFrameInsetPx, -kFrameInsetPx, -kFrameInsetPx);
}

// Cell sizes are divided in double precision and kept in single precision, and the edges are
// single-precision sums truncated toward zero, so that every canvas of one size lays its
// cells out alike.
struct CellGeometry
{
    CellGeometry(const QRect& picture, int rows, int columns)
        : left(float(cellArea(picture).left())),
          top(float(cellArea(picture).top())),
          w(float(double(cellArea(picture).width()) / columns)),
          h(float(double(cellArea(picture).height()) / rows))
    {
    }
    // Also valid for column == columns, which gives the right edge of the grid. In a picture 600
    // pixels wide, 3 columns are 596 / 3 = 198.67 wide and start at 2, 200 and 399. roundedWidth()
    // is 199, so cell 0 covers 2 to 200 and shares pixel 200 with cell 1.
    int x(int column) const { return int(left + float(column) * w); }
    int y(int row) const { return int(top + float(row) * h); }
    int roundedWidth() const { return int(w + 0.5f); }
    int roundedHeight() const { return int(h + 0.5f); }

    float left;
    float top;
    float w;
    float h;
};

}  // namespace

vnCustomScreen::vnCustomScreen(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kCanvasWidth, kCanvasHeight);
    // The picture covers the whole canvas: nothing needs to be painted beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void vnCustomScreen::initLayout()
{
    // A new QPixmap has undefined content until refreshCell draws into it.
    m_pixmap = QPixmap(size());
    qCDebug(lcCanvas) << "Size =" << size();
}

// Starts a square grid of index + kSmallestGrid cells a side. The selection and the merged blocks
// go, because their positions and cell numbers belong to the old grid.
void vnCustomScreen::setLayout(int index)
{
    m_rows = index + kSmallestGrid;
    m_columns = index + kSmallestGrid;
    collapseSelection();
    m_selScreens.clear();
    calculatCellSize();
    update();
}

// Outside these limits calculatCellSize makes no records, and the picture is just the black ground
// with its frame.
bool vnCustomScreen::gridDrawn() const
{
    return m_rows > 0 && m_columns > 0 && m_rows <= kLargestGrid && m_columns <= kLargestGrid;
}

QRect vnCustomScreen::pictureRect() const
{
    return m_pixmap.isNull() ? rect() : m_pixmap.rect();
}

// Opens the painter on the pixmap and paints ground and frame. Returns false, with the painter not
// begun, when there is no pixmap yet.
bool vnCustomScreen::beginGrid(QPainter& painter)
{
    if (m_pixmap.isNull()) {
        return false;
    }
    painter.begin(&m_pixmap);
    painter.fillRect(m_pixmap.rect(), Qt::black);
    painter.setPen(gridPen());
    painter.drawRect(cellArea(m_pixmap.rect()));
    return true;
}

void vnCustomScreen::calculatCellSize()
{
    m_screens.clear();
    if (gridDrawn()) {
        const CellGeometry g(pictureRect(), m_rows, m_columns);
        m_screens.reserve(m_rows * m_columns);
        for (int r = 0; r < m_rows; ++r) {
            for (int c = 0; c < m_columns; ++c) {
                ScreenInfo cell;
                cell.rect = QRect(g.x(c), g.y(r), g.roundedWidth(), g.roundedHeight());
                m_screens.append(cell);
            }
        }
    }
    // Fresh records draw every line solid: the plain grid.
    refreshCell(-1);
}

// Redraws the whole picture from the records and, if index names a cell, stores the size of the
// current selection as that cell's span. Callers must therefore collapse the selection only
// afterwards. With -1 it just draws.
void vnCustomScreen::refreshCell(int index)
{
    QPainter painter;
    const bool drawing = beginGrid(painter);
    if (!gridDrawn()) {
        return;
    }
    const CellGeometry g(pictureRect(), m_rows, m_columns);
    if (drawing) {
        const QPen solid = gridPen();
        const QPen dashed = dashedPen();
        for (int r = 0; r < m_rows; ++r) {
            for (int c = 0; c < m_columns; ++c) {
                const int k = r * m_columns + c;
                if (k >= m_screens.size()) {
                    break;
                }
                const ScreenInfo& cell = m_screens[k];
                const int x = g.x(c + 1);
                const int yTop = g.y(r);
                const int yBottom = g.y(r + 1);
                // Each cell draws only its right and bottom line, as its left and top ones belong
                // to its neighbours; the outer edge is the frame. A dashed line lies inside a
                // merged block.
                if (c + 1 < m_columns) {
                    painter.setPen(cell.right_line != 0 ? dashed : solid);
                    painter.drawLine(x, yTop, x, yBottom);
                }
                if (r + 1 < m_rows) {
                    painter.setPen(cell.buttom_line != 0 ? dashed : solid);
                    painter.drawLine(g.x(c), yBottom, x, yBottom);
                }
            }
        }
    }
    const QRect sel = selection();
    if (!sel.isEmpty() && index >= 0 && index < m_screens.size()) {
        // Rounding absorbs the pixel lost or gained at the cell edges: two columns of 198.67
        // selected from 2 to 398 are 397 wide, and 397 / 198.67 + 0.5 truncates to 2.
        m_screens[index].rowSpan = int(float(sel.height()) / g.h + 0.5f);
        m_screens[index].columnSpan = int(float(sel.width()) / g.w + 0.5f);
    }
}

// Replaces the grid with a stored one. Cell rectangles are calculated anew for this canvas and
// only the other fields are copied. If cells is shorter than the grid, the remaining cells keep
// their fresh records; surplus ones are ignored.
void vnCustomScreen::loadLayout(QVector<vnCustomScreen::ScreenInfo>& cells, QString name, int rows, int columns,
                                QList<vnCustomScreen::selScreenInfo> blocks)
{
    m_name = name;
    m_rows = rows;
    m_columns = columns;
    collapseSelection();
    calculatCellSize();
    m_selScreens.clear();
    const int count = std::min(m_screens.size(), cells.size());
    for (int k = 0; k < count; ++k) {
        ScreenInfo& cell = m_screens[k];
        const ScreenInfo& from = cells[k];
        cell.value = from.value;
        cell.rowSpan = from.rowSpan;
        cell.columnSpan = from.columnSpan;
        cell.right_line = from.right_line;
        cell.buttom_line = from.buttom_line;
    }
    const int total = m_screens.size();
    for (const selScreenInfo& from : blocks) {
        const int lt = from.leftTop;
        const int rb = from.rightBottom;
        // Skips a block whose corners are outside the grid or out of order: with 4 columns, 3 to 4
        // runs from column 3 back to column 0. The range tests must come first, since they also
        // stop the divisions when columns is 0 and there are no records.
        if (lt < 0 || rb < 0 || lt >= total || rb >= total || lt / columns > rb / columns ||
            lt % columns > rb % columns) {
            continue;
        }
        selScreenInfo block;
        block.leftTop = lt;
        block.rightBottom = rb;
        block.rect = QRect(m_screens[lt].rect.topLeft(), m_screens[rb].rect.bottomRight());
        // With 4 columns, corners 5 and 10 span rows 1 to 2 and columns 1 to 2, giving cells 5, 6,
        // 9 and 10.
        for (int r = lt / columns; r <= rb / columns; ++r) {
            for (int c = lt % columns; c <= rb % columns; ++c) {
                block.cells.append(r * columns + c);
            }
        }
        m_selScreens.append(block);
    }
    m_pressed = false;
    // calculatCellSize drew the plain grid; this second pass shows the line marks copied since.
    refreshCell(-1);
    update();
}

void vnCustomScreen::mergeLayout()
{
    const QRect sel = selection();
    if (sel.isEmpty()) {
        return;
    }
    // Older blocks touched by the selection are dissolved first, whole, so a cell is never in two
    // blocks.
    removeIntersects(sel);
    selScreenInfo block;
    block.rect = sel;
    int main = -1;
    for (int k = 0; k < m_screens.size(); ++k) {
        if (!covers(sel, k)) {
            continue;
        }
        ScreenInfo& cell = m_screens[k];
        cell.value = 0;
        block.cells.append(k);
        // Records run row by row, so the first covered cell is the top-left one and becomes the
        // window, and the last is the bottom-right one. Merging cells 0, 1, 3 and 4 of a 3 x 3
        // grid leaves value 1 in cell 0 and 0 in the others.
        if (main < 0) {
            cell.value = 1;
            block.leftTop = k;
            main = k;
        }
        // Only lines inside the block are marked. The selection ends on the edge of its last cell,
        // so cells in the last column or row keep a solid outer line.
        cell.right_line = cell.rect.right() < sel.right() ? 1 : 0;
        cell.buttom_line = cell.rect.bottom() < sel.bottom() ? 1 : 0;
        block.rightBottom = k;
    }
    if (main >= 0) {
        m_selScreens.append(block);
    }
    endEdit(main);
}

// Splits every block that has a cell in the selection back into single cells, including its cells
// outside the selection.
void vnCustomScreen::unmergeLayout()
{
    const QRect sel = selection();
    if (sel.isEmpty()) {
        return;
    }
    removeIntersects(sel);
    endEdit(-1);
}

void vnCustomScreen::endEdit(int record)
{
    // Must precede collapseSelection, because the span of the merged cell is measured from the
    // selection.
    refreshCell(record);
    collapseSelection();
    update();
}

void vnCustomScreen::removeIntersects(QRect rect)
{
    for (auto it = m_selScreens.begin(); it != m_selScreens.end();) {
        const QVector<int>& cells = it->cells;
        // Tested by cell centres: rectangles of neighbouring cells can share a pixel, so a plain
        // intersection test would also hit blocks that merely lie next to the selection.
        if (std::none_of(cells.begin(), cells.end(), [&](int k) { return covers(rect, k); })) {
            ++it;
            continue;
        }
        for (int k : cells) {
            if (k >= 0 && k < m_screens.size()) {
                ScreenInfo& cell = m_screens[k];
                cell.value = 1;
                cell.rowSpan = 1;
                cell.columnSpan = 1;
                cell.right_line = 0;
                cell.buttom_line = 0;
            }
        }
        it = m_selScreens.erase(it);
    }
}

void vnCustomScreen::getdimension(int& rows, int& columns)
{
    rows = m_rows;
    columns = m_columns;
}

QRect vnCustomScreen::rubberBand() const
{
    return QRect(m_dragStart, m_dragEnd).normalized();
}

// Equal corners mean no selection. A single selected cell still counts as one, since its rectangle
// has two different corners.
QRect vnCustomScreen::selection() const
{
    if (m_selTopLeft == m_selBottomRight) {
        return QRect();
    }
    return QRect(m_selTopLeft, m_selBottomRight);
}

void vnCustomScreen::collapseSelection()
{
    m_dragStart = m_dragEnd;
    m_selTopLeft = m_selBottomRight;
}

int vnCustomScreen::cellAt(QPoint point) const
{
    if (!gridDrawn() || m_screens.size() != m_rows * m_columns) {
        return -1;
    }
    // A point left of or above the grid falls to the first column or row, one right of or
    // below it to the last.
    int column = 0;
    // Compares with the stored left edges instead of dividing, so the result agrees with the
    // truncated positions of the drawn lines. With columns starting at 2, 200 and 399, x = 199 is
    // in column 0 and x = 200 in column 1.
    while (column + 1 < m_columns && m_screens[column + 1].rect.left() <= point.x()) {
        ++column;
    }
    int row = 0;
    while (row + 1 < m_rows && m_screens[(row + 1) * m_columns].rect.top() <= point.y()) {
        ++row;
    }
    return row * m_columns + column;
}

bool vnCustomScreen::covers(const QRect& area, int cell) const
{
    return cell >= 0 && cell < m_screens.size() && area.contains(m_screens[cell].rect.center());
}

void vnCustomScreen::mousePressEvent(QMouseEvent* event)
{
    m_dragStart = event->pos();
    m_dragEnd = m_dragStart;
    m_pressed = true;
    qCDebug(lcCanvas) << "mouse press:" << m_dragStart;
}

void vnCustomScreen::mouseMoveEvent(QMouseEvent* event)
{
    // Only the band's old and new area change: the rest of the picture stays on screen.
    const QRect before = rubberBand();
    m_dragEnd = event->pos();
    qCDebug(lcCanvas) << "mouse move:" << m_dragEnd;
    // The old area is included so that a shrinking band is wiped where it no longer reaches.
    update(before.united(rubberBand()));
}

// Widens the drag to whole cells. A click without movement selects the one cell under it; without
// a grid the former selection stays.
void vnCustomScreen::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragEnd = event->pos();
    m_pressed = false;
    const QPoint from(std::min(m_dragStart.x(), m_dragEnd.x()), std::min(m_dragStart.y(), m_dragEnd.y()));
    const QPoint to(std::max(m_dragStart.x(), m_dragEnd.x()), std::max(m_dragStart.y(), m_dragEnd.y()));
    m_dragStart = from;
    m_dragEnd = to;
    qCDebug(lcCanvas) << "end press:" << m_dragEnd;
    // The corners are in order, so the first cell is never below or right of the second.
    const int first = cellAt(m_dragStart);
    const int second = cellAt(m_dragEnd);
    if (first >= 0 && second >= 0) {
        m_selTopLeft = m_screens[first].rect.topLeft();
        m_selBottomRight = m_screens[second].rect.bottomRight();
    }
    update();
}

void vnCustomScreen::paintEvent(QPaintEvent* event)
{
    qCDebug(lcCanvas) << "paint screen";
    QPainter painter(this);
    const QRect dirty = event->rect();
    // Selection frame and band are painted over the copy and never into the pixmap, so they vanish
    // with the next repaint and the grid need not be redrawn during a drag.
    painter.drawPixmap(dirty, m_pixmap, dirty);
    const QRect sel = selection();
    if (!sel.isEmpty()) {
        painter.setPen(QPen(kSelectionColour, kSelectionPenWidthPx));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(sel);
    }
    if (m_pressed) {
        QColor band = kSelectionColour;
        band.setAlpha(kRubberBandAlpha);
        painter.fillRect(rubberBand(), band);
    }
}
