#ifndef VN_PLATFORM_IMAGE_WRITER_H
#define VN_PLATFORM_IMAGE_WRITER_H

// Writes 24-bit RGB pictures (bytes red, green, blue; rows of exactly 3 x width bytes) as
// image files or PNG data in memory, for snapshots. No Qt in this interface.

#include <cstdint>
#include <vector>

namespace vn::platform {

enum class ImageFormat { Bmp, Png, Jpeg };

// The format a file name asks for: ".jpg"/".jpeg" JPEG, ".png" PNG, ".bmp" BMP (any case);
// `fallback` for any other name.
ImageFormat ImageFormatForFileName(const char* path, ImageFormat fallback);

// Writes the file, replacing an existing one. False when the picture or path is unusable
// or writing failed.
bool WriteRgbImageFile(const char* pathUtf8, const uint8_t* rgb, int width, int height, ImageFormat format);

// Encodes PNG data into `out`.
bool EncodeRgbImagePng(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* out);

} // namespace vn::platform

#endif
