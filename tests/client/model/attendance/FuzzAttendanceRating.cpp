// The attendance table under random searches and batches: chosen persons (repeated, unknown
// groups), snaps with any "MatchedFaceId" (missing, of nobody), times as numbers, numeric or
// other text, missing or beyond any calendar, duty times and rest days changed between
// batches, other date ranges, placeholder rows. After every step each row must show what a
// plain re-rating of every person over all their snaps gives.

#include <QJsonArray>
#include <QJsonObject>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>

#include "AttendanceReference.h"
#include "FuzzFaceSupport.h"
#include "VNAttendanceTableModel.h"

namespace {

using fuzzface::Bytes;

// Snaps fall on this day and the 15 after it, February 26 to March 12, so the leap day February 29
// is among them. Date ranges start 0 to 9 days after it, which leaves some snaps outside the rated
// dates.
const QDate kBase(2024, 2, 26);

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// What the reference reads from a time value: numbers and numeric text within the calendar,
// everything else the epoch.
qint64 RefSecs(const QJsonValue& v)
{
    double d = 0;
    if (v.isDouble()) {
        d = v.toDouble();
    } else if (v.isString()) {
        bool ok = false;
        // Text counts only if all of it is a whole number: "08:30" fails to parse and gives 0, the
        // epoch.
        const qint64 n = v.toString().toLongLong(&ok);
        d = ok ? double(n) : 0;
    }
    // The test is negated so that NaN, for which both comparisons are false, also ends up at the
    // epoch. It also keeps 1e300 away from the cast below, where a double too large for qint64
    // would be undefined behaviour.
    if (!(d >= -62135596800.0 && d <= 253402300799.0)) return 0;
    return qint64(d);
}

QJsonValue TimeValue(Bytes& in, qint64 dayStart)
{
    const qint64 secs = dayStart + qint64(in.next() % 24) * 3600 + qint64(in.next() % 60) * 60 + qint64(in.next() % 4) * 7;
    switch (in.next() % 10) {
    // A null value stands for a missing time; the batch code then leaves the key out of the snap.
    case 0: return QJsonValue();  // missing
    case 1: return QString::number(secs);
    case 2: return QStringLiteral("08:30");
    case 3: return 1e300;
    // As the end of a snap this crosses midnight, which leads the reference to its rule for a
    // first and last snap on different days.
    case 4: return secs + 86400;  // the next day
    default: return double(secs);
    }
}

// What the model should hold, kept in the plainest form. rowIds has the chosen ids once each, in
// order of first choice. An id is in persons (has snaps), in placeholders, or in neither, but not
// in both; Check relies on this to decide which rows to compare.
struct Search {
    QList<qint64> rowIds;
    QList<QDate> dates;
    QList<int> rest;
    QTime on{8, 30};
    QTime off{17, 30};
    std::map<qint64, attref::Person> persons;
    std::set<qint64> placeholders;
};

// Quarter hours, sometimes plus one millisecond: with on-duty at 08:30:00.001 a snap at 08:30:00
// is still in time. On and off are drawn independently, so off-duty may come before on-duty.
QTime DutyTime(Bytes& in)
{
    return QTime(int(in.next() % 24), int(in.next() % 4) * 15, 0, in.next() % 8 == 0 ? 1 : 0);
}

// Aborts at the first difference, which the fuzzer reports as a crash. The first loop compares the
// model's objects with the reference, the second compares the displayed cells with those objects.
void Check(const VNAttendanceTableModel& model, const Search& ref)
{
    for (int row = 0; row < ref.rowIds.size(); ++row) {
        const qint64 id = ref.rowIds.at(row);
        const auto it = ref.persons.find(id);
        const VNAttendanceObj* obj = model.getAttendanceForIndex(row);
        const bool exists = it != ref.persons.end() || ref.placeholders.count(id) != 0;
        if (row >= model.rowCount()) {
            if (obj) std::abort();
            continue;
        }
        // Rows stand by position among the chosen, objects by id.
        if (!exists) {
            if (obj) std::abort();
            continue;
        }
        if (!obj || obj->m_id != id) std::abort();
        // This has to come before the dereference below, as a placeholder id has no entry in
        // persons. Placeholder ratings are checked in the step that creates them.
        if (ref.placeholders.count(id)) continue;
        const attref::Person& p = it->second;
        if (obj->m_records.size() != int(p.snaps.size())) std::abort();
        if (obj->m_lateCount != p.late || obj->m_leaveEarlyCount != p.early || obj->m_absentCount != p.absent) std::abort();
        // Equal sizes plus a match for each reference date mean equal maps. Dates of an earlier
        // range stay in both, since rating adds or overwrites entries without clearing them.
        if (obj->m_results.size() != int(p.results.size())) std::abort();
        for (const auto& r : p.results) {
            // No rating is -1, so a date the model lacks counts as a difference.
            if (obj->m_results.value(r.first, -1) != r.second) std::abort();
        }
    }
    const int days = model.dates().size();
    for (int row = 0; row < model.rowCount(); ++row) {
        const VNAttendanceObj* obj = model.getAttendanceForIndex(row);
        for (int c = 0; c < days; ++c) {
            const QVariant v = model.data(model.index(row, 4 + c), VNAttendanceTableModel::kRatingRole);
            // Day columns follow four fixed ones, and a row without an object must give an invalid
            // value.
            if (obj ? v.toInt() != obj->m_results.value(model.dates().at(c)) : v.isValid()) std::abort();
        }
        // The absent counter is the last of three after the days: with 7 days, column 4 + 7 + 2 =
        // 13.
        if (obj && model.data(model.index(row, 4 + days + 2)).toInt() != obj->m_absentCount) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzface::EnsureApplication();
    // The static initializer installs the handler once per process, not once per input.
    static bool quiet = (qInstallMessageHandler(Quiet), true);
    (void)quiet;
    Bytes in(data, size);
    VNAttendanceTableModel model;
    Search ref;
    // Persons get group 0, 1 or 2, so two of the three are unknown to this map.
    const QMap<qint64, QJsonObject> groups{{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}}}};

    for (int step = 0; step < 40 && in.more(); ++step) {
        // Every input starts with a search, so that its batches have persons to go to.
        switch (step == 0 ? 0 : in.next() % 8) {
        case 0: {  // a new search
            QList<QJsonObject> persons;
            const int n = int(in.next() % 6);
            for (int i = 0; i < n; ++i) {
                persons.append(QJsonObject{{"Id", qint64(in.next() % 8)}, {"Name", "P"}, {"GrpId", qint64(in.next() % 3)}});
            }
            QList<QDate> dates;
            const QDate first = kBase.addDays(in.next() % 10);
            const int days = 1 + int(in.next() % 31);
            for (int i = 0; i < days; ++i) dates.append(first.addDays(i));
            // The repeated date counts twice in the counters but has one result: an absent Monday
            // listed twice gives 2 absences and one entry.
            if (in.next() % 4 == 0) dates.append(first);  // a date twice
            QList<int> rest;
            for (int d = 1; d <= 7; ++d) {
                if (in.next() % 4 == 0) rest.append(d);
            }
            const QTime on = DutyTime(in);
            const QTime off = DutyTime(in);
            model.setPersonInfo(persons, groups);
            model.updateHeaderData(dates);
            model.setInitTime(on, off, rest);
            model.clearRows();
            // A new search forgets all earlier snaps and placeholders, so the model's must be gone
            // as well.
            ref = Search();
            for (const QJsonObject& p : persons) {
                const qint64 id = p.value("Id").toVariant().toLongLong();
                if (!ref.rowIds.contains(id)) ref.rowIds.append(id);
            }
            ref.dates = dates;
            ref.rest = rest;
            ref.on = on;
            ref.off = off;
            break;
        }
        // The reference is not re-rated here, so the check after this step still expects the old
        // ratings.
        case 1: {  // new duty times and rest days, for the next batch
            ref.on = DutyTime(in);
            ref.off = DutyTime(in);
            ref.rest.clear();
            for (int d = 1; d <= 7; ++d) {
                if (in.next() % 3 == 0) ref.rest.append(d);
            }
            model.setInitTime(ref.on, ref.off, ref.rest);
            break;
        }
        case 2: {  // another range, for the next batch
            QList<QDate> dates;
            const QDate first = kBase.addDays(in.next() % 10);
            for (int i = 0, n = 1 + int(in.next() % 12); i < n; ++i) dates.append(first.addDays(i));
            ref.dates = dates;
            model.updateHeaderData(dates);
            break;
        }
        case 3: {  // placeholder rows
            QList<qint64> ids;
            for (qint64 id : ref.rowIds) {
                if (in.next() % 2 == 0) ids.append(id);
            }
            model.setFailInfo(ids);
            // A person with snaps may be drawn too, and loses them in the reference.
            for (qint64 id : ids) {
                ref.persons.erase(id);
                ref.placeholders.insert(id);
            }
            const QList<qint64> check = ids;
            for (int row = 0; row < ref.rowIds.size() && row < model.rowCount(); ++row) {
                const VNAttendanceObj* obj = model.getAttendanceForIndex(row);
                if (!obj || !check.contains(obj->m_id)) continue;
                int absent = 0;
                for (const QDate& d : ref.dates) {
                    // With rest days 6 and 7, a plain week gives five 8s and two 1s, hence 5
                    // absences.
                    const int want = ref.rest.contains(d.dayOfWeek()) ? 1 : 8;
                    absent += want == 8 ? 1 : 0;
                    if (obj->m_results.value(d) != want) std::abort();
                }
                if (obj->m_absentCount != absent || obj->m_lateCount != 0) std::abort();
            }
            break;
        }
        default: {  // a batch of snaps
            QJsonArray batch;
            const int n = int(in.next() % 24);
            std::set<qint64> touched;
            for (int i = 0; i < n && in.more(); ++i) {
                QJsonObject snap{{"UUId", qint64(i)}, {"Chn", int(in.next() % 3)}};
                const unsigned who = in.next() % 10;
                const qint64 id = qint64(in.next() % 9);
                if (who == 0) {
                    // no person
                } else if (who == 1) {
                    // An id written as text must reach the same person as the number.
                    snap.insert("MatchedFaceId", QString::number(id));
                } else {
                    snap.insert("MatchedFaceId", id);
                }
                const qint64 dayStart = QDateTime(kBase.addDays(in.next() % 16), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
                const QJsonValue start = TimeValue(in, dayStart);
                // A separately drawn end may lie before the start.
                const QJsonValue end = in.next() % 4 == 0 ? start : TimeValue(in, dayStart);
                if (!start.isUndefined() && !start.isNull()) snap.insert("StartTime", start);
                if (!end.isUndefined() && !end.isNull()) snap.insert("EndTime", end);
                batch.append(snap);
                // Ids run to 8 but chosen ones only to 7, so some snaps belong to nobody searched
                // and the reference drops them.
                if (who == 0 || !ref.rowIds.contains(id)) continue;
                // The first real snap ends the placeholder state, so Check compares this person in
                // full from now on.
                if (ref.placeholders.erase(id)) ref.persons.erase(id);
                attref::Snap s{id, QDateTime::fromSecsSinceEpoch(RefSecs(snap.value("StartTime")), Qt::UTC),
                               QDateTime::fromSecsSinceEpoch(RefSecs(snap.value("EndTime")), Qt::UTC)};
                ref.persons[id].snaps.push_back(s);
                touched.insert(id);
            }
            // A bare number is no snap, and the model must skip it.
            if (in.next() % 6 == 0) batch.append(QJsonValue(int(in.next())));
            // Even an empty batch re-rates everyone in the reference, so pending duty times, rest
            // days and dates must take effect in the model here too.
            model.setInfo(batch);
            // The plain way: every person with snaps re-rated over every date.
            for (auto& p : ref.persons) attref::Rate(p.second, ref.on, ref.off, ref.dates, ref.rest);
            break;
        }
        }
        Check(model, ref);
    }
    return 0;
}
