/*
 * Decodes H.265 through the IHW265D kit, which is created from the first frame's size and rate and
 * kept until UnInit. DecodeFrame feeds the payload piecewise and lets the kit's status decide when
 * to stop, while DecodeFrameAU passes it on in a single call. Both share m_in and m_out, and
 * FillPicture copies plane pointers and sizes from m_out without copying pixels. The planes are
 * therefore the kit's memory, and a later decode or UnInit can invalidate them.
 */
#include "decoder/Hisi265Decoder.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decoder/ShortageLog.h"

namespace {

constexpr int kKitMaxRefNum = 4;
constexpr int kKitMaxVpsNum = 16;
constexpr int kKitMaxSpsNum = 16;
constexpr int kKitMaxPpsNum = 64;
constexpr int kKitBitDepth = 8;
constexpr int kThreadedMinWidth = 1920;
constexpr int kThreadedMinHeight = 1080;
constexpr int kThreadedMinFrameRate = 20;
constexpr int kSingleThreadAppType = 1;
constexpr int kDesktopAppType = 4;

// The kit obtains its memory through this callback and returns it through HW265D_Free, so the two
// must stay a matching pair. A failed request is logged and passed back as null.
void* HW265D_Malloc(uint32_t, uint32_t size)
{
    void* p = std::malloc(size);
    if (p == nullptr) {
        vn::play::LogShortage("h265 malloc fail, size:%d", int(size));
    }
    return p;
}

void HW265D_Free(uint32_t, void* p)
{
    std::free(p);
}

void HW265D_Log(uint32_t, int, const char*, ...) {}

} // namespace

int CHisi265Decoder::s_app_type = kDesktopAppType;

CHisi265Decoder::CHisi265Decoder() : CBaseDecoder(DECODER_TYPE_HISI265, false)
{
    UnInit();
}

CHisi265Decoder::~CHisi265Decoder()
{
    UnInit();
}

int CHisi265Decoder::LoadDll(const char*)
{
    return 0;
}

int CHisi265Decoder::UnLoadDll()
{
    return 0;
}

void CHisi265Decoder::SetApplicationType(int appType)
{
    s_app_type = appType;
}

IH265D_THREADTYPE CHisi265Decoder::ThreadTypeFor(int appType, int width, int height, int frameRate)
{
    // One large dimension is enough. With application type 4, 1920 x 1080 at 25 frames per second
    // is multi-threaded, while the same size at 15, or 1280 x 720 at any rate, is single-threaded.
    // Type 1 is single-threaded whatever the size.
    const bool large = width >= kThreadedMinWidth || height >= kThreadedMinHeight;
    return appType != kSingleThreadAppType && large && frameRate >= kThreadedMinFrameRate ? IH265D_MULTI_THREAD
                                                                                           : IH265D_SINGLE_THREAD;
}

int CHisi265Decoder::Init(__VN_FRAME_S__* frame)
{
    if (m_initialised) {
        return 0;
    }
    m_width = frame->VideoHead.Width;
    m_height = frame->VideoHead.Height;
    m_frameRate = frame->VideoHead.FrameRate;
    // The kit is created with these dimensions as its maximum, so a header without them is refused
    // before anything is created, and the next frame tries again.
    if (m_width == 0 || m_height == 0) {
        return -1;
    }
    std::memset(&m_initParam, 0, sizeof m_initParam);
    m_initParam.uiChannelID = 0;
    m_initParam.iMaxWidth = m_width;
    m_initParam.iMaxHeight = m_height;
    m_initParam.iMaxRefNum = kKitMaxRefNum;
    m_initParam.iMaxVPSNum = kKitMaxVpsNum;
    m_initParam.iMaxSPSNum = kKitMaxSpsNum;
    m_initParam.iMaxPPSNum = kKitMaxPpsNum;
    m_initParam.iBitDepth = kKitBitDepth;
    m_initParam.eThreadType = ThreadTypeFor(s_app_type, m_width, m_height, m_frameRate);
    m_initParam.eOutputOrder = IH265D_DECODE_ORDER;
    m_initParam.MallocFxn = HW265D_Malloc;
    m_initParam.FreeFxn = HW265D_Free;
    m_initParam.LogFxn = HW265D_Log;
    const int rc = IHW265D_Create(&m_handle, &m_initParam);
    if (rc != IHW265D_OK) {
        vn::play::LogShortage("h265 ret:%x, w:%d, h:%d, ch:%d", unsigned(rc), m_width, m_height,
                    frame->Channel);
        // Clearing the handle keeps UnInit from deleting one whose creation failed.
        m_handle = nullptr;
        return -2;
    }
    m_initialised = true;
    return 0;
}

int CHisi265Decoder::UnInit()
{
    if (m_handle != nullptr) {
        IHW265D_Delete(m_handle);
        m_handle = nullptr;
    }
    m_initialised = false;
    // Ownership goes back to off here, so a caller that wants it must set it again after UnInit.
    // FillPicture leaves pDecFrame null in either case.
    m_frameOwnership = false;
    m_hardware = false;
    m_softwareAllowed = true;
    m_width = 0;
    m_height = 0;
    m_frameRate = 0;
    return 0;
}

int CHisi265Decoder::DecodeFrame(__VN_FRAME_S__*, std::vector<__VN_PICTURE_S__*>)
{
    return -1;
}

void CHisi265Decoder::FillPicture(__VN_DEC_FRAME_S__* picture)
{
    std::memset(picture, 0, offsetof(__VN_DEC_FRAME_S__, uUser));
    picture->pY = m_out.pucOutYUV[0];
    picture->pU = m_out.pucOutYUV[1];
    picture->pV = m_out.pucOutYUV[2];
    // The size of the picture the kit produced, which a lying frame header cannot change.
    picture->uWidth = m_out.uiDecWidth;
    picture->uHeight = m_out.uiDecHeight;
    picture->nYStride = int32_t(m_out.uiYStride);
    picture->nUVStride = int32_t(m_out.uiUVStride);
}

int CHisi265Decoder::DecodeFrame(__VN_FRAME_S__* frame, __VN_DEC_FRAME_S__* picture)
{
    int rc = Init(frame);
    if (rc != 0) {
        return rc;
    }
    m_in.pStream = reinterpret_cast<const uint8_t*>(frame) + VN_FRAME_HEAD_SIZE;
    m_in.uiStreamLen = frame->FrameSize;
    // The kit has not been called yet while status is -1, which lets the first pass through the
    // checks below with nothing consumed.
    int status = -1;
    uint32_t consumed = 0;
    for (;;) {
        if (status == IH265D_NO_PICTURE) {
            return -1;
        }
        if (status == IH265D_NEED_MORE_BITS) {
            return -3;
        }
        if (status == IH265D_GETDISPLAY) {
            FillPicture(picture);
            if (!m_firstPictureLogged) {
                m_firstPictureLogged = true;
                std::printf("===brixo h265 decoder channel:%d, flag:%d, w:%d, h:%d, y:%d, uv:%d\n", frame->Channel,
                            int(m_hardware), picture->uWidth, picture->uHeight, picture->nYStride,
                            picture->nUVStride);
            }
            return 0;
        }
        // Feed the bytes not yet consumed; a kit that takes nothing would loop for ever.
        if (consumed > m_in.uiStreamLen || (status != -1 && consumed == 0)) {
            // A count above the remaining length would take the subtraction below past zero and
            // the stream pointer beyond the payload.
            return -1;
        }
        // If the kit takes 200 of 1000 bytes and reports none of the three final states, the next
        // call starts 200 bytes further on with 800 left.
        m_in.pStream += consumed;
        m_in.uiStreamLen -= consumed;
        m_in.uiReserved = 0;
        rc = IHW265D_DecodeFrame(m_handle, &m_in, &m_out);
        // Only codes from this value upwards end the decode; for lower ones the status in m_out
        // decides on the next pass.
        if (rc >= IHW265D_INVALID_ARGUMENT) {
            return -1;
        }
        status = m_out.eDecodeStatus;
        consumed = m_out.uiBytsConsumed;
    }
}

int CHisi265Decoder::DecodeFrameAU(__VN_FRAME_S__* frame, __VN_DEC_FRAME_S__* picture)
{
    int rc = Init(frame);
    if (rc != 0) {
        return rc;
    }
    m_in.pStream = reinterpret_cast<const uint8_t*>(frame) + VN_FRAME_HEAD_SIZE;
    m_in.uiStreamLen = frame->FrameSize;
    m_in.uiReserved = 0;
    // The kit gets the whole payload at once, so there is no consumed count to follow, and any
    // code but IHW265D_OK gives -1.
    if (IHW265D_DecodeAU(m_handle, &m_in, &m_out) != IHW265D_OK) {
        return -1;
    }
    FillPicture(picture);
    return 0;
}
