#ifndef VN_PLATFORM_ALARM_SOUND_H
#define VN_PLATFORM_ALARM_SOUND_H

#include <memory>
#include <string>

namespace vn {
namespace audio {

// Plays alarm sound files and tells whether the machine has a sound output at all.
// Called on the GUI thread.
class IAlarmSound {
public:
    virtual ~IAlarmSound() = default;

    // Plays the WAV file once, without waiting for it to end.
    virtual void Play(const std::string& path) = 0;
    // True when at least one audio output device is listed.
    virtual bool HasOutputDevice() = 0;
};

// The process's alarm sound: the one installed, else one over the machine's sound output,
// made on first use.
std::shared_ptr<IAlarmSound> GetAlarmSound();
// Replaces the process's alarm sound; null restores the machine's.
void InstallAlarmSound(std::shared_ptr<IAlarmSound> sound);

} // namespace audio
} // namespace vn

#endif
