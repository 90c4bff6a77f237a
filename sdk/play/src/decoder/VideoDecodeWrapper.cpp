#include "decoder/VideoDecodeWrapper.h"

#include <new>

#include "FrameHeadRules.h"
#include "decoder/FFmpegDecoder.h"
#include "decoder/Hisi265Decoder.h"

namespace {

constexpr std::size_t kStartCodeSize = 4;

bool HasStartCode(const uint8_t* payload)
{
    return payload[0] == 0 && payload[1] == 0 && payload[2] == 0 && payload[3] == 1;
}

} // namespace

CVideoDecodeWrapper::CVideoDecodeWrapper() = default;
CVideoDecodeWrapper::~CVideoDecodeWrapper() = default;

void CVideoDecodeWrapper::SetUserDecodeFunction(VNUserDecodeFunction function, void* user)
{
    std::lock_guard<std::mutex> lock(m_hookMutex);
    m_userDecode = function;
    m_userDecodeUser = user;
}

void CVideoDecodeWrapper::Reset()
{
    m_decoder.reset();
    m_chainBroken = false;
    m_lastFrameNo = 0;
    m_codec = 0;
    m_width = 0;
    m_height = 0;
}

int CVideoDecodeWrapper::DecodeVideoFrame(__VN_FRAME_S__* frame, std::size_t frameBytes,
                                          __VN_DEC_FRAME_S__* picture, bool wholeFrame)
{
    if (frame == nullptr || picture == nullptr) {
        return -1;
    }
    VNUserDecodeFunction userDecode;
    void* userDecodeUser;
    {
        std::lock_guard<std::mutex> lock(m_hookMutex);
        userDecode = m_userDecode;
        userDecodeUser = m_userDecodeUser;
    }
    if (userDecode != nullptr) {
        const int rc = userDecode(frame, picture, userDecodeUser, wholeFrame ? 1 : 0);
        picture->pDecFrame = nullptr; // a hook's picture stays the hook's
        return rc;
    }
    // The header, its magic and the whole payload must lie inside the buffer.
    if (!vn::IsWellFormedFrame(frame, frameBytes) || frame->FrameSize == 0 || !vn::IsVideoFrameType(frame->FrameType)) {
        return -1;
    }
    const uint8_t* payload = reinterpret_cast<const uint8_t*>(frame) + VN_FRAME_HEAD_SIZE;
    if (!vn::IsMjpegCodec(frame->EncodeType)
        && (frame->FrameSize < kStartCodeSize || !HasStartCode(payload))) {
        return -1;
    }
    if (frame->FrameType == VN_FRAME_P) {
        if (m_lastFrameNo != 0 && frame->FrameNo != m_lastFrameNo + 1) {
            m_chainBroken = true;
        }
        if (m_chainBroken) {
            return -1;
        }
    }
    const int codec = vn::NormalizeVideoCodec(frame->EncodeType);
    if (codec < 0) {
        return -1; // no decoder takes it
    }
    const int width = frame->VideoHead.Width;
    const int height = frame->VideoHead.Height;
    if (!m_decoder || codec != m_codec || width != m_width || height != m_height) {
        m_decoder.reset();
        if (codec == VN_VCODEC_H265_KIT) {
            m_decoder.reset(new (std::nothrow) CHisi265Decoder());
        } else {
            m_decoder.reset(new (std::nothrow) CFFmpegDecoder(m_decoderFlag));
        }
        ++m_decodersCreated;
        if (m_decoder) {
            m_decoder->SetFrameOwnership(m_handOverFrames);
        }
        m_codec = codec;
        m_width = width;
        m_height = height;
        if (!m_decoder) {
            m_chainBroken = true;
            m_lastFrameNo = 0;
            m_codec = 0;
            m_width = 0;
            m_height = 0;
            return -2;
        }
    }
    const int rc = wholeFrame ? m_decoder->DecodeFrame(frame, picture) : m_decoder->DecodeFrameAU(frame, picture);
    if (rc == 0 || rc == -3) {
        m_lastFrameNo = frame->FrameNo;
        m_chainBroken = false;
    } else {
        m_chainBroken = true;
    }
    return rc;
}

int DecodeVideoFrame(CVideoDecodeWrapper* wrapper, __VN_FRAME_S__* frame, std::size_t frameBytes,
                     __VN_DEC_FRAME_S__* picture, bool wholeFrame)
{
    return wrapper == nullptr ? -1 : wrapper->DecodeVideoFrame(frame, frameBytes, picture, wholeFrame);
}
