/*
 * Plays through QSound's static call, which returns at once, and asks Qt for the device list on
 * each query.
 */
#include "QtAlarmSound.h"

#include <QAudio>
#include <QAudioDeviceInfo>
#include <QSound>
#include <QString>

namespace vn {
namespace audio {

void QtAlarmSound::Play(const std::string& path)
{
    QSound::play(QString::fromStdString(path));
}

bool QtAlarmSound::HasOutputDevice()
{
    return !QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty();
}

} // namespace audio
} // namespace vn
