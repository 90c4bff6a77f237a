/*
 * Decides where a received body lives, inline behind the extension or in a heap buffer, and tracks
 * how much of the inline area was used so that clearing stays cheap.
 */
#include "MsgBuf.h"

#include <cstring>
#include <new>

namespace vnnet {

void MsgBuf::Clear()
{
    std::memset(&Head, 0, sizeof Head);
    // The wipe must come before the mark is reset, since the mark is its length.
    std::memset(Inline, 0, m_inlineUsed);
    m_inlineUsed = 0;
    ReleaseBodyBuffer();
}

bool MsgBuf::PrepareBody(uint32_t extLen, uint32_t size)
{
    if (size > kMaxBodyBytes) {
        return false;
    }
    if (uint64_t(extLen) + size <= kInlineBodyBytes) {
        ReleaseBodyBuffer();
        MarkInlineUsed(std::size_t(extLen) + size);
        return true;
    }
    MarkInlineUsed(extLen);
    // A fresh, zeroed buffer replaces any earlier one.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size == 0 ? 1 : size]());
    if (!buffer) {
        return false;
    }
    m_bodyBuffer = std::move(buffer);
    m_bodyBufferSize = size;
    return true;
}

void MsgBuf::ReleaseBodyBuffer()
{
    m_bodyBuffer.reset();
    m_bodyBufferSize = 0;
}

}  // namespace vnnet
