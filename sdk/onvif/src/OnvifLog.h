#ifndef VN_ONVIF_LOG_H
#define VN_ONVIF_LOG_H

// The ONVIF SDK's log writer. Lines are "<module>.<category> YYYY-MM-DD hh:mm:ss:" in local
// time, then the message, then a newline. While no log file is open every line is dropped.
// Callable from any thread; one lock serialises the writes.

constexpr const char* kOnvifLogModule = "VNNetLog";
constexpr const char* kOnvifLogPreview = "PreviewStatus";
constexpr const char* kOnvifLogMsg = "MsgStatus";

void onvif_log(const char* module, const char* category, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Opens (appending) the log file for a host that wants one; false when it cannot be opened.
bool onvif_log_open(const char* path);
// Closes the log file if it is open.
void onvif_log_close();
bool onvif_log_is_open();

// Lines of the device sessions, streams, PTZ and events.
#define ONVIF_LOG(...) onvif_log(kOnvifLogModule, kOnvifLogPreview, __VA_ARGS__)

#endif
