#ifndef VN_BASE_DECODER_H
#define VN_BASE_DECODER_H

#include <vector>

#include "VNFrameHead.h"
#include "decoder/DecFrame.h"

enum _DECODER_TYPE_ {
    DECODER_TYPE_NONE = 0,
    DECODER_TYPE_FFMPEG = 1,
    DECODER_TYPE_HISI265 = 3,
};

// Base of the video decoders. A decoder turns one frame (header and payload; the caller has
// checked that FrameSize payload bytes follow the header) into one picture.
// Results: 0 picture produced, -3 frame taken but no picture out yet, -1 not decoded,
// -2 resources (memory, codec context, kit) could not be had.
// One decode job uses a decoder at a time.
class CBaseDecoder {
public:
    CBaseDecoder(_DECODER_TYPE_ type, bool flag) : m_type(type), m_flag(flag) {}
    virtual ~CBaseDecoder() = default;
    CBaseDecoder(const CBaseDecoder&) = delete;
    CBaseDecoder& operator=(const CBaseDecoder&) = delete;

    virtual int DecodeFrame(__VN_FRAME_S__* frame, __VN_DEC_FRAME_S__* picture) = 0;
    virtual int DecodeFrame(__VN_FRAME_S__* frame, std::vector<__VN_PICTURE_S__*> pictures) = 0;
    // Decodes one complete access unit.
    virtual int DecodeFrameAU(__VN_FRAME_S__* frame, __VN_DEC_FRAME_S__* picture)
    {
        return DecodeFrame(frame, picture);
    }
    virtual int Init(__VN_FRAME_S__* frame) = 0;
    virtual int UnInit() = 0;

    _DECODER_TYPE_ GetDecoderType() const { return m_type; }
    // With ownership, a decoder that can hands its own frame over with each picture
    // (pDecFrame); the caller frees it with CFFmpegDecoder::VNFreeAVFrame.
    void SetFrameOwnership(bool on) { m_frameOwnership = on; }
    bool IsInitialised() const { return m_initialised; }

protected:
    _DECODER_TYPE_ m_type;
    bool m_flag;                  // kept, not consulted
    bool m_initialised = false;
    bool m_frameOwnership = false; // hand the decoder's frame to the caller with each picture
    bool m_hardware = false;       // decoding is in software only
    bool m_softwareAllowed = true;
    bool m_firstPictureLogged = false;
    int m_width = 0;
    int m_height = 0;
    int m_frameRate = 0;
};

#endif
