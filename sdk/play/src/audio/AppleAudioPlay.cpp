/*
 * Plays PCM by moving a fixed set of buffers between a free list and the sound sink. InputData
 * opens the sink if needed, takes a free buffer, fills it and queues it; the sink reports it
 * played through AppleCallbackFun, which frees it or queues it again as silence. While a sink is
 * open, at least one buffer stays out of the free list, which keeps those reports coming.
 */
#include "audio/AppleAudioPlay.h"

#include <algorithm>
#include <cstring>
#include <utility>

AppleAudioPlay::AppleAudioPlay(vn::audio::AudioSinkFactory sinkFactory)
    : BaseAudio(kTypeOutput, true),
      m_sinkFactory(sinkFactory ? std::move(sinkFactory) : vn::audio::AudioSinkFactory(&vn::audio::CreateSystemAudioSink))
{
}

AppleAudioPlay::~AppleAudioPlay()
{
    // Closes the sink while the members that its callback uses still exist.
    Stop();
}

// Maps a volume to a gain: 50 gives 0.5, 150 is clamped to 1.0, and mute gives 0.0 at any volume.
double AppleAudioPlay::DeviceVolume(int volume, bool mute)
{
    if (mute) {
        return 0.0;
    }
    return std::clamp(double(volume) / kFullVolume, 0.0, 1.0);
}

int AppleAudioPlay::Start()
{
    vn::audio::AudioFormat format;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_sink) {
            return 0;
        }
    }
    format.sampleRate = m_sampleRate;
    format.channels = m_channels;
    format.bitsPerSample = m_bitsPerSample;
    format.bufferBytes = kBufferBytes;
    format.bufferCount = kBufferCount;

    std::shared_ptr<vn::audio::IAudioSink> sink(m_sinkFactory());
    // Opened without the lock, because the callback passed here takes it.
    if (!sink || !sink->Open(format, [this](int index) { AppleCallbackFun(index); })) {
        return -1;
    }

    int first = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sink = sink;
        m_freeBuffers.clear();
        for (int i = 0; i < kBufferCount; ++i) {
            m_freeBuffers.push_back(i);
        }
        // One silent buffer starts the cycle, leaving 19 of the 20 free for InputData.
        first = m_freeBuffers.front();
        m_freeBuffers.pop_front();
        m_buffers[std::size_t(first)].fill(0);
        // Settings made while no sink was open are applied once; without them the sink keeps the
        // volume it opened with.
        if (m_pendingSettings) {
            sink->SetVolume(DeviceVolume(m_volume, m_mute));
            m_pendingSettings = false;
        }
    }
    sink->Enqueue(first, m_buffers[std::size_t(first)].data(), kBufferBytes, true);
    return 0;
}

int AppleAudioPlay::InputData(const uint8_t* bytes, int length)
{
    if (Start() != 0) {
        return -1;
    }
    // Tested after Start, so an empty input still opens the sink.
    if (bytes == nullptr || length <= 0) {
        return 0;
    }
    int index = -1;
    std::shared_ptr<vn::audio::IAudioSink> sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_freeBuffers.empty() || !m_sink) {
            return 0; // every buffer is queued: these bytes are dropped
        }
        index = m_freeBuffers.front();
        m_freeBuffers.pop_front();
        sink = m_sink;
    }
    // The buffer is out of the free list, so nothing else touches it until it comes back.
    const std::size_t count = std::min<std::size_t>(std::size_t(length), kBufferBytes);
    // One call fills at most one buffer: of 2000 bytes the first 960 are queued.
    std::memcpy(m_buffers[std::size_t(index)].data(), bytes, count);
    sink->Enqueue(index, m_buffers[std::size_t(index)].data(), count, false);
    return 0;
}

void AppleAudioPlay::AppleCallbackFun(int bufferIndex)
{
    if (bufferIndex < 0 || bufferIndex >= kBufferCount) {
        return;
    }
    std::shared_ptr<vn::audio::IAudioSink> sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_sink) {
            return;
        }
        // With 19 of 20 buffers free, the one coming back is the last that was queued.
        if (m_freeBuffers.size() == std::size_t(kBufferCount - 1)) {
            // The last queued buffer: play it again as silence rather than let the queue empty.
            m_buffers[std::size_t(bufferIndex)].fill(0);
            sink = m_sink;
        } else {
            m_freeBuffers.push_back(bufferIndex);
        }
    }
    if (sink) {
        sink->Enqueue(bufferIndex, m_buffers[std::size_t(bufferIndex)].data(), kBufferBytes, true);
    }
}

int AppleAudioPlay::Stop()
{
    std::shared_ptr<vn::audio::IAudioSink> sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clearing the pointer under the lock makes late callbacks return early; the local copy
        // keeps the sink alive for Close, which runs unlocked.
        sink = std::move(m_sink);
        m_sink.reset();
        m_freeBuffers.clear();
        // Volume and mute do not survive a stop: the next start begins at 50, unmuted.
        m_volume = kDefaultVolume;
        m_mute = false;
        m_pendingSettings = false;
    }
    if (sink) {
        sink->Close();
    }
    return 0;
}

int AppleAudioPlay::SetVolume(int volume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_volume = volume;
    if (m_sink) {
        // A muted output stays silent; the new volume is heard once mute is lifted.
        m_sink->SetVolume(DeviceVolume(m_volume, m_mute));
    } else {
        m_pendingSettings = true;
    }
    return 0;
}

int AppleAudioPlay::GetVolume()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_volume;
}

int AppleAudioPlay::SetMute(bool mute)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mute = mute;
    if (m_sink) {
        m_sink->SetVolume(DeviceVolume(m_volume, m_mute));
    } else {
        m_pendingSettings = true;
    }
    return 0;
}

int AppleAudioPlay::GetMute()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mute ? 1 : 0;
}

bool AppleAudioPlay::HasQueue() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sink != nullptr;
}

std::size_t AppleAudioPlay::FreeBuffers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_freeBuffers.size();
}
