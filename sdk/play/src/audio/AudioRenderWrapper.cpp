/*
 * Routes received audio frames to a sound hook or to an output made on demand, and runs a separate
 * object for the microphone. Playback state is under m_mutex; the capture side uses m_talkMutex
 * for whole start and stop sequences and m_captureMutex for short looks at its pointer and
 * settings. Where these nest, m_talkMutex comes first, then m_captureMutex, and the lock of the
 * process-wide factories last. Once made, both objects stay until the wrapper is destroyed and are
 * only deactivated and activated again.
 */
#include "audio/AudioRenderWrapper.h"

#include <cstring>
#include <utility>

#include "FrameHeadRules.h"

namespace {

std::mutex g_defaultSinkMutex;
vn::audio::AudioSinkFactory g_defaultSinkFactory;     // guarded by g_defaultSinkMutex
vn::audio::AudioSourceFactory g_defaultSourceFactory; // guarded by g_defaultSinkMutex

// Returns a copy, so the factory itself runs outside this lock, and a later change of the default
// does not reach objects already made.
vn::audio::AudioSinkFactory DefaultSinkFactory()
{
    std::lock_guard<std::mutex> lock(g_defaultSinkMutex);
    return g_defaultSinkFactory;
}

vn::audio::AudioSourceFactory DefaultSourceFactory()
{
    std::lock_guard<std::mutex> lock(g_defaultSinkMutex);
    return g_defaultSourceFactory;
}

// What a capture object is given when the owner registers for talk frames before any start.
constexpr int kDefaultTalkBits = 16;
constexpr int kDefaultTalkRate = 8000;

} // namespace

void AudioRenderWrapper::SetDefaultSinkFactory(vn::audio::AudioSinkFactory factory)
{
    std::lock_guard<std::mutex> lock(g_defaultSinkMutex);
    g_defaultSinkFactory = std::move(factory);
}

void AudioRenderWrapper::SetDefaultSourceFactory(vn::audio::AudioSourceFactory factory)
{
    std::lock_guard<std::mutex> lock(g_defaultSinkMutex);
    g_defaultSourceFactory = std::move(factory);
}

AudioRenderWrapper::AudioRenderWrapper() = default;

AudioRenderWrapper::~AudioRenderWrapper()
{
    {
        // The capture stops while m_captureMutex is free, because a callback that Deactivate waits
        // for may itself need that mutex, for example in SetAudioDbCallback.
        std::lock_guard<std::mutex> talk(m_talkMutex);
        if (m_capture) {
            m_capture->Deactivate();
        }
    }
    std::unique_ptr<AppleAudioRecord> capture;
    {
        std::lock_guard<std::mutex> lock(m_captureMutex);
        capture = std::move(m_capture);
    }
    capture.reset();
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
    ResetOutputLocked();
    return 0;
}

void AudioRenderWrapper::ResetOutputLocked()
{
    // The object is kept and only stopped. With the format back at 0, the next frame with a
    // nonzero format differs from it, so Update activates the output again and hands it the
    // default volume and mute.
    if (m_output) {
        m_output->Deactivate();
    }
    m_channels = 0;
    m_bitsPerSample = 0;
    m_sampleRate = 0;
    m_volume = kDefaultVolume;
    m_mute = false;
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

    // Hook and user pointer are copied as a pair under the lock and used after it, so the hook may
    // call back into this object without blocking on m_mutex.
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

    // CloseSound may have run since the lock was released; without this second look at m_open the
    // frame would start the output again after the close.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open) {
        return 0;
    }
    const int channels = head.AudioHead.Channels;
    const int bits = head.AudioHead.BitsPerSample;
    const int rate = int(head.AudioHead.SampleRate);
    // BaseAudio takes channels, bits and rate only from the first frame after an activation, so a
    // new format needs a restart. Going from 8000 to 16000 Hz deactivates the output, which
    // forgets 8000, and activates it again. A new codec in the same format does not restart it;
    // UpdateInside handles that itself.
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

// The returned pointer stays valid after m_captureMutex is released, since the object is destroyed
// only with the wrapper. A level callback registered before the object existed is handed over
// here.
AppleAudioRecord* AudioRenderWrapper::CaptureObjectLocked()
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    if (!m_capture) {
        m_capture = std::make_unique<AppleAudioRecord>(DefaultSourceFactory());
        m_capture->SetAudioDbCallback(m_levelCallback, m_levelCallbackUser);
    }
    return m_capture.get();
}

void AudioRenderWrapper::RegisterTalkCallback(DUAL_SPEAK_CALLBACK_FUN callback, void* user)
{
    std::lock_guard<std::mutex> talk(m_talkMutex);
    AppleAudioRecord* capture = CaptureObjectLocked();
    // Deactivate also sets these three to 0, so registering after StopTalk brings the defaults
    // back, while a format given by a running StartTalk is kept.
    if (capture->CaptureChannels() == 0 && capture->CaptureBitsPerSample() == 0
        && capture->CaptureSampleRate() == 0) {
        capture->SetCaptureFormat(kDefaultTalkBits, kDefaultTalkRate, VN_ACODEC_G711A);
    }
    capture->SetCapturedFrameCallback(callback, user);
}

void AudioRenderWrapper::SetAudioDbCallback(AudioDbCallbackFun callback, void* user)
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    m_levelCallback = callback;
    m_levelCallbackUser = user;
    if (m_capture) {
        m_capture->SetAudioDbCallback(callback, user);
    }
}

int AudioRenderWrapper::StartTalk(const AudioTalkConfig_t* config)
{
    std::lock_guard<std::mutex> talk(m_talkMutex);
    AppleAudioRecord* capture = nullptr;
    if (config != nullptr) {
        {
            std::lock_guard<std::mutex> lock(m_captureMutex);
            m_extraFlag = config->extraFlag;
        }
        capture = CaptureObjectLocked();
        if (capture->IsActive()) {
            // The coder and the input's format change: the input's thread must not be
            // building a frame meanwhile.
            capture->Deactivate();
        }
        // Has to follow Deactivate, which sets the capture format back to 0.
        capture->SetCaptureFormat(config->bitsPerSample, config->sampleRate, config->encodeType);
    } else {
        capture = Capture();
    }
    if (capture == nullptr) {
        return -1;
    }
    if (capture->IsActive()) {
        return 0; // already capturing, nothing to change
    }
    // A failed Activate leaves the object marked active, and its record thread may be running. The
    // Deactivate below undoes both, so a later StartTalk does not take it for a running capture.
    if (capture->Activate() != 0) {
        // No microphone (or no thread for the capture): saying "talking" would be a lie.
        capture->Deactivate();
        return -1;
    }
    return 0;
}

void AudioRenderWrapper::StopTalk()
{
    {
        std::lock_guard<std::mutex> talk(m_talkMutex);
        AppleAudioRecord* capture = Capture();
        if (capture != nullptr) {
            capture->Deactivate();
        }
    }
    // Taken only after the talk lock is released, so playback is not held up while the capture
    // stops.
    std::lock_guard<std::mutex> lock(m_mutex);
    ResetOutputLocked();
}

AppleAudioRecord* AudioRenderWrapper::Capture() const
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    return m_capture.get();
}

int AudioRenderWrapper::TalkExtraFlag() const
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    return m_extraFlag;
}
