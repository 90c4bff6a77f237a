/*
 * Buffers the received bytes and cuts them into '$' frames and RTSP responses, calling the
 * matching handler for each in stream order. m_offset marks the first byte not yet consumed; an
 * incomplete item stays there until a later Feed completes it. Handlers run inside Feed, on the
 * caller's thread.
 */
#include "InterleaveDemux.h"

#include <cstring>

namespace vnonvif {

namespace {

constexpr std::size_t kFrameHeadBytes = 4; // '$', channel, 16-bit length
constexpr uint8_t kFrameMark = '$';
constexpr const char kResponseMark[] = "RTSP/";
constexpr std::size_t kResponseMarkBytes = sizeof(kResponseMark) - 1;

} // namespace

InterleaveDemux::InterleaveDemux(ResponseHandler onResponse, PacketHandler onPacket)
    : m_onResponse(std::move(onResponse)), m_onPacket(std::move(onPacket))
{
}

bool InterleaveDemux::Feed(const uint8_t* data, std::size_t size)
{
    if (m_broken) {
        return false;
    }
    m_buf.insert(m_buf.end(), data, data + size);
    while (!m_broken && m_offset < m_buf.size()) {
        const uint8_t* p = m_buf.data() + m_offset;
        const std::size_t left = m_buf.size() - m_offset;
        if (p[0] == kFrameMark) {
            if (left < kFrameHeadBytes) {
                break;
            }
            // The length is big-endian: bytes 0x05 0xDC give 1500, so the frame takes 1504 bytes
            // with its head.
            const std::size_t length = (std::size_t(p[2]) << 8) | p[3];
            if (left < kFrameHeadBytes + length) {
                break;
            }
            m_offset += kFrameHeadBytes + length;
            // The packet pointer leads into m_buf, so it is valid only during the call.
            m_onPacket(p[1], p + kFrameHeadBytes, length);
            continue;
        }
        // Only the bytes present are compared, so a buffer ending in "RT" waits for more instead
        // of being skipped.
        const std::size_t compare = left < kResponseMarkBytes ? left : kResponseMarkBytes;
        if (std::memcmp(p, kResponseMark, compare) == 0) {
            if (left < kResponseMarkBytes) {
                break;
            }
            RtspResponse response;
            std::size_t consumed = 0;
            const RtspResponse::Parse result = RtspResponse::Read(p, left, response, consumed);
            if (result == RtspResponse::Parse::NeedMore) {
                break;
            }
            if (result == RtspResponse::Parse::Bad) {
                m_broken = true;
                break;
            }
            m_offset += consumed;
            m_onResponse(std::move(response));
            continue;
        }
        // Neither framing: resynchronise on the next '$'.
        const void* next = std::memchr(p + 1, kFrameMark, left - 1);
        const std::size_t skip = next != nullptr ? std::size_t(static_cast<const uint8_t*>(next) - p) : left;
        m_skipped += skip;
        m_offset += skip;
    }
    if (m_offset == m_buf.size()) {
        m_buf.clear();
        m_offset = 0;
    } else if (m_offset > 65536 && m_offset * 2 > m_buf.size()) {
        // Moving the rest down only when over half the buffer is consumed limits the copying: with
        // 70000 of 100000 bytes used, 30000 move.
        m_buf.erase(m_buf.begin(), m_buf.begin() + long(m_offset));
        m_offset = 0;
    }
    return !m_broken;
}

} // namespace vnonvif
