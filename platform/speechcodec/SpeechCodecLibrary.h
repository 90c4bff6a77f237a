#ifndef VN_SPEECH_CODEC_LIBRARY_H
#define VN_SPEECH_CODEC_LIBRARY_H

// The spandsp G.711 and G.726 functions that sound output, talk and MP4 recording call,
// loaded with their library the first time one of them is needed. spandsp brings its fax
// image libraries (TIFF, JPEG, WebP and their own) with it; a program that plays no device
// sound never loads them, and one that does pays for them at its first sound, not at its
// start.

#include <spandsp.h>

namespace vn::platform {

class SpeechCodecLibrary
{
public:
    // The functions, loaded on the first call (from any thread; the load happens once). Null
    // when the library or one of its functions cannot be had; the reason is printed once.
    static const SpeechCodecLibrary* get();

    decltype(&g711_init) g711Init = nullptr;
    decltype(&g711_free) g711Free = nullptr;
    decltype(&g711_decode) g711Decode = nullptr;
    decltype(&g711_encode) g711Encode = nullptr;
    decltype(&g726_init) g726Init = nullptr;
    decltype(&g726_release) g726Release = nullptr;
    decltype(&g726_free) g726Free = nullptr;
    decltype(&g726_decode) g726Decode = nullptr;
    decltype(&g726_encode) g726Encode = nullptr;
};

} // namespace vn::platform

#endif
