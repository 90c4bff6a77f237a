#ifndef VN_ONVIF_H
#define VN_ONVIF_H

/*
 * ONVIF SDK: the flat C interface through which the client drives ONVIF cameras of other
 * makers with the device network SDK's request records, callbacks and status codes.
 *
 * Threads: every callback (connection status, reports, preview data and status) runs on
 * the SDK's one I/O worker thread, one at a time; the status 2 that a failed preview
 * stream causes is reported there too. VNOnvifConnectionStop returns only when no callback of that
 * session is running or can start; called from inside a callback it stops the session
 * at once, on that thread. A callback may make any call of this interface, for its own
 * session or another.
 * The host opens the SDK's log with onvif_log_open; without it no line is written.
 * Handles are looked up in the SDK's own list on every call; an unknown handle makes a
 * call fail without side effects.
 */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "VNExport.h"
#include "VNNet.h"

/* Initialises the SDK; 0. A second call leaves everything as it is. */
VN_API int32_t VNOnvifInit(void);
/* Releases what VNOnvifInit made and closes the log file; 0. Sessions stay as they are. */
VN_API int32_t VNOnvifRelease(void);

/* Starts a device session; the login's progress arrives through param->statusCallback
 * (0 start, 101 logged in, 104 wrong user or password, 2 failed; retried every 22 s).
 * Returns the device handle, or null for a missing request or address. */
VN_API void* VNOnvifConnectionStart(const VNNetConnectionParam* param);
/* Stops a device session and sets *handle to null in every case. */
VN_API void VNOnvifConnectionStop(void** handle);
/* Starts a live preview of the device's profile at param->streamType (0 main, 1 sub,
 * 2 mobile): frames with the 40-byte frame head reach param->dataCallback, progress
 * param->statusCallback (201 opening, 202 playing, 203 unusable data, 204 closed; after
 * 204 the device reports 2 and reconnects, and the preview restarts once it is back).
 * Returns the preview's number (1 or more, unique in the process) or -1 for an unknown
 * handle, a device not logged in or a stream type it has no URI for. */
VN_API int32_t RORirurUtartPreview(void* handle, const VNNetPreviewParam* param);
/* Stops a preview; returns when no callback of it is running or can start. Stopping the
 * device (VNOnvifConnectionStop) stops the previews it still has. */
VN_API void RORirurUtopPreview(void* handle, int32_t number);
/* Does nothing. */
VN_API void VNOnvifReconnect(void);
/* 1 while the device is logged in, 0 otherwise or for an unknown handle. */
VN_API int32_t VNOnvifAlarmSubscribe(void* handle);
/* Starts the download of the camera's snapshot (the second profile's, else the first's)
 * into param->path: 1 when started, 0 for an unknown handle, a device that is not logged
 * in, or a camera that gives no usable snapshot URI. The picture is written later, on
 * the SDK's HTTP thread, and only when it arrived whole; a failed download leaves no file
 * and is not reported. Basic and Digest authentication use the session's login. */
VN_API int32_t VNOnvifAsyncCapture(void* handle, const VNNetDevCaptureParam* param);
/* Parameter requests with the device network SDK's records and type codes: the camera's
 * settings are read or written over ONVIF and converted from or into the record of the
 * type code. Queries deliver as the record form asks (callback, or a copy into the
 * caller's buffer of at most its size). 1 on success; 0 for an unknown handle, a missing
 * request, a device that is not logged in, a type the camera's services cannot serve, or
 * a failed request. The calls block for the SOAP requests they make. */
VN_API int32_t VNOnvifQueryParam(void* handle, const VNNetQueryParamParam* param);
VN_API int32_t VNOnvifQueryParamEx(void* handle, const VNNetQueryParamParamEx* param);
VN_API int32_t RORirurUetParam(void* handle, const VNNetSetParamParam* param);
/* Remote test 303 reboots the camera; 1 when it accepted the request. */
VN_API int32_t VNOnvifRemoteTest(void* handle, const VNNetRemoteTestParam* param);
/* Writes this computer's UTC offset ("+05:45", "-03:30") into a buffer of at least 7
 * bytes; at UTC the buffer is left as it was. 0. */
VN_API int32_t VNOnvifGetLocalTimeZone(char* text);
/* Opens (appending) the SDK's log file at path; until then, and after VNOnvifRelease,
 * log lines are dropped. A file already open is closed first. False for a null path or a
 * file that cannot be opened. */
VN_API bool onvif_log_open(const char* path);
/* Starts a WS-Discovery search for ONVIF devices on every local IPv4 interface that is up
 * and can multicast: param->callback receives one record per answer (a device answering on
 * two interfaces is reported twice), then a null record once every interface's receive
 * time-out has passed, on the SDK's I/O thread. Returns the search handle, or null for a
 * missing request. */
VN_API void* RORirurUearchDevStart(const VNNetSearchDevParam* param);
/* Stops a search: returns when no callback of it runs or can start (from inside its own
 * callback it ends the delivery at once); nothing more is delivered, not even the null
 * record. Sets *handle to null in every case. */
VN_API void RORirurUearchDevStop(void** handle);
/* Stores the connect, send and receive time-outs in seconds for later searches; true. */
VN_API bool RORirurUetSeachTimeout(int32_t connectSeconds, int32_t sendSeconds, int32_t receiveSeconds);

/* ---------------------------------------------------------------------------------------
 * PTZ, presets and configuration pages.
 * ------------------------------------------------------------------------------------- */

#ifndef VNONVIF_CHECK
#ifdef __cplusplus
#define VNONVIF_CHECK(cond, msg) static_assert(cond, msg)
#else
#define VNONVIF_CHECK(cond, msg) _Static_assert(cond, msg)
#endif
#endif

/* The configuration pages an ONVIF camera supports; each byte 1 or 0. */
typedef struct ONVIF_PAGE_S {
    uint8_t subStream;        /* the camera has a second media profile */
    uint8_t mobileStream;     /* the camera has a third media profile */
    uint8_t subStreamPage;    /* the second profile has an audio encoder */
    uint8_t mobileStreamPage; /* the third profile has an audio encoder */
    uint8_t livePage;         /* always 0 */
    uint8_t adminLogin;       /* the login user could read the camera's user list */
} ONVIF_PAGE_S;

/* One entry of a preset list; the ONVIF SDK keeps no presets and writes nothing into it. */
typedef struct NVC_PTZ_Preset_s {
    uint32_t number;
    char name[32];
} NVC_PTZ_Preset_s;

VNONVIF_CHECK(sizeof(ONVIF_PAGE_S) == 6, "page flags are 6 bytes");
VNONVIF_CHECK(offsetof(ONVIF_PAGE_S, mobileStream) == 1, "mobile stream flag at 1");
VNONVIF_CHECK(offsetof(ONVIF_PAGE_S, subStreamPage) == 2, "sub stream page flag at 2");
VNONVIF_CHECK(offsetof(ONVIF_PAGE_S, mobileStreamPage) == 3, "mobile stream page flag at 3");
VNONVIF_CHECK(offsetof(ONVIF_PAGE_S, livePage) == 4, "live page flag at 4");
VNONVIF_CHECK(offsetof(ONVIF_PAGE_S, adminLogin) == 5, "admin login flag at 5");
VNONVIF_CHECK(sizeof(NVC_PTZ_Preset_s) == 36, "preset entry is 36 bytes");

/* Carries out a PTZ command of the device network SDK on the camera's PTZ service (focus
 * on its Imaging service) and waits for the answer. request->flag is the stop flag of a
 * move (non-zero stops), the preset number of 91 set, 92 clear and 93 call, and the stop
 * flag of 51 (preset tour start or stop); request->speed is the speed in hundredths of
 * the camera's full speed. Codes: 1-8 moves (up, down, left, right, up left, up right,
 * down left, down right), 11/12 zoom in/out, 13/14 focus near/far, 21 auto scan (as
 * left). 1 when the camera accepted the command; 0 for an unknown handle, a device not
 * logged in or without PTZ and Imaging services (nothing is sent), 15/16 (iris) and
 * other unknown codes, and a command the camera refused. */
VN_API int32_t VNOnvifPTZControl(void* handle, uint32_t command, const PTZControlReq* request);
/* The SDK keeps no presets: 1 for a listed device, the list left as it was; 0 otherwise. */
VN_API int32_t VNOnvifGetPresets(void* handle, NVC_PTZ_Preset_s* presets, uint32_t count);
/* Fills the page flags of a logged-in device: true; false, record untouched, for an
 * unknown handle, a null record or a device not logged in. */
VN_API bool VNOnvifGetDevPages(void* handle, ONVIF_PAGE_S* pages);

#endif
