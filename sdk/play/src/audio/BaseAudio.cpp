/*
 * Holds the codec and buffer work shared by sound output and capture. For playback, UpdateInside
 * checks a frame, decodes its packets into m_buffer as 16-bit samples and passes whole pieces to
 * the derived class's InputData. For capture, the derived class feeds HandleCapturedData, which
 * cuts m_buffer into fixed blocks, reports each block's level, codes it and calls the talk
 * callback. Neither path does anything before Activate; Deactivate stops the device before it
 * clears buffers and formats.
 */
#include "audio/BaseAudio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FrameHeadRules.h"
#include "SpeechCodecLibrary.h"
#include "TaskPool.h"

namespace {

// Bits per second: G.726 spends 2, 3, 4 or 5 bits on each of 8000 samples a second, so 4 bits give
// 32000.
constexpr int kG726Rate16 = 16000;
constexpr int kG726Rate24 = 24000;
constexpr int kG726Rate32 = 32000;
constexpr int kG726Rate40 = 40000;

// Bit rate of a G.726 talk / playback code, 0 for any other code.
int G726BitRate(int codec)
{
    switch (codec) {
    case VN_ACODEC_G726_16:
        return kG726Rate16;
    case VN_ACODEC_G726_24:
        return kG726Rate24;
    case VN_ACODEC_G726_32:
        return kG726Rate32;
    case VN_ACODEC_G726_40:
        return kG726Rate40;
    default:
        return 0;
    }
}

// Whole milliseconds in microsecond units: 1234567 us is cut to 1234 ms and returned as 1234000.
uint64_t NowMicrosWholeMs()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return uint64_t(ms) * 1000u;
}

} // namespace

BaseAudio::BaseAudio(int type, bool lockFlag)
    : m_type(type), m_lockFlag(lockFlag), m_codecs(vn::platform::SpeechCodecLibrary::get())
{
    // A missing library does not stop construction; DecodePackets then refuses G.711 and G.726
    // packets with -1. The G.711 handles last as long as the object, while the G.726 ones are made
    // per stream.
    if (m_codecs != nullptr) {
        m_alawDecoder = m_codecs->g711Init(nullptr, G711_ALAW);
        m_ulawDecoder = m_codecs->g711Init(nullptr, G711_ULAW);
        m_alawEncoder = m_codecs->g711Init(nullptr, G711_ALAW);
    }
}

BaseAudio::~BaseAudio()
{
    // The derived Stop can no longer be reached from here, so a derived class has to stop its
    // device in its own destructor.
    StopRecordThread();
    FreeG726Decoder();
    FreeG726Encoder();
    if (m_codecs != nullptr) {
        m_codecs->g711Free(m_alawDecoder);
        m_codecs->g711Free(m_ulawDecoder);
        m_codecs->g711Free(m_alawEncoder);
    }
}

int BaseAudio::InputData(const uint8_t*, int)
{
    return -1;
}

int BaseAudio::SetVolume(int)
{
    return -1;
}

int BaseAudio::GetVolume()
{
    return -1;
}

int BaseAudio::SetMute(bool)
{
    return -1;
}

int BaseAudio::GetMute()
{
    return -1;
}

int BaseAudio::Reserved()
{
    return 0;
}

int BaseAudio::Start()
{
    return 0;
}

int BaseAudio::Stop()
{
    return 0;
}

bool BaseAudio::IsPriming() const
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    return m_priming;
}

int BaseAudio::PlaybackChannels() const
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    return m_channels;
}

int BaseAudio::PlaybackBitsPerSample() const
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    return m_bitsPerSample;
}

int BaseAudio::PlaybackSampleRate() const
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    return m_sampleRate;
}

int BaseAudio::PlaybackCodec() const
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    return m_playbackCodec;
}

std::size_t BaseAudio::BufferedBytes() const
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    return m_buffer.readableBytes();
}

int BaseAudio::UpdateInside(const __VN_FRAME_S__* frame, std::size_t frameBytes)
{
    // An object built with lockFlag false runs without the mutex. With it, InputData runs under
    // m_bufferMutex and must not call the getters above, which lock the same non-recursive mutex.
    if (m_lockFlag) {
        std::lock_guard<std::mutex> lock(m_bufferMutex);
        return UpdateLocked(frame, frameBytes);
    }
    return UpdateLocked(frame, frameBytes);
}

int BaseAudio::UpdateLocked(const __VN_FRAME_S__* frame, std::size_t frameBytes)
{
    if (!m_active.load()) {
        return 0;
    }
    // A frame is checked whole before it may change anything: a malformed frame must not
    // flush the sound already buffered.
    if (frame == nullptr || !vn::IsWellFormedFrame(frame, frameBytes) || !vn::IsAudioFrameType(frame->FrameType)) {
        return -1;
    }
    __VN_FRAME_S__ head;
    std::memcpy(&head, frame, sizeof head);
    const uint8_t* payload = reinterpret_cast<const uint8_t*>(frame) + VN_FRAME_HEAD_SIZE;
    const std::size_t payloadBytes = frameBytes - VN_FRAME_HEAD_SIZE;
    vn::AudioBlockLayout layout;
    if (!vn::GetAudioBlockLayout(head, payload, payloadBytes, &layout)) {
        return -1;
    }

    // Deactivate leaves kNoCodec here, so the first frame of a run also comes this way. Sound
    // still buffered from the old codec is dropped, and the buffering starts over.
    if (head.EncodeType != m_playbackCodec) {
        m_playbackCodec = head.EncodeType;
        m_buffer.retrieveAll();
        m_priming = true;
        PrepareDecoder(head.EncodeType);
        std::printf("===brixo [audio play]:channel:%d, bit_per_sample:%d, sample_rate:%d, encode:%d\n",
                    int(head.AudioHead.Channels), int(head.AudioHead.BitsPerSample),
                    int(head.AudioHead.SampleRate), int(head.EncodeType));
    }
    // Taken from one frame and then kept: frames in another format do not change it until
    // Deactivate returns m_channels to 0.
    if (m_channels == 0) {
        m_priming = true;
        m_channels = head.AudioHead.Channels;
        m_bitsPerSample = head.AudioHead.BitsPerSample;
        m_sampleRate = int(head.AudioHead.SampleRate);
    }

    const int decoded = DecodePackets(head, payload, payloadBytes);
    if (decoded != 0) {
        return decoded;
    }

    // Playing waits until kPrimingBytes are gathered, which gives a reserve against late frames.
    // After that the flag stays off until the codec changes or the object is restarted, even if
    // the buffer runs low.
    if (m_priming) {
        if (m_buffer.readableBytes() < kPrimingBytes) {
            return 0;
        }
        m_priming = false;
    }
    // Only whole pieces go out: with two and a half buffered, InputData runs twice and the half
    // waits for the next frame. hasRead comes after the call because peek points into the buffer.
    while (m_buffer.readableBytes() >= kPlayPieceBytes) {
        InputData(m_buffer.peek(), int(kPlayPieceBytes));
        m_buffer.hasRead(kPlayPieceBytes);
    }
    return 0;
}

int BaseAudio::DecodePackets(const __VN_FRAME_S__& head, const uint8_t* payload, std::size_t payloadBytes)
{
    vn::AudioBlockLayout layout;
    if (!vn::GetAudioBlockLayout(head, payload, payloadBytes, &layout)) {
        return -1;
    }
    const int codec = head.EncodeType;
    const bool g711 = codec == VN_ACODEC_G711A || codec == VN_ACODEC_G711U;
    const bool g726 = G726BitRate(codec) != 0;
    // AAC packets are refused, while a codec that is neither AAC, G.711 nor G.726 is passed over
    // with 0 and adds no sound.
    if (codec == VN_ACODEC_AAC) {
        return layout.blockCount > 0 ? -1 : 0;
    }
    if (!g711 && !g726) {
        return 0;
    }

    m_buffer.ensureWritableBytes(kDecodeExpansion * head.FrameSize);
    // Every decoder yields at most this many samples per code byte.
    const std::size_t maxSamples = std::size_t(layout.dataLength) * (kDecodeExpansion / sizeof(int16_t));
    if (m_decodeScratch.size() < maxSamples) {
        m_decodeScratch.resize(maxSamples);
    }
    for (uint32_t block = 0; block < layout.blockCount; ++block) {
        // With blockSize 164 and dataOffset 4, block 2 is read from payload byte 2 * 164 + 4 =
        // 332.
        const uint8_t* data = payload + std::size_t(block) * layout.blockSize + layout.dataOffset;
        int samples = 0;
        if (m_codecs == nullptr) {
            samples = 0;
        } else if (codec == VN_ACODEC_G711A) {
            samples = m_codecs->g711Decode(m_alawDecoder, m_decodeScratch.data(), data, int(layout.dataLength));
        } else if (codec == VN_ACODEC_G711U) {
            samples = m_codecs->g711Decode(m_ulawDecoder, m_decodeScratch.data(), data, int(layout.dataLength));
        } else if (m_g726Decoder != nullptr) {
            samples = m_codecs->g726Decode(m_g726Decoder, m_decodeScratch.data(), data, int(layout.dataLength));
        }
        // 0 also stands for a missing library or G.726 decoder. Packets of this frame that were
        // decoded before stay in m_buffer.
        if (samples <= 0) {
            return -1;
        }
        // 160 A-law bytes decode to 160 samples, so 320 bytes are copied; the min keeps the copy
        // within the room counted for one packet.
        const std::size_t bytes = std::min(std::size_t(samples), maxSamples) * sizeof(int16_t);
        m_buffer.ensureWritableBytes(bytes);
        std::memcpy(m_buffer.beginWrite(), m_decodeScratch.data(), bytes);
        m_buffer.hasWritten(bytes);
    }
    return 0;
}

void BaseAudio::PrepareDecoder(int codec)
{
    const int rate = G726BitRate(codec);
    if (rate == 0 || m_codecs == nullptr) {
        return;
    }
    // G.726 predicts each sample from earlier ones, so a decoder with another stream's history or
    // another rate would give wrong sound. Each switch to a G.726 code therefore starts a new one;
    // for other codecs the old decoder stays, unused.
    FreeG726Decoder();
    m_g726Decoder = m_codecs->g726Init(nullptr, rate, G726_ENCODING_LINEAR, G726_PACKING_LEFT);
}

void BaseAudio::FreeG726Decoder()
{
    if (m_g726Decoder != nullptr) {
        m_codecs->g726Free(m_g726Decoder);
        m_g726Decoder = nullptr;
    }
}

void BaseAudio::FreeG726Encoder()
{
    if (m_g726Encoder != nullptr) {
        m_codecs->g726Free(m_g726Encoder);
        m_g726Encoder = nullptr;
    }
}

// Must not run while blocks are being captured, since it can free the encoder that BuildTalkFrame
// uses; StartTalk deactivates a running capture first.
void BaseAudio::SetCaptureFormat(int bitsPerSample, int sampleRate, int codec)
{
    m_captureChannels = 1;
    m_captureBitsPerSample = bitsPerSample;
    m_captureSampleRate = sampleRate;
    m_halfBlockBytes = kHalfBlockBytes;
    const int rate = G726BitRate(codec);
    if (rate != 0) {
        FreeG726Encoder();
        if (m_codecs != nullptr) {
            m_g726Encoder = m_codecs->g726Init(nullptr, rate, G726_ENCODING_LINEAR, G726_PACKING_LEFT);
        }
        m_captureCodec = codec;
    } else if (codec == VN_ACODEC_AAC) {
        m_captureCodec = codec;
        // A block size of 0 makes ProcessCaptureBuffer discard whatever arrives, so AAC talk
        // yields neither levels nor frames.
        m_halfBlockBytes = 0;
    } else {
        m_captureCodec = VN_ACODEC_G711A;
    }
}

void BaseAudio::SetCapturedFrameCallback(DUAL_SPEAK_CALLBACK_FUN callback, void* user)
{
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_frameCallback = callback;
    m_frameCallbackUser = user;
}

void BaseAudio::SetAudioDbCallback(AudioDbCallbackFun callback, void* user)
{
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_levelCallback = callback;
    m_levelCallbackUser = user;
}

void BaseAudio::HandleCapturedData(const uint8_t* bytes, std::size_t length)
{
    if (!m_active.load()) {
        return;
    }
    m_buffer.append(bytes, length);
    ProcessCaptureBuffer(m_buffer);
}

void BaseAudio::ProcessCaptureBuffer(VNAudioBuffer& buffer)
{
    if (m_halfBlockBytes <= 0) {
        buffer.retrieveAll();
        return;
    }
    const std::size_t blockBytes = 2 * std::size_t(m_halfBlockBytes);
    // Samples are copied out so that they are aligned whatever the buffer's read index.
    int16_t samples[kTalkFrameSamples];
    static_assert(sizeof samples == 2 * kHalfBlockBytes, "one talk frame of samples");
    // The source may deliver pieces of any size: a remainder shorter than one block waits for the
    // next delivery. A block that cannot be coded empties the whole buffer, which would otherwise
    // keep growing behind it.
    while (buffer.readableBytes() >= blockBytes) {
        std::memcpy(samples, buffer.peek(), sizeof samples);
        CalcAudioDb(samples, int(sizeof samples));
        if (!BuildTalkFrame(samples)) {
            buffer.retrieveAll();
            return;
        }
        buffer.hasRead(blockBytes);
    }
}

int BaseAudio::AudioLevel(const int16_t* samples, std::size_t count)
{
    if (samples == nullptr || count == 0) {
        return 0;
    }
    int64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += std::abs(int(samples[i]));
    }
    // Samples 3 and -5 give sum 8 and mean 4. A mean of 0 returns early because log10(0) is minus
    // infinity.
    const int64_t mean = sum / int64_t(count);
    if (mean == 0) {
        return 0;
    }
    // Decibels relative to full scale, shifted by kLevelRangeDb and scaled to percent: a mean
    // equal to kLevelFullScale gives 100, one that lies kLevelRangeDb below it gives 0.
    const double db = 20.0 * std::log10(double(mean) / kLevelFullScale) + kLevelRangeDb;
    return int(db * 100.0 / kLevelRangeDb);
}

void BaseAudio::CalcAudioDb(const int16_t* samples, int bytes)
{
    AudioDbCallbackFun callback = nullptr;
    void* user = nullptr;
    {
        // The pair is copied under the lock and called without it, so the callback may register
        // another one.
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        callback = m_levelCallback;
        user = m_levelCallbackUser;
    }
    if (callback == nullptr || bytes <= 0) {
        return;
    }
    callback(AudioLevel(samples, std::size_t(bytes) / sizeof(int16_t)), 0, user);
}

bool BaseAudio::BuildTalkFrame(const int16_t* samples)
{
    if (samples == nullptr) {
        return false;
    }
    const bool g726 = G726BitRate(m_captureCodec) != 0;
    if (m_captureCodec != VN_ACODEC_G711A && !g726) {
        return false;
    }
    // Without an encoder there is nothing to send: an empty frame would read as a control
    // frame with an invalid packet length.
    if ((g726 && m_g726Encoder == nullptr) || (!g726 && m_alawEncoder == nullptr)) {
        return false;
    }

    // Packets are written behind the space for the frame header, which is filled in last because
    // FrameSize and PackLen are known only then.
    uint8_t* payload = m_talkFrame.data() + VN_FRAME_HEAD_SIZE;
    std::size_t total = 0;
    std::size_t lastPacket = 0;
    for (int packet = 0; packet < kTalkPackets; ++packet) {
        uint8_t* code = payload + total + VN_AUDIO_BLOCK_HEAD_SIZE;
        const int16_t* in = samples + packet * kTalkPacketSamples;
        const int codeBytes = g726 ? m_codecs->g726Encode(m_g726Encoder, code, in, kTalkPacketSamples)
                                   : m_codecs->g711Encode(m_alawEncoder, code, in, kTalkPacketSamples);
        if (codeBytes <= 0) {
            return false;
        }
        const uint16_t mark = VN_AUDIO_BLOCK_HEAD_MARK;
        // The packet head counts the code in 16-bit words: 160 code bytes give 80.
        const uint16_t words = uint16_t(codeBytes / 2);
        std::memcpy(payload + total, &mark, sizeof mark);
        std::memcpy(payload + total + 2, &words, sizeof words);
        lastPacket = VN_AUDIO_BLOCK_HEAD_SIZE + std::size_t(codeBytes);
        total += lastPacket;
    }

    DUAL_SPEAK_CALLBACK_FUN callback = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        callback = m_frameCallback;
        user = m_frameCallbackUser;
    }
    // Coding comes before this test, so the G.726 encoder has followed the input when a callback
    // is registered later. True lets the caller consume just this block and go on.
    if (callback == nullptr) {
        return true;
    }

    __VN_FRAME_S__ head;
    std::memset(&head, 0, sizeof head);
    std::memcpy(head.Magic, VN_FRAME_MAGIC, 4);
    head.FrameType = VN_FRAME_A;
    head.EncodeType = uint8_t(m_captureCodec);
    // Counts only frames that reach a callback. Deactivate does not reset it, so the numbers run
    // on from one talk to the next.
    head.FrameNo = ++m_talkFrameCounter;
    head.FrameSize = uint32_t(total);
    head.TimeStamp = NowMicrosWholeMs();
    head.Pts = head.TimeStamp;
    head.AudioHead.SampleRate = uint32_t(m_captureSampleRate);
    head.AudioHead.Channels = uint8_t(m_captureChannels);
    head.AudioHead.BitsPerSample = uint8_t(m_captureBitsPerSample);
    head.AudioHead.PackLen = uint16_t(lastPacket);
    std::memcpy(m_talkFrame.data(), &head, sizeof head);

    // The callback gets m_talkFrame itself, which the next block overwrites, so it has to copy
    // what it wants to keep.
    callback(int(VN_FRAME_HEAD_SIZE + total), reinterpret_cast<const char*>(m_talkFrame.data()), user);
    if (!m_firstTalkFrameLogged) {
        m_firstTalkFrameLogged = true;
        std::printf("===brixo [audio record]:channel:%d, bit_per_sample:%d, sample_rate:%d, encode:%d\n",
                    m_captureChannels, m_captureBitsPerSample, m_captureSampleRate, m_captureCodec);
    }
    return true;
}

int BaseAudio::Activate()
{
    {
        std::unique_lock<std::mutex> lock(m_bufferMutex, std::defer_lock);
        if (m_lockFlag) {
            lock.lock();
        }
        // Set before Start, because a source may deliver its first block before Start returns, and
        // HandleCapturedData would drop it.
        m_priming = true;
        m_active.store(true);
    }
    if (m_type != kTypeCapture) {
        return 0;
    }
    if (!m_recordStarted) {
        m_recordRunning.store(true);
        // Signals left from an earlier run are cleared before the thread exists; a stale
        // m_recordEnded would let StopRecordThread return while the new thread still runs.
        m_recordWake.Reset();
        m_recordEnded.Reset();
        if (sl_task_add(&BaseAudio::HandleRecordThreadFun, this) == 0) {
            m_recordStarted = true;
        } else {
            m_recordRunning.store(false);
        }
    }
    const int started = Start();
    // Nothing is rolled back on -1: m_active stays set and the thread or the source may be
    // running, so the caller has to call Deactivate.
    return (m_recordStarted && started == 0) ? 0 : -1;
}

long BaseAudio::HandleRecordThreadFun(void* object)
{
    auto* self = static_cast<BaseAudio*>(object);
    for (;;) {
        self->m_recordWake.Wait(CSyncEvent::kInfinite);
        if (!self->m_recordRunning.load()) {
            break;
        }
        // Captured blocks are processed by the capture handler itself, so there is never
        // anything queued for this thread: it only waits for its stop.
        self->ProcessCaptureBuffer(self->m_recordBuffer);
    }
    self->m_recordRunning.store(false);
    // The last use of self: once this is signalled, StopRecordThread returns and the object may be
    // destroyed.
    self->m_recordEnded.Set();
    return 0;
}

void BaseAudio::StopRecordThread()
{
    if (!m_recordStarted) {
        return;
    }
    // The flag has to fall before the wake; a thread that woke and still saw it set would go back
    // to waiting, and the wait for m_recordEnded would not end.
    m_recordRunning.store(false);
    m_recordWake.Set();
    m_recordEnded.Wait(CSyncEvent::kInfinite);
    m_recordStarted = false;
}

void BaseAudio::Deactivate()
{
    // Output objects hold the buffer mutex throughout, so that a frame being decoded on the
    // feeder's thread cannot start the device again behind this stop.
    std::unique_lock<std::mutex> lock(m_bufferMutex, std::defer_lock);
    if (m_lockFlag) {
        lock.lock();
    }
    // The order matters: clearing m_active makes blocks that still arrive be ignored, Stop then
    // waits out the capture callbacks, and only after that are the buffers emptied, since a
    // capture object fills m_buffer without a lock.
    m_active.store(false);
    Stop();
    StopRecordThread();
    m_buffer.retrieveAll();
    m_recordBuffer.retrieveAll();
    // 0 stands for no format: the next frame sets the playback one again, and a capture needs
    // SetCaptureFormat before its next start.
    m_channels = 0;
    m_bitsPerSample = 0;
    m_sampleRate = 0;
    m_playbackCodec = kNoCodec;
    m_captureChannels = 0;
    m_captureBitsPerSample = 0;
    m_captureSampleRate = 0;
    m_priming = true;
}
