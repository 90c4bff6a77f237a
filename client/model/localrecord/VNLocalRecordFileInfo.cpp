/*
 * Copies index rows by their stored fields and marks wall-clock times as UTC without converting
 * them.
 */
#include "VNLocalRecordFileInfo.h"

QDateTime VNLocalRecordFileInfo::indexTime(const QDateTime& time)
{
    if (!time.date().isValid() || !time.time().isValid()) return QDateTime();
    return QDateTime(time.date(), time.time(), Qt::UTC);
}

VNLocalRecordFileInfo::VNLocalRecordFileInfo(const VNLocalRecordFileInfo& other) : QObject(nullptr)
{
    *this = other;
}

VNLocalRecordFileInfo& VNLocalRecordFileInfo::operator=(const VNLocalRecordFileInfo& other)
{
    // bComplete is not copied, so whoever needs it in the copy sets it, as getRecordFileByID does.
    if (this != &other) {
        ID = other.ID;
        GroupDevId = other.GroupDevId;
        ChannelId = other.ChannelId;
        filePath = other.filePath;
        SaveTime = other.SaveTime;
        StartTime = other.StartTime;
        EndTime = other.EndTime;
        Factory = other.Factory;
    }
    return *this;
}
