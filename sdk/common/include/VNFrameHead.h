#ifndef VN_FRAME_HEAD_H
#define VN_FRAME_HEAD_H

/*
 * The 40-byte media frame header that leads every compressed frame in the system:
 * written by the devices and the ONVIF SDK, read by the player and the record files.
 * Packed, little-endian, payload at offset 40. The player calls it __VN_FRAME_S__,
 * the device network SDK VNFrameHead; both names denote this one record.
 */

#include <stdint.h>

#define VN_FRAME_MAGIC "VNFm"
#define VN_FRAME_HEAD_SIZE 40

/* FrameType letters */
#define VN_FRAME_I 'I' /* key video frame */
#define VN_FRAME_P 'P' /* predicted video frame */
#define VN_FRAME_V 'V' /* video frame referring back to an earlier key frame */
#define VN_FRAME_A 'A' /* audio frame */

/* Video EncodeType codes */
#define VN_VCODEC_H264_1 1
#define VN_VCODEC_H264 2
#define VN_VCODEC_MJPEG_4 4
#define VN_VCODEC_MJPEG 5
#define VN_VCODEC_H265_KIT 7
#define VN_VCODEC_H265 8
#define VN_VCODEC_H264_ALIAS 9
#define VN_VCODEC_H265_ALIAS 10

/* Audio EncodeType codes */
#define VN_ACODEC_PCM 0
#define VN_ACODEC_G711A 1
#define VN_ACODEC_G711U 2
#define VN_ACODEC_IMA_ADPCM 3
#define VN_ACODEC_G726_16_ONVIF 4
#define VN_ACODEC_G726_40_ONVIF 7
#define VN_ACODEC_AAC 10
#define VN_ACODEC_GSM 27
#define VN_ACODEC_G722 30
#define VN_ACODEC_IMA_ADPCM_35 35
#define VN_ACODEC_G726_16 36
#define VN_ACODEC_G726_24 37
#define VN_ACODEC_G726_32 38
#define VN_ACODEC_G726_40 39

/* Control frames (FrameSize 0) carry a command in FrameNo. */
#define VN_CONTROL_STREAM_JUMP 0
#define VN_CONTROL_CLEAR_SYNC_MARK 1

/* Audio block head: u16 256 then u16 (PackLen - 4) / 2. */
#define VN_AUDIO_BLOCK_HEAD_MARK 256
#define VN_AUDIO_BLOCK_HEAD_SIZE 4

#pragma pack(push, 1)

typedef struct __VN_VIDEO_HEAD_S__ {
    uint16_t Width;
    uint16_t Height;
    uint8_t FrameRate;
    uint8_t Reserved; /* written, never read */
    uint16_t Reserved0 : 2;
    uint16_t RefDistance : 11; /* 'V' frames: FrameNo - RefDistance is the key frame referred to */
    uint16_t Fisheye : 1;
    uint16_t Reserved1 : 2;
} __VN_VIDEO_HEAD_S__;

typedef struct __VN_AUDIO_HEAD_S__ {
    uint32_t SampleRate;
    uint8_t Channels;
    uint8_t BitsPerSample;
    uint16_t PackLen; /* length of one audio block, block head included */
} __VN_AUDIO_HEAD_S__;

typedef struct __VN_FRAME_S__ {
    char Magic[4];
    uint8_t FrameType;
    uint8_t EncodeType;
    uint16_t Channel : 7;
    uint16_t Reserved7 : 1;
    uint16_t DecodeOnly : 1; /* decode as a reference, do not show */
    uint16_t Reserved9 : 7;
    uint32_t FrameNo;
    uint32_t FrameSize; /* payload bytes after the header */
    uint64_t TimeStamp; /* microseconds since 1970-01-01 UTC */
    uint64_t Pts;       /* microseconds; only differences are used */
    union {
        __VN_VIDEO_HEAD_S__ VideoHead;
        __VN_AUDIO_HEAD_S__ AudioHead;
    };
} __VN_FRAME_S__;

#pragma pack(pop)

typedef __VN_FRAME_S__ VNFrameHead;

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(__VN_FRAME_S__) == 40, "frame header is 40 bytes");
static_assert(offsetof(__VN_FRAME_S__, Magic) == 0, "Magic at 0");
static_assert(offsetof(__VN_FRAME_S__, FrameType) == 4, "FrameType at 4");
static_assert(offsetof(__VN_FRAME_S__, EncodeType) == 5, "EncodeType at 5");
static_assert(offsetof(__VN_FRAME_S__, FrameNo) == 8, "FrameNo at 8");
static_assert(offsetof(__VN_FRAME_S__, FrameSize) == 12, "FrameSize at 12");
static_assert(offsetof(__VN_FRAME_S__, TimeStamp) == 16, "TimeStamp at 16");
static_assert(offsetof(__VN_FRAME_S__, Pts) == 24, "Pts at 24");
static_assert(offsetof(__VN_FRAME_S__, VideoHead) == 32, "VideoHead at 32");
static_assert(offsetof(__VN_FRAME_S__, AudioHead) == 32, "AudioHead at 32");
static_assert(sizeof(__VN_VIDEO_HEAD_S__) == 8, "video head is 8 bytes");
static_assert(offsetof(__VN_VIDEO_HEAD_S__, Width) == 0, "Width at 32");
static_assert(offsetof(__VN_VIDEO_HEAD_S__, Height) == 2, "Height at 34");
static_assert(offsetof(__VN_VIDEO_HEAD_S__, FrameRate) == 4, "FrameRate at 36");
static_assert(offsetof(__VN_VIDEO_HEAD_S__, Reserved) == 5, "byte 37");
static_assert(sizeof(__VN_AUDIO_HEAD_S__) == 8, "audio head is 8 bytes");
static_assert(offsetof(__VN_AUDIO_HEAD_S__, SampleRate) == 0, "SampleRate at 32");
static_assert(offsetof(__VN_AUDIO_HEAD_S__, Channels) == 4, "Channels at 36");
static_assert(offsetof(__VN_AUDIO_HEAD_S__, BitsPerSample) == 5, "BitsPerSample at 37");
static_assert(offsetof(__VN_AUDIO_HEAD_S__, PackLen) == 6, "PackLen at 38");
#endif

#endif
