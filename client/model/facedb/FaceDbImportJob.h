#pragma once

#include <QFile>
#include <QJsonObject>
#include <QString>

#include "FaceDbTransfer.h"

// The rules of sending a local face database file into a device, without widgets: the dialog
// hands it the device's replies and the operator's pause and resume, and sends what it
// returns. The file is announced with its size and MD5 (nothing is sent when it cannot be read
// whole, is empty, or has 2 GiB or more), sent in chunks from the positions the device asks
// for, and closed with a stop message once the chunk that reaches its end was taken. At most
// one chunk is outstanding, so a resume while one is unanswered sends nothing. The file stays
// open from start() until the job is destroyed. One job per transfer; GUI thread only.
class FaceDbImportJob : public FaceDbTransfer
{
public:
    enum class Phase {
        Idle,      // not started, or the file was refused
        Starting,  // the file was announced
        Sending,   // chunks go out
        Stopping,  // the stop message went out
        Ended,     // the device took the file (done()) or refused the start or the stop
    };

    explicit FaceDbImportJob(QString path);

    // Opens and hashes the file and returns the announcement; on a refusal the request is
    // empty and the step names the notice.
    FaceDbStep start();

    FaceDbStep onReply(const QJsonObject& data) override;
    FaceDbStep onStarted(const QJsonObject& data);
    FaceDbStep onChunk(const QJsonObject& data);
    FaceDbStep onStopped(const QJsonObject& data);

    // The chunk at the position the device asked for last, or the stop message when that is
    // the end of the file.
    FaceDbStep next() override;

    Phase phase() const { return m_phase; }
    // The position the device asked for last: where the next chunk begins.
    qint64 position() const { return m_pos; }
    const QString& md5() const { return m_md5; }

private:
    FaceDbStep stop();

    QFile m_file;
    Phase m_phase = Phase::Idle;
    QString m_md5;
    // Where the unanswered chunk ends.
    qint64 m_outstandingEnd = 0;
};
