/*
 * Keeps a plan of one byte per half hour, where each record type has its own bit, and lets the
 * mouse flip the current type's bit over a rectangle. Cells and grid are rendered into a cached
 * pixmap, which painting copies to the screen with the drag band on top. Press and move only
 * record positions; release changes the plan, redraws the pixmap and then announces the plan.
 * Resizing sets the cell sizes that drawing and hit testing share, so neither works before the
 * first resize.
 */
#include "vnScheduleBoard.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>

vnScheduleBoard::vnScheduleBoard(unsigned int options, QWidget* parent)
    : QFrame(parent), m_pData(new unsigned char[kPlanSize])
{
    // The option word only distinguishes callers; no behaviour depends on it.
    Q_UNUSED(options);
    std::memset(m_pData, 0, kPlanSize);
}

// Pointers handed out by getDataPointer and ChangeSchedule refer to this buffer and end with it.
vnScheduleBoard::~vnScheduleBoard()
{
    delete[] m_pData;
}

// Null data keeps the current plan, while the changed pointer is replaced in any case. The board
// keeps that pointer and writes through it on later releases, so its target must outlive its use
// here.
void vnScheduleBoard::setData(unsigned char* data, bool* changed)
{
    if (data != nullptr) {
        std::memcpy(m_pData, data, kPlanSize);
    }
    m_pChanged = changed;
    UpdateScheduleView();
}

// Switches which bit is shown and flipped; the bits of the other type stay in the plan.
void vnScheduleBoard::SetRecType(LocalScheduleType type)
{
    m_nRecType = type;
    UpdateScheduleView();
}

void vnScheduleBoard::UpdateScheduleView()
{
    // Before the first resize there is no pixmap. Nothing is lost by returning, as resizeEvent
    // calls this again with the data set meanwhile.
    if (m_picture.isNull()) {
        return;
    }
    // Clearing to transparent removes cells that are no longer set and lets the frame's background
    // show through.
    m_picture.fill(QColor(0, 0, 0, 0));
    QPainter painter(&m_picture);
    DrawCell(painter, m_nRecType);
    // Drawn after the cells so that the grid lines stay visible over filled areas.
    DrawScale(painter);
    painter.end();
    update();
}

void vnScheduleBoard::DrawCell(QPainter& painter, LocalScheduleType type)
{
    painter.setPen(Qt::NoPen);
    if (type == LocalScheduleNormal) {
        painter.setBrush(m_normalColor);
    } else if (type == LocalScheduleAlarm) {
        painter.setBrush(m_alarmColor);
    } else {
        return;
    }
    const int w = int(m_fCellWidth + 0.5f);
    const int h = int(m_fRowHeight + 0.5f);
    for (int d = 0; d < kRows; ++d) {
        for (int c = 0; c < kColumns; ++c) {
            // Rows follow each other in the buffer: row 1, column 16 is byte 48 + 16 = 64. A byte
            // of 3 has both bits set and is drawn for either type.
            if ((m_pData[kColumns * d + c] >> int(type)) & 1) {
                painter.drawRect(QRect(int(c * m_fCellWidth), int(d * m_fCellHeight), w, h));
            }
        }
    }
}

void vnScheduleBoard::DrawScale(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(m_halfHourLineColor);
    for (int i = 1; i < kColumns; ++i) {
        // Every fourth line is left to the loop below; drawing it here too would blend two
        // translucent colours.
        if (i % 4 != 0) {
            const int x = int(i * m_fCellWidth);
            painter.drawLine(x, 0, x, m_nHeight);
        }
    }
    painter.setPen(m_hourLineColor);
    for (int i = 0; i <= kColumns / 4; ++i) {
        const int x = int(i * 4 * m_fCellWidth);
        painter.drawLine(x, 0, x, m_nHeight);
    }
    for (int k = 0; k <= kRows; ++k) {
        const int y = int(k * m_fCellHeight);
        painter.drawLine(0, y, m_nWidth, y);
    }
}

void vnScheduleBoard::UpdateScheduleData()
{
    if (m_startPos.isNull() && m_curPos.isNull()) {
        return;
    }
    if (m_fCellWidth <= 0 || m_fCellHeight <= 0) {
        return;  // not laid out yet: no cell has a place to be hit
    }
    const int left = std::min(m_startPos.x(), m_curPos.x());
    const int right = std::max(m_startPos.x(), m_curPos.x());
    const int top = std::min(m_startPos.y(), m_curPos.y());
    const int bottom = std::max(m_startPos.y(), m_curPos.y());
    // Computed in double and clamped before the conversion, so that a drag far outside the
    // board cannot overflow an int.
    const auto cell = [](double v) { return int(std::max(-1.0, std::min(1000.0, v))); };
    // The end is exclusive. With cells 20 wide, a drag from x = 45 to 70 gives first column 2 and
    // end int(3.5 + 1) = 4, so columns 2 and 3. A plain click at 45 gives 2 and 3, one cell.
    const int firstColumn = std::max(0, cell(left / double(m_fCellWidth)));
    const int endColumn = std::min(kColumns, cell(right / double(m_fCellWidth) + 1));
    const int firstRow = std::max(0, cell(top / double(m_fCellHeight)));
    const int endRow = std::min(kRows, cell(bottom / double(m_fCellHeight) + 1));
    const unsigned char bit = static_cast<unsigned char>(1u << int(m_nRecType));
    for (int r = firstRow; r < endRow; ++r) {
        for (int c = firstColumn; c < endColumn; ++c) {
            // XOR inverts each cell separately, so a mixed area stays mixed and repeating the same
            // drag restores it. The other type's bit is untouched.
            m_pData[kColumns * r + c] ^= bit;
        }
    }
}

void vnScheduleBoard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_startPos = event->localPos().toPoint();
    m_curPos = m_startPos;
    m_bLeftDown = true;
    event->accept();
}

void vnScheduleBoard::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bLeftDown) {
        event->ignore();
        return;
    }
    m_curPos = event->localPos().toPoint();
    // Repaints for the band alone; the plan does not change until release.
    update();
    event->accept();
}

void vnScheduleBoard::mouseReleaseEvent(QMouseEvent* event)
{
    // Must precede the reset of the two points below, which define the rectangle. The signal then
    // passes the board's live buffer, not a copy.
    UpdateScheduleData();
    UpdateScheduleView();
    emit ChangeSchedule(m_pData);
    if (m_pChanged != nullptr) {
        *m_pChanged = true;
    }
    m_startPos = QPoint();
    m_curPos = QPoint();
    m_bLeftDown = false;
    event->accept();
}

void vnScheduleBoard::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
    if (dragging()) {
        const QRect band(std::min(m_startPos.x(), m_curPos.x()), std::min(m_startPos.y(), m_curPos.y()),
                         std::abs(m_startPos.x() - m_curPos.x()), std::abs(m_startPos.y() - m_curPos.y()));
        painter.setPen(QPen(QColor(0, 85, 225, 255), 1, Qt::SolidLine));
        painter.setBrush(QColor(0, 85, 255, 85));
        painter.drawRect(band);
    }
}

void vnScheduleBoard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    m_nWidth = width();
    m_nHeight = height();
    // At least 1 by 1, because a zero-sized pixmap is null and could not be painted on.
    m_picture = QPixmap(std::max(1, m_nWidth), std::max(1, m_nHeight));
    m_fCellWidth = (m_nWidth - 1) / float(kColumns);
    m_fCellHeight = (m_nHeight - 1) / float(kRows);
    m_fRowHeight = m_nHeight / float(kRows);
    UpdateScheduleView();
}
