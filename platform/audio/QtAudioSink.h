#ifndef VN_PLATFORM_QT_AUDIO_SINK_H
#define VN_PLATFORM_QT_AUDIO_SINK_H

#include <memory>

#include "AudioSink.h"

namespace vn {
namespace audio {

// Sound output through QtMultimedia: a QAudioOutput in push mode on the shared audio thread.
// A timer there writes the queued buffers into the device as it has room and reports each
// buffer done once all its bytes are in the device. Without a sound device, or without a Qt
// application object, Open fails at once (and, for a short while after a device failure,
// without asking the device again).
class QtAudioSink : public IAudioSink {
public:
    QtAudioSink();
    ~QtAudioSink() override;
    QtAudioSink(const QtAudioSink&) = delete;
    QtAudioSink& operator=(const QtAudioSink&) = delete;

    bool Open(const AudioFormat& format, BufferDone done) override;
    void Enqueue(int bufferId, const uint8_t* data, std::size_t bytes, bool filler) override;
    void SetVolume(double volume) override;
    void Close() override;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace audio
} // namespace vn

#endif
