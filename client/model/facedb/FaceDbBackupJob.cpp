#include "FaceDbBackupJob.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <utility>

FaceDbBackupJob::FaceDbBackupJob(QString path) : m_path(std::move(path)) {}

QJsonObject FaceDbBackupJob::start()
{
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QJsonObject();
    file.close();
    m_phase = Phase::Starting;
    return facedb::request(facedb::kOpGetInfo);
}

FaceDbStep FaceDbBackupJob::onReply(const QJsonObject& data)
{
    switch (facedb::opTypeOf(data.value(QStringLiteral("MsgId")).toString())) {
    case facedb::kOpGetInfo:
        return onInfo(data);
    case facedb::kOpBackupChunk:
        return onChunk(data);
    default:
        return FaceDbStep();
    }
}

FaceDbStep FaceDbBackupJob::onInfo(const QJsonObject& data)
{
    if (m_phase != Phase::Starting) return FaceDbStep();
    const QString md5 = data.value(QStringLiteral("MD5")).toString();
    qint64 size = -1;
    const bool usable = facedb::resultOf(data) == 0 && facedb::isMd5Text(md5) &&
                        facedb::readInt(data.value(QStringLiteral("FileSize")), size) && size >= 0;
    // A device without a database, or whose size is unusable, leaves no file behind: an empty
    // file would pass for a backup.
    if (!usable || size == 0) {
        m_phase = Phase::Failed;
        m_running = false;
        QFile::remove(m_path);
        FaceDbStep step;
        step.toastId = usable ? facedb::kTextNoDatabase : facedb::kTextDeviceError;
        return step;
    }
    m_deviceMd5 = md5;
    m_size = size;
    m_pos = 0;
    m_phase = Phase::Fetching;
    return next();
}

FaceDbStep FaceDbBackupJob::onChunk(const QJsonObject& data)
{
    if (m_phase != Phase::Fetching || m_outstanding < 0) return FaceDbStep();
    // A device that names the chunk's position: one already held is a repeat and changes
    // nothing; any other is not the chunk asked for.
    const QJsonValue posValue = data.value(QStringLiteral("Pos"));
    if (!posValue.isUndefined()) {
        qint64 pos = -1;
        if (facedb::readInt(posValue, pos) && pos >= 0 && pos < m_pos) return FaceDbStep();
        if (pos != m_outstanding) return halt(facedb::kTextDeviceError);
    }
    // A refused chunk carries nothing to keep; a resume asks for it again.
    if (facedb::resultOf(data) != 0) return halt(0);
    const QJsonValue text = data.value(QStringLiteral("Data"));
    const QByteArray::FromBase64Result bytes =
        QByteArray::fromBase64Encoding(text.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!text.isString() || !bytes || bytes.decoded.size() != m_outstandingSize) {
        return halt(facedb::kTextDeviceError);
    }
    if (!writeChunk(bytes.decoded)) return halt(facedb::kTextFileError);
    m_pos += bytes.decoded.size();
    m_outstanding = -1;
    FaceDbStep step = next();
    step.progress = facedb::progressOf(m_pos, m_size);
    return step;
}

FaceDbStep FaceDbBackupJob::next()
{
    // The size and MD5 were asked for on a connection that was lost since.
    if (m_phase == Phase::Starting && m_infoLost && m_running) {
        m_infoLost = false;
        FaceDbStep step;
        step.request = facedb::request(facedb::kOpGetInfo);
        return step;
    }
    if (m_phase != Phase::Fetching) return FaceDbStep();
    if (m_pos >= m_size) {
        m_phase = Phase::Held;
        m_outstanding = -1;
        FaceDbStep step;
        step.checkDue = true;
        return step;
    }
    if (!m_running || m_outstanding >= 0) return FaceDbStep();
    const qint64 size = std::min<qint64>(m_size - m_pos, m_chunkBytes);
    m_outstanding = m_pos;
    m_outstandingSize = size;
    FaceDbStep step;
    step.request = facedb::request(facedb::kOpBackupChunk, {{QStringLiteral("Pos"), int(m_pos)},
                                                            {QStringLiteral("Size"), int(size)}});
    return step;
}

void FaceDbBackupJob::deviceFailed()
{
    m_running = false;
    m_outstanding = -1;
}

int FaceDbBackupJob::deviceBack()
{
    m_outstanding = -1;
    m_infoLost = m_phase == Phase::Starting;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return facedb::kTextFileError;
    // The file never holds more than the bytes counted; one cut short outside the client is
    // fetched again from where it ends.
    m_pos = std::min(m_pos, file.size());
    return facedb::kTextDeviceBack;
}

bool FaceDbBackupJob::writeChunk(const QByteArray& bytes)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    if (!file.resize(m_pos) || !file.seek(m_pos)) return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.resize(m_pos);
        return false;
    }
    return true;
}

FaceDbStep FaceDbBackupJob::finish()
{
    FaceDbStep step;
    if (m_phase != Phase::Held) return step;
    m_phase = Phase::Checked;
    QString md5;
    if (facedb::md5OfFile(m_path, md5) < 0) {
        step.toastId = facedb::kTextFileError;
        return step;
    }
    m_done = md5.compare(m_deviceMd5, Qt::CaseInsensitive) == 0;
    step.done = m_done;
    if (m_done) step.progress = facedb::kFullProgress;
    return step;
}
