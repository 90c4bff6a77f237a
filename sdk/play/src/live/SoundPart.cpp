/*
 * Passes audio frames to a registered hook and keeps a volume and a mute setting for its callers,
 * with one mutex held around each access.
 */
#include "live/SoundPart.h"

CSoundPart::CSoundPart() = default;
CSoundPart::~CSoundPart() = default;

void CSoundPart::Enable()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enabled = true;
}

void CSoundPart::Disable()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enabled = false;
    m_volume = kDefaultVolume;
    m_mute = false;
}

void CSoundPart::SetHooks(const VNPlayHookTable& hooks)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hook = hooks.sound;
    m_hookUser = hooks.user;
}

void CSoundPart::Play(const __VN_FRAME_S__* frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_hook != nullptr) {
        // Runs with m_mutex held, so the hook must not call back into this object. In return,
        // SetHooks waits for a running call and the earlier hook is idle once it returns.
        m_hook(frame, m_hookUser);
    }
}

int CSoundPart::SetVolume(int volume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_volume = volume;
    return 0;
}

int CSoundPart::GetVolume()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_volume;
}

int CSoundPart::SetMute(bool mute)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mute = mute;
    return 0;
}

int CSoundPart::GetMute()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mute ? 1 : 0;
}
