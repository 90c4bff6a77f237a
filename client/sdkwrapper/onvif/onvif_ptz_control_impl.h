#ifndef VN_ONVIF_PTZ_CONTROL_IMPL_H
#define VN_ONVIF_PTZ_CONTROL_IMPL_H

// The PTZ job of the ONVIF device wrapper: turns one PTZ request of the maker's wrapper
// into one command of the ONVIF SDK. Runs on the caller's thread, keeps no state and
// logs nothing.
class onvif_ptz_control_impl {
public:
    // Request keys: "ptz type" ("normal" or "preset"), "channel", "operation", and "flag"
    // ("start"/"stop") and "speed" for "normal", "index" (from 0) for "preset".
    // 0 when the SDK accepted the command, -1 when it refused it, -3 for a request that
    // does not parse, -12 for an unknown type or operation, a missing SDK handle, a
    // negative preset index or a channel that is negative or 2147483648 or more.
    int operator()(const char* json, void* sdkHandle) const;
};

#endif
