#ifndef VN_SDKWRAPPER_PLAY_HELPERS_H
#define VN_SDKWRAPPER_PLAY_HELPERS_H

// Play-instance operations that sessions of every vendor answer alike.

#include <string>

#include "VNPlay.h"

namespace vnwrap {

// The current played time as "YYYY-MM-DD hh:mm:ss" with its NUL in `buffer`: 0; -6 for a
// buffer too small; -1 when nothing has been played yet.
int played_time_answer(void* play, char* buffer, int size);

// The wrapper's code and log text of the player's answer to opening record files.
struct open_result {
    int code;
    const char* text;
};
open_result open_result_of(int player);

// Shows the part of the picture that the rectangle's fractions name; nothing before the
// first picture or for a null rectangle.
void adjust_view_area(void* play, const vn_rect* rect);

// The digital-zoom answer of a player's zoom notice.
std::string zoom_json(const VNPlayZoomCallbackInfo& info);

}  // namespace vnwrap

#endif
