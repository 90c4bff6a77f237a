#ifndef VN_PLATFORM_QT_ALARM_SOUND_H
#define VN_PLATFORM_QT_ALARM_SOUND_H

#include "AlarmSound.h"

namespace vn {
namespace audio {

// The machine's alarm sound: QtMultimedia plays the file once; the output question is
// answered from Qt's list of output devices.
class QtAlarmSound : public IAlarmSound {
public:
    void Play(const std::string& path) override;
    bool HasOutputDevice() override;
};

} // namespace audio
} // namespace vn

#endif
