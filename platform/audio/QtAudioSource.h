#ifndef VN_PLATFORM_QT_AUDIO_SOURCE_H
#define VN_PLATFORM_QT_AUDIO_SOURCE_H

#include <memory>

#include "AudioSource.h"

namespace vn {
namespace audio {

// Sound input through QtMultimedia: a QAudioInput in push mode on the shared audio thread,
// on Qt's default input device or, when Qt names none, the first input device it lists;
// whatever it has captured is handed on in pieces of at most one buffer of the owner.
class QtAudioSource : public IAudioSource {
public:
    QtAudioSource();
    ~QtAudioSource() override;
    QtAudioSource(const QtAudioSource&) = delete;
    QtAudioSource& operator=(const QtAudioSource&) = delete;

    bool Open(const AudioFormat& format, DataReady ready) override;
    void Close() override;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace audio
} // namespace vn

#endif
