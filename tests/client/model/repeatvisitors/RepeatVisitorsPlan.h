#pragma once

// The day of visits the repeat-visitor tests search, for the device simulator's face
// analytics: group "Staff" (5) with persons 1 (Ann) and 2 (Bo), group "Stranger" (9); today on
// channel 0 person 1 at 08:00, 09:00, 09:00:20, 10:00 and 11:00, person 2 at 08:30 and 12:00,
// a stranger at 08:10, 13:00 and 14:00, with snap ids counted up from the first one asked for.

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>

#include "SimFaceAnalytics.h"

namespace rvplan {

constexpr qint64 kStaff = 5;

// The device's wall time of today as UTC seconds, as the simulator counts it.
inline qint64 At(int h, int m, int s = 0)
{
    return QDateTime(QDate::currentDate(), QTime(h, m, s), Qt::UTC).toSecsSinceEpoch();
}

// A snap of three seconds on channel 0; `person` -1 with `stranger` for a stranger.
inline devsim::SimSnapedFace Snap(int64_t uuid, int person, int64_t start, int64_t stranger = -1)
{
    devsim::SimSnapedFace f;
    f.uuid = uuid;
    f.chn = 0;
    f.startTime = start;
    f.endTime = start + 3;
    f.person = person;
    f.stranger = stranger;
    return f;
}

inline devsim::SimFacePlan VisitorsPlan(int64_t firstUuid = 1)
{
    devsim::SimFacePlan plan;
    plan.groups = {{kStaff, "Staff", 0, 0}, {9, "Stranger", 0, 0}};
    devsim::SimLibraryPerson ann;
    ann.id = 1;
    ann.name = "Ann";
    ann.groupId = kStaff;
    ann.person = 1;
    devsim::SimLibraryPerson bo = ann;
    bo.id = 2;
    bo.name = "Bo";
    bo.person = 2;
    plan.persons = {ann, bo};
    int64_t uuid = firstUuid;
    for (qint64 t : {At(8, 0), At(9, 0), At(9, 0, 20), At(10, 0), At(11, 0)}) plan.faces.push_back(Snap(uuid++, 1, t));
    for (qint64 t : {At(8, 30), At(12, 0)}) plan.faces.push_back(Snap(uuid++, 2, t));
    for (qint64 t : {At(8, 10), At(13, 0), At(14, 0)}) plan.faces.push_back(Snap(uuid++, -1, t, 3));
    return plan;
}

}  // namespace rvplan
