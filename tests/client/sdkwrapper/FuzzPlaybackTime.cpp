// Fuzz entry of the playbacks' time-text readers: any text is read or refused; a time the
// remote playback reads is a valid one, and a time the local playback reads converts back
// to fields that read as the same time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "local_playback.h"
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

    uint64_t us = 0;
    if (local_playback::convert_utc_to_microsecond(text.c_str(), us)) {
        if (us % 1000000 != 0) std::abort();
        const std::time_t seconds = std::time_t(us / 1000000);
        std::tm utc{};
        if (gmtime_r(&seconds, &utc) == nullptr) std::abort();
        char again[64];
        std::snprintf(again, sizeof again, "%04d-%02d-%02d %02d:%02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
        uint64_t back = 0;
        if (!local_playback::convert_utc_to_microsecond(again, back) || back != us) std::abort();
    }
    return 0;
}
