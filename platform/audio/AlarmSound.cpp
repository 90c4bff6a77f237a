/*
 * Keeps the process's alarm sound in one slot behind one mutex, so lookup, first creation and
 * replacement cannot overlap.
 */
#include "AlarmSound.h"

#include <mutex>

#include "SystemAudioModule.h"

namespace vn {
namespace audio {

namespace {

std::mutex& soundMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IAlarmSound>& installedSound()
{
    static std::shared_ptr<IAlarmSound> sound;
    return sound;
}

} // namespace

std::shared_ptr<IAlarmSound> GetAlarmSound()
{
    std::lock_guard<std::mutex> lock(soundMutex());
    std::shared_ptr<IAlarmSound>& sound = installedSound();
    // Made under the lock, so two first callers share one object; a null from InstallAlarmSound
    // also leads here.
    if (!sound) sound = SystemAudioModule::MakeAlarmSound();
    return sound;
}

void InstallAlarmSound(std::shared_ptr<IAlarmSound> sound)
{
    std::lock_guard<std::mutex> lock(soundMutex());
    installedSound() = std::move(sound);
}

} // namespace audio
} // namespace vn
