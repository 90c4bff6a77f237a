/*
 * Records to or plays from one MP4 file at a time, leaving the container work to a muxer or a
 * demuxer. Open closes whatever was open, picks one of the two by its read flag and resets the
 * times and counters; later calls check m_opened and m_readMode to know which side is live.
 * WriteFrame tracks the first and last stored times itself, while a reader's time range comes from
 * the demuxer.
 */
#include "CVNMP4RecordFile.h"

#include <algorithm>
#include <cstring>

#include "mp4/Mp4Sidecar.h"
#include "mp4/mp4_demuxer.h"
#include "mp4/mp4_muxer.h"

CVNMP4RecordFile::CVNMP4RecordFile() : m_reader(std::make_unique<mp4_demuxer>()), m_writer(std::make_unique<mp4_muxer>()) {}

CVNMP4RecordFile::~CVNMP4RecordFile() { Close(); }

int CVNMP4RecordFile::Open(const char* path, bool read, const char*, bool, const backupspecialinfo_t*)
{
    Close();
    int rc = read ? m_reader->open(path) : m_writer->open(path);
    if (rc == 0 && read && m_reader->fromSidecar() && Repair(path) == 0) {
        // A recording cut off while being written: finished in place from its sidecar, so
        // that other players read it too, and read as the finished file.
        rc = m_reader->open(path);
    }
    if (rc != 0) {
        if (read) {
            // m_opened is still false here, so Close would not reach the reader; a failed open has
            // to close it itself.
            m_reader->close();
        }
        return rc;
    }
    m_opened = true;
    m_readMode = read;
    Tidy();
    return 0;
}

int CVNMP4RecordFile::Close()
{
    int rc = 0;
    if (m_opened) {
        if (m_readMode) {
            rc = m_reader->close();
        } else {
            rc = m_writer->close();
            // Frames accepted but never stored (a disk that stayed full) are not in the file.
            const uint64_t last = m_writer->lastClosedTime();
            if (last == 0) {
                m_startTime = 0;
            }
            // Frames accepted up to time 900 with a last stored time of 600 give an end of 600.
            // With last 0 both times become 0, and GetTimeRange then answers -1.
            m_endTime = std::min<uint64_t>(m_endTime, last);
        }
        m_opened = false;
    }
    CBaseRecordFile::Close();
    return rc;
}

int CVNMP4RecordFile::Tidy()
{
    m_waitKeyFrame = true;
    m_startTime = 0;
    m_endTime = 0;
    m_framesWritten = 0;
    return 0;
}

int CVNMP4RecordFile::ReadFrame(void* frame, int& size)
{
    if (frame == nullptr || size <= 0 || !m_opened || !m_readMode) {
        return -1;
    }
    // size comes in as the buffer's capacity and goes out as the bytes delivered; on failure it
    // keeps the caller's value.
    int delivered = 0;
    if (m_reader->ReadFrame(frame, delivered, size) != 0) {
        return -1;
    }
    size = delivered;
    return 0;
}

int CVNMP4RecordFile::WriteFrame(void* frame, int& size)
{
    if (frame == nullptr || size < VN_FRAME_HEAD_SIZE || !m_opened) {
        return -1;
    }
    __VN_FRAME_S__ head;
    std::memcpy(&head, frame, sizeof head);
    if (m_waitKeyFrame && head.FrameType != VN_FRAME_I) {
        return 0;
    }
    if (m_readMode || m_writer->WriteFrame(frame, size) != 0) {
        return -1;
    }
    // The times are those of frames that are in the file.
    if (m_waitKeyFrame) {
        m_waitKeyFrame = false;
        m_startTime = head.TimeStamp;
    }
    m_endTime = head.TimeStamp;
    ++m_framesWritten;
    // A 2 is no failure: the frame is stored, and CrossDay was true for its time.
    return CrossDay(m_endTime) ? 2 : 0;
}

int CVNMP4RecordFile::SeekByTime(unsigned long long time)
{
    return m_opened && m_readMode ? m_reader->SeekByTime(time) : -1;
}

int CVNMP4RecordFile::GetTimeRange(unsigned long long& start, unsigned long long& end)
{
    if (!m_readMode && (m_opened || m_endTime != 0)) {
        // A writer's times stay known after its close.
        start = m_startTime;
        end = m_endTime;
        return 0;
    }
    // The demuxer fills locals, so a failed call leaves start and end untouched.
    uint64_t s = 0;
    uint64_t e = 0;
    if (!m_opened) {
        return -1;
    }
    const int rc = m_reader->GetTimeRange(s, e);
    if (rc == 0) {
        start = s;
        end = e;
    }
    return rc;
}

int CVNMP4RecordFile::GetKeyFrameCount() { return m_opened && m_readMode ? m_reader->GetKeyFrameCount() : 0; }

int CVNMP4RecordFile::SeekByKeyFrameIndex(int index)
{
    if (!m_opened) {
        return -1;
    }
    return m_readMode ? m_reader->SeekByKeyFrameIndex(index) : 0;
}

int CVNMP4RecordFile::Repair(const char* path) { return Mp4RepairFile(path); }
