#ifndef VNNET_BYTE_SOURCE_H
#define VNNET_BYTE_SOURCE_H

// Where the message and packet readers take their bytes from: a TCP socket in the SDK,
// a memory buffer in tests and fuzzing. One reader serves both.

#include <cstddef>
#include <cstdint>

namespace vnnet {

class IByteSource {
public:
    virtual ~IByteSource() = default;
    // Exactly `length` bytes or false (closed, error, or too short).
    virtual bool RecvExact(void* out, std::size_t length) = 0;
};

}  // namespace vnnet

#endif
