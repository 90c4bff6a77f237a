/*
 * Logs play requests in memory under one mutex, which also covers the output answer, so plays and
 * queries may come from different threads.
 */
#include "CapturingAlarmSound.h"

namespace vn {
namespace audio {

void CapturingAlarmSound::Play(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plays.push_back({path, std::chrono::steady_clock::now()});
}

bool CapturingAlarmSound::HasOutputDevice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hasOutput;
}

void CapturingAlarmSound::SetHasOutputDevice(bool hasOutput)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasOutput = hasOutput;
}

std::vector<CapturingAlarmSound::Played> CapturingAlarmSound::Plays() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copied under the lock, so later plays leave the caller's list unchanged.
    return m_plays;
}

} // namespace audio
} // namespace vn
