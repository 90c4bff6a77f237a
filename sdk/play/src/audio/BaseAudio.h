#ifndef VN_BASE_AUDIO_H
#define VN_BASE_AUDIO_H

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "SyncEvent.h"
#include "VNFrameHead.h"
#include "audio/VNAudioBuffer.h"

struct g711_state_s;
struct g726_state_s;
namespace vn::platform {
class SpeechCodecLibrary;
}

// One talk frame, 40-byte head plus payload, `size` bytes in all; valid only during the call.
typedef int (*DUAL_SPEAK_CALLBACK_FUN)(int size, const char* frame, void* user);
// The sound level 0..100 of one captured block; the second argument is always 0.
typedef void (*AudioDbCallbackFun)(int level, int reserved, void* user);

// The common part of the player's sound objects. An output object (type 2) decodes received
// G.711 / G.726 audio frames into PCM, holds it back until enough is buffered and hands it on
// in fixed pieces to InputData, which a subclass plays. A capture object (type 4) takes
// captured PCM, reports its level and cuts it into talk frames of two coded packets each.
//
// Threads: UpdateInside runs on the thread that delivers frames; for output objects it takes
// the buffer mutex itself (lock flag). The capture handler runs on the capture device's thread
// without that mutex. Activate and Deactivate are serialised by the owner; Deactivate returns
// only when the device, the record thread and any UpdateInside have finished.
class BaseAudio {
public:
    static constexpr int kTypeOutput = 2;
    static constexpr int kTypeCapture = 4;

    // Playback: decoded PCM is held until this much is buffered, then played in pieces.
    static constexpr std::size_t kPrimingBytes = 1920;
    static constexpr std::size_t kPlayPieceBytes = 960;
    // Room made in the buffer per received frame, in multiples of FrameSize: the largest
    // expansion of any decoder (G.726 at 16 kbit/s gives 4 samples of 2 bytes per code byte).
    static constexpr std::size_t kDecodeExpansion = 8;

    // Capture: a talk frame covers twice the half-block, 960 samples of 16-bit mono PCM, coded
    // as two packets of 480 samples, each led by a 4-byte block head.
    static constexpr int kHalfBlockBytes = 960;
    static constexpr int kTalkPackets = 2;
    static constexpr int kTalkFrameSamples = 2 * kHalfBlockBytes / 2;
    static constexpr int kTalkPacketSamples = kTalkFrameSamples / kTalkPackets;
    // G.711 is the widest coding: one byte per sample.
    static constexpr std::size_t kMaxTalkPayloadBytes =
        std::size_t(kTalkPackets) * (VN_AUDIO_BLOCK_HEAD_SIZE + kTalkPacketSamples);

    // Level scale: 20 log10(mean / 65535) + 96 dB, mapped onto 0..100.
    static constexpr double kLevelFullScale = 65535.0;
    static constexpr double kLevelRangeDb = 96.0;

    BaseAudio(int type, bool lockFlag);
    virtual ~BaseAudio();
    BaseAudio(const BaseAudio&) = delete;
    BaseAudio& operator=(const BaseAudio&) = delete;

    // Plays `length` bytes of PCM. The base class plays nothing: -1.
    virtual int InputData(const uint8_t* bytes, int length);
    virtual int SetVolume(int volume);
    virtual int GetVolume();
    virtual int SetMute(bool mute);
    virtual int GetMute();
    virtual int Reserved();
    virtual int Start();
    virtual int Stop();

    // Decodes one received audio frame (header and payload, `frameBytes` bytes in memory) and
    // plays what is due. 0 played, held back, or not active; -1 refused (no valid audio frame,
    // PackLen 0, FrameSize not a whole number of packets or beyond `frameBytes`) or not decodable.
    int UpdateInside(const __VN_FRAME_S__* frame, std::size_t frameBytes);

    // Starts priming and marks the object active; a capture object also starts its record
    // thread and its device (Start). 0, or -1 when a capture object's record thread or device
    // did not start (the object is active all the same; the owner decides what to do).
    int Activate();
    // Marks the object inactive, stops the device and the record thread, empties the buffers
    // and forgets the formats.
    void Deactivate();

    // Capture format set by the talk owner: 1 channel, the bits and rate given, and the talk
    // codec: 1 G.711 A-law, 36..39 G.726 at 16/24/32/40 kbit/s, 10 no sound (no frames, no
    // levels); any other code is taken as 1.
    void SetCaptureFormat(int bitsPerSample, int sampleRate, int codec);
    void SetCapturedFrameCallback(DUAL_SPEAK_CALLBACK_FUN callback, void* user);
    void SetAudioDbCallback(AudioDbCallbackFun callback, void* user);

    // The capture handler: captured 16-bit PCM from the device.
    void HandleCapturedData(const uint8_t* bytes, std::size_t length);

    // Codes 960 samples into a talk frame and hands it to the captured-frame callback.
    bool BuildTalkFrame(const int16_t* samples);
    // Reports the level of `bytes` bytes of 16-bit samples to the level callback.
    void CalcAudioDb(const int16_t* samples, int bytes);
    // The level of `count` samples: 0 for silence, 93 for full-scale sound.
    static int AudioLevel(const int16_t* samples, std::size_t count);

    // Record thread entry (task pool); waits until the object is deactivated.
    static long HandleRecordThreadFun(void* object);

    int Type() const { return m_type; }
    bool IsActive() const { return m_active.load(); }
    bool IsPriming() const;
    int PlaybackChannels() const;
    int PlaybackBitsPerSample() const;
    int PlaybackSampleRate() const;
    int PlaybackCodec() const;
    std::size_t BufferedBytes() const;
    int CaptureCodec() const { return m_captureCodec; }
    int CaptureSampleRate() const { return m_captureSampleRate; }
    int CaptureBitsPerSample() const { return m_captureBitsPerSample; }
    int CaptureChannels() const { return m_captureChannels; }
    uint32_t TalkFrameCount() const { return m_talkFrameCounter; }

protected:
    // The playback codec before any frame was seen; matches no frame's code.
    static constexpr int kNoCodec = -1;

    int UpdateLocked(const __VN_FRAME_S__* frame, std::size_t frameBytes);
    int DecodePackets(const __VN_FRAME_S__& head, const uint8_t* payload, std::size_t payloadBytes);
    void PrepareDecoder(int codec);
    void ProcessCaptureBuffer(VNAudioBuffer& buffer);
    void StopRecordThread();
    void FreeG726Decoder();
    void FreeG726Encoder();

    const int m_type;
    const bool m_lockFlag;

    // Playback format, 0 until the first frame; the codec of the frames being played.
    int m_channels = 0;
    int m_bitsPerSample = 0;
    int m_sampleRate = 0;
    int m_playbackCodec = kNoCodec;
    bool m_priming = true;

    // Capture format.
    int m_captureChannels = 0;
    int m_captureBitsPerSample = 0;
    int m_captureSampleRate = 0;
    int m_captureCodec = VN_ACODEC_G711A;
    int m_halfBlockBytes = kHalfBlockBytes;

    // Received PCM (output) or captured PCM (capture). Guarded by m_bufferMutex when the lock
    // flag is set (output objects); a capture object's buffer belongs to the capture thread
    // while the object is active.
    VNAudioBuffer m_buffer;
    mutable std::mutex m_bufferMutex;

    // The owner may register while the capture thread builds frames: each callback is read
    // together with its user pointer under this mutex, and called without it.
    mutable std::mutex m_callbackMutex;
    DUAL_SPEAK_CALLBACK_FUN m_frameCallback = nullptr;
    void* m_frameCallbackUser = nullptr;
    AudioDbCallbackFun m_levelCallback = nullptr;
    void* m_levelCallbackUser = nullptr;

    // The codec functions, null when they cannot be loaded: then no code is decoded or made.
    const vn::platform::SpeechCodecLibrary* const m_codecs;
    // Codec states, owned.
    g711_state_s* m_alawDecoder = nullptr;
    g711_state_s* m_ulawDecoder = nullptr;
    g726_state_s* m_g726Decoder = nullptr;
    g711_state_s* m_alawEncoder = nullptr;
    g726_state_s* m_g726Encoder = nullptr;
    std::vector<int16_t> m_decodeScratch;

    uint32_t m_talkFrameCounter = 0;
    std::array<uint8_t, VN_FRAME_HEAD_SIZE + kMaxTalkPayloadBytes> m_talkFrame{};
    bool m_firstTalkFrameLogged = false;

    std::atomic<bool> m_active{false};

    // Record thread: runs while m_recordRunning; m_recordWake wakes it, m_recordEnded is set
    // when it has left.
    std::atomic<bool> m_recordRunning{false};
    bool m_recordStarted = false;
    CSyncEvent m_recordWake{false, false};
    CSyncEvent m_recordEnded{true, false};
    VNAudioBuffer m_recordBuffer;
};

#endif
