#ifndef VN_SDKWRAPPER_PTZ_REQUEST_H
#define VN_SDKWRAPPER_PTZ_REQUEST_H

// Reading of the PTZ request texts into one PTZ command of the device network SDK. A key
// that is present with the wrong type, an unknown kind or operation, a missing channel or
// one of 2^31 and more refuses the request; nothing here throws.

#include <cstdint>

#include "VNNet.h"

namespace vnwrap {

struct ptz_command {
    uint32_t command = 0;
    PTZControlReq request{};
};

// The request kinds named by their log text: "normal", "preset", "cruise".
struct ptz_read {
    int code = 0;            // 0 read, -3 not a JSON object, -12 refused
    const char* kind = "";   // the kind read, for the result's log line
};

// Directions, lens, scans, presets and cruises.
ptz_read read_ptz_request(const char* json, ptz_command& out);
// Lens zoom and focus, their positions, auto focus, restore and refresh ("normal" only).
ptz_read read_new_ptz_request(const char* json, ptz_command& out);

}  // namespace vnwrap

#endif
