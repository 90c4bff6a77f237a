#ifndef VN_DEC_FRAME_H
#define VN_DEC_FRAME_H

// A decoded picture: YUV 4:2:0 in three planes with one luma and one chroma stride. The
// planes belong to the decoder that filled the record and stay valid until its next decode
// call, UnInit or destruction. The chroma planes are (width / 2) x (height / 2).

#include <cstdint>

typedef struct __VN_DEC_FRAME_S__ {
    uint8_t* pY;
    uint8_t* pU;
    uint8_t* pV;       // null for a two-plane picture (Y and interleaved chroma)
    void* pDecFrame;   // the decoder's frame when it hands frame ownership over, else null
    uint32_t uWidth;
    uint32_t uHeight;
    int32_t nYStride;
    int32_t nUVStride;
    uint64_t uUser;    // left to the play instance
} __VN_DEC_FRAME_S__;

static_assert(sizeof(__VN_DEC_FRAME_S__) == 56, "picture head is 56 bytes");

// A picture of a list; decoding into a list is not supported by the decoders.
struct __VN_PICTURE_S__;

#endif
