#pragma once

#include <QDate>
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QVector>

class QTime;
class VnCalendarButton;

// The kit's month calendar: a header to step months and years, a week-day header and 42
// day cells (six weeks, Sunday first) that always show the neighbouring months' days too.
// Holds one or more selected dates, never none; playback pages mark days that have
// recordings. Every redisplay emits dateChanged(). GUI thread only.
class VnCalendar : public QFrame
{
    Q_OBJECT

public:
    // Shows today's month with today selected; drag selection on.
    explicit VnCalendar(QWidget* parent = nullptr);
    // Shows the month of date with date selected (today when date is invalid).
    // noDragSelect turns drag selection off; the second flag has no effect.
    VnCalendar(const QDate& date, bool noDragSelect, bool unused, QWidget* parent = nullptr);
    ~VnCalendar() override;

    // The selection becomes date alone and its month is shown; an invalid date is ignored.
    void setSelectDate(const QDate& date);
    // The first selected date; owned by the calendar.
    QDate* getSelectDate() const;
    // The selection in ascending order; the dates stay owned by the calendar and live until
    // the selection is next replaced.
    QList<QDate*> getSelectDates() const;
    // The 1st day of the shown month.
    QDate GetCurrentDate();

    // Cells outside [minimum, maximum] are disabled while both ends are valid.
    void setDateRange(const QDate& minimum, const QDate& maximum);

    void setRecordFlag(QDate date);
    void clearRecordFlag(QDate date);
    void clearAllRecordFlag();
    bool curMonthHasRecord();
    bool curDateHasRecord();

    void getTime(QTime& begin, QTime& end);

    // The first cell whose rectangle in calendar coordinates contains point, else null.
    VnCalendarButton* itemAt(const QPoint& point);

    void setStartPos(int x, int y);
    void setStartPos(const QPoint& point);
    void setMouseStartPointButton(VnCalendarButton* button);

    // The 42 cells in grid order (7 x row + column).
    const QVector<VnCalendarButton*>& cells() const { return m_cells; }

    static constexpr int kCellCount = 42;
    static constexpr int kFirstYear = 2000;
    static constexpr int kLastYear = 2036;

signals:
    void dateChanged();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void backTOLastMonth();
    void forwordToMonth();
    void backTolastyear();
    void forwordToyear();
    void currentDateChanged();

private:
    struct Form;

    void construct(const QDate& date);
    void Init();
    void initCalender();
    void InitText();
    void calenderShow(const QDate& date);
    void fitMonthName();
    void replaceSelection(const QList<QDate>& dates);
    void placeSelected(const QDate& monthStart, int firstCell);

    Form* m_form = nullptr;
    QStringList m_monthNames;
    QDate m_shownMonth;
    QList<QDate*> m_selection;
    QVector<VnCalendarButton*> m_cells;
    QPoint m_dragStart;
    VnCalendarButton* m_dragStartCell = nullptr;
    VnCalendarButton* m_lastHovered = nullptr;
    QDate m_minimum;
    QDate m_maximum;
    bool m_noDragSelect = false;
    bool m_unusedFlag = false;
};

// Converts a Gregorian date, given as month, day and year, into the solar Hijri calendar in
// place. Returns false and leaves the three values unchanged when the month is outside 1-12,
// the day outside 1-31 or the year too small to convert.
bool MiladiToShamsi(int& month, int& day, int& year);
// Whether year is a Gregorian leap year.
bool MiladiIsLeap(int year);
