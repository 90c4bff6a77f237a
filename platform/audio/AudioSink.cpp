/*
 * Bounds check that sinks and sources apply to a format before they open a device.
 */
#include "AudioSink.h"

namespace vn {
namespace audio {

namespace {
constexpr int kMaxChannels = 8;
constexpr int kMinSampleRateHz = 1000;
constexpr int kMaxSampleRateHz = 192000;
} // namespace

bool IsPlayableFormat(const AudioFormat& format)
{
    // 24-bit samples are refused, and so is a default AudioFormat, whose bitsPerSample is 0.
    const bool bitsOk = format.bitsPerSample == 8 || format.bitsPerSample == 16 || format.bitsPerSample == 32;
    return bitsOk && format.channels >= 1 && format.channels <= kMaxChannels
        && format.sampleRate >= kMinSampleRateHz && format.sampleRate <= kMaxSampleRateHz;
}

} // namespace audio
} // namespace vn
