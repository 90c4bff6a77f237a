#ifndef VN_PLATFORM_SYSTEM_AUDIO_MAKERS_H
#define VN_PLATFORM_SYSTEM_AUDIO_MAKERS_H

#include "AlarmSound.h"
#include "AudioSink.h"
#include "AudioSource.h"
#include "SoundClip.h"

namespace vn {
namespace audio {

// What the sound module hands its loader: one maker per kind of sound object on the machine's
// devices. Each returns a new object that the caller owns and deletes.
struct SystemAudioMakers {
    IAudioSink* (*makeSink)();
    IAudioSource* (*makeSource)();
    IAlarmSound* (*makeAlarmSound)();
    ISoundClip* (*makeSoundClip)(const std::string& path);
};

// The module's one exported function, by name, and its type.
constexpr char kSystemAudioEntry[] = "vn_system_audio_makers";
using SystemAudioEntry = const SystemAudioMakers* (*)();

} // namespace audio
} // namespace vn

#endif
