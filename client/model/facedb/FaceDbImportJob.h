#pragma once

#include <QFile>
#include <QJsonObject>
#include <QString>

#include "FaceDbMessages.h"

// The rules of sending a local face database file into a device, without widgets: the dialog
// hands it the device's replies and the operator's pause and resume, and sends what it
// returns. The file is announced with its size and MD5 (nothing is sent when it cannot be read
// whole, is empty, or has 2 GiB or more), sent in chunks from the positions the device asks
// for, and closed with a stop message once the chunk that reaches its end was taken. At most
// one chunk is outstanding, so a resume while one is unanswered sends nothing. The file stays
// open from start() until the job is destroyed. One job per transfer; GUI thread only.
class FaceDbImportJob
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

    // A reply's "data", dispatched by its "MsgId"; replies of other tags change nothing.
    FaceDbStep onReply(const QJsonObject& data);
    FaceDbStep onStarted(const QJsonObject& data);
    FaceDbStep onChunk(const QJsonObject& data);
    FaceDbStep onStopped(const QJsonObject& data);

    // The chunk at the position the device asked for last, or the stop message when that is
    // the end of the file.
    FaceDbStep next();
    FaceDbStep setRunning(bool running);

    // The bytes of a chunk: the wire's 2,048,000 unless a test sets fewer.
    void setChunkBytes(int bytes) { m_chunkBytes = bytes > 0 ? bytes : facedb::kChunkBytes; }
    int chunkBytes() const { return m_chunkBytes; }

    bool running() const { return m_running; }
    Phase phase() const { return m_phase; }
    bool done() const { return m_done; }
    bool waiting() const { return m_outstanding >= 0; }
    qint64 position() const { return m_pos; }
    qint64 fileSize() const { return m_size; }
    const QString& md5() const { return m_md5; }

private:
    FaceDbStep halt(int toastId);
    FaceDbStep stop();

    QFile m_file;
    Phase m_phase = Phase::Idle;
    int m_chunkBytes = facedb::kChunkBytes;
    bool m_running = true;
    bool m_done = false;
    qint64 m_size = 0;
    QString m_md5;
    // The position the device asked for last: where the next chunk begins.
    qint64 m_pos = 0;
    // The position of the unanswered chunk, -1 when none; and where that chunk ends.
    qint64 m_outstanding = -1;
    qint64 m_outstandingEnd = 0;
};
