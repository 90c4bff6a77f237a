#ifndef VN_SOUND_PART_H
#define VN_SOUND_PART_H

#include <mutex>

#include "VNPlay.h"

// The sound side of a live instance: routes audio frames to the sound hook when one is
// registered, else to the audio output, and remembers volume and mute while no output
// exists so that they survive a codec change.
class CSoundPart {
public:
    static constexpr int kDefaultVolume = 50;

    CSoundPart();
    ~CSoundPart();

    void Enable();
    // Stops every output; volume and mute return to their defaults.
    void Disable();
    void SetHooks(const VNPlayHookTable& hooks);
    // Plays one audio frame (header and payload, already checked to lie in its buffer).
    void Play(const __VN_FRAME_S__* frame);

    int SetVolume(int volume);
    int GetVolume();
    int SetMute(bool mute);
    int GetMute();

private:
    std::mutex m_mutex; // guards everything below
    bool m_enabled = false;
    int m_volume = kDefaultVolume;
    bool m_mute = false;
    VNPlaySoundHook m_hook = nullptr;
    void* m_hookUser = nullptr;
};

#endif
