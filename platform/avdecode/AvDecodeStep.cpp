/*
 * Feeds one packet to libavcodec and collects the pictures that come back. FillPacket loads the
 * packet first, then SendAndReceive sends it and empties the decoder. Both need the functions
 * AvLibrary has already loaded and report failure without them.
 */
#include "AvDecodeStep.h"

#include "AvLibrary.h"

#include <cstring>

namespace vn::platform {

namespace {

// Moves every waiting picture into `picture`; the last answer of the decoder.
int ReceiveAll(const AvLibrary& av, AVCodecContext* context, AVFrame* scratch, AVFrame* picture, bool* got)
{
    int rc;
    while ((rc = av.receiveFrame(context, scratch)) == 0) {
        // av_frame_move_ref does not release what its target holds, so the older picture is let go
        // first or it would leak.
        av.frameUnref(picture);
        av.frameMoveRef(picture, scratch);
        *got = true;
    }
    return rc;
}

} // namespace

bool FillPacket(AVPacket* packet, const uint8_t* data, int size)
{
    // The packet came from the loaded libraries.
    const AvLibrary* av = AvLibrary::loaded();
    if (av == nullptr || packet == nullptr) {
        return false;
    }
    av->packetUnref(packet);
    if (size < 0 || av->newPacket(packet, size) < 0) {
        return false;
    }
    if (size > 0) {
        std::memcpy(packet->data, data, std::size_t(size));
    }
    return true;
}

AvDecodeResult SendAndReceive(AVCodecContext* context, AVPacket* packet, AVFrame* scratch, AVFrame* picture)
{
    AvDecodeResult result;
    const AvLibrary* av = AvLibrary::loaded();
    if (av == nullptr) {
        result.sendCode = AVERROR(EINVAL);
        return result;
    }
    result.sendCode = av->sendPacket(context, packet);
    // EAGAIN means the packet was not taken, so the same one can be sent again after the drain.
    // `got` may therefore be true even when the second send fails.
    if (result.sendCode == AVERROR(EAGAIN)) {
        ReceiveAll(*av, context, scratch, picture, &result.got);
        result.sendCode = av->sendPacket(context, packet);
    }
    if (result.sendCode < 0) {
        return result;
    }
    result.receiveCode = ReceiveAll(*av, context, scratch, picture, &result.got);
    return result;
}

} // namespace vn::platform
