#ifndef VN_PLATFORM_SYSTEM_AUDIO_MODULE_H
#define VN_PLATFORM_SYSTEM_AUDIO_MODULE_H

#include <memory>
#include <string>

#include "AlarmSound.h"
#include "AudioSink.h"
#include "AudioSource.h"
#include "SoundClip.h"

namespace vn {
namespace audio {

struct SystemAudioMakers;

// The machine's sound objects live in a module of their own (libvn_system_audio.so, beside the
// program or in the build's bin folder) that links QtMultimedia: it, the sound server's client
// libraries and their codecs are loaded the first time a program asks for a sound object, not
// at its start.
//
// When the module cannot be loaded, the reason is printed once and every maker hands out an
// object that behaves as on a machine without a sound device.
class SystemAudioModule {
public:
    // The module's makers, loaded on the first call (from any thread; the load happens once).
    // Null when the module cannot be had.
    static const SystemAudioMakers* Makers();

    static std::unique_ptr<IAudioSink> MakeSink();
    static std::unique_ptr<IAudioSource> MakeSource();
    static std::unique_ptr<IAlarmSound> MakeAlarmSound();
    static std::unique_ptr<ISoundClip> MakeSoundClip(const std::string& path);
};

} // namespace audio
} // namespace vn

#endif
