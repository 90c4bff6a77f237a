#ifndef VN_AV_LIBRARY_H
#define VN_AV_LIBRARY_H

// The libavcodec, libavutil and libswscale functions the decoders call, loaded with their
// libraries the first time a decoder needs them. libavcodec brings some ninety codec and
// support libraries with it; a program that shows no video never loads them, and one that
// does pays for them at its first decoder, not at its start.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace vn::platform {

class AvLibrary
{
public:
    // The functions, loaded on the first call (from any thread; the load happens once). Null
    // when one of the libraries or functions cannot be had; the reason is printed once.
    static const AvLibrary* get();
    // The functions if they are loaded already, null otherwise; never loads. For releasing
    // what can only exist once they were loaded.
    static const AvLibrary* loaded();
    // libavcodec's own messages about damaged streams stay quiet: now if the libraries are
    // loaded, otherwise as they are loaded.
    static void quietLogs();

    decltype(&avcodec_find_decoder) findDecoder = nullptr;
    decltype(&avcodec_alloc_context3) allocContext = nullptr;
    decltype(&avcodec_open2) open = nullptr;
    decltype(&avcodec_free_context) freeContext = nullptr;
    decltype(&avcodec_send_packet) sendPacket = nullptr;
    decltype(&avcodec_receive_frame) receiveFrame = nullptr;
    decltype(&av_packet_alloc) packetAlloc = nullptr;
    decltype(&av_packet_free) packetFree = nullptr;
    decltype(&av_packet_unref) packetUnref = nullptr;
    decltype(&av_new_packet) newPacket = nullptr;
    decltype(&av_frame_alloc) frameAlloc = nullptr;
    decltype(&av_frame_free) frameFree = nullptr;
    decltype(&av_frame_unref) frameUnref = nullptr;
    decltype(&av_frame_move_ref) frameMoveRef = nullptr;
    decltype(&av_log_set_level) logSetLevel = nullptr;
    decltype(&sws_getCachedContext) scalerCachedContext = nullptr;
    decltype(&sws_scale) scale = nullptr;
    decltype(&sws_freeContext) scalerFree = nullptr;
};

} // namespace vn::platform

#endif
