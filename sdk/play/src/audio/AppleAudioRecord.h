#ifndef VN_APPLE_AUDIO_RECORD_H
#define VN_APPLE_AUDIO_RECORD_H

#include <memory>
#include <mutex>

#include "AudioSource.h"
#include "audio/AppleAudioPlay.h"
#include "audio/BaseAudio.h"

// The capture object: opens the sound input at the capture format and hands what it captures
// to BaseAudio's capture handler, which builds the talk frames. Without an input device
// Start fails and nothing is captured.
//
// Threads: Start and Stop come from the owner; the capture handler and with it the level and
// captured-frame callbacks run on the source's thread. Stop returns only when no capture
// callback is running.
class AppleAudioRecord : public BaseAudio {
public:
    // The input queue has the shape of the output queue.
    static constexpr int kBufferCount = AppleAudioPlay::kBufferCount;
    static constexpr int kBufferBytes = AppleAudioPlay::kBufferBytes;

    // An empty factory captures from the machine's sound input.
    explicit AppleAudioRecord(vn::audio::AudioSourceFactory sourceFactory = {});
    ~AppleAudioRecord() override;

    int Start() override;
    int Stop() override;

private:
    const vn::audio::AudioSourceFactory m_sourceFactory;
    std::mutex m_mutex; // guards m_source
    std::unique_ptr<vn::audio::IAudioSource> m_source;
};

#endif
