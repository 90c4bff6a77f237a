#ifndef VN_PICTURE_BLOCK_H
#define VN_PICTURE_BLOCK_H

#include <cstddef>
#include <cstdint>

#include "VNFrameHead.h"
#include "decoder/DecFrame.h"

// A decoded picture as the live family queues, shows and hands to hooks: one block from
// malloc holding the header of the frame it came from, the decoded-frame description, and
// the I420 planes the description points at. A render hook that takes a picture frees it
// with free().
struct PictureBlock {
    __VN_FRAME_S__ head;
    __VN_DEC_FRAME_S__ dec;
    // the Y, U and V planes follow

    // A picture holding a copy of a decoded frame (three planes, or a two-plane NV12 frame
    // converted to I420). Null when memory cannot be had.
    static PictureBlock* FromDecoded(const __VN_FRAME_S__& head, const __VN_DEC_FRAME_S__& dec);
    // The same into a picture of the decoded frame's size; false when the conversion fails.
    bool CopyDecoded(const __VN_FRAME_S__& head, const __VN_DEC_FRAME_S__& dec);
    // A picture of width x height with room for its I420 planes, the header filled as the
    // picture feed fills it ('I', codec 1, 25 frames per second). Null when memory cannot be had.
    static PictureBlock* Allocate(uint32_t width, uint32_t height);
    // The built-in 32 x 32 black picture.
    static PictureBlock* MakeBlack();
    // A picture from a complete 24-bit uncompressed BMP file image (top-down or bottom-up);
    // null for anything else, or for an image shorter than its header says.
    static PictureBlock* FromBmp(const unsigned char* bmp, std::size_t size);
    static void Free(PictureBlock* picture);

    bool IsKey() const { return head.FrameType == VN_FRAME_I || head.FrameType == VN_FRAME_V; }
};

static_assert(sizeof(PictureBlock) == 40 + 56, "picture block head");

#endif
