/*
 * Turns PNG bytes in memory into one heap block: a picture head, the pixel rows, then a table of
 * row pointers through which libpng fills them. read_from_memory does the work and pulls its input
 * through png_read_data; it returns null until load_dll has set the shared flag. libpng reports
 * errors by jumping back to the setjmp point, which frees what exists by then. channels and
 * has_alpha later read what the decoder packed into uUser.
 */
#include "render/VnPng.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "decoder/DecFrame.h"

bool vn_png::s_png_init_success = false;

namespace {

constexpr int kSignatureSize = 8;
constexpr png_uint_32 kMaxDimension = 8192; // overlay pictures are far smaller
constexpr int kAlphaFlagByte = 1;
constexpr int kChannelsByte = 2;

// position never passes length, so length - position cannot wrap below zero.
struct MemoryReader {
    const unsigned char* data;
    size_t length;
    size_t position;
};

} // namespace

int vn_png::load_dll(const char*)
{
    s_png_init_success = true;
    return 0;
}

int vn_png::unload_dll()
{
    return 0;
}

void vn_png::png_read_data(png_structp png, png_bytep out, size_t n)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Comparing with what is left avoids the overflow that position + n could have. png_error does
    // not return; it jumps to the setjmp branch of read_from_memory, so the copy below is not
    // reached.
    if (reader == nullptr || n > reader->length - reader->position) {
        png_error(png, "read past the end of the data");
    }
    std::memcpy(out, reader->data + reader->position, n);
    reader->position += n;
}

void vn_png::free_picture(unsigned char* block)
{
    delete[] block;
}

int vn_png::channels(const unsigned char* block)
{
    if (block == nullptr) {
        return 0;
    }
    const auto* head = reinterpret_cast<const __VN_DEC_FRAME_S__*>(block);
    return int((head->uUser >> (8 * kChannelsByte)) & 0xFF);
}

bool vn_png::has_alpha(const unsigned char* block)
{
    if (block == nullptr) {
        return false;
    }
    const auto* head = reinterpret_cast<const __VN_DEC_FRAME_S__*>(block);
    return ((head->uUser >> (8 * kAlphaFlagByte)) & 0xFF) == 1;
}

unsigned char* vn_png::read_from_memory(const char* data, int length, int head_size)
{
    // png_sig_cmp reads eight bytes, so shorter input must be turned away first; the head_size
    // test keeps the head written at the end inside its space.
    if (data == nullptr || length < kSignatureSize || !s_png_init_success
        || head_size < int(sizeof(__VN_DEC_FRAME_S__))) {
        return nullptr;
    }
    if (png_sig_cmp(reinterpret_cast<png_const_bytep>(data), 0, kSignatureSize) != 0) {
        return nullptr;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        std::printf("Couldn't allocate memory for PNG file or incompatible PNG dll");
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        std::printf("Couldn't create image information for PNG file");
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    MemoryReader reader{reinterpret_cast<const unsigned char*>(data), size_t(length), 0};
    // Set before setjmp and only read after a longjmp: volatile keeps its value.
    unsigned char* volatile block = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        std::printf("Error reading the PNG file.");
        // block is still null when the error came before the allocation, which delete[] accepts.
        delete[] block;
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    // Must precede png_read_info, which checks the size in the header against these limits.
    png_set_user_limits(png, kMaxDimension, kMaxDimension);
    png_set_read_fn(png, &reader, &vn_png::png_read_data);
    png_read_info(png, info);

    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    png_set_interlace_handling(png);
    if (bitDepth < 8) {
        png_set_packing(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    // Palette pictures always become RGB, or RGBA when they carry transparency, so that the
    // views never see palette indices.
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS)) {
            png_set_tRNS_to_alpha(png);
        }
    }
    if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    // Applies the conversions chosen above; the channel count and row bytes read after this
    // describe the output pixels, not the stored ones.
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int channelCount = png_get_channels(png, info);
    // Rounds up to a multiple of 4: 5 RGB pixels take 15 bytes and get a row of 16.
    const size_t rowSize = (size_t(width) * channelCount + 3) & ~size_t(3);
    if (width == 0 || height == 0 || rowSize < png_get_rowbytes(png, info)) {
        png_error(png, "unexpected row layout");
    }
    // The row pointer table follows the pixels, aligned for pointers.
    const size_t rowsOffset = (size_t(head_size) + size_t(height) * rowSize + alignof(png_bytep) - 1)
                              & ~(alignof(png_bytep) - 1);
    // With 8-byte pointers, a head of 100 bytes and 3 rows of 16 end at 148; the table starts at
    // 152 and the total is 176.
    const size_t total = rowsOffset + size_t(height) * sizeof(png_bytep);
    block = new (std::nothrow) unsigned char[total];
    if (block == nullptr) {
        std::printf("Out of memory");
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    std::memset(block, 0, size_t(head_size));
    unsigned char* pixels = block + head_size;
    png_bytep* rows = reinterpret_cast<png_bytep*>(block + rowsOffset);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = pixels + size_t(y) * rowSize;
    }
    png_read_image(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);

    auto* head = reinterpret_cast<__VN_DEC_FRAME_S__*>(block);
    head->pY = pixels;
    head->uWidth = width;
    head->uHeight = height;
    head->nYStride = int32_t(rowSize);
    head->nUVStride = 0;
    // RGBA gives 1 << 8 | 4 << 16, that is 0x40100; RGB gives 0x30000.
    head->uUser = (uint64_t(channelCount == 4 ? 1 : 0) << (8 * kAlphaFlagByte))
                  | (uint64_t(channelCount) << (8 * kChannelsByte));
    return block;
}
