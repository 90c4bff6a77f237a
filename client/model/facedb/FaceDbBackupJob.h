#pragma once

#include <QJsonObject>
#include <QString>

#include "FaceDbTransfer.h"

// The rules of copying one device's face database into a local file, without widgets: the
// dialog hands it the device's replies and the operator's pause and resume, and sends what it
// returns. The file always holds exactly the bytes received so far, each chunk written at its
// position once, and only after the device reported success for it; at most one chunk request
// is outstanding, so a resume while one is unanswered asks for nothing. The remaining count is
// always the device's size less the bytes held. At the end the file's MD5 is compared with the
// device's, ignoring letter case. One job per transfer; GUI thread only.
class FaceDbBackupJob : public FaceDbTransfer
{
public:
    enum class Phase {
        Idle,      // nothing asked yet
        Starting,  // the size and MD5 were asked for
        Fetching,  // chunks are fetched
        Held,      // every byte is held; the final check is due
        Checked,   // all bytes held and compared (done() tells how it went)
        Failed,    // the device's size or MD5 was unusable, or it has no database (size 0): the
                   // file is removed and nothing more is asked
    };

    explicit FaceDbBackupJob(QString path);

    // Creates the local file empty and returns the request that starts the backup; an empty
    // request when the file cannot be created.
    QJsonObject start();

    FaceDbStep onReply(const QJsonObject& data) override;
    FaceDbStep onInfo(const QJsonObject& data);
    FaceDbStep onChunk(const QJsonObject& data);

    // The next chunk request; once every byte is held (also while paused) a step that says
    // the final check is due.
    FaceDbStep next() override;
    // The final check: the file's MD5 against the device's, ignoring letter case. Runs once,
    // after a step said it is due; apart from the last chunk, so that the GUI thread never
    // takes both at once.
    FaceDbStep finish();
    // The device reported a failed face reply: the transfer stops and a reply that is still
    // on its way is no longer taken.
    void deviceFailed();
    // The device logged in again: a request sent before is lost with the old connection, so
    // the next resume asks again from the bytes held. The notice to show.
    int deviceBack();

    Phase phase() const { return m_phase; }
    // Bytes received and written.
    qint64 held() const { return m_pos; }
    qint64 remaining() const { return m_size - m_pos; }
    const QString& deviceMd5() const { return m_deviceMd5; }
    const QString& path() const { return m_path; }

private:
    // Writes a chunk at the current position and cuts anything behind it; false when the
    // file cannot be written.
    bool writeChunk(const QByteArray& bytes);

    QString m_path;
    Phase m_phase = Phase::Idle;
    QString m_deviceMd5;
    qint64 m_outstandingSize = 0;
    // The device logged in again before it answered the size request: a resume asks again.
    bool m_infoLost = false;
};
