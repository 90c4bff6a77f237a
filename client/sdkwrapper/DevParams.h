#pragma once

// Parameter records of the device facade's interface. The caller fills them; the facade
// copies what it needs and keeps no pointer into them.

#include <QString>

#include <cstdint>

#include "vn_sdk_wrapper.h"

class QObject;

struct _Connect_Params_ {
    QObject* receiver;  // receives the connection (1000) and alarm (1007, 1043) events
    void* user;         // handed back in the connection events
    const char* json;   // the login text
};

struct _Record_Params_ {
    QObject* receiver;
    void* user;
    const char* json;  // the record search request
};

struct _Stream_Params_ {
    QObject* receiver;
    void* user;
    const char* json;
    void* window;                              // native view handle
    VNPlayWrapperDrawCallback drawCallback;    // handed to the player's draw hook
    VNPlayPictureCallback pictureCallback;
    vn_json_callback statusCallback;           // used only by local file play
    const void* picture;                       // shown while a preview connects
    int pictureSize;
};

// A session start's record with its receiver, user, request text and view; no callbacks and
// no waiting picture.
inline _Stream_Params_ makeStreamParams(QObject* receiver, void* user, const char* json, void* window = nullptr)
{
    _Stream_Params_ params{};
    params.receiver = receiver;
    params.user = user;
    params.json = json;
    params.window = window;
    return params;
}

struct _VNRemote_Test_ {
    unsigned kind;
    QString json;
    QObject* receiver;
};

struct _VNUpgrade_Test_ {
    const char* json;
    QObject* receiver;
    void* user;
};

// Start and end of a local recording, as the player reported them when it stopped.
struct VNRecordParam {
    uint64_t startTime;
    uint64_t endTime;
};
