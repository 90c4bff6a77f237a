#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class VNLocalRecordFileInfo;

// What the save paths and the disk rotation ask of the record engine and the record-file
// index. Defaults reach the running engine and index; tests put their own in place before the
// disk services start. The functions run on the disk worker thread with the save-path mutex
// held, so none may wait for the GUI thread.
struct LocalDiskLinks {
    // Whether a channel writes a file now.
    std::function<bool()> isRecording;
    // Number of channels marked as recording.
    std::function<int()> recordingChannels;
    // Files of the oldest day table (see the index); the table's name, empty when none.
    std::function<QString(QList<VNLocalRecordFileInfo*>& files, int days, const QStringList& drives)> oldestFiles;
    std::function<bool(const QString& table, const QList<quint64>& ids)> deleteRows;
    std::function<bool(const QString& table)> dropTable;

    static LocalDiskLinks& current();
    // Puts the defaults back.
    static void reset();
};
