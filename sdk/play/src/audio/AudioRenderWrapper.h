#ifndef VN_AUDIO_RENDER_WRAPPER_H
#define VN_AUDIO_RENDER_WRAPPER_H

#include <cstddef>
#include <memory>
#include <mutex>

#include "AudioSink.h"
#include "AudioSource.h"
#include "VNPlay.h"
#include "audio/AppleAudioPlay.h"
#include "audio/AppleAudioRecord.h"

// The sound part of a play instance: hands each received audio frame to the instance's sound
// hook, or to its output object, which it creates on the first frame and restarts whenever the
// frames' sample format (channels, bits, rate) changes. It remembers the volume and mute the
// owner set and gives them to every output it starts, so both survive format and codec
// changes; closing the sound returns them to 50 and off.
//
// For two-way talk it also holds a capture object, made on first need, that turns the
// microphone's sound into talk frames for the owner's talk callback.
//
// Threads: Update runs on the instance's decode step; the other calls come from any thread.
// The sound hook is called without any lock of this object held. The talk and level callbacks
// run on the sound input's thread, also without a lock of this object held; they must not make
// the talk calls (RegisterTalkCallback, StartTalk, StopTalk), which wait for them.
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
    // The sound input of every capture object made from now on, for tests that script what is
    // captured. An empty factory (the start) means the machine's sound input.
    static void SetDefaultSourceFactory(vn::audio::AudioSourceFactory factory);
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

    // Talk frames go to `callback` from now on. Makes the capture object if there is none and
    // gives it 1 channel, 16 bits, 8000 Hz and A-law when it has no capture format yet.
    void RegisterTalkCallback(DUAL_SPEAK_CALLBACK_FUN callback, void* user);
    // The level of each captured block goes to `callback`; kept for a capture object made later.
    void SetAudioDbCallback(AudioDbCallbackFun callback, void* user);
    // Starts capturing: with a config, its rate, bits and encode type first replace the
    // capture format (a running capture is stopped for that, so its coder is never changed
    // under it). 0, or -1 when there is nothing to capture with: no capture object and no
    // config, or the sound input (or the capture's thread) could not be started; then
    // capture is off again.
    int StartTalk(const AudioTalkConfig_t* config);
    // Stops capturing and playing: both objects stop their devices and forget their formats,
    // the played format is forgotten, volume back to 50 and mute off. Frames given to Update
    // afterwards play again (the sound stays open). Returns when no capture callback runs.
    void StopTalk();
    // The capture object, null before it was needed (for tests).
    AppleAudioRecord* Capture() const;
    int TalkExtraFlag() const;

private:
    // Stops the output and forgets the played format and the settings; m_mutex held.
    void ResetOutputLocked();

    // The capture object, made on first use; m_talkMutex held.
    AppleAudioRecord* CaptureObjectLocked();

    // Serialises the talk calls; held while the capture starts or stops, which waits for the
    // capture callbacks, so the callbacks must not make talk calls themselves.
    std::mutex m_talkMutex;
    // Guards the capture object's pointer and the talk settings; held only briefly, never
    // while waiting, so the capture callbacks may register a level callback or ask for
    // volume and mute while a stop waits for them.
    mutable std::mutex m_captureMutex;
    std::unique_ptr<AppleAudioRecord> m_capture;
    AudioDbCallbackFun m_levelCallback = nullptr;
    void* m_levelCallbackUser = nullptr;
    int m_extraFlag = 0;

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
