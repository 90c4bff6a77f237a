#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "RecFileInfo.h"

class VNLocalRecordFileInfo;
class vnChannelData;

// The index of local record files as the record engine, the recording model's stop job and
// the disk rotation use it. Keeps one entry per channel recording now; everything else is in
// the day tables. One instance for the run (Model_ServiceLocator::getLocalRecFiles).
//
// No lock of its own: callers serialise the calls that change the entries (addRecordFile,
// updateVideoTimes, addStopFiles, saveStopFile, delRecordFile), on the record worker or under
// the recording model's lock. The rotation's calls touch no entry. Every call waits for the
// database thread, so none may be made on it.
class VNLocalRecordFileInfosMng : public QObject
{
    Q_OBJECT
public:
    explicit VNLocalRecordFileInfosMng(QObject* parent = nullptr);

    // Inserts the row; on success it becomes its channel's open file. False when no row was
    // inserted; nothing changes then.
    bool addRecordFile(VNLocalRecordFileInfo* info);
    // Indexes a file the channel has just started. Returns the inserted row, owned by the
    // caller; null without a channel or when the row could not be inserted (the file is then
    // in no index and no search finds it).
    VNLocalRecordFileInfo* addRecordFile(vnChannelData* channel, QString path);

    // Times in microseconds since 1970-01-01 UTC, rounded to the second and stored with
    // their UTC fields.
    void updateVideoTimes(vnChannelData* channel, quint64 start, quint64 end);
    // Writes the times of the channel's open file now. A write that fails is kept and
    // tried again by the next saveStopFile.
    void updateVideoTimes(vnChannelData* channel, QDateTime start, QDateTime end);
    void addStopFiles(vnChannelData* channel, quint64 start, quint64 end);
    // Queues the times of the channel's open file for saveStopFile.
    void addStopFiles(vnChannelData* channel, QDateTime start, QDateTime end);
    // Writes every queued time in one transaction; entries that could not be written stay
    // queued for the next call.
    void saveStopFile();

    QString getOldestRecordFile(QList<VNLocalRecordFileInfo*>& list, int days);
    QString getOldestRecordFile(QList<VNLocalRecordFileInfo*>& list, int days, QStringList drives);
    bool delTableByName(QString name);
    bool delRecordFileByID(QString tableName, QList<quint64> ids);
    bool delRecordFile(VNLocalRecordFileInfo* info);
    // Drops the file's day table when it holds no row.
    bool delTableByPath(QString path);
    void curTimeSaveFileToDB();

    // Times queued or kept for the next saveStopFile, oldest first.
    QList<RecFileInfo> pendingStopFiles() const { return m_stopFiles; }

protected:
    void customEvent(QEvent* event) override;

private:
    // Moves the channel's open file out of m_curRecFiles with the given times; false when the
    // channel has none.
    bool takeOpenFile(vnChannelData* channel, const QDateTime& start, const QDateTime& end, RecFileInfo& entry);

    QMap<quint64, RecFileInfo> m_curRecFiles;
    QList<RecFileInfo> m_stopFiles;
};
