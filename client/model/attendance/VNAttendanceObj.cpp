#include "VNAttendanceObj.h"

#include <QDebug>

void VNAttendanceObj::addRecord(const HumanType& record)
{
    // insert() puts the newest record of a date in front of the older ones.
    m_records.insert(record.start.date(), record);
}

void VNAttendanceObj::count(int rating, int times)
{
    m_lateCount += lateOf(rating) * times;
    m_leaveEarlyCount += leaveEarlyOf(rating) * times;
    m_absentCount += absentOf(rating) * times;
}

// Without a grace period: one millisecond after on-duty is late, and a first snap exactly at
// on-duty with a last one exactly at off-duty is normal. A first snap exactly at on-duty is in
// time, so it leaves early like one before on-duty does.
int VNAttendanceObj::rule(int on, int off, int first, int last)
{
    if (first == 0 && last == 0) return kNormal;
    if (on < first && off < last) return kLate;
    if (first <= on && on < last && last < off) return kLeaveEarly;
    if (on < first && on < last && last < off) return kLateAndLeaveEarly;
    if ((on <= first || on <= last) && (first <= off || last <= off)) return kNormal;
    return kAbsent;
}

int VNAttendanceObj::judge(const QTime& first, const QTime& last)
{
    const int rating = rule(m_onDuty.msecsSinceStartOfDay(), m_offDuty.msecsSinceStartOfDay(),
                            first.msecsSinceStartOfDay(), last.msecsSinceStartOfDay());
    count(rating, 1);
    return rating;
}

int VNAttendanceObj::dayRating(const QDate& date, const QList<int>& restDays) const
{
    if (restDays.contains(date.dayOfWeek())) return kNormal;
    auto it = m_records.constFind(date);
    if (it == m_records.constEnd()) return kAbsent;
    const int on = m_onDuty.msecsSinceStartOfDay();
    const int off = m_offDuty.msecsSinceStartOfDay();
    auto next = it;
    ++next;
    if (next == m_records.constEnd() || next.key() != date) {
        return rule(on, off, it->startTime.msecsSinceStartOfDay(), it->endTime.msecsSinceStartOfDay());
    }
    // The day spans its earliest start to its latest end.
    const HumanType* first = &*it;
    const HumanType* last = &*it;
    for (; it != m_records.constEnd() && it.key() == date; ++it) {
        if (it->start.toSecsSinceEpoch() < first->start.toSecsSinceEpoch()) first = &*it;
        if (it->end.toSecsSinceEpoch() > last->end.toSecsSinceEpoch()) last = &*it;
    }
    if (first->start.date().dayOfYear() == last->end.date().dayOfYear()) {
        return rule(on, off, first->start.time().msecsSinceStartOfDay(), last->end.time().msecsSinceStartOfDay());
    }
    // Left after midnight: only the arrival counts.
    return first->start.time().msecsSinceStartOfDay() > on ? kLate : kNormal;
}

void VNAttendanceObj::Analysis_data(QTime& onDuty, QTime& offDuty, const QList<QDate>& dates, const QList<int>& restDays)
{
    m_lateCount = m_leaveEarlyCount = m_absentCount = 0;
    m_onDuty = onDuty;
    m_offDuty = offDuty;
    if (m_records.isEmpty()) {
        qDebug() << __FILE__ << __LINE__ << "QMap is Empty";
        return;
    }
    for (const QDate& date : dates) {
        const int rating = dayRating(date, restDays);
        count(rating, 1);
        m_results.insert(date, rating);
    }
}

void VNAttendanceObj::rerateDay(const QDate& date, int timesListed, const QList<int>& restDays)
{
    const int rating = dayRating(date, restDays);
    count(m_results.value(date, kNotRated), -timesListed);
    count(rating, timesListed);
    m_results.insert(date, rating);
}
