#ifndef VN_PLATFORM_QT_AUDIO_FORMAT_H
#define VN_PLATFORM_QT_AUDIO_FORMAT_H

#include <QAudioFormat>

#include "AudioSink.h"

namespace vn {
namespace audio {

// Signed little-endian linear PCM as Qt describes it.
inline QAudioFormat ToQtFormat(const AudioFormat& format)
{
    QAudioFormat qt;
    qt.setSampleRate(format.sampleRate);
    qt.setChannelCount(format.channels);
    qt.setSampleSize(format.bitsPerSample);
    qt.setCodec(QStringLiteral("audio/pcm"));
    qt.setByteOrder(QAudioFormat::LittleEndian);
    qt.setSampleType(QAudioFormat::SignedInt);
    return qt;
}

} // namespace audio
} // namespace vn

#endif
