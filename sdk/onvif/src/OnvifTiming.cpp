/*
 * Divides the protocol timers by one process-wide atomic scale.
 */
#include "OnvifTiming.h"

#include <atomic>

namespace {
std::atomic<unsigned> g_scale{1};
}

void OnvifTiming::SetScale(unsigned scale)
{
    // Zero is stored as 1, which keeps the divisions below valid.
    g_scale.store(scale == 0 ? 1 : scale);
}

unsigned OnvifTiming::Scale()
{
    return g_scale.load();
}

unsigned OnvifTiming::Ms(unsigned milliseconds)
{
    const unsigned scaled = milliseconds / Scale();
    return scaled == 0 ? 1 : scaled;
}

int OnvifTiming::SoapTimeout(int seconds)
{
    const unsigned scale = Scale();
    if (scale == 1) {
        return seconds;
    }
    const long long micros = static_cast<long long>(seconds) * 1000000LL / scale;
    // With scale 1000, 30 seconds become 30000 microseconds, returned as -30000.
    return -static_cast<int>(micros < 1 ? 1 : micros);
}
