#ifndef VN_AUDIO_RENDER_WRAPPER_H
#define VN_AUDIO_RENDER_WRAPPER_H

#include <cstddef>
#include <memory>
#include <mutex>

#include "AudioSink.h"
#include "VNPlay.h"
#include "audio/AppleAudioPlay.h"

// The sound part of a play instance: hands each received audio frame to the instance's sound
// hook, or to its output object, which it creates on the first frame and restarts whenever the
// frames' sample format (channels, bits, rate) changes. It remembers the volume and mute the
// owner set and gives them to every output it starts, so both survive format and codec
// changes; closing the sound returns them to 50 and off.
//
// Threads: Update runs on the instance's decode step; the other calls come from any thread.
// The sound hook is called without any lock of this object held.
class AudioRenderWrapper {
public:
    static constexpr int kDefaultVolume = AppleAudioPlay::kDefaultVolume;

    AudioRenderWrapper();
    ~AudioRenderWrapper();
    AudioRenderWrapper(const AudioRenderWrapper&) = delete;
    AudioRenderWrapper& operator=(const AudioRenderWrapper&) = delete;

    // The sink the next output object plays through (tests pass a capturing sink). An empty
    // factory means the process default below.
    void SetSinkFactory(vn::audio::AudioSinkFactory factory);
    // The sink of every wrapper without a factory of its own, for tests that reach the
    // instances only through the exported functions. An empty factory (the start) means the
    // machine's sound device.
    static void SetDefaultSinkFactory(vn::audio::AudioSinkFactory factory);
    // Copies the hook table; a sound hook set there replaces the output.
    void SetHookTable(const VNPlayHookTable& table);

    // Sound on: frames given to Update are played from now on. 0.
    int OpenSound();
    // Sound off, when it is on: stops and empties the output, forgets the format, volume back
    // to 50, mute off. Returns when the output's device has stopped. 0.
    int CloseSound();
    bool IsSoundOpen() const;

    // One audio frame (40-byte header and payload, `frameBytes` bytes in memory). With the
    // sound closed: 0, nothing played. With a sound hook: the hook's result. Otherwise the
    // output's answer: 0 played or held back, -1 refused (not an audio frame, PackLen 0,
    // FrameSize not a whole number of packets or beyond `frameBytes`, undecodable codec data).
    int Update(const __VN_FRAME_S__* frame, std::size_t frameBytes);

    // Remembered here and passed to the output when one exists.
    int SetPlayVolume(int volume);
    int GetPlayVolume() const;
    int SetMute(bool mute);
    int GetMute() const;

    // The output object, null before the first frame was played (for tests).
    AppleAudioPlay* Output() const;

private:
    // Guards everything below. Held while a frame is decoded and played, never while the
    // sound hook runs.
    mutable std::mutex m_mutex;
    vn::audio::AudioSinkFactory m_sinkFactory;
    VNPlayHookTable m_hooks{};
    std::unique_ptr<AppleAudioPlay> m_output;
    bool m_open = false;
    int m_channels = 0;
    int m_bitsPerSample = 0;
    int m_sampleRate = 0;
    int m_volume = kDefaultVolume;
    bool m_mute = false;
};

#endif
