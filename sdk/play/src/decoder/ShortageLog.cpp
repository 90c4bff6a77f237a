#include "decoder/ShortageLog.h"

#include <cstdarg>
#include <cstdio>

namespace vn::play {

void LogShortage(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::printf("===brixo [resources shortage] %s\n", text);
}

} // namespace vn::play
