// The day rating of one person: the rule for a work day's first and last snap, days with
// several snaps (also past midnight), rest days, days without snaps, and counters that a
// second pass recomputes instead of adding to.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "VNAttendanceObj.h"

namespace {

const QTime kOn(8, 30);
const QTime kOff(17, 30);
const QDate kMonday(2024, 3, 4);
const QList<int> kWeekend{6, 7};

VNAttendanceObj::HumanType Snap(const QDate& date, const QTime& start, int lengthSecs = 3)
{
    VNAttendanceObj::HumanType r;
    r.start = QDateTime(date, start, Qt::UTC);
    r.end = r.start.addSecs(lengthSecs);
    r.startTime = r.start.time();
    r.endTime = r.end.time();
    r.picId = 1;
    r.chn = 0;
    return r;
}

struct Counts {
    int late;
    int early;
    int absent;
};

void ExpectCounts(const VNAttendanceObj& obj, Counts c)
{
    EXPECT_EQ(obj.m_lateCount, c.late);
    EXPECT_EQ(obj.m_leaveEarlyCount, c.early);
    EXPECT_EQ(obj.m_absentCount, c.absent);
}

// One work day (Tuesday) with the given snaps, each 0 s long so that first and last are the
// snaps' own times.
TEST(AttendanceDayRating, WorkDayRuleTable)
{
    const struct {
        const char* name;
        std::vector<QTime> snaps;
        int rating;
        Counts counts;
    } cases[] = {
        {"one snap after on-duty", {QTime(9, 0)}, 6, {1, 1, 0}},
        {"one snap before on-duty", {QTime(8, 0)}, 8, {0, 0, 1}},
        {"before on-duty and after off-duty", {QTime(8, 0), QTime(18, 0)}, 1, {0, 0, 0}},
        {"exactly at both duty times", {QTime(8, 30), QTime(17, 30)}, 1, {0, 0, 0}},
        {"exactly at on-duty, left after off-duty", {QTime(8, 30), QTime(18, 0)}, 1, {0, 0, 0}},
        {"exactly at on-duty, left before off-duty", {QTime(8, 30), QTime(12, 0)}, 4, {0, 1, 0}},
        {"one snap exactly at on-duty", {QTime(8, 30)}, 1, {0, 0, 0}},
        {"one millisecond late", {QTime(8, 30, 0, 1), QTime(18, 0)}, 2, {1, 0, 0}},
        {"late, left after off-duty", {QTime(9, 0), QTime(18, 0)}, 2, {1, 0, 0}},
        {"in time, left early", {QTime(8, 0), QTime(12, 0)}, 4, {0, 1, 0}},
        {"late and left early", {QTime(9, 0), QTime(12, 0)}, 6, {1, 1, 0}},
        {"only after off-duty", {QTime(18, 0), QTime(19, 0)}, 2, {1, 0, 0}},
        {"only before on-duty", {QTime(7, 50), QTime(8, 10)}, 8, {0, 0, 1}},
        {"midnight start and end", {QTime(0, 0)}, 1, {0, 0, 0}},
        {"no snap", {}, 8, {0, 0, 1}},
    };
    const QDate tuesday = kMonday.addDays(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VNAttendanceObj obj;
        obj.m_id = 1;
        // Another day keeps the person rated when the day itself has no snap.
        obj.addRecord(Snap(kMonday, QTime(8, 0), 0));
        for (const QTime& t : c.snaps) obj.addRecord(Snap(tuesday, t, 0));
        QTime on = kOn;
        QTime off = kOff;
        obj.Analysis_data(on, off, {tuesday}, kWeekend);
        EXPECT_EQ(obj.m_results.value(tuesday), c.rating);
        ExpectCounts(obj, c.counts);
    }
}

// The week of person A: Mon 08:00+18:00, Tue 09:00+18:00, Wed 08:00+12:00, Thu 09:00, no
// snap on Friday, Sat 10:00; rest days Saturday and Sunday.
TEST(AttendanceDayRating, WeekWithRestDays)
{
    VNAttendanceObj obj;
    obj.m_id = 7;
    const struct {
        int day;
        QTime time;
    } snaps[] = {{0, QTime(8, 0)},  {0, QTime(18, 0)}, {1, QTime(9, 0)}, {1, QTime(18, 0)},
                 {2, QTime(8, 0)},  {2, QTime(12, 0)}, {3, QTime(9, 0)}, {5, QTime(10, 0)}};
    for (const auto& s : snaps) obj.addRecord(Snap(kMonday.addDays(s.day), s.time));
    QList<QDate> week;
    for (int i = 0; i < 7; ++i) week.append(kMonday.addDays(i));
    QTime on = kOn;
    QTime off = kOff;
    obj.Analysis_data(on, off, week, kWeekend);
    QList<int> got;
    for (const QDate& d : week) got.append(obj.m_results.value(d));
    EXPECT_EQ(got, (QList<int>{1, 2, 4, 6, 8, 1, 1}));
    ExpectCounts(obj, {2, 2, 1});
    EXPECT_EQ(obj.m_onDuty, kOn);
    EXPECT_EQ(obj.m_offDuty, kOff);

    // A second pass over the same snaps gives the same, not twice the counts.
    obj.Analysis_data(on, off, week, kWeekend);
    ExpectCounts(obj, {2, 2, 1});
    // Rest days are normal with snaps and without; a rest day that is also empty is not absent.
    obj.Analysis_data(on, off, week, {5, 6, 7});
    EXPECT_EQ(obj.m_results.value(kMonday.addDays(4)), 1);
    ExpectCounts(obj, {2, 2, 0});
}

TEST(AttendanceDayRating, SeveralSnapsEndingAfterMidnight)
{
    const struct {
        const char* name;
        QTime first;
        int rating;
        Counts counts;
    } cases[] = {
        {"arrived late", QTime(9, 0), 2, {1, 0, 0}},
        {"arrived in time", QTime(8, 0), 1, {0, 0, 0}},
        {"arrived exactly at on-duty", QTime(8, 30), 1, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VNAttendanceObj obj;
        obj.addRecord(Snap(kMonday, c.first));
        // Starts on the day, ends the next morning.
        obj.addRecord(Snap(kMonday, QTime(23, 59, 0), 3600));
        QTime on = kOn;
        QTime off = kOff;
        obj.Analysis_data(on, off, {kMonday}, kWeekend);
        EXPECT_EQ(obj.m_results.value(kMonday), c.rating);
        ExpectCounts(obj, c.counts);
    }
}

TEST(AttendanceDayRating, PersonWithoutSnapsIsNotRated)
{
    VNAttendanceObj obj;
    obj.m_results.insert(kMonday, 2);
    obj.m_lateCount = 3;
    QTime on = kOn;
    QTime off = kOff;
    obj.Analysis_data(on, off, {kMonday}, kWeekend);
    EXPECT_EQ(obj.m_results.value(kMonday), 2) << "the results stay as they were";
    ExpectCounts(obj, {0, 0, 0});
    EXPECT_EQ(obj.m_onDuty, kOn);
}

// Re-rating single days after new snaps gives what a whole pass gives, also for a day that
// stands twice in the rated list and for a rest day.
TEST(AttendanceDayRating, RerateOfOneDayKeepsTheCountersOfAWholePass)
{
    const QList<QDate> dates{kMonday, kMonday.addDays(1), kMonday.addDays(1), kMonday.addDays(5)};
    VNAttendanceObj step;
    VNAttendanceObj whole;
    QTime on = kOn;
    QTime off = kOff;
    step.addRecord(Snap(kMonday, QTime(9, 0)));
    step.Analysis_data(on, off, dates, kWeekend);
    const VNAttendanceObj::HumanType later[] = {Snap(kMonday.addDays(1), QTime(9, 0)),
                                                Snap(kMonday.addDays(1), QTime(18, 0)),
                                                Snap(kMonday.addDays(5), QTime(7, 0)), Snap(kMonday, QTime(8, 0))};
    whole.addRecord(Snap(kMonday, QTime(9, 0)));
    for (const auto& snap : later) {
        step.addRecord(snap);
        whole.addRecord(snap);
        step.rerateDay(snap.start.date(), int(dates.count(snap.start.date())), kWeekend);
        whole.Analysis_data(on, off, dates, kWeekend);
        EXPECT_EQ(step.m_results, whole.m_results);
        ExpectCounts(step, {whole.m_lateCount, whole.m_leaveEarlyCount, whole.m_absentCount});
    }
}

TEST(AttendanceDayRating, NewestRecordOfADateComesFirst)
{
    VNAttendanceObj obj;
    VNAttendanceObj::HumanType a = Snap(kMonday, QTime(8, 0));
    a.picId = 1;
    VNAttendanceObj::HumanType b = Snap(kMonday, QTime(7, 0));
    b.picId = 2;
    obj.addRecord(a);
    obj.addRecord(b);
    const QList<VNAttendanceObj::HumanType> day = obj.m_records.values(kMonday);
    ASSERT_EQ(day.size(), 2);
    EXPECT_EQ(day.at(0).picId, 2);
    EXPECT_EQ(day.at(1).picId, 1);
    EXPECT_NE(day.at(0).status, VNAttendanceObj::kAbsent) << "the detail list shows real snaps";
}

}  // namespace
