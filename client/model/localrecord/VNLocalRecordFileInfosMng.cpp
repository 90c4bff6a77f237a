/*
 * Remembers, per channel, which index row belongs to the file being recorded and carries that
 * file's begin and end times into its day table once it stops. A new file's row is inserted first
 * and noted by table name and ID. Stopping takes that note out, fills in the times and either
 * writes them at once or queues them; a failed write joins the same queue, which saveStopFile
 * flushes. The rotation and deletion calls go to a table accessor made for the one call.
 */
#include "VNLocalRecordFileInfosMng.h"

#include "DeviceIteminfo.h"
#include "FileSearch.h"
#include "VNLocalRecordFileInfo.h"
#include "VNLocalRecordFileInfoTable.h"
#include "vnChannelData.h"

VNLocalRecordFileInfosMng::VNLocalRecordFileInfosMng(QObject* parent) : QObject(parent)
{
}

void VNLocalRecordFileInfosMng::customEvent(QEvent* event)
{
    Q_UNUSED(event);
}

bool VNLocalRecordFileInfosMng::addRecordFile(VNLocalRecordFileInfo* info)
{
    if (info == nullptr) return false;
    VNLocalRecordFileInfoTable table;
    if (!table.addRecordFile(*info)) return false;
    // s_tableName names the table of the insert that has just succeeded, so it must be read before
    // another insert runs. The times stay null until the file stops, and an entry left from the
    // channel's previous file is replaced.
    m_curRecFiles.insert(info->ChannelId, RecFileInfo{VNLocalRecordFileInfoTable::s_tableName, info->ID, {}, {}});
    return true;
}

VNLocalRecordFileInfo* VNLocalRecordFileInfosMng::addRecordFile(vnChannelData* channel, QString path)
{
    if (channel == nullptr) return nullptr;
    auto* info = new VNLocalRecordFileInfo();
    info->ChannelId = channel->m_nID;
    if (DeviceIteminfo* device = channel->getDevice()) {
        info->GroupDevId = device->ID;
        info->Factory = device->FactoryType;
    }
    info->filePath = path;
    // The wall clock read once; its fields are kept as they read (as UTC), like the file's
    // name, its day folder and the times of its frames.
    info->SaveTime = VNLocalRecordFileInfo::indexTime(QDateTime::currentDateTime());
    // The insert sets the row's ID and notes it as the channel's open file. On failure the object
    // is freed here, so the caller has nothing to release.
    if (!addRecordFile(info)) {
        delete info;
        return nullptr;
    }
    return info;
}

bool VNLocalRecordFileInfosMng::takeOpenFile(vnChannelData* channel, const QDateTime& start, const QDateTime& end,
                                             RecFileInfo& entry)
{
    if (channel == nullptr) return false;
    auto it = m_curRecFiles.find(channel->m_nID);
    if (it == m_curRecFiles.end()) return false;
    entry = *it;
    entry.startTime = start;
    entry.endTime = end;
    // The entry was copied out before the erase, which invalidates the iterator. A second stop for
    // the same file finds no entry and so writes and queues nothing.
    m_curRecFiles.erase(it);
    return true;
}

void VNLocalRecordFileInfosMng::updateVideoTimes(vnChannelData* channel, quint64 start, quint64 end)
{
    updateVideoTimes(channel, FileSearch::changeQuint64ToTime(start), FileSearch::changeQuint64ToTime(end));
}

void VNLocalRecordFileInfosMng::updateVideoTimes(vnChannelData* channel, QDateTime start, QDateTime end)
{
    RecFileInfo entry;
    if (!takeOpenFile(channel, start, end, entry)) return;
    VNLocalRecordFileInfoTable table;
    if (!table.updateRecordFile(entry)) {
        // The file has ended either way; its times wait for the next flush.
        m_stopFiles.append(entry);
    }
}

void VNLocalRecordFileInfosMng::addStopFiles(vnChannelData* channel, quint64 start, quint64 end)
{
    addStopFiles(channel, FileSearch::changeQuint64ToTime(start), FileSearch::changeQuint64ToTime(end));
}

void VNLocalRecordFileInfosMng::addStopFiles(vnChannelData* channel, QDateTime start, QDateTime end)
{
    RecFileInfo entry;
    if (takeOpenFile(channel, start, end, entry)) m_stopFiles.append(entry);
}

void VNLocalRecordFileInfosMng::saveStopFile()
{
    if (m_stopFiles.isEmpty()) return;
    VNLocalRecordFileInfoTable table;
    // The result replaces the queue: written entries drop out, and so do those whose table is
    // gone, which could otherwise be retried forever.
    m_stopFiles = table.updateRecordFile(m_stopFiles);
}

QString VNLocalRecordFileInfosMng::getOldestRecordFile(QList<VNLocalRecordFileInfo*>& list, int days)
{
    return VNLocalRecordFileInfoTable().getOldestRecordFile(list, days);
}

QString VNLocalRecordFileInfosMng::getOldestRecordFile(QList<VNLocalRecordFileInfo*>& list, int days,
                                                       QStringList drives)
{
    return VNLocalRecordFileInfoTable().getOldestRecordFile(list, days, drives);
}

bool VNLocalRecordFileInfosMng::delTableByName(QString name)
{
    return VNLocalRecordFileInfoTable().delTableByName(name);
}

bool VNLocalRecordFileInfosMng::delRecordFileByID(QString tableName, QList<quint64> ids)
{
    return VNLocalRecordFileInfoTable().delRecordFileByID(tableName, ids);
}

bool VNLocalRecordFileInfosMng::delRecordFile(VNLocalRecordFileInfo* info)
{
    if (info == nullptr) return false;
    const bool deleted = VNLocalRecordFileInfoTable().delRecordFile(*info);
    if (deleted) m_curRecFiles.remove(info->ChannelId);
    return deleted;
}

bool VNLocalRecordFileInfosMng::delTableByPath(QString path)
{
    VNLocalRecordFileInfoTable table;
    const QString name = table.getTableName(path);
    if (name.isEmpty()) return false;
    QList<VNLocalRecordFileInfo*> rows;
    table.getAllRecordFilesEx(rows, name);
    // Rows still in the table keep it. They were read just for this test and belong to this call,
    // so they are freed before it returns false.
    if (!rows.isEmpty()) {
        qDeleteAll(rows);
        return false;
    }
    return table.delTableByName(name);
}

void VNLocalRecordFileInfosMng::curTimeSaveFileToDB()
{
}
