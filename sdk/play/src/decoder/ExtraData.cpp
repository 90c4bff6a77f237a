/*
 * Rewrites the four bytes in front of each NAL unit in place; a start code and a length prefix are
 * equally long, so no payload byte moves. One direction locates the start codes and puts lengths
 * over them. The other follows the chain of lengths twice, first to check it and then to overwrite
 * it.
 */
#include "decoder/ExtraData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kStartCodeSize = 4;
const unsigned char kStartCode[kStartCodeSize] = {0, 0, 0, 1};

// Positions of every 00 00 00 01 in the data, found with a prefix table so that longer zero
// runs (00 00 00 00 01) match at their last four bytes.
std::vector<int> FindStartCodes(const unsigned char* data, int size)
{
    int prefix[kStartCodeSize] = {0};
    for (int i = 1, k = 0; i < kStartCodeSize; ++i) {
        while (k > 0 && kStartCode[i] != kStartCode[k]) {
            k = prefix[k - 1];
        }
        if (kStartCode[i] == kStartCode[k]) {
            ++k;
        }
        prefix[i] = k;
    }
    std::vector<int> positions;
    for (int i = 0, k = 0; i < size; ++i) {
        // For 00 00 00 00 01 the fourth zero falls back from three matched bytes to two and
        // matches again, so the 01 completes a code at position 1.
        while (k > 0 && data[i] != kStartCode[k]) {
            k = prefix[k - 1];
        }
        if (data[i] == kStartCode[k]) {
            ++k;
        }
        if (k == kStartCodeSize) {
            positions.push_back(i - kStartCodeSize + 1);
            k = 0; // start codes do not overlap
        }
    }
    return positions;
}

uint32_t ReadBigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

} // namespace

int vn_write_annexb_to_mp4(unsigned char* data, int size)
{
    if (data == nullptr || size < kStartCodeSize || ReadBigEndian32(data) != 1) {
        return -1;
    }
    // The positions are gathered before the first write, because a one-byte unit gets the length
    // 00 00 00 01, which a later search would take for a start code.
    const std::vector<int> starts = FindStartCodes(data, size);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const int unitBegin = starts[i] + kStartCodeSize;
        const int unitEnd = i + 1 < starts.size() ? starts[i + 1] : size;
        const uint32_t length = uint32_t(unitEnd - unitBegin);
        unsigned char* p = data + starts[i];
        p[0] = uint8_t(length >> 24);
        p[1] = uint8_t(length >> 16);
        p[2] = uint8_t(length >> 8);
        p[3] = uint8_t(length);
    }
    return 0;
}

int vn_write_mp4_to_annexb(char* text, int size)
{
    unsigned char* data = reinterpret_cast<unsigned char*>(text);
    if (data == nullptr || size < kStartCodeSize) {
        return -1;
    }
    if (ReadBigEndian32(data) == 1) {
        return 0; // already Annex B
    }
    // Check the whole chain first so that a bad length changes nothing.
    int64_t pos = 0;
    // The 64-bit position cannot wrap on a huge length. A length past the end leaves pos above
    // size, and one to three stray bytes leave it below.
    while (pos + kStartCodeSize <= size) {
        pos += kStartCodeSize + int64_t(ReadBigEndian32(data + pos));
    }
    if (pos != size) {
        return -1;
    }
    pos = 0;
    while (pos < size) {
        const uint32_t length = ReadBigEndian32(data + pos);
        for (int i = 0; i < kStartCodeSize; ++i) {
            data[pos + i] = kStartCode[i];
        }
        pos += kStartCodeSize + int64_t(length);
    }
    return 0;
}
