#ifndef VN_STREAM_STATISTICS_H
#define VN_STREAM_STATISTICS_H

#include <cstdint>

#include "VNFrameHead.h"
#include "VNPlay.h"

// Frames and bit rate of a stream over windows of about one second: received frames of a
// live instance, or pictures shown. Not locked; its owner guards it.
class CStreamStatistics {
public:
    static constexpr uint64_t kWindowMs = 1000;

    // Counts one frame of `bytes` at `nowMs`; publishes the window when it is over.
    void Count(uint64_t nowMs, uint32_t bytes, const __VN_FRAME_S__* head = nullptr);
    // Counts a shown picture once per FrameNo, remembering the kind of key pictures.
    void CountShown(uint64_t nowMs, const __VN_FRAME_S__& head);
    void Clear() { *this = CStreamStatistics(); }

    uint32_t Frames() const { return m_publishedFrames; }
    uint32_t BitRate() const { return m_publishedBitRate; }
    void Fill(VNPlayFrameInfo* info, bool framesAndRateOnly) const;

private:
    uint64_t m_windowStartMs = 0;
    uint32_t m_frames = 0;
    uint64_t m_bytes = 0;
    uint32_t m_publishedFrames = 0;
    uint32_t m_publishedBitRate = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_codec = 0;
    bool m_haveLastFrameNo = false;
    uint32_t m_lastFrameNo = 0;
    uint8_t m_keyTypes[2] = {0, 0}; // types of the last two key pictures
    uint8_t m_vSeen = 0;
};

#endif
