#ifndef VN_BMP_IMAGE_BUFFER_H
#define VN_BMP_IMAGE_BUFFER_H

#include <cstddef>
#include <vector>

#include "decoder/DecFrame.h"

// A reusable buffer that holds one picture as a complete top-down 24-bit BMP file image,
// as the picture callback receives it. Owned by one render wrapper; each picture
// overwrites the previous one.
class CBmpImageBuffer {
public:
    static constexpr std::size_t kHeaderBytes = 54;

    // Converts an I420 picture; false when memory cannot be had or the conversion fails.
    bool Build(const __VN_DEC_FRAME_S__& picture);

    const unsigned char* Data() const { return m_buffer.data(); }
    std::size_t Size() const { return m_size; }

private:
    std::vector<unsigned char> m_buffer;
    std::size_t m_size = 0;
};

#endif
