#include "AvDecodeStep.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace vn::platform {

namespace {

// Moves every waiting picture into `picture`; the last answer of the decoder.
int ReceiveAll(AVCodecContext* context, AVFrame* scratch, AVFrame* picture, bool* got)
{
    int rc;
    while ((rc = avcodec_receive_frame(context, scratch)) == 0) {
        av_frame_unref(picture);
        av_frame_move_ref(picture, scratch);
        *got = true;
    }
    return rc;
}

} // namespace

bool FillPacket(AVPacket* packet, const uint8_t* data, int size)
{
    av_packet_unref(packet);
    if (size < 0 || av_new_packet(packet, size) < 0) {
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
    result.sendCode = avcodec_send_packet(context, packet);
    if (result.sendCode == AVERROR(EAGAIN)) {
        ReceiveAll(context, scratch, picture, &result.got);
        result.sendCode = avcodec_send_packet(context, packet);
    }
    if (result.sendCode < 0) {
        return result;
    }
    result.receiveCode = ReceiveAll(context, scratch, picture, &result.got);
    return result;
}

} // namespace vn::platform
