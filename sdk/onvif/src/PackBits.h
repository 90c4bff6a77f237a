#ifndef VN_ONVIF_PACK_BITS_H
#define VN_ONVIF_PACK_BITS_H

#include <cstddef>

// Room tiff6_PackBits needs for `length` source bytes, the closing zero byte included: a
// one-byte literal followed by a two-byte run codes 3 bytes in 4.
constexpr std::size_t tiff6_PackBitsBound(std::size_t length)
{
    return length + (length + 2) / 3 + 2;
}

// Run-length codes `length` bytes into `destination` (tiff6_PackBitsBound(length) bytes) and
// writes one zero byte behind the packets. Returns the bytes of the packets, the zero byte
// not counted.
std::size_t tiff6_PackBits(const unsigned char* source, std::size_t length, unsigned char* destination);

// Decodes the packets of `source`. Returns the number of bytes they stand for; at most
// `capacity` of them are written to `destination`, and none when it is null. A packet cut
// short by the end of the source ends the walk and is not decoded.
std::size_t tiff6_unPackBits(const unsigned char* source, std::size_t length, unsigned char* destination,
                             std::size_t capacity);

#endif
