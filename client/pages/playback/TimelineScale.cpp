/*
 * Maps between times of day and pixels on the playback timeline, and zooms, scrolls and paints its
 * scale. The view is a window of kTicksInView ticks on the day, held as a start time, a first and
 * an end tick that move together, plus a pixel offset for the part of a tick dragged in from the
 * left. resize and setZoomLevel set the tick's width and length, on which the conversions rest.
 * TimelineBlockWalk then uses the scale to place record blocks, cutting overlaps by priority.
 */
#include "TimelineScale.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"

namespace {

struct ZoomStep {
    int minutesPerTick;
    int ticksPerDay;
};
// In each row the two numbers multiply to the 1440 minutes of a day, which setZoomLevel relies on
// when it sets the view against the end of the day. The table needs a row for each level up to
// kMaxZoomLevel.
constexpr ZoomStep kZoomTable[] = {{120, 12}, {60, 24}, {30, 48}, {15, 96}, {10, 144}, {5, 288}};
constexpr int kMinutesPerDay = 1440;
constexpr int kSecondsPerDay = 86400;
// Width the labels and the right margin take before the ticks share the rest.
constexpr int kMarginsPx = 200;
// The view steps forward until the seek time lies before this tick.
constexpr int kSeekTick = 9;
const QColor kLabelColour(175, 188, 195);
const QColor kTipColour(31, 78, 106);
const QColor kRowBarColour(199, 214, 222);
const QColor kGreenRowBarColour(211, 229, 218);
const QColor kDarkRowBarColour(65, 67, 69);

// Adds 0.5 and truncates toward zero.
int roundHalfUp(double value)
{
    // Negative values move towards zero: 2.5 gives 3, but -1.2 gives 0.
    return int(value + 0.5);
}

}  // namespace

void TimelineScale::resize(int widgetWidth)
{
    // Under 212 px the division leaves no pixel for a tick; the mapping divides by it.
    m_tickWidth = std::max(1, (widgetWidth - kMarginsPx) / kTicksInView);
    // The right margin takes what the whole-pixel ticks leave over, so labels, ticks and margin
    // add up to the widget's width.
    m_rightMargin = widgetWidth - kLabelWidthPx - kTicksInView * m_tickWidth;
}

int TimelineScale::startSecond() const
{
    // An offset shifts the picture to the right, so the left edge shows an earlier time. With a
    // view start of 06:00, hourly ticks of 60 px and an offset of 15 px, the edge is at 05:45,
    // second 20700.
    const double shifted = double(m_scrollOffset) / tickDivisor() * m_minutesPerTick * 60;
    return roundHalfUp(m_viewStart.hour() * 3600 + m_viewStart.minute() * 60 - shifted);
}

int TimelineScale::posOfSecond(int second, int viewStart) const
{
    const int tickSeconds = 60 * m_minutesPerTick;
    const int d = second - viewStart;
    const int q = d / tickSeconds;
    const int r = d % tickSeconds;
    // Counted from the left edge of the scale, without the label column, whereas timeAtPos takes
    // an x that includes it. With hourly ticks of 60 px, 5400 seconds after the start is one tick
    // and a half, 90 px. A time before the view gives a negative position.
    return roundHalfUp(double(q) * m_tickWidth + double(r) / tickSeconds * m_tickWidth);
}

int TimelineScale::timeToPos(int hour, int minute, int second) const
{
    return posOfSecond(hour * 3600 + minute * 60 + second, startSecond());
}

bool TimelineScale::timeAtPos(int x, QTime& t) const
{
    if (x < kLabelWidthPx || x > scaleRight()) {
        return false;
    }
    const qint64 into = qint64(x - kLabelWidthPx) * 60 * m_minutesPerTick / tickDivisor();
    // The seconds are added to the time passed in, so t has to come in as midnight to go out as
    // the time of day. 24:00 wraps to 00:00. Outside the scale t is left alone.
    t = t.addSecs(int((startSecond() + into) % kSecondsPerDay));
    return true;
}

void TimelineScale::setZoomLevel(int level)
{
    m_zoomLevel = std::max(0, std::min(level, kMaxZoomLevel));
    m_minutesPerTick = kZoomTable[m_zoomLevel].minutesPerTick;
    m_ticksPerDay = kZoomTable[m_zoomLevel].ticksPerDay;
    const int c = m_minutesPerTick;
    const int b = viewStartMinutes();
    m_scrollOffset = 0;
    // If the new view fits before midnight, its start is rounded down to a tick: 07:30 at hourly
    // ticks becomes 07:00, first tick 7. Otherwise the view is set against the end of the day:
    // 15:00 with twelve hourly ticks would run to 03:00, so it starts at 12:00 instead.
    if (b + kTicksInView * c <= kMinutesPerDay) {
        m_firstTick = b / c;
        m_endTick = m_firstTick + kTicksInView;
        m_viewStart = QTime(b / 60, (b % 60) - (b % 60) % c);
    } else {
        m_endTick = m_ticksPerDay;
        m_firstTick = m_ticksPerDay - kTicksInView;
        const int start = kMinutesPerDay - kTicksInView * c;
        m_viewStart = QTime(start / 60, start % 60);
    }
}

void TimelineScale::moveTicks(int ticks)
{
    // No bounds are checked here; callers first make sure that a tick is left on that side, since
    // a start before 00:00 would give an invalid QTime.
    const int start = viewStartMinutes() + ticks * m_minutesPerTick;
    m_viewStart = QTime(start / 60, start % 60);
    m_firstTick += ticks;
    m_endTick += ticks;
}

bool TimelineScale::stepBack()
{
    if (m_firstTick <= 0) {
        return false;
    }
    moveTicks(-1);
    m_scrollOffset %= tickDivisor();
    return true;
}

bool TimelineScale::stepForward()
{
    if (m_endTick >= m_ticksPerDay) {
        return false;
    }
    moveTicks(1);
    m_scrollOffset %= tickDivisor();
    return true;
}

void TimelineScale::drag(int dx)
{
    const int w = tickDivisor();
    const int m = m_scrollOffset + dx;
    // Dragging right uncovers earlier times. With ticks of 60 px, offset 50 and dx 20 make 70: the
    // view goes back one tick and 10 px remain. Dragging left uses up the offset first; offset 10
    // and dx -30 make -20, so the view goes forward one tick with offset 40. One call moves by one
    // tick at most.
    if (dx > 0) {
        if (m_firstTick > 0) {
            if (m > w) {
                moveTicks(-1);
                m_scrollOffset = m % w;
            } else {
                m_scrollOffset = m;
            }
        } else {
            m_scrollOffset = 0;
        }
    } else if (m >= 0) {
        m_scrollOffset = m;
    } else if (m_endTick < m_ticksPerDay) {
        moveTicks(1);
        m_scrollOffset = (m + w) % w;
    }
}

bool TimelineScale::stepTowards(QTime seek)
{
    bool moved = false;
    for (;;) {
        const int t = viewStartMinutes() + kSeekTick * m_minutesPerTick;
        const QTime mark((t / 60) % 24, t % 60);
        // Ends at the latest when stepForward refuses at the day's last tick. From 00:00 with
        // hourly ticks the mark is 09:00; a seek to 14:20 takes six steps, until the mark is 15:00
        // and the view starts at 06:00.
        if (!(mark < seek) || !stepForward()) {
            return moved;
        }
        moved = true;
    }
}

bool TimelineScale::inBand(QPoint p) const
{
    return p.x() > kLabelWidthPx && p.x() < scaleRight() && p.y() > 0 && p.y() < kBandHeightPx - 1;
}

bool TimelineScale::inRows(QPoint p, int windows) const
{
    return p.x() > kLabelWidthPx && p.x() < scaleRight() && p.y() > kBandHeightPx &&
           p.y() < kBandHeightPx + kRowPitchPx * windows - 1;
}

int TimelineScale::rowAt(QPoint p, int windows) const
{
    // Unlike inRows, the left and right edges count as part of a row here.
    if (p.x() < kLabelWidthPx || p.x() > scaleRight() || p.y() < kBandHeightPx) {
        return -1;
    }
    const int row = (p.y() - kBandHeightPx) / kRowPitchPx;
    return row < windows ? row : -1;
}

int TimelineScale::typePriority(quint32 type)
{
    // A higher number wins where blocks overlap in TimelineBlockWalk; unlisted types share the
    // lowest.
    switch (type) {
    case 2: return 8;
    case 4: return 7;
    case 8: return 6;
    case 256: return 5;
    case 16: return 4;
    case 32: return 3;
    case 64: return 2;
    default: return 1;
    }
}

QColor TimelineScale::rowBarColour()
{
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    if (settings != nullptr) {
        if (settings->m_bLiveGreenStrip1 || settings->m_bLiveGreenStrip2) {
            return kGreenRowBarColour;
        }
        if (settings->m_bLiveDarkTheme) {
            return kDarkRowBarColour;
        }
    }
    return kRowBarColour;
}

void TimelineScale::paintLabels(QPainter& painter, QHash<QString, QStaticText>& cache) const
{
    painter.setPen(kLabelColour);
    // With an offset the last label would stand past the right end of the scale, so it is left
    // out.
    const int lastTick = m_scrollOffset > 0 ? kTicksInView - 1 : kTicksInView;
    const int startMinutes = viewStartMinutes();
    for (int i = 0; i <= lastTick; ++i) {
        const int minutes = startMinutes + m_minutesPerTick * i;
        const int x = m_scrollOffset + i * m_tickWidth + kLabelWidthPx;
        drawCentredText(painter, QRect(x - 15, 12, 31, 10),
                        QString::asprintf("%02d:%02d", (minutes / 60) % 24, minutes % 60), cache);
    }
}

void TimelineScale::paintTip(QPainter& painter, int mouseX, const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    painter.setPen(QPen(kTipColour, 1));
    painter.drawText(QRect(mouseX - 30, 0, 60, 10), Qt::AlignCenter, text);
}

void TimelineScale::drawCentredText(QPainter& painter, const QRect& rect, const QString& text,
                                    QHash<QString, QStaticText>& cache)
{
    // Laid-out texts are kept: the scale and the labels repeat from paint to paint.
    auto it = cache.find(text);
    if (it == cache.end()) {
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), painter.font());
        it = cache.insert(text, laidOut);
    }
    const QSizeF size = it->size();
    painter.drawStaticText(
        QPointF(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2), *it);
}

void TimelineScale::drawPointer(QPainter& painter, int x, int y, int length, const QColor& colour,
                                const QPixmap* picture)
{
    painter.setPen(QPen(colour, 1));
    // The picture takes the five pixels above y, so line and picture together span length.
    painter.drawLine(x, y, x, y + length - 5);
    if (picture != nullptr) {
        painter.drawPixmap(QRect(x - 4, y - 5, 9, 5), *picture);
    }
}

bool TimelineBlockWalk::place(const TimelineScale& scale, int beginOffset, int endOffset, int priority, int& left,
                              int& right)
{
    const int scaleWidth = scale.scaleWidth();
    // Offsets count from the scale's left edge and may lie outside it; the part outside is cut
    // off.
    const int end = std::min(endOffset, scaleWidth);
    left = TimelineScale::kLabelWidthPx + std::max(beginOffset, 0);
    // A block shorter than a pixel still shows one more, but not one that begins where the scale
    // ends: that would stand past the scale's right edge.
    right = TimelineScale::kLabelWidthPx + end + ((beginOffset == end && end < scaleWidth) ? 1 : 0);
    // Compares with the block placed before, so a row's blocks must come in order from left to
    // right. After a block from 10 to 50 of priority 8, one from 30 to 80 of priority 1 starts at
    // 50, and one from 30 to 45 is not drawn. Equal or higher priority keeps its own start and
    // covers the earlier block.
    if (left < m_lastRight && priority < m_lastPriority) {
        left = m_lastRight;
    }
    if (right <= left) {
        return false;
    }
    // Only a block that is drawn is remembered; a rejected one does not affect the next.
    m_lastRight = right;
    m_lastPriority = priority;
    return true;
}
