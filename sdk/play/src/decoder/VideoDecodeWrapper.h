#ifndef VN_VIDEO_DECODE_WRAPPER_H
#define VN_VIDEO_DECODE_WRAPPER_H

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <memory>
#include <mutex>

#include "decoder/BaseDecoder.h"

// Replaces decoding altogether when registered: (frame, picture out, user, whole-frame flag).
typedef int (*VNUserDecodeFunction)(const __VN_FRAME_S__* frame, void* picture, void* user, int flag);

// The video decode step of one play instance: checks each frame, picks the decoder by codec,
// re-creates it when the codec or the picture size changes, and keeps the chain of P frames
// intact. Used by one decode job at a time; the decode hook and the decoder flag may be set
// from any thread while it decodes (m_hookMutex, an atomic flag), and the hook runs without
// the lock.
class CVideoDecodeWrapper {
public:
    CVideoDecodeWrapper();
    ~CVideoDecodeWrapper();
    CVideoDecodeWrapper(const CVideoDecodeWrapper&) = delete;
    CVideoDecodeWrapper& operator=(const CVideoDecodeWrapper&) = delete;

    // Decodes the frame held in `frameBytes` bytes at `frame` (header and payload).
    // 0 picture produced; -3 accepted, no picture yet; -1 refused or not decoded;
    // -2 no decoder or no resources. `wholeFrame` true decodes with DecodeFrame, false with
    // DecodeFrameAU. The picture stays valid until the next call or Reset.
    int DecodeVideoFrame(__VN_FRAME_S__* frame, std::size_t frameBytes, __VN_DEC_FRAME_S__* picture,
                         bool wholeFrame);

    void SetUserDecodeFunction(VNUserDecodeFunction function, void* user);
    // The flag handed to every new software decoder.
    void SetDecoderFlag(bool flag) { m_decoderFlag = flag; }
    // Whether the decoders hand their frames over with the pictures (pDecFrame), so that a
    // picture can be kept without copying its planes. The caller then owns every frame a
    // picture carries and frees it with CFFmpegDecoder::VNFreeAVFrame. Set before decoding.
    void SetHandOverFrames(bool on) { m_handOverFrames = on; }
    // Drops the decoder and forgets the stream.
    void Reset();

    const CBaseDecoder* CurrentDecoder() const { return m_decoder.get(); }
    bool ChainBroken() const { return m_chainBroken; }
    // How many decoders this wrapper has made.
    unsigned DecodersCreated() const { return m_decodersCreated; }

private:
    std::unique_ptr<CBaseDecoder> m_decoder;
    bool m_chainBroken = false;
    uint32_t m_lastFrameNo = 0;
    int m_codec = 0;
    int m_width = 0;
    int m_height = 0;
    std::mutex m_hookMutex; // guards the two fields below
    VNUserDecodeFunction m_userDecode = nullptr;
    void* m_userDecodeUser = nullptr;
    std::atomic<bool> m_decoderFlag{true};
    bool m_handOverFrames = false;
    unsigned m_decodersCreated = 0;
};

// Free-function form used by the play instances.
int DecodeVideoFrame(CVideoDecodeWrapper* wrapper, __VN_FRAME_S__* frame, std::size_t frameBytes,
                     __VN_DEC_FRAME_S__* picture, bool wholeFrame);

#endif
