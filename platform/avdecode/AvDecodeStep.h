#ifndef VN_AV_DECODE_STEP_H
#define VN_AV_DECODE_STEP_H

// One step of libavcodec's send and receive protocol, shared by the player's decoder and the
// H.265 kit so that both treat a full decoder, a late picture and a refused packet alike.

#include <cstdint>

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
}

namespace vn::platform {

struct AvDecodeResult {
    int sendCode = 0;    // avcodec_send_packet's last answer; < 0 when the packet was refused
    int receiveCode = 0; // avcodec_receive_frame's last answer: EAGAIN, EOF or an error
    bool got = false;    // a picture was moved into the output frame
};

// Replaces the packet's data with a copy of `size` bytes, padded as libavcodec reads a little
// past the end of a packet, so that nothing behind the caller's buffer is touched. False
// without memory.
bool FillPacket(AVPacket* packet, const uint8_t* data, int size);

// Hands `packet` to the decoder and moves every picture it gives into `picture` (the newest
// stays), using `scratch` to receive. A decoder that is full (EAGAIN) gives its waiting
// pictures first and takes the packet again.
AvDecodeResult SendAndReceive(AVCodecContext* context, AVPacket* packet, AVFrame* scratch, AVFrame* picture);

} // namespace vn::platform

#endif
