/*
 * Adds up frames and bytes over a window and publishes the totals when more than 1000 ms have
 * passed, so readers see the last finished window, and zeros before the first one ends. CountShown
 * drops repeats of a picture and passes the rest on to Count.
 */
#include "live/StreamStatistics.h"

void CStreamStatistics::Count(uint64_t nowMs, uint32_t bytes, const __VN_FRAME_S__* head)
{
    if (m_windowStartMs == 0) {
        m_windowStartMs = nowMs;
    }
    ++m_frames;
    m_bytes += bytes;
    const uint64_t elapsed = nowMs - m_windowStartMs;
    if (elapsed > kWindowMs) {
        m_publishedFrames = m_frames;
        // Scaled to the real length of the window: 250000 bytes in 1250 ms give 1600000 bits per
        // second. The frame count is published unscaled. elapsed is above 1000 here, so never
        // zero.
        m_publishedBitRate = uint32_t(m_bytes * 8 * 1000 / elapsed);
        if (head != nullptr) {
            m_width = head->VideoHead.Width;
            m_height = head->VideoHead.Height;
            m_codec = head->EncodeType;
            m_vSeen = (m_keyTypes[0] == VN_FRAME_V || m_keyTypes[1] == VN_FRAME_V) ? 1 : 0;
        }
        m_windowStartMs = nowMs;
        m_frames = 0;
        m_bytes = 0;
    }
}

void CStreamStatistics::CountShown(uint64_t nowMs, const __VN_FRAME_S__& head)
{
    if (m_haveLastFrameNo && head.FrameNo == m_lastFrameNo) {
        return;
    }
    m_haveLastFrameNo = true;
    m_lastFrameNo = head.FrameNo;
    if (head.FrameType == VN_FRAME_I || head.FrameType == VN_FRAME_V) {
        m_keyTypes[1] = m_keyTypes[0];
        m_keyTypes[0] = head.FrameType;
    }
    Count(nowMs, head.FrameSize + VN_FRAME_HEAD_SIZE, &head);
}

void CStreamStatistics::Fill(VNPlayFrameInfo* info, bool framesAndRateOnly) const
{
    *info = VNPlayFrameInfo{};
    info->frames = m_publishedFrames;
    info->bitRate = m_publishedBitRate;
    if (!framesAndRateOnly) {
        info->width = m_width;
        info->height = m_height;
        info->codec = m_codec;
        info->vFramesSeen = m_vSeen;
    }
}
