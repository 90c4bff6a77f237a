#ifndef VN_ONVIF_LOG_H
#define VN_ONVIF_LOG_H

// The ONVIF SDK's log writer. Lines are "<module>.<category> YYYY-MM-DD hh:mm:ss:" in local
// time, then the message, then a newline. While no log file is open every line is dropped.
// Callable from any thread; one lock serialises the writes.

#include "VNExport.h"

constexpr const char* kOnvifLogModule = "VNNetLog";
constexpr const char* kOnvifLogPreview = "PreviewStatus";
constexpr const char* kOnvifLogMsg = "MsgStatus";

void onvif_log(const char* module, const char* category, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Opening the log file is part of the exported interface (VNOnvif.h): the host decides
// whether and where the SDK logs.
VN_API bool onvif_log_open(const char* path);
// Closes the log file if it is open.
void onvif_log_close();
bool onvif_log_is_open();

// Lines of the device sessions, streams, PTZ and events.
#define ONVIF_LOG(...) onvif_log(kOnvifLogModule, kOnvifLogPreview, __VA_ARGS__)

#endif
