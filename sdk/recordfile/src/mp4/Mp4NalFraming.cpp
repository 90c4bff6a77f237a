/*
 * Converts access units between start-code form and length-prefixed form. Units are described as
 * offset and length pairs into the caller's buffer, so splitting copies no payload, and the write
 * pass emits a prefix and then the payload for each pair. The way back works in place because a
 * start code and a length prefix are both four bytes long.
 */
#include "Mp4NalFraming.h"

#include <cstring>

#include "mp4file.h"

namespace {
// Index of the next 00 00 00 01 at or after `from`, or `length`. memchr finds the 01 bytes
// quickly; only those are checked for the three zeros before them.
std::size_t FindStartCode(const uint8_t* d, std::size_t from, std::size_t length)
{
    // Starting three bytes in keeps the look-back reads at or after `from`. A start code at index
    // 0 has its 01 at index 3 and gives 0.
    std::size_t i = from + 3;
    while (i < length) {
        const void* hit = std::memchr(d + i, 1, length - i);
        if (hit == nullptr) {
            return length;
        }
        i = std::size_t(static_cast<const uint8_t*>(hit) - d);
        if (d[i - 1] == 0 && d[i - 2] == 0 && d[i - 3] == 0) {
            return i - 3;
        }
        ++i;
    }
    return length;
}
} // namespace

std::vector<std::pair<std::size_t, std::size_t>> Mp4SplitUnits(const uint8_t* data, std::size_t length)
{
    std::vector<std::pair<std::size_t, std::size_t>> units;
    if (data == nullptr) {
        return units;
    }
    std::size_t sc = FindStartCode(data, 0, length);
    while (sc < length) {
        const std::size_t begin = sc + 4;
        // Back-to-back start codes give an empty unit: 00 00 00 01 00 00 00 01 65 splits into (4,
        // 0) and (8, 1).
        const std::size_t next = FindStartCode(data, begin, length);
        units.emplace_back(begin, next - begin);
        sc = next;
    }
    return units;
}

int64_t ff_avc_parse_nal_units(const uint8_t* data, std::size_t length, mp4file& file)
{
    return Mp4WriteUnits(data, Mp4SplitUnits(data, length), file);
}

int64_t Mp4WriteUnits(const uint8_t* data, const std::vector<std::pair<std::size_t, std::size_t>>& units, mp4file& file)
{
    int64_t written = 0;
    for (const auto& [begin, n] : units) {
        const uint8_t prefix[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
        const int64_t a = file.write(prefix, 4);
        // The payload is tried only after a complete prefix. Partly accepted bytes still count, so
        // the result matches what went into the file.
        const int64_t b = a == 4 ? file.write(data + begin, n) : 0;
        written += (a > 0 ? a : 0) + (b > 0 ? b : 0);
        if (a != 4 || b != int64_t(n)) {
            break;
        }
    }
    return written;
}

bool ff_avc_unparse_nal_units(uint8_t* buffer, std::size_t length)
{
    std::size_t pos = 0;
    while (pos < length) {
        if (length - pos < 4) {
            return false;
        }
        const uint64_t n = uint64_t(buffer[pos]) << 24 | uint64_t(buffer[pos + 1]) << 16
                           | uint64_t(buffer[pos + 2]) << 8 | buffer[pos + 3];
        // At least four bytes remain here, so the subtraction cannot wrap. On failure, the
        // prefixes of earlier units have already been replaced.
        if (n > length - pos - 4) {
            return false;
        }
        buffer[pos] = 0;
        buffer[pos + 1] = 0;
        buffer[pos + 2] = 0;
        buffer[pos + 3] = 1;
        pos += 4 + std::size_t(n);
    }
    return true;
}
