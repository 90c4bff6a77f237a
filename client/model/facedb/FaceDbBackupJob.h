#pragma once

#include <QJsonObject>
#include <QString>

#include "FaceDbMessages.h"

// The rules of copying one device's face database into a local file, without widgets: the
// dialog hands it the device's replies and the operator's pause and resume, and sends what it
// returns. The file always holds exactly the bytes received so far, each chunk written at its
// position once, and only after the device reported success for it; at most one chunk request
// is outstanding, so a resume while one is unanswered asks for nothing. The remaining count is
// always the device's size less the bytes held. At the end the file's MD5 is compared with the
// device's, ignoring letter case. One job per transfer; GUI thread only.
class FaceDbBackupJob
{
public:
    enum class Phase {
        Idle,      // nothing asked yet
        Starting,  // the size and MD5 were asked for
        Fetching,  // chunks are fetched
        Checked,   // all bytes held and compared (done() tells how it went)
        Failed,    // the device's size or MD5 was unusable; nothing more is asked
    };

    explicit FaceDbBackupJob(QString path);

    // Creates the local file empty and returns the request that starts the backup; an empty
    // request when the file cannot be created.
    QJsonObject start();

    // A reply's "data", dispatched by its "MsgId"; replies of other tags change nothing.
    FaceDbStep onReply(const QJsonObject& data);
    FaceDbStep onInfo(const QJsonObject& data);
    FaceDbStep onChunk(const QJsonObject& data);

    // The next chunk request, or the final check once every byte is held (also while paused).
    FaceDbStep next();
    // The operator's pause (false) or resume (true); a resume asks for the next chunk.
    FaceDbStep setRunning(bool running);
    // The device reported a failed face reply: the transfer stops and a reply that is still
    // on its way is no longer taken.
    void deviceFailed();
    // The device logged in again: a request sent before is lost with the old connection, so
    // the next resume asks again from the bytes held. The notice to show.
    int deviceBack();

    // The bytes of a chunk: the wire's 2,048,000 unless a test sets fewer.
    void setChunkBytes(int bytes) { m_chunkBytes = bytes > 0 ? bytes : facedb::kChunkBytes; }
    int chunkBytes() const { return m_chunkBytes; }

    bool running() const { return m_running; }
    Phase phase() const { return m_phase; }
    bool done() const { return m_done; }
    bool waiting() const { return m_outstanding >= 0; }
    qint64 held() const { return m_pos; }
    qint64 fileSize() const { return m_size; }
    qint64 remaining() const { return m_size - m_pos; }
    const QString& deviceMd5() const { return m_deviceMd5; }
    const QString& path() const { return m_path; }

private:
    // Stops the fetching where it is, so that a resume asks for the same position again.
    FaceDbStep halt(int toastId);
    // Writes a chunk at the current position and cuts anything behind it; false when the
    // file cannot be written.
    bool writeChunk(const QByteArray& bytes);
    FaceDbStep finish();

    QString m_path;
    Phase m_phase = Phase::Idle;
    int m_chunkBytes = facedb::kChunkBytes;
    bool m_running = true;
    bool m_done = false;
    qint64 m_size = 0;
    QString m_deviceMd5;
    // Bytes received and written; the position of the next chunk.
    qint64 m_pos = 0;
    // The position of the unanswered chunk request, -1 when none.
    qint64 m_outstanding = -1;
    qint64 m_outstandingSize = 0;
};
