// The sound module's entry: the QtMultimedia implementations of the sound objects.

#include "QtAlarmSound.h"
#include "QtAudioSink.h"
#include "QtAudioSource.h"
#include "QtSoundClip.h"
#include "SystemAudioMakers.h"

namespace {

vn::audio::IAudioSink* MakeSink()
{
    return new vn::audio::QtAudioSink();
}

vn::audio::IAudioSource* MakeSource()
{
    return new vn::audio::QtAudioSource();
}

vn::audio::IAlarmSound* MakeAlarmSound()
{
    return new vn::audio::QtAlarmSound();
}

vn::audio::ISoundClip* MakeSoundClip(const std::string& path)
{
    return new vn::audio::QtSoundClip(path);
}

// The makers are filled in by position, so their order must follow the fields of
// SystemAudioMakers.
const vn::audio::SystemAudioMakers kMakers{&MakeSink, &MakeSource, &MakeAlarmSound, &MakeSoundClip};

} // namespace

// C linkage keeps the name unmangled and default visibility exports it, so that a lookup by the
// name in kSystemAudioEntry finds it.
extern "C" __attribute__((visibility("default"))) const vn::audio::SystemAudioMakers* vn_system_audio_makers()
{
    return &kMakers;
}
