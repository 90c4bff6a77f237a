#ifndef VN_PLATFORM_CAPTURING_ALARM_SOUND_H
#define VN_PLATFORM_CAPTURING_ALARM_SOUND_H

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "AlarmSound.h"

namespace vn {
namespace audio {

// An alarm sound for tests: records each file it is asked to play and when, and answers the
// output question as told.
class CapturingAlarmSound : public IAlarmSound {
public:
    struct Played {
        std::string path;
        std::chrono::steady_clock::time_point at;
    };

    explicit CapturingAlarmSound(bool hasOutput = true) : m_hasOutput(hasOutput) {}

    void Play(const std::string& path) override;
    bool HasOutputDevice() override;

    void SetHasOutputDevice(bool hasOutput);
    std::vector<Played> Plays() const;

private:
    mutable std::mutex m_mutex;
    bool m_hasOutput;
    std::vector<Played> m_plays;
};

} // namespace audio
} // namespace vn

#endif
