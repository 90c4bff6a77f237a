/*
 * Lays out a decoded I420 picture as a BMP file in memory: a 54-byte header, then the colour rows.
 * The storage is kept between pictures and only grows.
 */
#include "live/BmpImageBuffer.h"

#include <cstdint>
#include <cstring>
#include <new>

#include <libyuv.h>

namespace {

// Copied bytewise because offsets such as 2 are unaligned for a 32-bit value; the bytes keep the
// host's order.
template <typename T>
void PutLe(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

} // namespace

bool CBmpImageBuffer::Build(const __VN_DEC_FRAME_S__& picture)
{
    // Cleared first, so Size() is 0 after any failed build.
    m_size = 0;
    const uint32_t w = picture.uWidth;
    const uint32_t h = picture.uHeight;
    if (w == 0 || h == 0 || picture.pY == nullptr || picture.pU == nullptr || picture.pV == nullptr) {
        return false;
    }
    // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, stored as 16.
    const std::size_t rowBytes = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
    const std::size_t imageBytes = rowBytes * h;
    // Four bytes per pixel cover the padding too, even at width 1, where a row takes 4 bytes.
    const std::size_t needed = std::size_t(w) * h * 4 + kHeaderBytes;
    if (m_buffer.size() < needed) {
        try {
            m_buffer.assign(needed, 0);
        } catch (const std::bad_alloc&) {
            m_buffer.clear();
            return false;
        }
    }
    unsigned char* b = m_buffer.data();
    std::memset(b, 0, kHeaderBytes);
    b[0] = 'B';
    b[1] = 'M';
    PutLe<uint32_t>(b + 2, uint32_t(kHeaderBytes + imageBytes));
    PutLe<uint32_t>(b + 10, uint32_t(kHeaderBytes));
    PutLe<uint32_t>(b + 14, 40);
    PutLe<int32_t>(b + 18, int32_t(w));
    PutLe<int32_t>(b + 22, -int32_t(h)); // top-down rows
    PutLe<uint16_t>(b + 26, 1);
    PutLe<uint16_t>(b + 28, 24);
    PutLe<uint32_t>(b + 30, 0);
    PutLe<uint32_t>(b + 34, uint32_t(imageBytes));
    // libyuv's RGB24 is blue, green, red in memory, as BMP wants it.
    if (libyuv::I420ToRGB24(picture.pY, picture.nYStride, picture.pU, picture.nUVStride, picture.pV,
                            picture.nUVStride, b + kHeaderBytes, int(rowBytes), int(w), int(h)) != 0) {
        return false;
    }
    m_size = kHeaderBytes + imageBytes;
    return true;
}
