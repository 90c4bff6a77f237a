/*
 * Grows a message at its end and fills in heads at its front, moving the payload only when the
 * headroom runs out.
 */
#include "SendBuffer.h"

#include <cstring>

namespace vnnet {

void CSendBuffer::Append(const void* data, std::size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + length);
}

void CSendBuffer::Prepend(const void* data, std::size_t length)
{
    // With 8 bytes free and 12 to prepend, 4 are inserted.
    if (length > m_start) {
        m_bytes.insert(m_bytes.begin() + std::ptrdiff_t(m_start), length - m_start, 0);
        m_start = length;
    }
    m_start -= length;
    std::memcpy(m_bytes.data() + m_start, data, length);
}

}  // namespace vnnet
