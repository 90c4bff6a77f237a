#ifndef VN_PLAY_H
#define VN_PLAY_H

/*
 * Media player SDK: the flat interface of exported functions.
 *
 * Handles: a play-instance handle comes from VNPlayCreatePlayInstance and a record-file
 * handle from VNPlayCreateRecordFile; both are looked up on every call, so a null, unknown
 * or destroyed handle answers the failure value instead of being used.
 *
 * Results: 0 success, -1 failure or an operation the instance's kind does not support,
 * -2 a shortage of decoder resources (or a stopped member of a group refusing frames),
 * -3 a frame taken with no picture out yet,
 * -4 a missing or wrong record-file password.
 *
 * Threads: a play instance's callbacks and hooks come on the SDK's task-pool threads:
 *   - the decode step: the decode hook, the sound hook, the captured-pictures callback and
 *     messages 1, 11 and 21;
 *   - the render step: the render hook, the picture callback and messages 34 and 35;
 *   - the thread that calls VNPlayInputNetFrame: message 21 while decoders are short;
 *   - the calling thread, during the call: the capture-to-buffer callback;
 *   - kind 0's conversion task: the conversion status callback; kind 7's worker task: the
 *     captured-pictures callback with the requested time;
 *   - the GUI thread while the view paints: the wrapper draw callback;
 *   - the sound input's thread: the talk callback and the audio level callback of a talk
 *     instance (kind 3).
 *   - a group's time line (kind 4): the group's message 11 and message 33 of a member it
 *     lets go. A group's callbacks must not stop, remove from or destroy the group or its
 *     members: those wait for the time line.
 * No callback runs with a lock of the player held, so a callback may call any function of
 * this interface, on its own instance too (capture, query, register or clear callbacks),
 * except VNPlayStopPlay and VNPlayDestroyPlayInstance of the instance that called it: both
 * wait for the step that is running the callback (so does VNPlaySetPlayMode with 2, 49 or
 * 50 on a playing instance, which stops and starts it). Likewise the talk and level
 * callbacks must not call VNPlayRegisterSetDualCallback, VNPlayStartDualTalk,
 * VNPlayStopDualTalk or VNPlayDestroyPlayInstance of their own instance.
 */

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#include "VNExport.h"
#include "VNFishEye.h"
#include "VNFrameHead.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Instance kinds of VNPlayCreatePlayInstance. */
#define VNPLAY_KIND_LOCAL_FILE 0
#define VNPLAY_KIND_NET_FILE 1
#define VNPLAY_KIND_NET_STREAM 2
#define VNPLAY_KIND_DUAL_TALK 3
#define VNPLAY_KIND_SYNC 4
#define VNPLAY_KIND_DECODE 6
#define VNPLAY_KIND_THUMBNAIL 7

/* Message codes of the message callback. */
#define VNPLAY_MSG_NET_FILE_RESUME 1
#define VNPLAY_MSG_PLAY_END 11
#define VNPLAY_MSG_LACK_RESOURCE 21
#define VNPLAY_MSG_FILE_CREATE_FAILED 31
#define VNPLAY_MSG_FILE_WRITE_FAILED 32
#define VNPLAY_MSG_SYNC_REMOVED 33
#define VNPLAY_MSG_FISHEYE_FRAME 34
#define VNPLAY_MSG_NORMAL_FRAME 35

/* The application type of the desktop client. */
#define VNPLAY_APP_DESKTOP 4

/* Records owned by the renderer, record-file, local-file and talk interfaces. */
typedef struct vn_rect {
    float left;
    float top;
    float right;
    float bottom;
} vn_rect;

typedef struct vn_color {
    float red;
    float green;
    float blue;
} vn_color;

typedef struct __osd_info_t __osd_info_t;
typedef struct backupspecialinfo_t backupspecialinfo_t;

/* Two-way talk: how the microphone is captured and the talk frames encoded. */
typedef struct AudioTalkConfig_t {
    int32_t sampleRate;    /* Hz; 8000 when the device announces none */
    int32_t bitsPerSample; /* 16 */
    int32_t encodeType;    /* 1 G.711 A-law, 36-39 G.726 at 16-40 kbit/s, 10 no sound; others mean 1 */
    int32_t extraFlag;     /* stored, not read */
} AudioTalkConfig_t;

/* One file of a list opened for playing. The text field is NUL-terminated; a longer one is
   read up to its end only. Times are microseconds since 1970 (UTC). */
typedef struct VNPlayFileListEntry {
    char path[260];
    uint64_t startTime;      /* at 264 */
    uint64_t endTime;        /* at 272 */
    uint8_t carried[16];     /* at 280: carried along, not read */
    char password[64];       /* at 296: of a protected private file; empty for none */
} VNPlayFileListEntry;

typedef struct VNPlayNewOpenPlayFileListExParam {
    const VNPlayFileListEntry* entries;
    int32_t count;
} VNPlayNewOpenPlayFileListExParam;

/* The long form: 1024-byte paths and 320-byte passwords. */
typedef struct VNPlayFileListEntryV1 {
    char path[1024];
    uint64_t startTime;      /* at 1024 */
    uint64_t endTime;        /* at 1032 */
    uint8_t carried[16];     /* at 1040 */
    char password[320];      /* at 1056 */
} VNPlayFileListEntryV1;

typedef struct VNPlayNewOpenPlayFileListExParamV1 {
    const VNPlayFileListEntryV1* entries;
    int32_t count;
} VNPlayNewOpenPlayFileListExParamV1;

/* The text form of VNPlayOpenPlayFileList(Ex): `count` entries of this shape back to back. */
typedef struct VNPlayFileListTextEntry {
    char path[280];
    uint64_t startTime;      /* at 280 */
    uint64_t endTime;        /* at 288 */
} VNPlayFileListTextEntry;

/* What VNPlayGetFileInfo tells of a record file without playing it. */
typedef struct VNPlayGetFileInfoParam {
    char path[256];          /* input, NUL-terminated */
    uint64_t startTime;      /* at 256 */
    uint64_t endTime;        /* at 264 */
    uint32_t reserved;       /* at 272, not written */
    uint32_t channel;        /* at 276: from the file's backup block, 0 without one */
    uint8_t backup[96];      /* at 280: the block's caller bytes, zero without one */
} VNPlayGetFileInfoParam;

/* What the zoom callback receives: the picture size and the zoomed area, in pixels. */
typedef struct VNPlayZoomCallbackInfo {
    int32_t pictureWidth;
    int32_t pictureHeight;
    int32_t zoomLeft;
    int32_t zoomTop;
    int32_t zoomWidth;
    int32_t zoomHeight;
} VNPlayZoomCallbackInfo;

/* A fisheye request of VNPlayFishControl (_FISH_CONTROL_REQ_S_ of the fisheye library): a mouse
 * event (kind 1) or a PTZ move (kind 0). */
#define VNPLAY_FISH_REQUEST_PTZ FISH_REQUEST_PTZ
#define VNPLAY_FISH_REQUEST_MOUSE FISH_REQUEST_MOUSE


/* Argument of VNPlayInitLog. */
typedef struct VNPlayLogParam {
    char path[256];
    const char* directory;
} VNPlayLogParam;

typedef struct VNFILE_INFO {
    const char* path;
    const char* coverPath;  /* picture written from the first key frame of each file, or null */
    int setFlag;            /* stored, not read */
    int recordMode;         /* 0 records frames as they arrive, nonzero when taken for decoding */
} VNFILE_INFO;

typedef struct VNFILE_INFO_EX {
    const char* path;
    const char* coverPath;
    int sizeLimitMiB;       /* 0: no limit */
    backupspecialinfo_t* backupInfo;
    /* 0: frames are stored with the times they carry. Otherwise (microseconds) the first key
       frame of the recording is stored with this time and every later frame keeps its
       distance from it, in this file and in the files it switches or rolls over to. */
    unsigned long long firstFrameTime;
} VNFILE_INFO_EX;

typedef struct VNFILE_INFOEx {
    const char* recordPath;
    const char* picturePath;
} VNFILE_INFOEx;

/* What the picture callback receives: a top-down 24-bit BMP file image in memory. */
typedef struct VNPlayPictureInfo {
    const unsigned char* bmp; /* null when the image could not be made */
    int size;
    uint64_t timeStamp;       /* microseconds */
} VNPlayPictureInfo;

typedef void (*VNPlayPictureCallback)(const VNPlayPictureInfo* picture, void* user);

typedef struct PictureCallbackParam {
    VNPlayPictureCallback callback;
    void* user;
    const unsigned char* placeholder; /* complete 24-bit BMP image shown until video arrives, or null */
    int placeholderSize;
} PictureCallbackParam;

typedef void (*VNPlayZoomCallback)(const VNPlayZoomCallbackInfo* info, void* user);

typedef struct VNPlayZoomCallbackParam {
    VNPlayZoomCallback callback;
    void* user;
} VNPlayZoomCallbackParam;

/* Filled by VNPlayGetFrameInfo and VNPlayGetNetFrameInfo. */
typedef struct VNPlayFrameInfo {
    uint32_t frames;   /* frames in the last measuring window (about one second) */
    uint32_t bitRate;  /* bits per second of that window */
    uint32_t width;
    uint32_t height;
    uint32_t codec;
    uint8_t vFramesSeen;
} VNPlayFrameInfo;

/* Second argument of VNPlaySetPlayWndEx. */
typedef struct VNPlayWindowOptions {
    uint32_t option;      /* kept, no further effect */
    uint32_t noHardware;  /* nonzero clears the flag handed to new video decoders */
} VNPlayWindowOptions;

/* Hook table of VNPlayRegisterManyCallbacks, copied whole into the instance. */
typedef int (*VNPlayDecodeHook)(const __VN_FRAME_S__* frame, void* picture, void* user, int flag);
typedef int (*VNPlayRenderHook)(void* picture, void* user); /* 0: the picture now belongs to the hook */
typedef int (*VNPlaySoundHook)(const __VN_FRAME_S__* frame, void* user);

typedef struct VNPlayHookTable {
    void* user;
    VNPlayDecodeHook decode;
    VNPlayRenderHook render;
    VNPlaySoundHook sound;
    void* carried[12]; /* kept with the table, not read */
} VNPlayHookTable;

/* Callback shapes. */
typedef void (*VNPlayMessageCallback)(unsigned int message, void* user);
typedef void (*VNPlayCrossDayCallback)(unsigned int code, void* user);
typedef void (*VNPlayCaptureBufCallback)(unsigned char* data, unsigned int size, int format, void* user);
typedef void (*VNPlayCapturedPicturesCallback)(void* picture, int size, unsigned long long time, void* user);
typedef void (*VNPlayDrawCallback)(void*, unsigned int, unsigned int, void*, unsigned int, unsigned int);
typedef int (*VNPlayBeforeRenderCallback)(void* picture, void* user);
typedef void (*VNPlayWrapperDrawCallback)(void* context, void* user);
/* One talk frame (40-byte head and payload, `size` bytes), valid during the call only. */
typedef int (*VNPlayTalkAudioCallback)(int size, const char* frame, void* user);
/* The sound level, 0 for silence to 93 for full scale; the second value is always 0. */
typedef void (*VNPlayAudioDbCallback)(int level, int reserved, void* user);
typedef int (*VNPlayConvertStatusCallback)(int status, void* user);

/* Library */
VN_EXPORT int VNPlayInitPlayLib(int appType, int drawType, const char* libraryPath);
VN_EXPORT int VNPlayDeinitPlayLib(void);
VN_EXPORT void VNPlayInitLog(const VNPlayLogParam* param);
VN_EXPORT int VNPlayClearFlag(int flags);
VN_EXPORT int VNPlayGetSDKVesion(char* buffer);
VN_EXPORT int VNPlaySetMaxHardwareDecodeNumber(int number);
VN_EXPORT int VNPlayGetFileInfo(VNPlayGetFileInfoParam* param);
VN_EXPORT void* VNPlayCreatePlayInstance(unsigned int kind);
VN_EXPORT int VNPlayDestroyPlayInstance(void* handle);
VN_EXPORT void* VNPlayCreateRecordFile(const char* path);
VN_EXPORT int VNPlayInputRecordFile(void* file, const void* frame, int size);
VN_EXPORT int VNPlayDestroyRecordFile(void* file);
/* Finishes in place a record file whose writer was cut off (an MP4 from its sidecar, an AVI
   from its chunks), by the file's extension. 0 when the file is finished (a private-format
   file never needs it); -1, the file unchanged, when it cannot be finished. */
VN_EXPORT int VNPlayRepairRecordFile(const char* path);

/* Creation and control */
VN_EXPORT int VNPlaySetPlayWnd(void* handle, void* nativeView);
VN_EXPORT int VNPlaySetPlayWndEx(void* handle, void* nativeView, const VNPlayWindowOptions* options);
VN_EXPORT int VNPlayStartPlay(void* handle);
VN_EXPORT int VNPlayStopPlay(void* handle);
VN_EXPORT int VNPlaySetPlayMode(void* handle, int mode, int argument);
VN_EXPORT int VNPlayGetPlayMode(void* handle);
VN_EXPORT int VNPlayInputNetFrame(void* handle, const void* frame, int size);
VN_EXPORT int VNPlaySetCushionRange(void* handle, signed char enable, int milliseconds);
VN_EXPORT int VNPlaySetNetPlayBufNum(void* handle, int count);
VN_EXPORT int VNPlayGetNetPlayBufNum(void* handle);
VN_EXPORT int VNPlayClearFrameBuffer(void* handle);
VN_EXPORT int VNPlayClearTime(void* handle);
VN_EXPORT unsigned long long VNPlayGetCurPlayedTime(void* handle);
VN_EXPORT int VNPlayGetPlayPicSize(void* handle, int* width, int* height);
VN_EXPORT int VNPlayGetFrameRate(void* handle, char ignored);
VN_EXPORT int VNPlayGetBitRate(void* handle, char ignored);
VN_EXPORT int VNPlayGetFrameInfo(void* handle, VNPlayFrameInfo* info);
VN_EXPORT int VNPlayGetNetFrameInfo(void* handle, VNPlayFrameInfo* info);
VN_EXPORT int VNPlayRegisterManyCallbacks(void* handle, const VNPlayHookTable* table);
VN_EXPORT int VNPlaySetCallbackMessage(void* handle, void* target, unsigned int message, void* user);
VN_EXPORT int VNPlaySetCallbackMessageEx(void* handle, VNPlayMessageCallback callback, void* user);
VN_EXPORT int VNPlaySetCrossDayCallbackMessageEx(void* handle, VNPlayCrossDayCallback callback, void* user);

/* Files, seeking and conversion */
VN_EXPORT int VNPlayOpenPlayFile(void* handle, const char* path);
VN_EXPORT int VNPlayOpenPlayFileListEx(void* handle, const char* entries, unsigned long count);
VN_EXPORT int VNPlayNewOpenPlayFileListEx(void* handle, const VNPlayNewOpenPlayFileListExParam* param);
VN_EXPORT int VNPlayNewOpenPlayFileListExV1(void* handle, const VNPlayNewOpenPlayFileListExParamV1* param);
VN_EXPORT int VNPlayClosePlayFile(void* handle);
VN_EXPORT int VNPlaySetCurPlayedTime(void* handle, unsigned long long time);
VN_EXPORT int VNPlaySetCurPlayedTimeEX(void* handle, unsigned long long time);
VN_EXPORT int VNPlayGetPlayFileTimeRange(void* handle, unsigned long long* start, unsigned long long* end);
VN_EXPORT int VNPlayGetKeyFrameCount(void* handle);
VN_EXPORT int VNPlaySeekByKeyFrameIndex(void* handle, int index);
VN_EXPORT int VNPlayConvertFileStart(void* handle, const char* source, const char* target, void* user,
                                     VNPlayConvertStatusCallback callback);
VN_EXPORT int VNPlayConvertFileStop(void* handle);
VN_EXPORT int VNPlay264ToAviStart(void* handle, const char* source, const char* target, void* user,
                                  VNPlayConvertStatusCallback callback);
VN_EXPORT int VNPlay264ToAviStop(void* handle);
VN_EXPORT int VNPlayCreatePicbylocalFile(void* handle, VNFILE_INFOEx* info);
VN_EXPORT int VNPlayGetPosImage(void* handle, void* argument);

/* Sound, capture and recording */
VN_EXPORT int VNPlayOpenSound(void* handle);
VN_EXPORT int VNPlayCloseSound(void* handle);
VN_EXPORT int VNPlaySetPlayVolume_s(void* handle, int volume);
VN_EXPORT int VNPlayGetPlayVolume_s(void* handle);
VN_EXPORT int VNPlaySetMute_s(void* handle, char mute);
VN_EXPORT int VNPlayGetMute_s(void* handle);
VN_EXPORT int VNPlayCapturePicture(void* handle, const char* path);
VN_EXPORT int VNPlayCapturePictureToBuf(void* handle, VNPlayCaptureBufCallback callback, void* user, int format);
VN_EXPORT int VNPlaySetCapturePictureCallback(void* handle, int format, VNPlayCapturedPicturesCallback callback,
                                              void* user);
VN_EXPORT int VNPlayStartlocalrecord(void* handle, const char* path, int value, int recordMode);
VN_EXPORT int VNPlayStartlocalrecordFile(void* handle, VNFILE_INFO* info);
VN_EXPORT int VNPlayStartlocalrecordFileEx(void* handle, VNFILE_INFO_EX* info);
VN_EXPORT int VNPlayStoplocalrecord(void* handle, unsigned long long* start, unsigned long long* end);
VN_EXPORT int VNPlaySwitchRecordFile(void* handle, const char* path, int value);

/* Talk and synchronised play */
VN_EXPORT int VNPlayStartDualTalk(void* handle, AudioTalkConfig_t* config);
VN_EXPORT int VNPlayStopDualTalk(void* handle);
VN_EXPORT int VNPlayRegisterSetDualCallback(void* handle, VNPlayTalkAudioCallback callback, void* user);
VN_EXPORT int VNPlayRegisterSetAudioDbCallback(void* handle, VNPlayAudioDbCallback callback, void* user);
VN_EXPORT int VNPlayAddSyncPlayInstance(void* handle, void* member);
VN_EXPORT int VNPlayDelSyncPlayInstance(void* handle, void* member);

/* Overlay, view and fisheye */
VN_EXPORT int VNPlaySetOsdString(void* handle, int index, const __osd_info_t* osd);
VN_EXPORT int VNPlayRemoveOsdstring(void* handle, int index);
VN_EXPORT int VNPlayGetAllOsdstring(void* handle, __osd_info_t* osd, bool* inUse);
VN_EXPORT int VNPlayRegisterDrawFun(void* handle, VNPlayDrawCallback callback, void* user);
VN_EXPORT int VNPlayRegisterDrawFun_s(void* handle, VNPlayDrawCallback callback, void* user, void* extra);
VN_EXPORT int VNPlayRegisterSdkwrapperDrawCallback(void* handle, VNPlayWrapperDrawCallback callback, void* user);
VN_EXPORT int VNPlayRegisterBeforeRenderCallback(void* handle, VNPlayBeforeRenderCallback callback, void* user);
VN_EXPORT int VNPlayRegisterPictureCallback(void* handle, const PictureCallbackParam* param);
VN_EXPORT int VNPlaySetZoomCallback(void* handle, const VNPlayZoomCallbackParam* param);
VN_EXPORT int VNPlayAdjustViewArea(void* handle, int left, int top, int right, int bottom);
VN_EXPORT int VNPlayRenderActualProportion(void* handle, int on);
VN_EXPORT int VNPlayWindowInZoomStatus(void* handle);
VN_EXPORT int VNPlayFishSetMode(void* handle, int mode); /* mode: the fisheye library's display combination */
VN_EXPORT int VNPlayFishControl(void* handle, _FISH_CONTROL_REQ_S_* request);
VN_EXPORT int VNPlaySetColor(void* handle, const vn_color* color);
VN_EXPORT int VNPlayDrawLine(void* handle, const vn_rect* lines, int count);
VN_EXPORT int VNPlayDrawRect(void* handle, const vn_rect* rects, int count);
VN_EXPORT int VNPlayDrawHollowCircle(void* handle, const vn_rect* rects, int count);
VN_EXPORT int VNPlayDrawSolidRect(void* handle, const vn_rect* rects, int count, float alpha);
VN_EXPORT int VNPlayDrawText(void* handle, const char* text, const vn_rect* rect);
VN_EXPORT int VNPlayUploadPictureFromMemory(void* handle, const char* data, int size);
VN_EXPORT int VNPlayDeletePicture(void* handle, int slot);
VN_EXPORT int VNPlayDrawPicture(void* handle, int slot, const vn_rect* rect, float alpha);

/* Kept for older callers; they do nothing. */
VN_EXPORT int VNPlayDelPlayWnd(void* handle);
VN_EXPORT int VNPlayHardwareStretch(void* handle, int on);
VN_EXPORT int VNPlaySetPlayVolume(int volume);
VN_EXPORT int VNPlayGetPlayVolume(void);
VN_EXPORT int VNPlaySetMute(int mute);
VN_EXPORT int VNPlaySetPlayVolume_bysoft(void* handle, int volume);
VN_EXPORT int VNPlayRegisterDecCallback(void* handle, void* callback, void* user);
VN_EXPORT int VNPlayImageCallback(void* handle, void* callback, void* user);
VN_EXPORT int VNPlaySetRenderEffect(void* handle, int effect);
VN_EXPORT int VNPlayGetAudioCaptureInfo(void* info);
VN_EXPORT int VNPlaySetHardWareDecode(void* handle, int on);
VN_EXPORT int VNPlayFishGetChnNums(void* handle);
VN_EXPORT long long VNPlayRefreshImage(void* handle);
VN_EXPORT int VNPlayGetMute(void);
VN_EXPORT int VNPlayRePaint(void* handle);
VN_EXPORT int VNPlayNSynchroRePaint(void* handle);
VN_EXPORT void VNUseWaterMarkDecorder(int on);
VN_EXPORT void VNPlaySetRenderStatus(void* handle, int status);
VN_EXPORT int VNShowWaterMark(void* handle, int on);

/* Named for older callers; they have no behaviour and answer -1. */
VN_EXPORT int VNPlaySetPlayPicSize(void* handle, int width, int height);
VN_EXPORT int VNPlayGetPlayWnd(void* handle);
VN_EXPORT int VNPlayOpenPlayFileList(void* handle, const char* entries, unsigned long count);
VN_EXPORT int VNPlayGetImageiBpp(void* handle);
VN_EXPORT int VNPlayGetTotalFrames(void* handle);
VN_EXPORT int VNPlayGetListFrameNum(void* handle);
VN_EXPORT int VNPlaySetMicPlayVolume(void* handle, int volume);
VN_EXPORT int VNPlayGetMicPlayVolume(void* handle);
VN_EXPORT int VNPlaySetMicMute(void* handle, int mute);
VN_EXPORT int VNPlayGetMicMute(void* handle);
VN_EXPORT int VNPlayCapturePictureBuf(void* handle, unsigned char* buffer, int size);
VN_EXPORT int VNPlayCapturePictureCallUser(void* handle, void* callback, void* user);
VN_EXPORT int VNPlayGetLastError(void);
VN_EXPORT int VNPlayGetCurrentFrameNo(void* handle);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define VNPLAY_CHECK(cond, msg) static_assert(cond, msg)
#else
#define VNPLAY_CHECK(cond, msg) _Static_assert(cond, msg)
#endif
VNPLAY_CHECK(sizeof(VNPlayZoomCallbackInfo) == 24, "VNPlayZoomCallbackInfo is six 32-bit fields");
VNPLAY_CHECK(sizeof(AudioTalkConfig_t) == 16, "AudioTalkConfig_t is four 32-bit ints");
VNPLAY_CHECK(offsetof(VNPlayFileListEntry, startTime) == 264, "list entry start at 264");
VNPLAY_CHECK(offsetof(VNPlayFileListEntry, endTime) == 272, "list entry end at 272");
VNPLAY_CHECK(offsetof(VNPlayFileListEntry, carried) == 280, "list entry block at 280");
VNPLAY_CHECK(offsetof(VNPlayFileListEntry, password) == 296, "list entry password at 296");
VNPLAY_CHECK(sizeof(VNPlayFileListEntry) == 360, "list entry is 360 bytes");
VNPLAY_CHECK(offsetof(VNPlayFileListEntryV1, startTime) == 1024, "long entry start at 1024");
VNPLAY_CHECK(offsetof(VNPlayFileListEntryV1, carried) == 1040, "long entry block at 1040");
VNPLAY_CHECK(offsetof(VNPlayFileListEntryV1, password) == 1056, "long entry password at 1056");
VNPLAY_CHECK(sizeof(VNPlayFileListEntryV1) == 1376, "long entry is 1376 bytes");
VNPLAY_CHECK(offsetof(VNPlayFileListTextEntry, startTime) == 280, "text entry start at 280");
VNPLAY_CHECK(sizeof(VNPlayFileListTextEntry) == 296, "text entry is 296 bytes");
VNPLAY_CHECK(offsetof(VNPlayNewOpenPlayFileListExParam, count) == sizeof(void*), "count after the pointer");
VNPLAY_CHECK(offsetof(VNPlayGetFileInfoParam, startTime) == 256, "file info start at 256");
VNPLAY_CHECK(offsetof(VNPlayGetFileInfoParam, channel) == 276, "file info channel at 276");
VNPLAY_CHECK(offsetof(VNPlayGetFileInfoParam, backup) == 280, "file info backup bytes at 280");
#undef VNPLAY_CHECK

#endif
