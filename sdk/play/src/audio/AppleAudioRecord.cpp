/*
 * Connects a sound source to BaseAudio's capture path: a source made by the factory is opened at
 * the current capture format and delivers its blocks to HandleCapturedData. The format has to be
 * set before Start, which reads it once.
 */
#include "audio/AppleAudioRecord.h"

#include <utility>

AppleAudioRecord::AppleAudioRecord(vn::audio::AudioSourceFactory sourceFactory)
    : BaseAudio(kTypeCapture, false),
      m_sourceFactory(sourceFactory ? std::move(sourceFactory)
                                    : vn::audio::AudioSourceFactory(&vn::audio::CreateSystemAudioSource))
{
}

AppleAudioRecord::~AppleAudioRecord()
{
    Stop();
}

int AppleAudioRecord::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_source) {
        return 0;
    }
    vn::audio::AudioFormat format;
    format.sampleRate = m_captureSampleRate;
    format.channels = m_captureChannels;
    format.bitsPerSample = m_captureBitsPerSample;
    format.bufferBytes = kBufferBytes;
    format.bufferCount = kBufferCount;
    std::unique_ptr<vn::audio::IAudioSource> source = m_sourceFactory();
    if (!source
        || !source->Open(format, [this](const uint8_t* data, std::size_t bytes) { HandleCapturedData(data, bytes); })) {
        return -1;
    }
    m_source = std::move(source);
    return 0;
}

int AppleAudioRecord::Stop()
{
    // The source is moved out under the lock and closed after it, so a Close that waits does not
    // hold m_mutex. A second Stop finds null.
    std::unique_ptr<vn::audio::IAudioSource> source;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        source = std::move(m_source);
    }
    if (source) {
        source->Close();
    }
    return 0;
}
