#ifndef VN_FISHEYE_H
#define VN_FISHEYE_H

/*
 * Fisheye dewarping library: the flat interface of exported functions.
 *
 * A handle comes from fishEyeCreate and is freed by fishEyeRealese. Every function that takes
 * a handle answers false (0) at once for a null handle. Problems are reported as lines on
 * standard output.
 *
 * Threads: fishEyeInit, fishEyeCorrect and fishEyeRealese draw or delete graphics objects in
 * the OpenGL context current on the calling thread (the host render view's drawing thread);
 * without a current context the first two answer false. fishEyeUIControl and the other
 * functions may come from another thread. Each handle runs one inertia thread of its own,
 * which stores view changes between frames; the library calls nothing back.
 *
 * Textures: the host binds its Y, U and V textures (single-channel) to texture units 0, 1
 * and 2 before fishEyeCorrect; the library samples those units and binds no texture itself.
 * It leaves the host's program, vertex array and active texture unit as it found them.
 *
 * Matrices are row-major and angles are degrees.
 */

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#include "VNExport.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Display combination. 41 is "no combination": never drawn, queried or stored. */
typedef int32_t vnFISHEYE_COMB_TYPE_E;
enum {
    FISH_COMB_CEIL_FISHEYE = 0,
    FISH_COMB_CEIL_VR = 1,
    FISH_COMB_CEIL_CYLINDER = 2,
    FISH_COMB_CEIL_PANORAMA360 = 3,
    FISH_COMB_CEIL_DOUBLE_PANORAMA = 4,
    FISH_COMB_CEIL_2PTZ = 5,
    FISH_COMB_CEIL_4PTZ = 6,
    FISH_COMB_CEIL_360_PTZ = 7,
    FISH_COMB_CEIL_360_3PTZ = 8,
    FISH_COMB_CEIL_360_6PTZ = 9,
    FISH_COMB_CEIL_360_8PTZ = 10,
    FISH_COMB_CEIL_FISHEYE_3PTZ = 11,
    FISH_COMB_CEIL_FISHEYE_8PTZ = 12,
    FISH_COMB_DESK_FISHEYE = 13,
    FISH_COMB_DESK_VR = 14,
    FISH_COMB_DESK_CYLINDER = 15,
    FISH_COMB_DESK_PANORAMA360 = 16,
    FISH_COMB_DESK_DOUBLE_PANORAMA = 17,
    FISH_COMB_DESK_4PTZ = 18,
    FISH_COMB_DESK_360_PTZ = 19,
    FISH_COMB_DESK_360_3PTZ = 20,
    FISH_COMB_DESK_360_6PTZ = 21,
    FISH_COMB_DESK_360_8PTZ = 22,
    FISH_COMB_DESK_FISHEYE_3PTZ = 23,
    FISH_COMB_DESK_FISHEYE_8PTZ = 24,
    FISH_COMB_WALL_FISHEYE = 25,
    FISH_COMB_WALL_VR = 26,
    FISH_COMB_WALL_PANORAMA180 = 27,
    FISH_COMB_WALL_4PTZ = 28,
    FISH_COMB_WALL_180_3PTZ = 29,
    FISH_COMB_WALL_180_8PTZ = 30,
    FISH_COMB_WALL_FISHEYE_3PTZ = 31,
    FISH_COMB_WALL_FISHEYE_8PTZ = 32,
    FISH_COMB_TILT_FISHEYE = 33,
    FISH_COMB_TILT_VR = 34,
    FISH_COMB_TILT_PANORAMA180 = 35,
    FISH_COMB_TILT_4PTZ = 36,
    FISH_COMB_TILT_180_3PTZ = 37,
    FISH_COMB_TILT_180_8PTZ = 38,
    FISH_COMB_TILT_FISHEYE_3PTZ = 39,
    FISH_COMB_TILT_FISHEYE_8PTZ = 40,
    FISH_COMB_NONE = 41
};

/* Mounting of the camera. */
typedef int32_t vnFISHEYE_MOUNT_MODE_E;
enum {
    FISH_MOUNT_CEIL = 0,
    FISH_MOUNT_DESKTOP = 1,
    FISH_MOUNT_WALL = 2,
    FISH_MOUNT_TILT = 3,
    FISH_MOUNT_INVALID = 4
};

/* Display model of one view; 6 to 10 name auxiliary meshes and never stand in a view. */
typedef int32_t vnFISHEYE_MODEL_E;
enum {
    FISH_MODEL_PTZ = 0,
    FISH_MODEL_PANORAMA180 = 1,
    FISH_MODEL_PANORAMA360 = 2,
    FISH_MODEL_CYLINDER = 3,
    FISH_MODEL_VR = 4,
    FISH_MODEL_FISHEYE = 5,
    FISH_MODEL_RANGE = 6,
    FISH_MODEL_FRAME = 7,
    FISH_MODEL_EMPTY = 8,
    FISH_MODEL_FLAT = 9,
    FISH_MODEL_FLAT2 = 10,
    FISH_MODEL_COUNT = 11
};

/* Capture kind of a snapshot request; stored for the host, never read by the library. */
typedef int32_t vnFISH_SNAPSHOT_E;

/* PTZ kinds of a PTZ move. */
enum {
    FISH_PTZ_LEFT = 0,
    FISH_PTZ_RIGHT = 1,
    FISH_PTZ_UP = 2,
    FISH_PTZ_DOWN = 3,
    FISH_PTZ_UP_LEFT = 4,
    FISH_PTZ_UP_RIGHT = 5,
    FISH_PTZ_DOWN_LEFT = 6,
    FISH_PTZ_DOWN_RIGHT = 7,
    FISH_PTZ_ZOOM_IN = 8,
    FISH_PTZ_ZOOM_OUT = 9,
    FISH_PTZ_AUTO_SCAN = 10
};

#define FISH_VIEW_MAX 9
#define FISH_COMB_COUNT 41
#define FISH_CAPTURE_PATH_BYTES 256

/* Lens parameters; only `angle` (the fourth) is used. */
typedef struct vnFISH_INTRIC_PARA_S {
    float para0;
    float para1;
    float para2;
    float angle;
    int32_t para4;
} vnFISH_INTRIC_PARA_S;

/* One view of a combination. */
typedef struct vnFISHEYE_VIEW_S {
    int32_t model;
    float pan;   /* degrees; pixels of horizontal shift for the fisheye model */
    float tilt;  /* degrees; pixels of vertical shift for the fisheye model */
    float zoom;  /* 1 to 4 */
    uint8_t maximised;
    uint8_t reserved17[3];
    float reserved20;
    float rectX; /* fractions of the render window, y from the bottom edge */
    float rectY;
    float rectW;
    float rectH;
    float reserved40;
    float orthoLeft;
    float orthoRight;
    float orthoBottom;
    float orthoTop;
    float orthoNear;
    float orthoFar;
    float worldRotX;
    float reserved72;
} vnFISHEYE_VIEW_S;

/* PTZ move of a combination. */
typedef struct vnFISH_MOVE_S {
    int32_t kind;
    int32_t reserved4[2];
    float k;     /* +1 zoom in, -1 zoom out */
    float speed; /* degrees per frame */
    int32_t reserved20[3];
    uint8_t scanView; /* index + 1 of the view under automatic scan, 0 none */
    uint8_t moveView; /* index + 1 of the view the PTZ kind moves, 0 none */
    uint8_t inertia;
    uint8_t reserved35;
    int32_t reserved36;
} vnFISH_MOVE_S;

/* Capture and preview requests of one view, stored for the host. */
typedef struct vnFISH_CAPTURE_S {
    char path[FISH_CAPTURE_PATH_BYTES];
    int32_t captureKind;
    uint8_t captureRequested;
    uint8_t previewOff;
    uint8_t reserved262[2];
} vnFISH_CAPTURE_S;

/* The state of one combination, exchanged whole by fishEyeGetParam and fishEyeSetParam. */
typedef struct vnFISHEYE_ATTR_S {
    int32_t mount;
    int32_t combination;
    uint8_t viewCount;
    uint8_t selectedView;
    uint8_t reserved10[2];
    vnFISHEYE_VIEW_S views[FISH_VIEW_MAX];
    vnFISH_MOVE_S ptz;
    int32_t rangeProgram;
    uint8_t rangeVisible;
    uint8_t reserved741[3];
    int32_t bigModel;
    int32_t reserved748;
    int64_t lastActivity;
    int32_t lastActivityMicros;
    int32_t reserved764;
    uint8_t hasBigView;
    uint8_t activeView;
    uint8_t bigViewIndex;
    uint8_t reserved771[5];
    vnFISHEYE_VIEW_S morphFrom;
    vnFISHEYE_VIEW_S morphTo;
    float morphProgress;
    uint8_t morphFlag;
    uint8_t morphActive;
    uint8_t reserved934[2];
    vnFISH_CAPTURE_S capture[FISH_VIEW_MAX];
    uint8_t reserved3312[32];
} vnFISHEYE_ATTR_S;

/* Initial-angle record. */
typedef struct vnFISHEYE_INITANGLE_S {
    uint8_t enabled;
    uint8_t reserved1[3];
    float x; /* render-window pixels from the top-left corner */
    float y;
    float w;
    float h;
    float angle; /* degrees */
    int32_t type; /* vnFISHEYE_MOUNT_MODE_E */
} vnFISHEYE_INITANGLE_S;

/* Render surface: the render rectangle in pixels. */
typedef struct vnEGL_INFO_S {
    uint8_t reserved0[24];
    int32_t width;
    int32_t height;
    int32_t x;
    int32_t y;
    uint8_t reserved40[56];
} vnEGL_INFO_S;

/* Drawing area of one frame, in pixels. */
typedef struct vnFISH_RENDER_RANGE_S {
    float x;
    float y;
    float width;
    float height;
    int32_t reserved;
} vnFISH_RENDER_RANGE_S;

/* Host records passed through unread. */
typedef struct vnIMAGE_S {
    void* host;
} vnIMAGE_S;

typedef struct vnFISH_OUT_INFO_S {
    void* host;
} vnFISH_OUT_INFO_S;

/* Request kinds and actions of a control request. */
#define FISH_REQUEST_PTZ 0
#define FISH_REQUEST_MOUSE 1
#define FISH_REQUEST_CAPTURE 2

enum {
    FISH_MOUSE_MOVE = 0,
    FISH_MOUSE_WHEEL = 1,
    FISH_MOUSE_LEFT_DOWN = 2,
    FISH_MOUSE_LEFT_UP = 3,
    FISH_MOUSE_LEFT_DOUBLE_CLICK = 4,
    FISH_MOUSE_RIGHT_DOUBLE_CLICK = 5
};

enum {
    FISH_CAPTURE_SNAPSHOT = 0,
    FISH_CAPTURE_PREVIEW_TOGGLE = 1,
    FISH_CAPTURE_QUERY_ACTIVE_VIEW = 2
};

/* A control request: a PTZ move (kind 0), a mouse gesture (kind 1) or a capture or preview
 * request (kind 2). Zero-filled by its builder. */
typedef struct _FISH_CONTROL_REQ_S_ {
    uint32_t view;   /* view of a capture request */
    uint32_t kind;
    uint32_t width;  /* written by the library: render width in pixels */
    uint32_t height; /* written by the library: render height in pixels */
    uint32_t action; /* PTZ kind, mouse action or capture action */
    float x;         /* mouse x as a fraction of the width from the left; PTZ speed */
    float y;         /* mouse y as a fraction of the height from the top; PTZ k; capture kind */
    uint8_t data[256]; /* float wheel delta; PTZ start (1) or stop (0); capture path */
    uint8_t activeView; /* written by the library for a query of the active view */
    uint8_t reserved285[3];
} _FISH_CONTROL_REQ_S_;

VN_EXPORT void* fishEyeCreate(void);
VN_EXPORT int fishEyeRealese(void** handle);
VN_EXPORT int fishEyeInit(void* handle, vnFISH_INTRIC_PARA_S* para, vnFISHEYE_COMB_TYPE_E comb);
VN_EXPORT int fishEyeSetMode(void* handle, vnFISHEYE_COMB_TYPE_E comb);
VN_EXPORT int fishEyeGetParam(void* handle, vnFISHEYE_ATTR_S* out);
VN_EXPORT int fishEyeSetParam(void* handle, vnFISHEYE_ATTR_S* in);
VN_EXPORT int fishEyeCorrect(void* handle, vnIMAGE_S* image, vnFISH_OUT_INFO_S* out,
                             vnFISH_RENDER_RANGE_S* range);
VN_EXPORT int fishGetImage(void* handle, vnIMAGE_S* image);
VN_EXPORT int fishSetInitAngle(void* handle, vnFISHEYE_INITANGLE_S* angle);
VN_EXPORT int fishGetInitAngle(void* handle, vnFISHEYE_INITANGLE_S* angle);
VN_EXPORT int32_t fishEyeGetChn(vnFISHEYE_COMB_TYPE_E comb);
#ifdef __cplusplus
VN_EXPORT int fishEyeUIControl(void* handle, _FISH_CONTROL_REQ_S_& req);
VN_EXPORT int ChnSelectEvent(void* handle, uint8_t& view);
#else
VN_EXPORT int fishEyeUIControl(void* handle, _FISH_CONTROL_REQ_S_* req);
VN_EXPORT int ChnSelectEvent(void* handle, uint8_t* view);
#endif
VN_EXPORT int SnapShotEvent(void* handle, int view, char* path, vnFISH_SNAPSHOT_E kind);
VN_EXPORT int PreivewControlEvent(void* handle, int unused, bool unusedFlag);

/* Compile one shader, link one program in the current context; 0 on failure. */
VN_EXPORT unsigned int CreateShader(unsigned int type, const char* source);
VN_EXPORT unsigned int CreateProgram(unsigned int vertexShader, unsigned int fragmentShader);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define VNFISH_CHECK(cond, msg) static_assert(cond, msg)
#else
#define VNFISH_CHECK(cond, msg) _Static_assert(cond, msg)
#endif
VNFISH_CHECK(sizeof(vnFISH_INTRIC_PARA_S) == 20, "lens parameters are five 32-bit fields");
VNFISH_CHECK(sizeof(vnFISHEYE_VIEW_S) == 76, "a view is nineteen 32-bit fields");
VNFISH_CHECK(offsetof(vnFISHEYE_VIEW_S, maximised) == 16, "maximised at 16");
VNFISH_CHECK(offsetof(vnFISHEYE_VIEW_S, rectX) == 24, "rectangle at 24");
VNFISH_CHECK(offsetof(vnFISHEYE_VIEW_S, orthoLeft) == 44, "orthographic box at 44");
VNFISH_CHECK(offsetof(vnFISHEYE_VIEW_S, worldRotX) == 68, "world rotation at 68");
VNFISH_CHECK(sizeof(vnFISH_MOVE_S) == 40, "a PTZ move is 40 bytes");
VNFISH_CHECK(offsetof(vnFISH_MOVE_S, k) == 12, "k at 12");
VNFISH_CHECK(offsetof(vnFISH_MOVE_S, speed) == 16, "speed at 16");
VNFISH_CHECK(offsetof(vnFISH_MOVE_S, scanView) == 32, "scan view at 32");
VNFISH_CHECK(offsetof(vnFISH_MOVE_S, moveView) == 33, "move view at 33");
VNFISH_CHECK(offsetof(vnFISH_MOVE_S, inertia) == 34, "inertia at 34");
VNFISH_CHECK(sizeof(vnFISH_CAPTURE_S) == 264, "a capture record is 264 bytes");
VNFISH_CHECK(offsetof(vnFISH_CAPTURE_S, captureKind) == 256, "capture kind at 256");
VNFISH_CHECK(offsetof(vnFISH_CAPTURE_S, captureRequested) == 260, "capture flag at 260");
VNFISH_CHECK(offsetof(vnFISH_CAPTURE_S, previewOff) == 261, "preview flag at 261");
VNFISH_CHECK(sizeof(vnFISHEYE_ATTR_S) == 3344, "a combination record is 3344 bytes");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, combination) == 4, "combination at 4");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, viewCount) == 8, "view count at 8");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, selectedView) == 9, "selected view at 9");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, views) == 12, "views at 12");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, ptz) == 696, "PTZ move at 696");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, rangeProgram) == 736, "outline program at 736");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, rangeVisible) == 740, "outline flag at 740");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, bigModel) == 744, "big model at 744");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, lastActivity) == 752, "last activity at 752");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, lastActivityMicros) == 760, "its microseconds at 760");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, hasBigView) == 768, "big view flag at 768");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, activeView) == 769, "active view at 769");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, bigViewIndex) == 770, "big view index at 770");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, morphFrom) == 776, "morph start at 776");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, morphTo) == 852, "morph end at 852");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, morphProgress) == 928, "morph progress at 928");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, morphFlag) == 932, "morph flag at 932");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, morphActive) == 933, "morph active at 933");
VNFISH_CHECK(offsetof(vnFISHEYE_ATTR_S, capture) == 936, "capture records at 936");
VNFISH_CHECK(sizeof(vnFISHEYE_INITANGLE_S) == 28, "initial-angle record is 28 bytes");
VNFISH_CHECK(sizeof(vnEGL_INFO_S) == 96, "render surface record is 96 bytes");
VNFISH_CHECK(offsetof(vnEGL_INFO_S, width) == 24, "render rectangle at 24");
VNFISH_CHECK(sizeof(vnFISH_RENDER_RANGE_S) == 20, "render range is five 32-bit fields");
VNFISH_CHECK(sizeof(_FISH_CONTROL_REQ_S_) == 288, "_FISH_CONTROL_REQ_S_ is 288 bytes");
VNFISH_CHECK(offsetof(_FISH_CONTROL_REQ_S_, view) == 0, "view at 0");
VNFISH_CHECK(offsetof(_FISH_CONTROL_REQ_S_, kind) == 4, "kind at 4");
VNFISH_CHECK(offsetof(_FISH_CONTROL_REQ_S_, width) == 8, "width at 8");
VNFISH_CHECK(offsetof(_FISH_CONTROL_REQ_S_, height) == 12, "height at 12");
VNFISH_CHECK(offsetof(_FISH_CONTROL_REQ_S_, action) == 16, "action at 16");
VNFISH_CHECK(offsetof(_FISH_CONTROL_REQ_S_, x) == 20, "x at 20");
VNFISH_CHECK(offsetof(_FISH_CONTROL_REQ_S_, y) == 24, "y at 24");
VNFISH_CHECK(offsetof(_FISH_CONTROL_REQ_S_, data) == 28, "data at 28");
VNFISH_CHECK(offsetof(_FISH_CONTROL_REQ_S_, activeView) == 284, "active view at 284");

#endif
