#include "talk/DualTalk.h"

#include "FrameHeadRules.h"

CDualTalk::CDualTalk() : CPlayInstance(VNPLAY_KIND_DUAL_TALK)
{
    // What the device sends is played from the start; nothing turns it off.
    m_sound.OpenSound();
}

CDualTalk::~CDualTalk() = default;

int CDualTalk::InputNetFrame(const __VN_FRAME_S__* frame, int size)
{
    if (frame == nullptr || size <= 0 || !vn::IsAudioFrameType(frame->FrameType)) {
        return -1;
    }
    return m_sound.Update(frame, std::size_t(size));
}

int CDualTalk::SetPlayVolume(int volume)
{
    return m_sound.SetPlayVolume(volume);
}

int CDualTalk::GetPlayVolume()
{
    return m_sound.GetPlayVolume();
}

int CDualTalk::SetMute(bool mute)
{
    return m_sound.SetMute(mute);
}

int CDualTalk::GetMute()
{
    return m_sound.GetMute();
}

int CDualTalk::StartDualTalk(AudioTalkConfig_t* config)
{
    return m_sound.StartTalk(config);
}

int CDualTalk::StopDualTalk()
{
    m_sound.StopTalk();
    return 0;
}

int CDualTalk::RegisterSetDualCallback(VNPlayTalkAudioCallback callback, void* user)
{
    m_sound.RegisterTalkCallback(callback, user);
    return 0;
}

int CDualTalk::RegisterSetAudioDbCallback(VNPlayAudioDbCallback callback, void* user)
{
    m_sound.SetAudioDbCallback(callback, user);
    return 0;
}
