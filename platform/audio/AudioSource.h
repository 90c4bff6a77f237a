#ifndef VN_PLATFORM_AUDIO_SOURCE_H
#define VN_PLATFORM_AUDIO_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "AudioSink.h"

namespace vn {
namespace audio {

// A sound input that hands captured PCM to its owner in pieces of at most one buffer.
//
// Threads: the data callback runs on the source's own thread and must not call Close.
// Close returns only when no data callback is running or can start.
class IAudioSource {
public:
    using DataReady = std::function<void(const uint8_t* data, std::size_t bytes)>;

    virtual ~IAudioSource() = default;

    // False when there is no usable input device or the format is refused.
    virtual bool Open(const AudioFormat& format, DataReady ready) = 0;
    virtual void Close() = 0;
};

using AudioSourceFactory = std::function<std::unique_ptr<IAudioSource>()>;

// The machine's default sound input.
std::unique_ptr<IAudioSource> CreateSystemAudioSource();

} // namespace audio
} // namespace vn

#endif
