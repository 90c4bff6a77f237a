#ifndef VN_PLATFORM_AUDIO_SINK_H
#define VN_PLATFORM_AUDIO_SINK_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace vn {
namespace audio {

// Signed little-endian linear PCM, interleaved, and the shape of the owner's buffer queue
// (the device's own buffer is sized from it).
struct AudioFormat {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    int bufferBytes = 0;
    int bufferCount = 0;
};

// True for a format a sound device can be asked for at all.
bool IsPlayableFormat(const AudioFormat& format);

// A sound output shaped like an audio queue: the owner hands it numbered buffers, the sink
// plays them in order and reports each one back once it no longer needs its bytes.
//
// Threads: Enqueue and SetVolume may be called from any thread. The done callback runs on
// the sink's own thread (or, for a test sink, wherever the test lets buffers finish) and must
// not call Close. Close returns only when no done callback is running or can start.
class IAudioSink {
public:
    using BufferDone = std::function<void(int bufferId)>;

    virtual ~IAudioSink() = default;

    // Opens the sound device. False when there is no usable device or the format is refused;
    // the sink then plays nothing and calls nothing.
    virtual bool Open(const AudioFormat& format, BufferDone done) = 0;
    // Queues one buffer; the bytes are copied. `filler` marks the silence the owner queues
    // so that the device never runs dry.
    virtual void Enqueue(int bufferId, const uint8_t* data, std::size_t bytes, bool filler) = 0;
    // 0.0 silent to 1.0 full.
    virtual void SetVolume(double volume) = 0;
    // Stops at once and drops what is queued.
    virtual void Close() = 0;
};

using AudioSinkFactory = std::function<std::unique_ptr<IAudioSink>()>;

// The machine's default sound output.
std::unique_ptr<IAudioSink> CreateSystemAudioSink();

} // namespace audio
} // namespace vn

#endif
