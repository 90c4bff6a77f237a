#ifndef VN_ONVIF_CAPTURE_FROM_DEVICE_H
#define VN_ONVIF_CAPTURE_FROM_DEVICE_H

// The snapshot job of the ONVIF device wrapper: has the camera take a picture, which the
// ONVIF SDK stores later in the local file the request names. Runs on the caller's thread
// and keeps no state; it reports only whether the SDK accepted the request.
class onvif_capture_from_device {
public:
    // Request keys: "channel" and "picture name" (the local file). 0 when the SDK accepted
    // the snapshot; -1 when it refused, or when the picture name has 260 characters or more
    // (the SDK's field holds 259; a cut name would write somewhere else); -3 for a request
    // that does not parse; -13 without an SDK handle (not logged in).
    int operator()(const char* json, void* sdkHandle) const;
};

#endif
