#ifndef VNNET_MEMORY_SOURCE_H
#define VNNET_MEMORY_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ByteSource.h"

namespace vnnet {

// Bytes from a buffer the caller keeps alive: the readers' source in tests and fuzzing.
class CMemorySource : public IByteSource {
public:
    CMemorySource(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool RecvExact(void* out, std::size_t length) override
    {
        if (length > m_size - m_pos) {
            return false;
        }
        if (length != 0) {
            std::memcpy(out, m_data + m_pos, length);
        }
        m_pos += length;
        return true;
    }
    std::size_t Remaining() const { return m_size - m_pos; }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

}  // namespace vnnet

#endif
