#pragma once

#include <QDate>
#include <QFrame>
#include <QList>

namespace Ui {
class FaceOption;
}

// The attendance page's popup panel for the period of a search and the work days of the
// week. It turns them into the two lists the search and the rating read: every date of the
// period (one table column each) and the rest days (weekday numbers, Monday 1 to Sunday 7,
// whose box is unticked). A period must lie in one year, run forwards and hold at most 31
// dates; otherwise it is refused and yields no dates (the page then shows its refusal).
// The page creates one panel as its child and keeps it for its life. GUI thread only.
class FaceOption : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxDates = 31;
    static constexpr int kWidth = 258;
    static constexpr int kHeight = 150;
    static constexpr int kMaxHeight = 200;

    explicit FaceOption(QWidget* parent = nullptr);
    ~FaceOption() override;

    // Every date of the period in order, or none when the period is refused (see isRefused).
    QList<QDate> getAllDate();
    // Checks the period shown and rebuilds the rest days and, for an accepted period, the
    // dates; the dates are emptied only by getAllDate.
    void judgeDate();
    // The weekday numbers whose box is unticked, Monday first.
    QList<int> getRestDays();
    // Appends the unticked weekdays to the rest days; callers empty them first.
    void checkStatus();
    // The dates shown in the two edits, checked or not.
    QDate getStartTime() const;
    QDate getEndTime() const;
    // 0 when a period from `start` to `end` is accepted, -1 when refused.
    static int sortDate(QDate start, QDate end);

    // The last check refused the period.
    bool isRefused() const { return m_bRefused; }
    // The last accepted period ran past the end of a month.
    bool isMonthCrossed() const { return m_bMonthCrossed; }

private:
    Ui::FaceOption* ui = nullptr;
    bool m_bMonthCrossed = false;
    bool m_bRefused = false;
    QList<int> m_lsRestDays;
    QList<QDate> m_lsAllDates;
    QDate m_startDate;
    QDate m_endDate;
    int m_nYear = 0;
    int m_nMonth = 0;
};
