#include "VNAttendanceObj.h"

void VNAttendanceObj::Analysis_data(QTime&, QTime&, const QList<QDate>&, const QList<int>&)
{
}

int VNAttendanceObj::judge(const QTime&, const QTime&)
{
    return kNotRated;
}

void VNAttendanceObj::addRecord(const HumanType&)
{
}

void VNAttendanceObj::rerateDay(const QDate&, int, const QList<int>&)
{
}

int VNAttendanceObj::dayRating(const QDate&, const QList<int>&) const
{
    return kNotRated;
}

int VNAttendanceObj::rule(int, int, int, int)
{
    return kNotRated;
}

void VNAttendanceObj::count(int, int)
{
}
