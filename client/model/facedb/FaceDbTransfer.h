#pragma once

#include "FaceDbMessages.h"

// What the backup and the import of a face database share: the chunk size, the running flag
// that the operator's pause and resume switch, the mark of the one unanswered chunk, and the
// halt that clears it so that a resume sends that chunk's position again. GUI thread only.
class FaceDbTransfer
{
public:
    virtual ~FaceDbTransfer();

    // A reply's "data", dispatched by its "MsgId"; replies of other tags change nothing.
    virtual FaceDbStep onReply(const QJsonObject& data) = 0;
    // The next request the transfer wants sent, if any.
    virtual FaceDbStep next() = 0;
    // The operator's pause (false) or resume (true); a resume asks for what is next, never
    // for a chunk that is still unanswered.
    FaceDbStep setRunning(bool running);

    // The bytes of a chunk: the wire's 2,048,000 unless a test sets fewer.
    void setChunkBytes(int bytes) { m_chunkBytes = bytes > 0 ? bytes : facedb::kChunkBytes; }
    int chunkBytes() const { return m_chunkBytes; }

    bool running() const { return m_running; }
    bool done() const { return m_done; }
    bool waiting() const { return m_outstanding >= 0; }
    qint64 fileSize() const { return m_size; }

protected:
    // Stops where the transfer is, paused, with a notice (0: none).
    FaceDbStep halt(int toastId);

    int m_chunkBytes = facedb::kChunkBytes;
    bool m_running = true;
    bool m_done = false;
    qint64 m_size = 0;
    // The position of the next chunk.
    qint64 m_pos = 0;
    // The position of the unanswered chunk, -1 when none.
    qint64 m_outstanding = -1;
};
