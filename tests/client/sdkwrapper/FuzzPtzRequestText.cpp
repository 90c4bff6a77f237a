// Fuzz entry of the PTZ request reader: any text reads to a code and, unless read, leaves
// the command zeroed; it never throws or reads past the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ptz_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (auto* read : {&vnwrap::read_ptz_request, &vnwrap::read_new_ptz_request}) {
        vnwrap::ptz_command command;
        const vnwrap::ptz_read result = read(text.c_str(), command);
        if (result.code != 0 && result.code != -3 && result.code != -12) std::abort();
        if (result.code != 0 && command.command != 0) std::abort();
        if (result.code == 0 && command.request.channel > 0x7FFFFFFFu) std::abort();
    }
    return 0;
}
