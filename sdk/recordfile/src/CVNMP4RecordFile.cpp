#include "CVNMP4RecordFile.h"

#include <cstring>

#include "mp4/Mp4Sidecar.h"
#include "mp4/mp4_demuxer.h"
#include "mp4/mp4_muxer.h"

CVNMP4RecordFile::CVNMP4RecordFile() : m_reader(std::make_unique<mp4_demuxer>()), m_writer(std::make_unique<mp4_muxer>()) {}

CVNMP4RecordFile::~CVNMP4RecordFile() { Close(); }

int CVNMP4RecordFile::Open(const char* path, bool read, const char*, bool, const backupspecialinfo_t*)
{
    Close();
    const int rc = read ? m_reader->open(path) : m_writer->open(path);
    if (rc != 0) {
        if (read) {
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
        rc = m_readMode ? m_reader->close() : m_writer->close();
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
    return 0;
}

int CVNMP4RecordFile::ReadFrame(void* frame, int& size)
{
    if (frame == nullptr || size <= 0 || !m_opened || !m_readMode) {
        return -1;
    }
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
    if (m_waitKeyFrame) {
        if (head.FrameType != VN_FRAME_I) {
            return 0;
        }
        m_waitKeyFrame = false;
        m_startTime = head.TimeStamp;
    }
    m_endTime = head.TimeStamp;
    if (m_readMode) {
        return -1;
    }
    if (m_writer->WriteFrame(frame, size) != 0) {
        return -1;
    }
    return CrossDay(m_endTime) ? 2 : 0;
}

int CVNMP4RecordFile::SeekByTime(unsigned long long time)
{
    return m_opened && m_readMode ? m_reader->SeekByTime(time) : -1;
}

int CVNMP4RecordFile::GetTimeRange(unsigned long long& start, unsigned long long& end)
{
    if (!m_opened) {
        return -1;
    }
    if (!m_readMode) {
        start = m_startTime;
        end = m_endTime;
        return 0;
    }
    uint64_t s = 0;
    uint64_t e = 0;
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
