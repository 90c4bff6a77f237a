#include "CVNAVIRecordFile.h"

#include <algorithm>
#include <cstring>

#include "FrameHeadRules.h"
#include "VNAviFile.h"

CVNAVIRecordFile::~CVNAVIRecordFile() { Close(); }

int CVNAVIRecordFile::AudioFormatTag(int encodeType)
{
    switch (encodeType) {
    case 0:
        return 1;
    case 1:
        return 6;
    case 2:
        return 7;
    case 3:
    case 35:
        return 17;
    case 4:
    case 5:
    case 6:
    case 7:
        return 100;
    case 8:
    case 9:
    case 10:
        return 0;
    default:
        return 6;
    }
}

const char* CVNAVIRecordFile::VideoFourcc(int encodeType)
{
    // The aliases first: 10 is H.265 like 8, 9 is H.264 like 2.
    const int code = vn::NormalizeVideoCodec(encodeType);
    if (code == VN_VCODEC_H265_KIT || code == VN_VCODEC_H265) {
        return "H265";
    }
    if (vn::IsMjpegCodec(code)) {
        return "MJPG";
    }
    return "H264";
}

void CVNAVIRecordFile::ResetState(bool read)
{
    m_readMode = read;
    m_waitKeyFrame = true;
    m_startTime = 0;
    m_endTime = 0;
    m_audioSet = false;
    m_framesWritten = 0;
}

int CVNAVIRecordFile::Open(const char* path, bool read, const char* /*password*/, bool /*checkPassword*/,
                           const backupspecialinfo_t* /*backup*/)
{
    Close();
    m_avi = read ? AVI_open_input_file(path, 1) : AVI_open_output_file(path);
    if (m_avi != nullptr && read && AVI_is_unfinished(m_avi)) {
        // A recording cut off while being written: finished in place, so that other players
        // read it too. When that cannot be done (a writer still at work, no permission) it
        // is read as it is.
        AVI_close(m_avi);
        m_avi = nullptr;
        AVI_repair(path);
        m_avi = AVI_open_input_file(path, 1);
    }
    if (m_avi == nullptr) {
        return -1;
    }
    ResetState(read);
    return 0;
}

int CVNAVIRecordFile::OpenStream(FILE* stream)
{
    Close();
    m_avi = AVI_open_input_stream(stream, 1);
    if (m_avi == nullptr) {
        return -1;
    }
    ResetState(true);
    return 0;
}

int CVNAVIRecordFile::Close()
{
    int result = 0;
    if (m_avi != nullptr) {
        uint64_t keptUntil = UINT64_MAX;
        result = AVI_close_ex(m_avi, &keptUntil);
        m_avi = nullptr;
        if (!m_readMode && keptUntil != UINT64_MAX) {
            // Frames accepted but never stored (a disk that stayed full) are not in the file.
            m_endTime = std::min<uint64_t>(m_endTime, keptUntil);
            m_startTime = keptUntil == 0 ? 0 : m_startTime;
        }
    }
    CBaseRecordFile::Close();
    return result;
}

int CVNAVIRecordFile::ReadFrame(void* frame, int& size)
{
    if (m_avi == nullptr || !m_readMode || frame == nullptr || size <= 0) {
        return -1;
    }
    const int kind = AVI_read_data(m_avi, frame, size);
    if (kind != 1 && kind != 2) {
        return -1;
    }
    __VN_FRAME_S__ head;
    std::memcpy(&head, frame, sizeof head);
    size = int(head.FrameSize) + VN_FRAME_HEAD_SIZE;
    return 0;
}

int CVNAVIRecordFile::WriteAudio(const __VN_FRAME_S__& head, const uint8_t* payload, int payloadSize)
{
    vn::AudioBlockLayout layout;
    if (!vn::GetAudioBlockLayout(head, payload, size_t(payloadSize), &layout)) {
        return -1;
    }
    if (!m_audioSet) {
        // Block align is the codec bytes each chunk holds: the block without its head
        // when it has one, the whole block otherwise.
        const int format = AudioFormatTag(head.EncodeType);
        const int blockAlign = int(layout.dataLength);
        int bits = 0;
        long bitRate = 0;
        if (head.EncodeType == 1 || head.EncodeType == 2) {
            bits = head.AudioHead.BitsPerSample / 2;
            bitRate = long(bits) * long(head.AudioHead.SampleRate);
        } else {
            bits = head.AudioHead.BitsPerSample / 4;
            bitRate = head.AudioHead.PackLen == 248 ? long(blockAlign) * 8000 / 60 : long(blockAlign) * 8000 / 40;
        }
        AVI_set_audio(m_avi, head.AudioHead.Channels, long(head.AudioHead.SampleRate), bits, blockAlign, bitRate,
                      format);
        m_audioSet = true;
    }
    uint8_t trailer[AVI_AUDIO_TRAILER];
    std::memcpy(trailer, &head, VN_FRAME_HEAD_SIZE);
    __VN_FRAME_S__* th = reinterpret_cast<__VN_FRAME_S__*>(trailer);
    th->FrameSize = layout.blockSize;
    const bool stripped = layout.dataOffset != 0;
    std::memcpy(trailer + 44, stripped ? AVI_AUDIO_MARK_STRIPPED : AVI_AUDIO_MARK_WHOLE, 4);
    for (uint32_t b = 0; b < layout.blockCount; ++b) {
        const uint8_t* block = payload + size_t(b) * layout.blockSize;
        if (stripped) {
            std::memcpy(trailer + VN_FRAME_HEAD_SIZE, block, 4);
        } else {
            std::memset(trailer + VN_FRAME_HEAD_SIZE, 0, 4);
        }
        if (AVI_write_audio(m_avi, block + layout.dataOffset, long(layout.dataLength), trailer, sizeof trailer) != 0) {
            return -1;
        }
    }
    return 0;
}

int CVNAVIRecordFile::WriteFrame(void* frame, int& size)
{
    if (m_avi == nullptr || m_readMode || frame == nullptr || !vn::IsWellFormedFrame(frame, size_t(size > 0 ? size : 0))) {
        return -1;
    }
    __VN_FRAME_S__ head;
    std::memcpy(&head, frame, sizeof head);
    const uint8_t* payload = static_cast<const uint8_t*>(frame) + VN_FRAME_HEAD_SIZE;
    if (m_waitKeyFrame && head.FrameType != VN_FRAME_I) {
        return 0;
    }
    const bool key = head.FrameType == VN_FRAME_I;
    if (head.FrameType == VN_FRAME_A) {
        if (WriteAudio(head, payload, int(head.FrameSize)) != 0) {
            return -1;
        }
    } else {
        if (key && AVI_video_frames(m_avi) == 0) {
            AVI_set_video(m_avi, head.VideoHead.Width, head.VideoHead.Height, VideoFourcc(head.EncodeType), 12,
                          double(head.VideoHead.FrameRate));
        }
        if (AVI_write_frame(m_avi, payload, long(head.FrameSize), key ? 1 : 0, &head, VN_FRAME_HEAD_SIZE) != 0) {
            return -1;
        }
    }
    // The times are those of frames that are in the file.
    if (m_waitKeyFrame) {
        m_waitKeyFrame = false;
        m_startTime = head.TimeStamp;
    }
    m_endTime = head.TimeStamp;
    ++m_framesWritten;
    if (key && CrossDay(m_endTime)) {
        return 2;
    }
    return 0;
}

int CVNAVIRecordFile::SeekByTime(unsigned long long time)
{
    if (m_avi != nullptr && m_readMode) {
        AVI_seek_by_time(m_avi, time);
    }
    return 0;
}

int CVNAVIRecordFile::GetTimeRange(unsigned long long& start, unsigned long long& end)
{
    if (m_readMode) {
        uint64_t s = 0;
        uint64_t e = 0;
        if (m_avi != nullptr) {
            AVI_get_time_range(m_avi, &s, &e);
        }
        start = s;
        end = e;
    } else {
        start = m_startTime;
        end = m_endTime;
    }
    return 0;
}

int CVNAVIRecordFile::GetKeyFrameCount() { return 0; }

int CVNAVIRecordFile::SeekByKeyFrameIndex(int /*index*/) { return -1; }
