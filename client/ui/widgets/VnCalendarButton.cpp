/*
 * Day cell behaviour of the month calendar: it holds a date and a status, paints a corner mark
 * when the day has a recording, and reports left presses and releases to the calendar. The
 * calendar drives it through setDate(), select() and setHasRecord(), while the mouse handlers go
 * the other way through m_calendar. Those handlers do their reporting first and then pass the
 * event to QPushButton, so ordinary clicks keep working.
 */
#include "VnCalendarButton.h"

#include "VnCalendar.h"

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNStyleSheet.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kIconSidePx = 16;
const QRgb kRecordMarkRgb = qRgb(255, 85, 0);
const QRgb kRecordMarkAltRgb = qRgb(102, 255, 0);
} // namespace

VnCalendarButton::VnCalendarButton(int index, QWidget* calendar)
    : QPushButton(calendar), m_index(index), m_calendar(calendar)
{
    setIconSize(QSize(kIconSidePx, kIconSidePx));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
}

VnCalendarButton::~VnCalendarButton() = default;

void VnCalendarButton::setDate(int year, int month, int day)
{
    m_date = QDate(year, month, day);
    setText(QString::number(day));
}

void VnCalendarButton::select(ButtonStatus status)
{
    // m_status starts at -1, which matches no ButtonStatus, so the first call gets past this
    // check.
    if (m_status == status) {
        return;
    }
    if (VNStyleSheet* sheets = Model_ServiceLocator::getWidgetStyleSheet()) {
        sheets->VnCalendarButton_(QStringLiteral("select_true"), this, status);
    }
    m_status = status;
}

void VnCalendarButton::setHasRecord(bool hasRecord)
{
    m_hasRecord = hasRecord;
    update();
}

// A right triangle in the bottom right corner with legs a third of each side, in whole pixels: a
// 60 x 30 cell gives (60, 30), (40, 30) and (60, 20).
QPolygon VnCalendarButton::recordMarkPolygon(const QSize& cellSize)
{
    const int w = cellSize.width();
    const int h = cellSize.height();
    QPolygon corners;
    corners << QPoint(w, h) << QPoint(w - w / 3, h) << QPoint(w, h - h / 3);
    return corners;
}

QColor VnCalendarButton::recordMarkColor()
{
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    const bool green = settings != nullptr && settings->m_bGreenRecordMark;
    return QColor(green ? kRecordMarkAltRgb : kRecordMarkRgb);
}

void VnCalendarButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (auto* calendar = qobject_cast<VnCalendar*>(m_calendar)) {
            // The event position is relative to this cell, so it is mapped into the calendar's
            // coordinates.
            calendar->setStartPos(mapTo(calendar, event->localPos().toPoint()));
            calendar->setMouseStartPointButton(this);
        }
    }
    QPushButton::mousePressEvent(event);
}

void VnCalendarButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (auto* calendar = qobject_cast<VnCalendar*>(m_calendar)) {
            // Resets the start position before the base class handles the release and emits
            // clicked().
            calendar->setStartPos(0, 0);
        }
    }
    QPushButton::mouseReleaseEvent(event);
}

void VnCalendarButton::paintEvent(QPaintEvent* event)
{
    // The button face goes first, as the mark would otherwise be painted over.
    QPushButton::paintEvent(event);
    if (!m_hasRecord) {
        return;
    }
    QPainter painter(this);
    const QColor colour = recordMarkColor();
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawPolygon(recordMarkPolygon(size()));
}
