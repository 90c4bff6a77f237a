#ifndef VN_PICTURE_BLOCK_H
#define VN_PICTURE_BLOCK_H

#include <cstddef>
#include <cstdint>

#include "VNFrameHead.h"
#include "decoder/DecFrame.h"

// A decoded picture as the live family queues, shows and hands to hooks: one block from
// malloc holding the header of the frame it came from and the decoded-frame description,
// followed either by the I420 planes the description points at (a copy), or by nothing when
// the description refers to a decoder frame it owns (dec.pDecFrame) whose planes it shows.
// A render hook that takes a picture frees it with PictureBlock::Free.
struct PictureBlock {
    __VN_FRAME_S__ head;
    __VN_DEC_FRAME_S__ dec;
    // the Y, U and V planes follow

    // A picture holding a copy of a decoded frame (three planes, or a two-plane NV12 frame
    // converted to I420). Null when memory cannot be had.
    static PictureBlock* FromDecoded(const __VN_FRAME_S__& head, const __VN_DEC_FRAME_S__& dec);
    // The same into a picture of the decoded frame's size; false when the conversion fails.
    bool CopyDecoded(const __VN_FRAME_S__& head, const __VN_DEC_FRAME_S__& dec);
    // A picture that takes over the decoder frame `dec` carries (dec.pDecFrame) and shows its
    // planes without copying them. Null when memory cannot be had; the frame is then still
    // the caller's.
    static PictureBlock* FromReference(const __VN_FRAME_S__& head, const __VN_DEC_FRAME_S__& dec);
    // A picture of width x height with room for its I420 planes, the header filled as the
    // picture feed fills it ('I', codec 1, 25 frames per second). Null when memory cannot be had.
    static PictureBlock* Allocate(uint32_t width, uint32_t height);
    // The built-in 32 x 32 black picture.
    static PictureBlock* MakeBlack();
    // A picture from a complete 24-bit uncompressed BMP file image (top-down or bottom-up);
    // null for anything else, or for an image shorter than its header says. The pictures of
    // the first two images converted are kept for the process, and each picture made from
    // an equal image shows the kept planes instead of converting them again: such a picture
    // is shown and read, never written or reused for another picture.
    static PictureBlock* FromBmp(const unsigned char* bmp, std::size_t size);
    // Frees the picture with the decoder frame it refers to.
    static void Free(PictureBlock* picture);
    bool RefersToDecoderFrame() const { return dec.pDecFrame != nullptr; }

    bool IsKey() const { return head.FrameType == VN_FRAME_I || head.FrameType == VN_FRAME_V; }

    // The instance's mark in dec.uUser: the picture went to the picture callback.
    static constexpr uint64_t kDeliveredMark = 1;
    bool Delivered() const { return (dec.uUser & kDeliveredMark) != 0; }
    void MarkDelivered() { dec.uUser |= kDeliveredMark; }
};

static_assert(sizeof(PictureBlock) == 40 + 56, "picture block head");

#endif
