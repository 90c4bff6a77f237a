#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

// One row of the local record-file index: where a record file lies, who recorded it and the
// times of its content. Rows are made with new and handed over; whoever holds the pointer
// (or the list it was appended to) owns and deletes it. Copies take the eight stored fields.
class VNLocalRecordFileInfo : public QObject
{
public:
    VNLocalRecordFileInfo() = default;
    VNLocalRecordFileInfo(const VNLocalRecordFileInfo& other);
    VNLocalRecordFileInfo& operator=(const VNLocalRecordFileInfo& other);

    // Every time of local recording is kept as the wall clock's fields taken as UTC: the
    // fields of time unchanged, marked UTC, so that no comparison or conversion goes through
    // the machine's zone (an hour that summer time skips or repeats stays what it reads).
    static QDateTime indexTime(const QDateTime& time);

    quint64 ID = 0;
    quint64 GroupDevId = 0;
    quint64 ChannelId = 0;
    QString filePath;
    // All three as indexTime: wall-clock fields marked UTC.
    QDateTime SaveTime;  // when the file was started
    QDateTime StartTime; // first instant of the content
    QDateTime EndTime;   // last instant of the content
    bool bComplete = false; // both content times are set
    qint32 Factory = 0;
};
