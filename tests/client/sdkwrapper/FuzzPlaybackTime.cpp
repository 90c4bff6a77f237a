// Fuzz entry of the remote playback's time-text reader: any text is read or refused, and
// a time it reads is a valid one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "remote_playback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    DateTime t{};
    if (remote_playback::parse_time_text(text, t) &&
        (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59)) {
        std::abort();
    }
    (void)remote_playback::mode_code(text);
    return 0;
}
