#ifndef VNNET_BYTE_SOURCE_H
#define VNNET_BYTE_SOURCE_H

// Where the message and packet readers take their bytes from: a TCP socket in the SDK,
// a memory buffer in tests and fuzzing. One reader serves both.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vnnet {

class IByteSource {
public:
    virtual ~IByteSource() = default;
    // Exactly `length` bytes or false (closed, error, or too short).
    virtual bool RecvExact(void* out, std::size_t length) = 0;
};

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
