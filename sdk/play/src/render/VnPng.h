#ifndef VN_PNG_H
#define VN_PNG_H

#include <cstddef>
#include <cstdint>

#include <png.h>

// Decodes PNG files held in memory into 8-bit pixels behind a picture head laid out like
// __VN_DEC_FRAME_S__: pixel pointer, three null pointers, width, height, row size in bytes
// (width x channels rounded up to 4), 0, and a 64-bit field whose second byte is 1 for RGBA
// pixels and whose third byte holds the channel count. The result is one block allocated with
// new[]; its owner frees it with free_picture. Calls may run on any thread.
class vn_png {
public:
    vn_png() = default;
    ~vn_png() = default;

    static int load_dll(const char* path);
    static int unload_dll();

    // The decoded block, or null (not a PNG, damaged, truncated, absurdly large, no memory,
    // head smaller than the picture head, or before load_dll).
    static unsigned char* read_from_memory(const char* data, int length, int head_size);
    static void free_picture(unsigned char* block);

    // libpng's read function: copies n bytes from the current reading position.
    static void png_read_data(png_structp png, png_bytep out, size_t n);

    // Readers of a decoded block's head.
    static int channels(const unsigned char* block);
    static bool has_alpha(const unsigned char* block);

    static bool s_png_init_success;
};

#endif
