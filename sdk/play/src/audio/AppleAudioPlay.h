#ifndef VN_APPLE_AUDIO_PLAY_H
#define VN_APPLE_AUDIO_PLAY_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "AudioSink.h"
#include "audio/BaseAudio.h"

// The sound output object: plays the PCM that BaseAudio decodes through a sound sink fed
// like an audio queue, from a fixed set of buffers reused in turn. When the last queued
// buffer comes back it is queued again as silence, so the device never runs dry. The sink is
// opened by the first InputData (or Start) and closed by Stop; volume and mute set while no
// sink is open are applied when one opens. Without a sound device nothing is played and
// nothing fails for the caller: the decoded sound is dropped.
//
// Threads: InputData, Start and Stop come from the owner (serialised by BaseAudio's buffer
// mutex); volume and mute from any thread; AppleCallbackFun from the sink's thread.
class AppleAudioPlay : public BaseAudio {
public:
    static constexpr int kBufferCount = 20;
    static constexpr int kBufferBytes = 960;
    static constexpr int kDefaultVolume = 50;
    static constexpr int kFullVolume = 100;

    // An empty factory plays through the machine's sound device.
    explicit AppleAudioPlay(vn::audio::AudioSinkFactory sinkFactory = {});
    ~AppleAudioPlay() override;

    int InputData(const uint8_t* bytes, int length) override;
    int SetVolume(int volume) override;
    int GetVolume() override;
    int SetMute(bool mute) override;
    int GetMute() override;
    int Start() override;
    int Stop() override;

    // A queued buffer has been played.
    void AppleCallbackFun(int bufferIndex);

    bool HasQueue() const;
    std::size_t FreeBuffers() const;

private:
    // The device gain for a volume 0..100 (clamped) and the mute flag.
    static double DeviceVolume(int volume, bool mute);

    const vn::audio::AudioSinkFactory m_sinkFactory;

    // Guards the sink pointer, the free buffers, volume, mute and the pending flag. Never
    // held while the sink is opened or closed (the sink's thread takes it in AppleCallbackFun).
    mutable std::mutex m_mutex;
    std::shared_ptr<vn::audio::IAudioSink> m_sink;
    std::deque<int> m_freeBuffers;
    int m_volume = kDefaultVolume;
    bool m_mute = false;
    bool m_pendingSettings = false;

    std::array<std::array<uint8_t, kBufferBytes>, kBufferCount> m_buffers{};
};

#endif
