#ifndef VNNET_MSG_BUF_H
#define VNNET_MSG_BUF_H

// A received message: the head, an inline area for the extension and a body of up to
// 100 KiB, and a separately allocated body buffer (up to 16 MiB) for larger bodies.
// Readers find the body in the body buffer when there is one, else inline after the
// extension. About 100 KiB large: allocate it on the heap. Write the inline area only
// within the extension and body of the message it holds.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "WireFormat.h"

namespace vnnet {

class MsgBuf {
public:
    MsgBuf() = default;
    MsgBuf(const MsgBuf&) = delete;
    MsgBuf& operator=(const MsgBuf&) = delete;

    MsgHeadWrap Head{};
    uint8_t Inline[kInlineBodyBytes]{};

    // Zeroes the head and the inline area and drops the body buffer. Only the part of the
    // inline area that was handed out since the last clear can hold data, so only that
    // part is written.
    void Clear();
    // Records that the first `bytes` of the inline area may have been written.
    void MarkInlineUsed(std::size_t bytes) { if (bytes > m_inlineUsed) m_inlineUsed = bytes > kInlineBodyBytes ? kInlineBodyBytes : bytes; }
    // Makes room for a body of `size` bytes after an extension of `extLen` bytes; false
    // when the body is larger than 16 MiB or cannot be allocated.
    bool PrepareBody(uint32_t extLen, uint32_t size);
    // Drops the body buffer (the body then lives inline).
    void ReleaseBodyBuffer();

    uint8_t* Extension() { return Inline; }
    uint8_t* Body() { return m_bodyBuffer ? m_bodyBuffer.get() : Inline + Head.ExtLen(); }
    const uint8_t* Body() const { return m_bodyBuffer ? m_bodyBuffer.get() : Inline + Head.ExtLen(); }
    bool HasBodyBuffer() const { return m_bodyBuffer != nullptr; }
    uint32_t BodyBufferSize() const { return m_bodyBufferSize; }

private:
    std::unique_ptr<uint8_t[]> m_bodyBuffer;
    uint32_t m_bodyBufferSize = 0;
    std::size_t m_inlineUsed = 0;
};

}  // namespace vnnet

#endif
