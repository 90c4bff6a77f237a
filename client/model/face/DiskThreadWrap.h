#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "DiskThreadWork.h"

class QThread;

// The process-wide face-alarm disk thread: one worker (DiskThreadWork) on one thread, fed
// through queued signals, so that the GUI thread never waits for a face-alarm file. The
// wrapper lives on the GUI thread and is reached through getDkWrap(); the main window stops
// its thread at shut-down, and an exit handler deletes it.
//
// Jobs are queued from the GUI thread. A job queued after the thread has stopped is refused
// at once: a save reports failure (WriteFinishSig with false) and releases its record, a
// read calls nothing.
class DiskThreadWrap : public QObject
{
    Q_OBJECT
public:
    // The single instance, made and started on the first call; null once the exit handler has
    // deleted it, and null without `create` while it has not been made.
    static DiskThreadWrap* getDkWrap(bool create = true);

    // A wrapper with a thread of its own; the process uses the one of getDkWrap().
    explicit DiskThreadWrap(QObject* parent = nullptr);
    ~DiskThreadWrap() override;

    // Queues writing `obj` (taken over; the caller must not touch it again) to `path`; the
    // outcome comes as WriteFinishSig. The callback is carried along and never called.
    void saveData(QJsonObject* obj, QString path, diskCallback callback);
    // Queues reading `path`; `callback` runs on the disk thread with the records read, in
    // path order, and only when there was at least one.
    void getData(QStringList path, facePicCallback callback);
    // Queues removing the files of `dir` and the folder; the thread stops after that job.
    void delDisk(QString dir);
    // True while the disk thread runs.
    bool isThreadWork() const;

signals:
    void saveDataSig(QJsonObject* obj, QString path, diskCallback callback);
    void getDataSig(QStringList path, facePicCallback callback);
    // The full path of a save job and whether the record was written; on the GUI thread.
    void WriteFinishSig(QString path, bool ok);
    void delDiskSig(QString dir);

public slots:
    void writeFinishedResp(QString Id, bool b);
    // Lets the jobs already queued finish, then ends the thread and waits for it; returns at
    // once when it has ended.
    void stopDiskWork();

private:
    static void destroyInstance();

    QThread* m_thread = nullptr;
    DiskThreadWork* m_worker = nullptr;
};
