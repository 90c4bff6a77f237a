#ifndef VN_FRAME_HEAD_RULES_H
#define VN_FRAME_HEAD_RULES_H

// The rules every reader of the frame header keeps: the magic, the payload bounds,
// the codec aliases and the audio block walk. Readers call these instead of touching
// the raw fields, so that no length from a device or a file is trusted unchecked.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "VNFrameHead.h"

namespace vn {

inline bool HasFrameMagic(const __VN_FRAME_S__& head)
{
    return std::memcmp(head.Magic, VN_FRAME_MAGIC, 4) == 0;
}

inline bool IsVideoFrameType(uint8_t type)
{
    return type == VN_FRAME_I || type == VN_FRAME_P || type == VN_FRAME_V;
}

inline bool IsAudioFrameType(uint8_t type) { return type == VN_FRAME_A; }

// A frame in memory: at least a header with the magic, and its payload within `size`.
// With `exact`, the buffer must hold exactly 40 + FrameSize bytes (a received pack).
inline bool IsWellFormedFrame(const void* data, std::size_t size, bool exact = false)
{
    if (data == nullptr || size < VN_FRAME_HEAD_SIZE) {
        return false;
    }
    __VN_FRAME_S__ head;
    std::memcpy(&head, data, sizeof head);
    if (!HasFrameMagic(head)) {
        return false;
    }
    const uint64_t needed = uint64_t(VN_FRAME_HEAD_SIZE) + head.FrameSize;
    return exact ? needed == size : needed <= size;
}

// Control frames carry a command in FrameNo and no payload.
inline bool IsControlFrame(const __VN_FRAME_S__& head, std::size_t size)
{
    return head.FrameSize == 0 || size == 0;
}

// Folds the codec aliases (9 is H.264 like 2, 10 is H.265 like 8). Returns -1 for a
// code no decoder takes.
inline int NormalizeVideoCodec(int code)
{
    switch (code) {
    case VN_VCODEC_H264_1:
    case VN_VCODEC_H264:
    case VN_VCODEC_MJPEG_4:
    case VN_VCODEC_MJPEG:
    case VN_VCODEC_H265_KIT:
    case VN_VCODEC_H265:
        return code;
    case VN_VCODEC_H264_ALIAS:
        return VN_VCODEC_H264;
    case VN_VCODEC_H265_ALIAS:
        return VN_VCODEC_H265;
    default:
        return -1;
    }
}

inline bool IsMjpegCodec(int code) { return code == VN_VCODEC_MJPEG_4 || code == VN_VCODEC_MJPEG; }

// FrameNo of the key frame a 'V' frame refers back to.
inline uint32_t ReferencedKeyFrameNo(const __VN_FRAME_S__& head)
{
    return head.FrameNo - head.VideoHead.RefDistance;
}

// Where the codec data of each audio block lies.
struct AudioBlockLayout {
    uint32_t blockCount = 0;
    uint32_t blockSize = 0;   // PackLen
    uint32_t dataOffset = 0;  // 4 with block heads, else 0
    uint32_t dataLength = 0;  // codec bytes per block
};

// Audio payload walk. Refuses a PackLen of 0, a FrameSize that is not a whole number of
// blocks, and a payload shorter than FrameSize; reads nothing outside `payloadSize`.
inline bool GetAudioBlockLayout(const __VN_FRAME_S__& head, const uint8_t* payload,
                                std::size_t payloadSize, AudioBlockLayout* out)
{
    const uint32_t packLen = head.AudioHead.PackLen;
    if (out == nullptr || payload == nullptr || packLen == 0 || head.FrameSize == 0) {
        return false;
    }
    if (head.FrameSize % packLen != 0 || head.FrameSize > payloadSize) {
        return false;
    }
    AudioBlockLayout layout;
    layout.blockCount = head.FrameSize / packLen;
    layout.blockSize = packLen;
    layout.dataLength = packLen;
    if (head.FrameSize >= VN_AUDIO_BLOCK_HEAD_SIZE) {
        uint16_t first = 0;
        uint16_t second = 0;
        std::memcpy(&first, payload, 2);
        std::memcpy(&second, payload + 2, 2);
        if (first == VN_AUDIO_BLOCK_HEAD_MARK && packLen / 2 == uint32_t(second) + 2
            && packLen > VN_AUDIO_BLOCK_HEAD_SIZE) {
            layout.dataOffset = VN_AUDIO_BLOCK_HEAD_SIZE;
            layout.dataLength = packLen - VN_AUDIO_BLOCK_HEAD_SIZE;
        }
    }
    *out = layout;
    return true;
}

} // namespace vn

#endif
