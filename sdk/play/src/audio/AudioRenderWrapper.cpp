#include "audio/AudioRenderWrapper.h"

#include <cstring>
#include <utility>

#include "FrameHeadRules.h"

namespace {

std::mutex g_defaultSinkMutex;
vn::audio::AudioSinkFactory g_defaultSinkFactory; // guarded by g_defaultSinkMutex

vn::audio::AudioSinkFactory DefaultSinkFactory()
{
    std::lock_guard<std::mutex> lock(g_defaultSinkMutex);
    return g_defaultSinkFactory;
}

} // namespace

void AudioRenderWrapper::SetDefaultSinkFactory(vn::audio::AudioSinkFactory factory)
{
    std::lock_guard<std::mutex> lock(g_defaultSinkMutex);
    g_defaultSinkFactory = std::move(factory);
}

AudioRenderWrapper::AudioRenderWrapper() = default;

AudioRenderWrapper::~AudioRenderWrapper()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_output) {
        m_output->Deactivate();
        m_output.reset();
    }
}

void AudioRenderWrapper::SetSinkFactory(vn::audio::AudioSinkFactory factory)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sinkFactory = std::move(factory);
}

void AudioRenderWrapper::SetHookTable(const VNPlayHookTable& table)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hooks = table;
}

int AudioRenderWrapper::OpenSound()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    return 0;
}

int AudioRenderWrapper::CloseSound()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open) {
        return 0;
    }
    m_open = false;
    if (m_output) {
        m_output->Deactivate();
    }
    m_channels = 0;
    m_bitsPerSample = 0;
    m_sampleRate = 0;
    m_volume = kDefaultVolume;
    m_mute = false;
    return 0;
}

bool AudioRenderWrapper::IsSoundOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

int AudioRenderWrapper::Update(const __VN_FRAME_S__* frame, std::size_t frameBytes)
{
    if (frame == nullptr || !vn::IsWellFormedFrame(frame, frameBytes) || !vn::IsAudioFrameType(frame->FrameType)) {
        return -1;
    }
    __VN_FRAME_S__ head;
    std::memcpy(&head, frame, sizeof head);
    vn::AudioBlockLayout layout;
    if (!vn::GetAudioBlockLayout(head, reinterpret_cast<const uint8_t*>(frame) + VN_FRAME_HEAD_SIZE,
                                 frameBytes - VN_FRAME_HEAD_SIZE, &layout)) {
        return -1;
    }

    VNPlaySoundHook hook = nullptr;
    void* hookUser = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open) {
            return 0;
        }
        hook = m_hooks.sound;
        hookUser = m_hooks.user;
    }
    if (hook != nullptr) {
        return hook(frame, hookUser);
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open) {
        return 0;
    }
    const int channels = head.AudioHead.Channels;
    const int bits = head.AudioHead.BitsPerSample;
    const int rate = int(head.AudioHead.SampleRate);
    if (!m_output || channels != m_channels || bits != m_bitsPerSample || rate != m_sampleRate) {
        m_channels = channels;
        m_bitsPerSample = bits;
        m_sampleRate = rate;
        if (m_output) {
            m_output->Deactivate();
        } else {
            m_output = std::make_unique<AppleAudioPlay>(m_sinkFactory ? m_sinkFactory : DefaultSinkFactory());
        }
        m_output->Activate();
        m_output->SetVolume(m_volume);
        m_output->SetMute(m_mute);
    }
    return m_output->UpdateInside(frame, frameBytes);
}

int AudioRenderWrapper::SetPlayVolume(int volume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_volume = volume;
    return m_output ? m_output->SetVolume(volume) : 0;
}

int AudioRenderWrapper::GetPlayVolume() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_output ? m_output->GetVolume() : m_volume;
}

int AudioRenderWrapper::SetMute(bool mute)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mute = mute;
    return m_output ? m_output->SetMute(mute) : 0;
}

int AudioRenderWrapper::GetMute() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_output ? m_output->GetMute() : (m_mute ? 1 : 0);
}

AppleAudioPlay* AudioRenderWrapper::Output() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_output.get();
}
