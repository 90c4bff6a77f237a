#ifndef VNNET_SEND_BUFFER_H
#define VNNET_SEND_BUFFER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "WireFormat.h"

namespace vnnet {

// An outgoing message with room in front for the outer envelope head, so that sealing
// never moves the payload.
class CSendBuffer {
public:
    CSendBuffer() { m_bytes.reserve(kInitialSendBufferBytes); Reset(); }
    void Reset() { m_bytes.assign(kSendHeadroomBytes, 0); m_start = kSendHeadroomBytes; }
    void Append(const void* data, std::size_t length);
    void AppendZeros(std::size_t length) { m_bytes.insert(m_bytes.end(), length, 0); }
    // Puts bytes into the headroom in front of the current data.
    void Prepend(const void* data, std::size_t length);
    uint8_t* Data() { return m_bytes.data() + m_start; }
    const uint8_t* Data() const { return m_bytes.data() + m_start; }
    std::size_t Size() const { return m_bytes.size() - m_start; }
    // The byte at this offset from the start of the data.
    uint8_t* At(std::size_t offsetFromStart) { return Data() + offsetFromStart; }

private:
    std::vector<uint8_t> m_bytes;
    std::size_t m_start = kSendHeadroomBytes;
};

}  // namespace vnnet

#endif
