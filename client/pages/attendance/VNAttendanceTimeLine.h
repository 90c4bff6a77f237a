#pragma once

#include <QDate>
#include <QFrame>
#include <QList>
#include <QMultiMap>
#include <QTime>
#include <QtGlobal>

#include "VNAttendanceObj.h"

class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

// One person's snaps as a time chart: a row per searched day, twelve divisions of a zoomable
// time scale, a bar per snap (red inside the working hours, green outside them or past
// midnight) and the on-duty and off-duty lines. A release on a selected day asks to play the
// snap under the pointer from the clicked time. Lives in a VNAttendanceScroll (its owner,
// which draws the scale labels) for the whole life of the attendance page. GUI thread only.
class VNAttendanceTimeLine : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 70;     // the scale starts here
    static constexpr int kDivisions = 12;
    static constexpr int kMarginWidth = 150;   // widget width not shared among divisions
    static constexpr int kMinRowHeight = 25;
    static constexpr int kTopBottomHeight = 30;
    static constexpr int kBarHeight = 10;
    static constexpr int kHitBand = 12;        // a press selects a row in its first pixels
    static constexpr int kMaxZoom = 5;

    // owner: repainted with the timeline after every zoom or step.
    explicit VNAttendanceTimeLine(QWidget* owner = nullptr);
    ~VNAttendanceTimeLine() override;

    // Loads the chart of one person of the attendance table model; a person the model does
    // not know leaves the chart empty and unrepainted.
    void updateData(qint64 personId, QList<QDate> days, QTime onDuty, QTime offDuty);
    // x of a time of day relative to the start of the scale.
    int ChangeTimeToPos(int hour, int minute, int second) const;
    // Seconds after midnight of the scale's left end.
    int GetStartSecondTime() const;
    // Adds the time of day at widget x to `time`; false (time unchanged) outside the scale.
    bool GetCurTimeByPos(int x, QTime& time) const;
    // Row of a day; the number of days when it is not listed.
    int getRank(QDate day) const;

    // What the page reads and sets.
    QList<QDate> days() const { return m_days; }
    qint64 personId() const { return m_personId; }
    const QMultiMap<QDate, VNAttendanceObj::HumanType>& records() const { return m_records; }
    // Drops the records (another device was chosen); the day rows stay. No repaint.
    void clearRecords() { m_records.clear(); }
    QTime onDutyTime() const { return m_onDuty; }
    QTime offDutyTime() const { return m_offDuty; }
    // New duty times (the page's refresh); no repaint.
    void setDutyTimes(QTime onDuty, QTime offDuty);
    // The day of the last row pressed, and whether the last press hit a row.
    QDate selectedDay() const { return m_selectedDay; }
    bool rowSelected() const { return m_rowSelected; }

    // The scale, for the owner's labels.
    QTime viewStart() const { return m_viewStart; }
    int zoomLevel() const { return m_zoom; }
    int minutesPerDivision() const { return m_minutesPerDivision; }
    int divisionWidth() const { return m_divisionWidth; }
    int rowHeight() const { return m_rowHeight; }
    // x of the drawn duty lines; -1 when the line lies outside the scale.
    int onDutyMarkerX() const { return m_onDutyX; }
    int offDutyMarkerX() const { return m_offDutyX; }

public slots:
    // Coarser scale (zoom level down).
    void btnZoomIn();
    // Finer scale (zoom level up).
    void btnZoomOut();
    // One division earlier.
    void btnNext();
    // One division later.
    void btnForward();
    // Applies the zoom level to the scale and keeps the view inside the day.
    void ZoomChange();

signals:
    // A snap was clicked: the snap with its start time replaced by the clicked time.
    void readyPlay(VNAttendanceObj::HumanType record);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void initWindow();
    int rowHeightFor(int days) const;
    // Repaints the timeline and its owner, whose scale labels follow the view.
    void repaintWithOwner();

    QWidget* m_owner = nullptr;
    QList<QDate> m_days;
    QMultiMap<QDate, VNAttendanceObj::HumanType> m_records;
    qint64 m_personId = -1;
    QTime m_onDuty;
    QTime m_offDuty;
    QDate m_selectedDay;
    bool m_rowSelected = false;
    QTime m_viewStart{0, 0, 0};
    int m_zoom = 0;
    int m_minutesPerDivision = 120;
    int m_divisionsPerDay = 0;
    int m_firstDivision = 0;
    int m_endDivision = 0;
    int m_divisionWidth = 0;
    int m_rowHeight = kMinRowHeight;
    int m_onDutyX = 0;
    int m_offDutyX = 0;
};
