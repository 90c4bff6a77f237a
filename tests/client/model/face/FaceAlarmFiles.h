#pragma once

// The face-alarm files of the tests: a home of the test program's own whose face folder the
// settings make, and a way to learn what read jobs of the disk thread answered.

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

#include "DiskThreadWrap.h"

namespace facetest {

// The settings' face folder (inside the test home).
QString FaceFolder();
// Removes every entry of the face folder.
void ClearFaceFolder();
// The names in the face folder, sorted.
QStringList FaceFolderNames();
QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

// Collects the answers of read jobs. A job's callback runs on the disk thread; jobs are served
// in order, so once a fence job (a read of a file that exists) has answered, every job queued
// before it has run.
class ReadAnswers
{
public:
    explicit ReadAnswers(DiskThreadWrap* disk);
    facePicCallback callback();
    // Queues a fence after the jobs queued so far and waits for it; false on time-out.
    bool drain();
    // The answers so far, fences left out.
    QList<QList<QJsonObject>> calls() const;

private:
    struct Shared
    {
        mutable QMutex mutex;
        QList<QList<QJsonObject>> calls;
        int fences = 0;
    };
    DiskThreadWrap* m_disk;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    QString m_fencePath;
};

}  // namespace facetest
