#ifndef IHW265D_H
#define IHW265D_H

/*
 * H.265 decoder kit: a small C interface over libavcodec's HEVC decoder that the player's
 * kit decoder (code 7) drives. The caller supplies the allocation and log callbacks at
 * creation; the kit allocates its handle through them. Output pictures are 8-bit I420
 * planes owned by the kit, valid until the next decode call or IHW265D_Delete.
 *
 * Results: IHW265D_OK (0) and IHW265D_NEED_MORE_BITS (1) mean the call worked; 2 and above
 * are errors. A call that worked reports in eDecodeStatus whether a picture is out.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* IH265DEC_HANDLE;

typedef void* (*IHW265D_VOID_MALLOC)(uint32_t channelId, uint32_t size);
typedef void (*IHW265D_VOID_FREE)(uint32_t channelId, void* ptr);
typedef void (*IHW265D_VOID_LOG)(uint32_t channelId, int level, const char* format, ...);

typedef enum IH265D_THREADTYPE {
    IH265D_SINGLE_THREAD = 0,
    IH265D_MULTI_THREAD = 1
} IH265D_THREADTYPE;

typedef enum IH265D_OUTPUTORDER {
    IH265D_DECODE_ORDER = 0,
    IH265D_DISPLAY_ORDER = 1
} IH265D_OUTPUTORDER;

/* Results of the calls. */
#define IHW265D_OK 0
#define IHW265D_NEED_MORE_BITS 1
#define IHW265D_INVALID_ARGUMENT 2
#define IHW265D_MALLOC_FAIL 3
#define IHW265D_CODEC_FAIL 4
#define IHW265D_STREAM_ERROR 5

/* Decode status of a call that worked. */
typedef enum IH265D_DECODESTATUS {
    IH265D_GETDISPLAY = 0,     /* a picture is out */
    IH265D_NEED_MORE_BITS = 1, /* the bytes were taken, no picture is out yet */
    IH265D_NO_PICTURE = 2,     /* nothing left to decode, no picture */
    IH265D_FEED_AGAIN = 3      /* feed the bytes not yet consumed again */
} IH265D_DECODESTATUS;

typedef struct IHW265D_INIT_PARAM {
    uint32_t uiChannelID;
    int32_t iMaxWidth;
    int32_t iMaxHeight;
    int32_t iMaxRefNum;
    int32_t iMaxVPSNum;
    int32_t iMaxSPSNum;
    int32_t iMaxPPSNum;
    int32_t iBitDepth; /* 8 */
    uint32_t uiReserved;
    IH265D_THREADTYPE eThreadType;
    IH265D_OUTPUTORDER eOutputOrder;
    IHW265D_VOID_MALLOC MallocFxn;
    IHW265D_VOID_FREE FreeFxn;
    IHW265D_VOID_LOG LogFxn;
} IHW265D_INIT_PARAM;

typedef struct IHW265D_INARGS {
    const uint8_t* pStream;
    uint32_t uiStreamLen;
    uint32_t uiReserved; /* set to 0 before each call */
} IHW265D_INARGS;

typedef struct IHW265D_OUTARGS {
    uint32_t uiBytsConsumed;
    IH265D_DECODESTATUS eDecodeStatus;
    uint32_t uiDecWidth;
    uint32_t uiDecHeight;
    uint32_t uiYStride;
    uint32_t uiUVStride;
    uint8_t* pucOutYUV[3];
} IHW265D_OUTARGS;

typedef struct IHW265D_VERSION {
    char cVersionChar[64];
    uint32_t uiCompileVersion;
} IHW265D_VERSION;

/* Creates a decoder; fills *handle on success. */
int IHW265D_Create(IH265DEC_HANDLE* handle, const IHW265D_INIT_PARAM* param);

/* Takes bytes of a stream (one or more NAL units, each led by a start code). */
int IHW265D_DecodeFrame(IH265DEC_HANDLE handle, const IHW265D_INARGS* in, IHW265D_OUTARGS* out);

/* Decodes one whole access unit; IHW265D_OK only with a picture in *out. */
int IHW265D_DecodeAU(IH265DEC_HANDLE handle, const IHW265D_INARGS* in, IHW265D_OUTARGS* out);

int IHW265D_Delete(IH265DEC_HANDLE handle);

int IHW265D_GetVersion(IHW265D_VERSION* version);

#ifdef __cplusplus
}
#endif

#endif
