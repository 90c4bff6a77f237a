/*
 * Feeds the packet parser from a read-ahead buffer: CMsgCodec asks RecvExact for exact lengths,
 * and the socket is read only when the buffer runs short.
 */
#include "PackReader.h"

#include <cstring>

#include "MsgCodec.h"

namespace vnnet {

CPackReader::CPackReader(VNSyncSocketWrapper& socket) : m_socket(socket), m_buffer(new uint8_t[kBufferBytes]) {}

bool CPackReader::RecvPack(PackBuf& buf)
{
    if (!m_socket.IsTcp()) {
        return m_socket.RecvPack(buf);
    }
    return CMsgCodec::ReadPack(*this, buf);
}

bool CPackReader::RecvExact(void* out, std::size_t length)
{
    uint8_t* to = static_cast<uint8_t*>(out);
    const std::size_t buffered = m_end - m_begin;
    if (length <= buffered) {
        if (length != 0) std::memcpy(to, m_buffer.get() + m_begin, length);
        m_begin += length;
        return true;
    }
    if (buffered != 0) std::memcpy(to, m_buffer.get() + m_begin, buffered);
    to += buffered;
    const std::size_t missing = length - buffered;
    m_begin = m_end = 0;
    if (missing >= kBufferBytes) {
        return m_socket.RecvExactly(to, missing);
    }
    // Waits for the missing bytes but takes more if present: with 10 buffered, 30 asked and 1000
    // received, 20 are copied, m_begin becomes 20 and m_end 1000.
    const long got = m_socket.RecvAtLeast(reinterpret_cast<char*>(m_buffer.get()), kBufferBytes, missing);
    if (got < long(missing)) {
        return false;
    }
    std::memcpy(to, m_buffer.get(), missing);
    m_begin = missing;
    m_end = std::size_t(got);
    return true;
}

}  // namespace vnnet
