#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QString>
#include <QTime>
#include <QtGlobal>

// The attendance of one person over the searched days: who the person is, every snap the
// device matched to them (by calendar date), one rating per day and the late, left-early and
// absent counters of the last rating. A plain value owned by the attendance table model;
// the table, the detail dialog, the timeline and the export read its fields directly.
// GUI thread only.
class VNAttendanceObj
{
public:
    // Rating codes of a day.
    static constexpr int kNotRated = 0;
    static constexpr int kNormal = 1;
    static constexpr int kLate = 2;
    static constexpr int kLeaveEarly = 4;
    static constexpr int kLateAndLeaveEarly = 6;
    static constexpr int kAbsent = 8;

    // Status of a record made from a device's snap; the detail list hides only the absent
    // placeholders (status 8), so real snaps carry a status of their own.
    static constexpr int kSnapStatus = 0;
    // Picture id and channel of a placeholder record, which stands for no snap.
    static constexpr qint64 kNoPicture = -1;
    static constexpr int kNoChannel = -1;

    // One matched snap.
    struct HumanType
    {
        QTime startTime;
        QTime endTime;
        QDateTime start;  // UTC
        QDateTime end;    // UTC
        int status = kSnapStatus;
        qint64 picId = kNoPicture;
        int chn = kNoChannel;
    };

    VNAttendanceObj() = default;

    // Rates every day of `dates` against the duty times; days whose weekday (Monday 1 ..
    // Sunday 7) is in `restDays` are normal. The counters start from zero. A person without
    // any record is not rated.
    void Analysis_data(QTime& onDuty, QTime& offDuty, const QList<QDate>& dates, const QList<int>& restDays);
    // The rating of a work day from the time of day of its first and last snap; raises the
    // matching counter. Uses the duty times of the last rating.
    int judge(const QTime& first, const QTime& last);

    // Adds one snap under the calendar date of its start; the newest of a date comes first.
    void addRecord(const HumanType& record);

    // Re-rates one day with the stored duty times, the day standing `timesListed` times in
    // the rated list: its old rating leaves the counters, the new one enters them, so the
    // counters stay those of a whole pass.
    void rerateDay(const QDate& date, int timesListed, const QList<int>& restDays);

    // The counters a rating raises: late, leave early, absent.
    static int lateOf(int rating) { return rating == kLate || rating == kLateAndLeaveEarly ? 1 : 0; }
    static int leaveEarlyOf(int rating) { return rating == kLeaveEarly || rating == kLateAndLeaveEarly ? 1 : 0; }
    static int absentOf(int rating) { return rating == kAbsent ? 1 : 0; }

    qint64 m_id = -1;
    QString m_name;
    QString m_grpName;
    QMultiMap<QDate, HumanType> m_records;
    int m_lateCount = 0;
    int m_leaveEarlyCount = 0;
    int m_absentCount = 0;
    QTime m_onDuty;
    QTime m_offDuty;
    QMap<QDate, int> m_results;

private:
    // The rating of one day, without touching the counters.
    int dayRating(const QDate& date, const QList<int>& restDays) const;
    static int rule(int on, int off, int first, int last);
    void count(int rating, int times);
};
