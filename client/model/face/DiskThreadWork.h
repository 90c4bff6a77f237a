#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// What a save job hands back (the record and whether it was written); nothing calls it.
using diskCallback = std::function<void(QJsonObject, bool)>;
// What a read job hands back: the records read, in the order of the paths asked for. Called on
// the disk thread.
using facePicCallback = std::function<void(QList<QJsonObject>)>;

Q_DECLARE_METATYPE(QJsonObject*)
Q_DECLARE_METATYPE(diskCallback)
Q_DECLARE_METATYPE(facePicCallback)

// The worker of the face-alarm disk thread: writes, reads and deletes face-alarm files, one
// job at a time, in the order its event queue delivers them. It keeps no state between jobs
// and has no parent; the disk thread's wrapper (DiskThreadWrap) owns it.
class DiskThreadWork : public QObject
{
    Q_OBJECT
public:
    // A file larger than this is not read back: a face-alarm record holds a few pictures.
    static constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

    DiskThreadWork() = default;

signals:
    void WriteFinished(QString path, bool ok);
    void diskWorkFinished();

public slots:
    // Writes `obj` as one line of JSON, integers digit for digit, to `path`, replacing the
    // whole file, and releases `obj`.
    void SaveDataSlot(QJsonObject* obj, QString path, diskCallback callback);
    // Reads the records at `path`; calls `callback` once when at least one was read.
    void GetDataSlot(QStringList path, facePicCallback callback);
    // Removes the files of `dir`, then the folder and its emptied parents; ends the thread.
    void delDiskSlot(QString dir);
};
