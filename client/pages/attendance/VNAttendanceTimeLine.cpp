/*
 * Maps times of day to pixels and back, and builds the drawing, the clicking and the zooming on
 * that mapping. updateData() copies a person's records, paintEvent() draws them, and a press
 * followed by a release turns a position back into a day and a time. The visible part of the day
 * is held twice, as m_viewStart and as the division range m_firstDivision to m_endDivision;
 * zooming and stepping must change both together. The division width comes from resizeEvent(), so
 * positions mean nothing before the first resize.
 */
#include "VNAttendanceTimeLine.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

#include "Model_ServiceLocator.h"
#include "VNAttendanceTableModel.h"

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kMinutesPerDay = 1440;
constexpr int kDefaultDays = 7;
constexpr int kGridOffset = 5;
constexpr int kDayLabelFontPx = 12;
constexpr int kDutyPenWidth = 2;
constexpr int kShortSnapSeconds = 14;
constexpr int kShortSnapDrawnSeconds = 30;

const QColor kLabelColor(0, 43, 54);
const QColor kSelectedLabelColor(255, 0, 0);
const QColor kGridColor(199, 214, 222);
const QColor kLineColor(0, 0, 0);
const QColor kInsideHoursColor(255, 0, 0);
const QColor kOutsideHoursColor(0, 255, 0);

bool runsPastMidnight(const VNAttendanceObj::HumanType& record)
{
    return record.end.date().dayOfYear() > record.start.date().dayOfYear();
}

// Where a snap's bar ends, in seconds after the midnight of its day: a snap of a few seconds
// within one minute is drawn 30 s long so that it can be seen and clicked, and one that runs
// past midnight reaches into the next day.
int drawnEndSeconds(const VNAttendanceObj::HumanType& record)
{
    const QTime& start = record.startTime;
    QTime end = record.endTime;
    if (start.hour() == end.hour() && start.minute() == end.minute() &&
        start.second() - end.second() <= kShortSnapSeconds) {
        end = start.addSecs(kShortSnapDrawnSeconds);
    }
    const int seconds = end.msecsSinceStartOfDay() / 1000;
    return runsPastMidnight(record) ? seconds + kSecondsPerDay : seconds;
}

struct Zoom {
    int minutesPerDivision;
    int divisionsPerDay;
};
// Indexed by the zoom level, so it needs kMaxZoom + 1 rows. In each row the two numbers multiply
// to 1440 minutes; the twelve visible divisions therefore span the whole day at level 0 and one
// hour at level 5.
constexpr Zoom kZooms[] = {{120, 12}, {60, 24}, {30, 48}, {15, 96}, {10, 144}, {5, 288}};

}  // namespace

// The owner is kept in its own pointer and not read from parentWidget(), because a scroll area
// reparents the widget it is given.
VNAttendanceTimeLine::VNAttendanceTimeLine(QWidget* owner) : QFrame(owner), m_owner(owner)
{
    initWindow();
}

VNAttendanceTimeLine::~VNAttendanceTimeLine() = default;

void VNAttendanceTimeLine::initWindow()
{
    setObjectName(QStringLiteral("AttendanceTimeLine"));
    m_days.clear();
    m_records.clear();
    m_personId = -1;
    m_onDuty = QTime();
    m_offDuty = QTime();
    m_selectedDay = QDate();
    m_rowSelected = false;
    m_viewStart = QTime(0, 0, 0);
    m_zoom = 0;
    m_minutesPerDivision = kZooms[0].minutesPerDivision;
    // The division counts stay 0 until the first ZoomChange(), so both step slots do nothing
    // before it. Nothing is lost, as level 0 already shows all 24 hours.
    m_divisionsPerDay = 0;
    m_firstDivision = 0;
    m_endDivision = 0;
    m_divisionWidth = 0;
    m_rowHeight = kMinRowHeight;
    m_onDutyX = 0;
    m_offDutyX = 0;
}

void VNAttendanceTimeLine::updateData(qint64 personId, QList<QDate> days, QTime onDuty, QTime offDuty)
{
    m_days.clear();
    m_records.clear();
    m_personId = personId;
    const VNAttendanceTableModel* table = Model_ServiceLocator::getAttendModel();
    if (table == nullptr) {
        return;
    }
    const VNAttendanceObj* person = table->attendanceOf(personId);
    if (person == nullptr) {
        return;
    }
    m_days = days;
    m_onDuty = onDuty;
    m_offDuty = offDuty;
    // This is a copy: later changes in the table model appear only after another updateData().
    m_records = person->m_records;
    update();
}

void VNAttendanceTimeLine::setDutyTimes(QTime onDuty, QTime offDuty)
{
    m_onDuty = onDuty;
    m_offDuty = offDuty;
}

int VNAttendanceTimeLine::GetStartSecondTime() const
{
    return m_viewStart.hour() * 3600 + m_viewStart.minute() * 60;
}

// Whole divisions and the remainder are scaled separately, then rounded to the nearest pixel for
// positions right of the start. With the view starting at 08:00, 30-minute divisions and 60 pixels
// each, 09:10 is 4200 s in: 2 divisions plus 600/1800 of one, so 140. Times before the view start
// can give a negative result, and the seconds may exceed a day for bars that run past midnight.
int VNAttendanceTimeLine::ChangeTimeToPos(int hour, int minute, int second) const
{
    const int d = hour * 3600 + minute * 60 + second - GetStartSecondTime();
    const int span = 60 * m_minutesPerDivision;
    const int q = d / span;
    const int r = d % span;
    return int(q * m_divisionWidth + (double(r) / span) * m_divisionWidth + 0.5);
}

bool VNAttendanceTimeLine::GetCurTimeByPos(int x, QTime& time) const
{
    // This test also guards the division below: with a division width of zero or less no x passes
    // it.
    if (x < kLabelWidth || x > kLabelWidth + kDivisions * m_divisionWidth - 1) {
        return false;
    }
    // The inverse of ChangeTimeToPos(): in the same view, x = 210 is 140 pixels into the scale,
    // which gives 4200 s after 08:00, so 09:10.
    const qint64 seconds = GetStartSecondTime() + (qint64(720) * (x - kLabelWidth) * m_minutesPerDivision) /
                                                      (qint64(kDivisions) * m_divisionWidth);
    time = time.addSecs(int(seconds));
    return true;
}

// An unlisted day gets the row just below the last one, which mousePressEvent() does not let the
// user select.
int VNAttendanceTimeLine::getRank(QDate day) const
{
    const int index = m_days.indexOf(day);
    return index < 0 ? m_days.size() : index;
}

// With a height of 775, 7 days get 106 pixels each, while 31 days would get 24 and are raised to
// the minimum of 25. The inner max avoids dividing by zero when no day is listed. The int() makes
// a temporary, since std::max takes references and a static constexpr member would otherwise need
// a definition before C++17.
int VNAttendanceTimeLine::rowHeightFor(int days) const
{
    return std::max(int(kMinRowHeight), (height() - kTopBottomHeight) / std::max(days, 1));
}

void VNAttendanceTimeLine::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    m_divisionWidth = (width() - kMarginWidth) / kDivisions;
    m_rowHeight = rowHeightFor(m_days.isEmpty() ? kDefaultDays : m_days.size());
}

void VNAttendanceTimeLine::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Computed again here because updateData() can change the number of days without a resize.
    // Presses use the same stored height, so they match the rows last drawn.
    m_rowHeight = rowHeightFor(m_days.size());
    const int scaleWidth = kDivisions * m_divisionWidth;

    QFont font = painter.font();
    font.setPixelSize(kDayLabelFontPx);
    painter.setFont(font);
    for (int i = 0; i < m_days.size(); ++i) {
        const QDate& day = m_days.at(i);
        const int top = i * m_rowHeight;
        painter.setPen(m_rowSelected && day == m_selectedDay ? kSelectedLabelColor : kLabelColor);
        painter.drawText(QRect(0, top, kLabelWidth, m_rowHeight), Qt::AlignRight | Qt::AlignTop,
                         day.toString(QStringLiteral("MM.dd")));
        painter.setPen(QPen(kGridColor, 1));
        painter.drawLine(kLabelWidth, top + kGridOffset, kLabelWidth + scaleWidth, top + kGridOffset);
    }

    painter.setPen(QPen(kLineColor, kDutyPenWidth));
    const auto dutyLine = [&](const QTime& time) {
        const int p = ChangeTimeToPos(time.hour(), time.minute(), time.second());
        if (p < 0 || p > scaleWidth) {
            return -1;
        }
        painter.drawLine(p + kLabelWidth, 0, p + kLabelWidth, height());
        return p + kLabelWidth;
    };
    m_onDutyX = dutyLine(m_onDuty);
    m_offDutyX = dutyLine(m_offDuty);
    painter.drawLine(kLabelWidth, 0, kLabelWidth, height());

    painter.setPen(Qt::NoPen);
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
        const VNAttendanceObj::HumanType& record = it.value();
        if (!record.startTime.isValid() || !record.endTime.isValid()) {
            continue;
        }
        const int y = getRank(it.key()) * m_rowHeight;
        const QTime& start = record.startTime;
        const int x1 = ChangeTimeToPos(start.hour(), start.minute(), start.second()) + kLabelWidth;
        // The end is passed as plain seconds because it can lie beyond 24 hours: a snap ending at
        // 00:30 the next day gives 88200.
        const int x2 = ChangeTimeToPos(0, 0, drawnEndSeconds(record)) + kLabelWidth;
        QColor colour = kInsideHoursColor;
        // A bar has a single colour: with duty hours 09:00 to 18:00, a snap from 08:55 to 09:10 is
        // green along its full length.
        if (runsPastMidnight(record) || start < m_onDuty || record.endTime > m_offDuty) {
            colour = kOutsideHoursColor;
        }
        // Both corners belong to the rectangle, so even a bar with x1 equal to x2 is one pixel
        // wide.
        painter.fillRect(QRect(QPoint(x1, y), QPoint(x2, y + kBarHeight)), colour);
    }
}

void VNAttendanceTimeLine::mousePressEvent(QMouseEvent* event)
{
    const int y = event->pos().y();
    const int row = m_rowHeight > 0 ? y / m_rowHeight : 0;
    // With rows of 106 pixels, y = 215 falls in row 2 and inside its band of 212 to 223, while y =
    // 230 selects nothing.
    if (y >= 0 && y < row * m_rowHeight + kHitBand && row < m_days.size()) {
        m_rowSelected = true;
        m_selectedDay = m_days.at(row);
    } else {
        m_rowSelected = false;
    }
    update();
}

void VNAttendanceTimeLine::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_rowSelected) {
        return;
    }
    QTime clicked(0, 0, 0);
    GetCurTimeByPos(event->pos().x(), clicked);
    // values() gives the newest-added first; the first-added snap whose bar ends after the
    // click wins, so that a click on the bar of a snap of a few seconds, or on the evening
    // part of one that runs past midnight, plays that snap.
    const int clickedSeconds = clicked.msecsSinceStartOfDay() / 1000;
    const QList<VNAttendanceObj::HumanType> records = m_records.values(m_selectedDay);
    for (auto it = records.crbegin(); it != records.crend(); ++it) {
        if (it->startTime.isValid() && it->endTime.isValid() && drawnEndSeconds(*it) > clickedSeconds) {
            VNAttendanceObj::HumanType chosen = *it;
            chosen.startTime = clicked;
            emit readyPlay(chosen);
            return;
        }
    }
}

void VNAttendanceTimeLine::mouseMoveEvent(QMouseEvent*) {}

// QWidget would treat a double click as another press; the empty body leaves the selection as the
// first press set it.
void VNAttendanceTimeLine::mouseDoubleClickEvent(QMouseEvent*) {}

void VNAttendanceTimeLine::leaveEvent(QEvent*) {}

void VNAttendanceTimeLine::repaintWithOwner()
{
    update();
    if (m_owner != nullptr) {
        m_owner->update();
    }
}

void VNAttendanceTimeLine::btnZoomOut()
{
    if (m_zoom < kMaxZoom) {
        ++m_zoom;
        ZoomChange();
        repaintWithOwner();
    }
}

void VNAttendanceTimeLine::btnZoomIn()
{
    if (m_zoom > 0) {
        --m_zoom;
        ZoomChange();
        repaintWithOwner();
    }
}

void VNAttendanceTimeLine::ZoomChange()
{
    m_minutesPerDivision = kZooms[m_zoom].minutesPerDivision;
    m_divisionsPerDay = kZooms[m_zoom].divisionsPerDay;
    const int s = m_viewStart.hour() * 60 + m_viewStart.minute();
    // The current start is kept if twelve divisions of the new size still fit before midnight, and
    // is rounded down to a division boundary so that m_viewStart equals m_firstDivision times the
    // division length.
    if (s + kDivisions * m_minutesPerDivision <= kMinutesPerDay) {
        m_firstDivision = s / m_minutesPerDivision;
        m_endDivision = m_firstDivision + kDivisions;
        const int minute = s % 60;
        m_viewStart = QTime(s / 60, minute - (minute % m_minutesPerDivision), 0);
    } else {
        // Otherwise the view is pushed back to end at midnight. Going from 15 to 30 minutes at
        // 20:00 would need 6 hours, so the view starts at 18:00 with divisions 36 to 48.
        m_endDivision = m_divisionsPerDay;
        m_firstDivision = m_endDivision - kDivisions;
        const int start = kMinutesPerDay - kDivisions * m_minutesPerDivision;
        m_viewStart = QTime(start / 60, start % 60, 0);
    }
}

void VNAttendanceTimeLine::btnNext()
{
    // As the start is a whole number of divisions, a first division above 0 means the subtraction
    // cannot go below 00:00.
    if (m_firstDivision > 0) {
        const int s = m_viewStart.hour() * 60 + m_viewStart.minute() - m_minutesPerDivision;
        m_viewStart = QTime(s / 60, s % 60, 0);
        --m_firstDivision;
        --m_endDivision;
        repaintWithOwner();
    }
}

void VNAttendanceTimeLine::btnForward()
{
    // The end division is the limit, not the start, so the last view ends exactly at midnight.
    if (m_endDivision < m_divisionsPerDay) {
        const int s = m_viewStart.hour() * 60 + m_viewStart.minute() + m_minutesPerDivision;
        m_viewStart = QTime(s / 60, s % 60, 0);
        ++m_firstDivision;
        ++m_endDivision;
        repaintWithOwner();
    }
}
