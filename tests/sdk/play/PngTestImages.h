/*
 * Builds PNG files in memory from a short description of the picture. A PngSpec goes into MakePng,
 * which hands it to libpng in the order the format needs: header, palette, transparency, rows,
 * end. The encoded bytes are collected in a vector, and an empty vector means that libpng reported
 * an error. SolidRgbaPng fills a spec with one repeated pixel and takes the same path.
 */
#ifndef VN_TEST_PNG_TEST_IMAGES_H
#define VN_TEST_PNG_TEST_IMAGES_H

// Small PNG files written with libpng for the tests of the PNG reader and overlay pictures.

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace pngtest {

// The height must not be zero, since MakePng divides by it, and the pixels must make up that many
// rows of equal length.
struct PngSpec {
    int width = 2;
    int height = 2;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> pixels;  // packed rows as libpng expects them for the colour type and depth
    std::vector<png_color> palette;
    // Alpha values in palette order; when empty, no transparency chunk is written.
    std::vector<uint8_t> transparency;
};

inline std::vector<uint8_t> MakePng(const PngSpec& spec)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports an error by jumping back to this point, where
    // the writer is released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            // libpng delivers the file in pieces, so each one is appended.
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth, spec.colourType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) {
        png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    }
    if (!spec.transparency.empty()) {
        png_set_tRNS(png, info, spec.transparency.data(), int(spec.transparency.size()), nullptr);
    }
    png_write_info(png, info);
    // Taking the row length from the data makes it fit any depth and colour type: 243 bytes of 9 x
    // 9 RGB give 27 per row.
    const size_t rowBytes = spec.pixels.size() / size_t(spec.height);
    std::vector<png_bytep> rows(size_t(spec.height));
    for (int y = 0; y < spec.height; ++y) {
        rows[size_t(y)] = const_cast<png_bytep>(spec.pixels.data() + size_t(y) * rowBytes);
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A width x height RGBA picture of one colour.
inline std::vector<uint8_t> SolidRgbaPng(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colourType = PNG_COLOR_TYPE_RGBA;
    for (int i = 0; i < width * height; ++i) {
        spec.pixels.insert(spec.pixels.end(), {r, g, b, a});
    }
    return MakePng(spec);
}

} // namespace pngtest

#endif
