#pragma once

// A plain reference of the attendance rating, written straight from its rules with standard
// containers: per person every snap kept in a list, and every batch re-rating every person
// over every day. The model's faster bookkeeping must give the same ratings and counters.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>

#include <map>
#include <vector>

namespace attref {

struct Snap {
    qint64 person = 0;
    QDateTime start;  // UTC
    QDateTime end;    // UTC
};

struct Person {
    std::vector<Snap> snaps;
    std::map<QDate, int> results;
    int late = 0;
    int early = 0;
    int absent = 0;
};

inline int Judge(int on, int off, int first, int last)
{
    if (first == 0 && last == 0) return 1;
    if (on < first && off < last) return 2;
    // A first snap exactly at on-duty is in time: with a last one before off-duty it left early.
    if (first <= on && on < last && last < off) return 4;
    if (on < first && on < last && last < off) return 6;
    if ((on <= first || on <= last) && (first <= off || last <= off)) return 1;
    return 8;
}

inline int Ms(const QTime& t)
{
    return t.isValid() ? t.msecsSinceStartOfDay() : 0;
}

// Rates every day of `dates` for one person, counters from zero.
inline void Rate(Person& p, const QTime& onDuty, const QTime& offDuty, const QList<QDate>& dates, const QList<int>& rest)
{
    p.late = p.early = p.absent = 0;
    if (p.snaps.empty()) return;
    const int on = Ms(onDuty);
    const int off = Ms(offDuty);
    for (const QDate& date : dates) {
        int r = 0;
        if (rest.contains(date.dayOfWeek())) {
            r = 1;
        } else {
            std::vector<const Snap*> day;
            for (const Snap& s : p.snaps) {
                if (s.start.date() == date) day.push_back(&s);
            }
            if (day.empty()) {
                r = 8;
            } else if (day.size() == 1) {
                r = Judge(on, off, Ms(day[0]->start.time()), Ms(day[0]->end.time()));
            } else {
                const Snap* f = day[0];
                const Snap* l = day[0];
                for (const Snap* s : day) {
                    if (s->start.toSecsSinceEpoch() < f->start.toSecsSinceEpoch()) f = s;
                    if (s->end.toSecsSinceEpoch() > l->end.toSecsSinceEpoch()) l = s;
                }
                if (f->start.date().dayOfYear() == l->end.date().dayOfYear()) {
                    r = Judge(on, off, Ms(f->start.time()), Ms(l->end.time()));
                } else {
                    r = Ms(f->start.time()) > on ? 2 : 1;
                }
            }
        }
        if (r == 2 || r == 6) ++p.late;
        if (r == 4 || r == 6) ++p.early;
        if (r == 8) ++p.absent;
        p.results[date] = r;
    }
}

}  // namespace attref
