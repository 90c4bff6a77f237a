/*
 * Loads the three FFmpeg libraries at run time and fills one table with the functions the decoders
 * call. get() runs the load on its first call and keeps the result; loaded() only looks at the
 * table published by a load that succeeded. The table is static and the libraries are never
 * unloaded, so its pointers hold until the program ends.
 */
#include "AvLibrary.h"

#include <atomic>
#include <cstdio>

#include <dlfcn.h>

extern "C" {
#include <libavcodec/version.h>
#include <libavutil/macros.h>
#include <libavutil/version.h>
#include <libswscale/version.h>
}

namespace vn::platform {

namespace {

// The libraries of the major versions the program was built against.
const char kCodecLibrary[] = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
// The major version is part of the name because callers read structures such as AVFrame directly,
// and their layout may differ between major versions.
const char kUtilLibrary[] = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
const char kScaleLibrary[] = "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);

std::atomic<const AvLibrary*> g_loaded{nullptr};
std::atomic<bool> g_quiet{false};

void* Open(const char* name)
{
    // The libraries stay for the rest of the run: decoders and pictures live in them.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        std::printf("video decoding unavailable: %s\n", dlerror());
    }
    return handle;
}

// `Function` is deduced from the table's field, which has the type declared in the library's
// header, so the cast always follows that declaration.
template <typename Function>
bool Resolve(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (function == nullptr) {
        std::printf("video decoding unavailable: no %s\n", name);
    }
    return function != nullptr;
}

const AvLibrary* Load()
{
    // A library is opened only if the one before it was, so a failure prints one reason, and
    // testing `scale` alone covers all three. libavutil comes first as the other two depend on it.
    void* util = Open(kUtilLibrary);
    void* codec = util != nullptr ? Open(kCodecLibrary) : nullptr;
    void* scale = codec != nullptr ? Open(kScaleLibrary) : nullptr;
    if (scale == nullptr) {
        return nullptr;
    }
    static AvLibrary table;
    // The chain stops at the first function not found, so only that one is printed. The table is
    // then left partly filled, but its address is not handed out.
    const bool all = Resolve(codec, "avcodec_find_decoder", table.findDecoder) &&
                     Resolve(codec, "avcodec_alloc_context3", table.allocContext) &&
                     Resolve(codec, "avcodec_open2", table.open) &&
                     Resolve(codec, "avcodec_free_context", table.freeContext) &&
                     Resolve(codec, "avcodec_send_packet", table.sendPacket) &&
                     Resolve(codec, "avcodec_receive_frame", table.receiveFrame) &&
                     Resolve(codec, "av_packet_alloc", table.packetAlloc) &&
                     Resolve(codec, "av_packet_free", table.packetFree) &&
                     Resolve(codec, "av_packet_unref", table.packetUnref) &&
                     Resolve(codec, "av_new_packet", table.newPacket) &&
                     Resolve(util, "av_frame_alloc", table.frameAlloc) &&
                     Resolve(util, "av_frame_free", table.frameFree) &&
                     Resolve(util, "av_frame_unref", table.frameUnref) &&
                     Resolve(util, "av_frame_move_ref", table.frameMoveRef) &&
                     Resolve(util, "av_log_set_level", table.logSetLevel) &&
                     Resolve(scale, "sws_getCachedContext", table.scalerCachedContext) &&
                     Resolve(scale, "sws_scale", table.scale) &&
                     Resolve(scale, "sws_freeContext", table.scalerFree);
    if (!all) {
        return nullptr;
    }
    if (g_quiet.load()) {
        table.logSetLevel(AV_LOG_QUIET);
    }
    // Stored only after every function was found, so loaded() returns a full table or null.
    g_loaded.store(&table);
    return &table;
}

} // namespace

const AvLibrary* AvLibrary::get()
{
    // A failed load is kept as null, and later calls do not try again.
    static const AvLibrary* const table = Load();
    return table;
}

const AvLibrary* AvLibrary::loaded()
{
    return g_loaded.load();
}

void AvLibrary::quietLogs()
{
    g_quiet.store(true);
    // A load that runs at the same time sees the flag, or has stored its table by now.
    if (const AvLibrary* table = loaded()) {
        table->logSetLevel(AV_LOG_QUIET);
    }
}

} // namespace vn::platform
