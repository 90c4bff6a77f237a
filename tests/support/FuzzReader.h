#pragma once

// Reads a fuzz input as a stream of values; past its end every value is 0.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vntest {

struct FuzzReader {
    const uint8_t* data;
    size_t size;

    uint8_t byte()
    {
        if (size == 0) {
            return 0;
        }
        --size;
        return *data++;
    }
    // Little-endian as the machine stores it; a short tail fills the low bytes.
    int32_t int32()
    {
        int32_t value = 0;
        const size_t n = std::min(size, sizeof value);
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
};

}  // namespace vntest
