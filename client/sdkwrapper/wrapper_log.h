#ifndef VN_SDKWRAPPER_WRAPPER_LOG_H
#define VN_SDKWRAPPER_WRAPPER_LOG_H

// The wrapper's log: printf-style lines, cut to 255 characters, handed to the sink that
// the host installed, one at a time under the process-wide log mutex (the innermost lock).
// Without a sink nothing is formatted. Lines never carry request texts or passwords.

#include "vn_sdk_wrapper.h"

namespace vnwrap {

void set_log_sink(vn_log_sink sink);
void log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vnwrap

#endif
