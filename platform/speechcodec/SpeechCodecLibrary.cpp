/*
 * Opens the speech codec library on the first call of get and looks up the functions it needs by
 * name into one static table. The table is handed out complete or not at all, so a caller checks
 * one pointer instead of nine.
 */
#include "SpeechCodecLibrary.h"

#include <cstdio>

#include <dlfcn.h>

namespace vn::platform {

namespace {

template <typename Function>
bool Resolve(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (function == nullptr) {
        std::printf("speech codecs unavailable: no %s\n", name);
    }
    return function != nullptr;
}

const SpeechCodecLibrary* Load()
{
    // Stays for the rest of the run: codec states made by it are kept by their owners.
    void* handle = dlopen(VN_SPEECH_CODEC_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        std::printf("speech codecs unavailable: %s\n", dlerror());
        return nullptr;
    }
    static SpeechCodecLibrary table;
    // The chain stops at the first missing symbol, so one line is printed even when several are
    // absent.
    const bool all = Resolve(handle, "g711_init", table.g711Init) && Resolve(handle, "g711_free", table.g711Free) &&
                     Resolve(handle, "g711_decode", table.g711Decode) &&
                     Resolve(handle, "g711_encode", table.g711Encode) && Resolve(handle, "g726_init", table.g726Init) &&
                     Resolve(handle, "g726_release", table.g726Release) &&
                     Resolve(handle, "g726_free", table.g726Free) &&
                     Resolve(handle, "g726_decode", table.g726Decode) &&
                     Resolve(handle, "g726_encode", table.g726Encode);
    return all ? &table : nullptr;
}

} // namespace

const SpeechCodecLibrary* SpeechCodecLibrary::get()
{
    // The result of the first call is kept, null included: after a failed load later calls return
    // null without trying or printing again.
    static const SpeechCodecLibrary* const table = Load();
    return table;
}

} // namespace vn::platform
