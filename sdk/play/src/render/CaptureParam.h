#ifndef VN_CAPTURE_PARAM_H
#define VN_CAPTURE_PARAM_H

#include <cstdint>

#include "VNPlay.h"

// What a snapshot is for, handed by the play instance to the renderer's snapshot encoder.
enum {
    VN_CAPTURE_TO_BUFFER = 1,   // PNG data to a capture-to-buffer callback with a 32-bit tag
    VN_CAPTURE_TO_PICTURES = 2, // PNG data to the captured-pictures callback with the picture time
    VN_CAPTURE_TO_FILE = 3,     // a file in the format its name asks for
};

// Format code of file snapshots, derived by the play instance from the file name; used when
// the name itself names no known image type.
enum {
    VN_CAPTURE_FORMAT_BMP = 0,
    VN_CAPTURE_FORMAT_PNG = 1,
    VN_CAPTURE_FORMAT_OTHER = 2, // JPEG
};

typedef struct _CAPTURE_CALLBACK_PARAM_ {
    int32_t kind;
    union {
        const char* path; // VN_CAPTURE_TO_FILE, UTF-8
        VNPlayCaptureBufCallback bufferCallback;
        VNPlayCapturedPicturesCallback picturesCallback;
    };
    void* user;
    int32_t value; // file format, or the tag of VN_CAPTURE_TO_BUFFER
    uint64_t time; // tag of VN_CAPTURE_TO_PICTURES
} _CAPTURE_CALLBACK_PARAM_;

#endif
