#pragma once

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QStaticText>
#include <QString>
#include <QTime>

class QPainter;
class QPixmap;
class QRect;

// The scale shared by the remote and the local 24-hour timelines: twelve ticks in view at one of
// six zoom levels, the geometry that a width gives it, the mapping between times of day and
// pixels, stepping, dragging, and the parts of the picture both timelines draw alike. Plain
// value held by the timeline widget; GUI thread only.
class TimelineScale
{
public:
    static constexpr int kTicksInView = 12;
    // The scale starts at x = 120; the row labels stand left of it.
    static constexpr int kLabelWidthPx = 120;
    static constexpr int kBandHeightPx = 30;
    static constexpr int kRowPitchPx = 25;
    static constexpr int kRowBarHeightPx = 20;
    static constexpr int kMaxZoomLevel = 5;

    // Tick width and right margin for a widget width; a tick never gets narrower than 1 px.
    void resize(int widgetWidth);
    int tickWidth() const { return m_tickWidth; }
    int rightMargin() const { return m_rightMargin; }
    // The last x on the scale.
    int scaleRight() const { return kLabelWidthPx - 1 + kTicksInView * m_tickWidth; }
    int scaleWidth() const { return kTicksInView * m_tickWidth; }

    int zoomLevel() const { return m_zoomLevel; }
    int minutesPerTick() const { return m_minutesPerTick; }
    int ticksPerDay() const { return m_ticksPerDay; }
    int firstTick() const { return m_firstTick; }
    int endTick() const { return m_endTick; }
    int scrollOffset() const { return m_scrollOffset; }
    QTime viewStart() const { return m_viewStart; }
    int viewStartMinutes() const { return m_viewStart.hour() * 60 + m_viewStart.minute(); }

    // The view's start in seconds after midnight; a positive scroll offset moves it earlier.
    int startSecond() const;
    // Pixels from the scale's left edge of a second of the day, for a view starting at viewStart.
    int posOfSecond(int second, int viewStart) const;
    int timeToPos(int hour, int minute, int second) const;
    // Adds to t the time under x when x lies on the scale.
    bool timeAtPos(int x, QTime& t) const;

    // Sets the level (held to 0 to 5) and takes its scale: the view start stays where twelve
    // ticks still fit before midnight, else the view is pinned to the end of the day.
    void setZoomLevel(int level);
    // One tick earlier or later, when the day has room; false when nothing moved.
    bool stepBack();
    bool stepForward();
    // A drag of the band by dx pixels (positive: towards earlier times).
    void drag(int dx);
    // Steps forward until seek lies before the tenth tick of the view or the day ends;
    // true when the view moved.
    bool stepTowards(QTime seek);

    // The band and the rows area, edges excluded; the rows area spans windows rows.
    bool inBand(QPoint p) const;
    bool inRows(QPoint p, int windows) const;
    // Row band under p (edges included), 0 to windows - 1, or -1.
    int rowAt(QPoint p, int windows) const;

    // Drawing priority of a record type: alarms above motion above I/O and the analytics kinds.
    static int typePriority(quint32 type);
    // Colour of an empty row bar: the default, or the one the edition's style asks for.
    static QColor rowBarColour();

    // The labels of the ticks in view (a thirteenth at the right end when not scrolled).
    void paintLabels(QPainter& painter, QHash<QString, QStaticText>& cache) const;
    // The tip text centred above the mouse x.
    static void paintTip(QPainter& painter, int mouseX, const QString& text);
    static void drawCentredText(QPainter& painter, const QRect& rect, const QString& text,
                                QHash<QString, QStaticText>& cache);
    // A pointer line from (x, y) down to y + length - 5 with the picture above its top.
    static void drawPointer(QPainter& painter, int x, int y, int length, const QColor& colour,
                            const QPixmap* picture);

private:
    void moveTicks(int ticks);
    // Divisor for the tick width before the first resize.
    int tickDivisor() const { return m_tickWidth > 0 ? m_tickWidth : 1; }

    int m_tickWidth = 0;
    int m_rightMargin = 0;
    int m_zoomLevel = 0;
    int m_minutesPerTick = 120;
    int m_ticksPerDay = kTicksInView;
    int m_firstTick = 0;
    int m_endTick = kTicksInView;
    int m_scrollOffset = 0;
    QTime m_viewStart{0, 0, 0};
};

// Places the blocks of one row from left to right: a block of lower priority than the one drawn
// before it starts where that one ended.
class TimelineBlockWalk
{
public:
    // Offsets from the scale's left edge; true with the x range to fill (both ends inclusive)
    // when the block shows. A zero-length block inside the view is two pixels wide.
    bool place(const TimelineScale& scale, int beginOffset, int endOffset, int priority, int& left, int& right);

private:
    int m_lastRight = 0;
    int m_lastPriority = 1;
};
