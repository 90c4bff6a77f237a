#pragma once

#include <QDate>
#include <QPushButton>

// Look of a day cell of the month calendar; the style sheets behind each value come from
// the style-sheet provider.
enum ButtonStatus {
    ButtonStatus_Workday = 0,   // day of the shown month, Monday to Friday
    ButtonStatus_Weekend = 1,   // day of the shown month, Saturday or Sunday
    ButtonStatus_Selected = 2,  // one of the selected dates
    ButtonStatus_OtherMonth = 3 // day of the previous or next month
};

// One of the 42 day cells of VnCalendar, owned by the calendar (its parent). Shows its day
// number, takes its style sheet from the provider only when its status changes, and draws
// the record mark. A left press or release also tells the calendar where a drag starts or
// ends.
class VnCalendarButton : public QPushButton
{
    Q_OBJECT

public:
    VnCalendarButton(int index, QWidget* calendar);
    ~VnCalendarButton() override;

    void setDate(int year, int month, int day);
    QDate getDate() const { return m_date; }

    // Restyles the cell when the status differs from the last one applied.
    void select(ButtonStatus status);
    int status() const { return m_status; }

    void setHasRecord(bool hasRecord);
    bool hasRecord() const { return m_hasRecord; }

    int index() const { return m_index; }

    // Set while the cell has got its date and status in the current redisplay.
    bool m_placed = false;

    // Corners of the record mark in a cell of the given size.
    static QPolygon recordMarkPolygon(const QSize& cellSize);
    // Colour of the record mark in the current edition.
    static QColor recordMarkColor();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_index;
    QWidget* m_calendar;
    QDate m_date;
    int m_status = -1;
    bool m_hasRecord = false;
};
