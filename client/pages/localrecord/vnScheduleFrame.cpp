/*
 * Surrounds an editable plan board with a painted scale, hours along the top and days down the
 * left side. The layout margin reserves the band for the labels, and the frame derives its own
 * cell sizes so that its ticks meet the board's grid lines. Plan data and record type are passed
 * straight to the board, and the board's change signal is passed on outward.
 */
#include "vnScheduleFrame.h"

#include <QPainter>
#include <QVBoxLayout>

#include "vnScheduleBoard.h"

namespace {
const QColor kLabelColor(72, 72, 72, 200);
}

vnScheduleFrame::vnScheduleFrame(QWidget* parent)
    : QFrame(parent),
      m_dayNames{QStringLiteral("Sun."), QStringLiteral("Mon."), QStringLiteral("Tue."), QStringLiteral("Wed."),
                 QStringLiteral("Thu."), QStringLiteral("Fri."), QStringLiteral("Sat.")}
{
    m_pBoard = new vnScheduleBoard(3, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, 0, 0);
    layout->addWidget(m_pBoard);
    connect(m_pBoard, &vnScheduleBoard::ChangeSchedule, this, &vnScheduleFrame::ChangeScheduleReq);
}

vnScheduleFrame::~vnScheduleFrame() = default;

// The board gets no changed flag, so edits are reported through ChangeScheduleReq alone.
void vnScheduleFrame::setData(unsigned char* data)
{
    if (m_pBoard != nullptr) {
        m_pBoard->setData(data, nullptr);
    }
}

// Returns the board's own buffer, valid as long as the board lives; writing to it does not trigger
// a redraw.
unsigned char* vnScheduleFrame::getData()
{
    return m_pBoard == nullptr ? nullptr : m_pBoard->getDataPointer();
}

void vnScheduleFrame::SetRecordType(int type)
{
    if (m_pBoard != nullptr) {
        m_pBoard->SetRecType(LocalScheduleType(type));
    }
}

void vnScheduleFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(kLabelColor);
    const int columns = vnScheduleBoard::kColumns;
    for (int i = 0; i <= columns; ++i) {
        const int x = int(i * m_fCellWidth + kMargin);
        if (i % 4 != 0) {
            painter.drawLine(x, 25, x, kMargin);
            continue;
        }
        if (i < columns) {
            // Two columns make an hour, so column 4 is labelled 2 and column 44 is labelled 22.
            // The closing tick at column 48 gets no number.
            painter.drawText(QPoint(x - 4, 15), QString::number(i / 2));
        }
        painter.drawLine(x, 20, x, kMargin);
    }
    for (int d = 1; d <= vnScheduleBoard::kRows; ++d) {
        // This is the lower edge of the day's row, hence d - 1 for the name: d = 1 writes the
        // first name just above the first line.
        const int y = int(d * m_fCellHeight + kMargin);
        painter.drawText(QPoint(0, y - 5), m_dayNames[d - 1]);
        painter.drawLine(0, y, kMargin, y);
    }
}

void vnScheduleFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // 31 is the 30-pixel margin plus the pixel the board holds back. A frame 991 wide leaves a
    // board of 961, and both arrive at cells of 20.
    m_fCellWidth = (width() - 31) / float(vnScheduleBoard::kColumns);
    m_fCellHeight = (height() - 31) / float(vnScheduleBoard::kRows);
}
