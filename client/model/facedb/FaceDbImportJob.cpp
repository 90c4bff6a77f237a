/*
 * Sends a local file to a device as a chain of requests, each released by the reply to the one
 * before. start() announces the file, onStarted() takes the first position, next() and onChunk()
 * alternate until the end is reached, and stop() leads to onStopped(). m_phase decides which reply
 * is accepted, and m_outstanding is negative while no chunk awaits an answer.
 */
#include "FaceDbImportJob.h"

#include <QByteArray>
#include <QDebug>

#include <utility>

FaceDbImportJob::FaceDbImportJob(QString path) : m_file(std::move(path)) {}

FaceDbStep FaceDbImportJob::start()
{
    FaceDbStep step;
    // A refusal leaves the phase at Idle, so start() can be called again; the isOpen() test then
    // skips reopening a file that is already open.
    if (m_phase != Phase::Idle) return step;
    // A refused file leaves nothing to run: the pause/resume button shows play.
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly)) {
        qDebug() << "file open error";
        m_running = false;
        step.toastId = facedb::kTextFileError;
        return step;
    }
    // Sizes are 32-bit on the wire, and an empty file is no database.
    const qint64 announced = m_file.size();
    QString md5;
    // The size is tested before hashing, so an empty or oversized file is never read through. The
    // hashed length must then equal the announced one, which catches a file that changed in
    // between.
    const qint64 size = announced <= 0 || announced > facedb::kMaxFileBytes ? -1 : facedb::md5OfFile(m_file.fileName(), md5);
    if (size <= 0 || size != announced) {
        m_running = false;
        step.toastId = facedb::kTextFileError;
        return step;
    }
    m_size = size;
    m_md5 = md5;
    m_phase = Phase::Starting;
    step.request = facedb::request(facedb::kOpStartImport, {{QStringLiteral("FileSize"), int(m_size)},
                                                            {QStringLiteral("MD5"), m_md5}});
    return step;
}

FaceDbStep FaceDbImportJob::onReply(const QJsonObject& data)
{
    switch (facedb::opTypeOf(data.value(QStringLiteral("MsgId")).toString())) {
    case facedb::kOpStartImport:
        return onStarted(data);
    case facedb::kOpImportChunk:
        return onChunk(data);
    case facedb::kOpStopImport:
        return onStopped(data);
    default:
        return FaceDbStep();
    }
}

FaceDbStep FaceDbImportJob::onStarted(const QJsonObject& data)
{
    if (m_phase != Phase::Starting) return FaceDbStep();
    if (facedb::resultOf(data) != 0) {
        qDebug() << "failed";
        m_phase = Phase::Ended;
        m_running = false;
        return FaceDbStep();
    }
    // A missing position or an empty array means the beginning. A device that answers 4096 gets
    // the file from byte 4096 on, and one that answers the full size gets no chunk at all.
    qint64 pos = 0;
    const QJsonValue value = data.value(QStringLiteral("Pos"));
    if (!value.isUndefined() && !(value.isArray() && value.toArray().isEmpty()) &&
        (!facedb::readInt(value, pos) || pos < 0 || pos > m_size)) {
        m_phase = Phase::Ended;
        return halt(facedb::kTextImportFailed);
    }
    m_pos = pos;
    m_phase = Phase::Sending;
    return next();
}

FaceDbStep FaceDbImportJob::onChunk(const QJsonObject& data)
{
    // A repeated reply finds no chunk outstanding and is dropped, so it cannot move the position.
    if (m_phase != Phase::Sending || m_outstanding < 0) return FaceDbStep();
    const qint64 code = facedb::resultOf(data);
    if (code != 0) {
        qDebug() << "res:" << code;
        return halt(facedb::kTextImportFailed);
    }
    // Once the chunk that reaches the end is taken, the file is closed whatever "Pos" says.
    const bool usedUp = m_outstandingEnd >= m_size;
    // A reply that names no position wants the bytes after the chunk.
    qint64 pos = usedUp ? m_size : m_outstandingEnd;
    // For a 2500-byte file in 1000-byte chunks, the chunk from 2000 ends at 2500 and uses the file
    // up, so its reply's position is not even read. Before that, the device may name an earlier or
    // later position.
    const QJsonValue value = data.value(QStringLiteral("Pos"));
    if (!usedUp && !value.isUndefined() && (!facedb::readInt(value, pos) || pos < 0 || pos > m_size)) {
        return halt(facedb::kTextImportFailed);
    }
    // Must be cleared before next(), which sends nothing while a chunk is outstanding.
    m_outstanding = -1;
    m_pos = pos;
    // stop() is called directly because next() does nothing while paused; a transfer paused during
    // its last chunk is still closed.
    FaceDbStep step = usedUp ? stop() : next();
    step.progress = facedb::progressOf(m_pos, m_size);
    return step;
}

FaceDbStep FaceDbImportJob::onStopped(const QJsonObject& data)
{
    if (m_phase != Phase::Stopping) return FaceDbStep();
    // Ended covers both outcomes; only m_done tells success from refusal.
    m_phase = Phase::Ended;
    const qint64 code = facedb::resultOf(data);
    if (code != 0) {
        qDebug() << "res:" << code;
        m_running = false;
        FaceDbStep step;
        step.toastId = facedb::kTextImportFailed;
        return step;
    }
    m_done = true;
    FaceDbStep step;
    step.done = true;
    step.progress = facedb::kFullProgress;
    return step;
}

FaceDbStep FaceDbImportJob::next()
{
    if (m_phase != Phase::Sending || !m_running || m_outstanding >= 0) return FaceDbStep();
    if (m_pos >= m_size) return stop();
    // Seeks every time, since the position asked for need not follow the last chunk.
    if (!m_file.seek(m_pos)) return halt(facedb::kTextFileError);
    const QByteArray bytes = m_file.read(m_chunkBytes);
    if (bytes.isEmpty()) return halt(facedb::kTextFileError);
    m_outstanding = m_pos;
    // Uses the bytes really read, as the last chunk is usually shorter.
    m_outstandingEnd = m_pos + bytes.size();
    FaceDbStep step;
    step.request = facedb::request(facedb::kOpImportChunk,
                                   {{QStringLiteral("Pos"), int(m_pos)},
                                    {QStringLiteral("Size"), bytes.size()},
                                    {QStringLiteral("Data"), QString::fromLatin1(bytes.toBase64())}});
    return step;
}

FaceDbStep FaceDbImportJob::stop()
{
    // The phase moves first: onStopped() accepts a reply only in Stopping, and next() can no
    // longer send a second stop.
    m_phase = Phase::Stopping;
    FaceDbStep step;
    step.request = facedb::request(facedb::kOpStopImport);
    return step;
}
