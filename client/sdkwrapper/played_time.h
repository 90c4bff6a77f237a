#ifndef VN_SDKWRAPPER_PLAYED_TIME_H
#define VN_SDKWRAPPER_PLAYED_TIME_H

// The current-time answer of any session's play instance: "YYYY-MM-DD hh:mm:ss" with its
// NUL in `buffer`; 0, -6 for a buffer too small, -1 when nothing has been played yet.

namespace vnwrap {

int played_time_answer(void* play, char* buffer, int size);

}  // namespace vnwrap

#endif
