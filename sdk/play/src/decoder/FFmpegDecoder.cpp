/*
 * Turns one coded frame into an I420 picture with libavcodec, opening the codec lazily from the
 * first frame's header. DecodeFrame runs Init, wraps the payload in a packet, sends it and passes
 * the received frame to FillPicture. That step either lends out the frame's own planes or converts
 * them into m_converted. LoadDll has to run before the first decode, since Init refuses without
 * its flag. The codec context, frames, packet and scaler live until ResetDecoder, which UnInit and
 * the destructor go through.
 */
#include "decoder/FFmpegDecoder.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <libyuv.h>

#include "AvDecodeStep.h"
#include "AvLibrary.h"
#include "FrameHeadRules.h"
#include "decoder/ShortageLog.h"

using vn::platform::AvLibrary;

bool CFFmpegDecoder::s_ffmpeg_init_success = false;
std::mutex CFFmpegDecoder::s_ffmpeg_mutex;
int CFFmpegDecoder::s_ffmpeg_max_hardware_decode_num = INT_MAX;
int CFFmpegDecoder::s_ffmpeg_cur_hardware_decode_num = 0;

CFFmpegDecoder::CFFmpegDecoder(bool flag) : CBaseDecoder(DECODER_TYPE_FFMPEG, flag) {}

CFFmpegDecoder::~CFFmpegDecoder()
{
    UnInit();
}

int CFFmpegDecoder::LoadDll(const char*)
{
    // Codecs register themselves in FFmpeg 5; the player reports on standard output, so
    // libavcodec's own messages about damaged streams are kept quiet. The libraries are
    // loaded by the first decoder that opens.
    AvLibrary::quietLogs();
    s_ffmpeg_init_success = true;
    return 0;
}

int CFFmpegDecoder::UnLoadDll()
{
    return 0;
}

void CFFmpegDecoder::SetMaxHardwareDecodeNumber(int number)
{
    s_ffmpeg_max_hardware_decode_num = number < 0 ? 0 : number;
}

int CFFmpegDecoder::GetMaxHardwareDecodeNumber()
{
    return s_ffmpeg_max_hardware_decode_num;
}

void CFFmpegDecoder::VNFreeAVFrame(unsigned char* frame)
{
    if (frame != nullptr) {
        // A picture exists only once the libraries are loaded.
        AVFrame* f = reinterpret_cast<AVFrame*>(frame);
        // frameFree gets the address of the local copy, so the caller's own pointer keeps its old
        // value and must not be used again.
        AvLibrary::loaded()->frameFree(&f);
    }
}

int CFFmpegDecoder::CodecIdFor(int encodeType)
{
    switch (vn::NormalizeVideoCodec(encodeType)) {
    case VN_VCODEC_H264_1:
    case VN_VCODEC_H264:
        return AV_CODEC_ID_H264;
    case VN_VCODEC_H265_KIT:
    case VN_VCODEC_H265:
        return AV_CODEC_ID_HEVC;
    case VN_VCODEC_MJPEG_4:
    case VN_VCODEC_MJPEG:
        return AV_CODEC_ID_MJPEG;
    default:
        return 0;
    }
}

// Called for every frame, but only the first one after a reset chooses the codec and records the
// size; later calls return at once. A failure leaves m_initialised false, so the next frame tries
// again.
int CFFmpegDecoder::Init(__VN_FRAME_S__* frame)
{
    if (m_initialised) {
        return 0;
    }
    if (!s_ffmpeg_init_success) {
        return -1;
    }
    m_width = frame->VideoHead.Width;
    m_height = frame->VideoHead.Height;
    m_frameRate = frame->VideoHead.FrameRate;
    m_codecId = CodecIdFor(frame->EncodeType);
    if (m_codecId == 0) {
        return -1;
    }
    if (m_codecId == AV_CODEC_ID_MJPEG) {
        m_hardware = false;
    }
    if (m_hardware) {
        m_hardware = false;
        ResetDecoder();
    }
    if (!m_softwareAllowed) {
        return -1;
    }
    const AvLibrary* av = AvLibrary::get();
    if (av == nullptr) {
        return -1;
    }
    m_codec = av->findDecoder(AVCodecID(m_codecId));
    if (m_codec == nullptr) {
        return -1;
    }
    if (m_frame == nullptr) {
        m_frame = av->frameAlloc();
    }
    if (m_received == nullptr) {
        m_received = av->frameAlloc();
    }
    if (m_packet == nullptr) {
        m_packet = av->packetAlloc();
    }
    m_context = av->allocContext(m_codec);
    // The four allocations are checked together, because ResetDecoder can release whichever of
    // them succeeded.
    if (m_context == nullptr || m_frame == nullptr || m_received == nullptr || m_packet == nullptr) {
        vn::play::LogShortage("avcodec_alloc_context3, type:%d, w:%d, h:%d, ch:%d",
                    frame->EncodeType, m_width, m_height, frame->Channel);
        ResetDecoder();
        return -2;
    }
    int rc = 0;
    {
        std::lock_guard<std::mutex> lock(s_ffmpeg_mutex);
        rc = av->open(m_context, m_codec, nullptr);
    }
    if (rc < 0) {
        vn::play::LogShortage("avcodec_open2, type:%d, w:%d, h:%d, ch:%d", frame->EncodeType,
                    m_width, m_height, frame->Channel);
        ResetDecoder();
        return -2;
    }
    m_initialised = true;
    return 0;
}

void CFFmpegDecoder::ResetDecoder()
{
    // Without the libraries the decoder holds nothing of theirs.
    if (const AvLibrary* av = AvLibrary::loaded()) {
        av->frameFree(&m_frame);
        av->frameFree(&m_received);
        av->packetFree(&m_packet);
        av->freeContext(&m_context);
        av->scalerFree(m_scaler);
    }
    // The scaler was passed by value, unlike the objects above, so its pointer has to be cleared
    // here or the next conversion would offer a freed context for reuse.
    m_scaler = nullptr;
    m_codec = nullptr;
    m_initialised = false;
    if (m_hardware) {
        std::lock_guard<std::mutex> lock(s_ffmpeg_mutex);
        if (s_ffmpeg_cur_hardware_decode_num > 0) {
            --s_ffmpeg_cur_hardware_decode_num;
        }
    }
}

// Besides releasing the codec, this forgets the stream's size, rate and codec id, so the next
// frame can open a different one. m_frameOwnership is not touched and stays as the caller set it.
int CFFmpegDecoder::UnInit()
{
    ResetDecoder();
    m_hardware = false;
    m_width = 0;
    m_height = 0;
    m_frameRate = 0;
    m_codecId = 0;
    m_softwareAllowed = true;
    return 0;
}

int CFFmpegDecoder::DecodeFrame(__VN_FRAME_S__*, std::vector<__VN_PICTURE_S__*>)
{
    return -1;
}

int CFFmpegDecoder::DecodeFrameAU(__VN_FRAME_S__* frame, __VN_DEC_FRAME_S__* picture)
{
    m_hardware = false;
    return DecodeFrame(frame, picture);
}

int CFFmpegDecoder::DecodeFrame(__VN_FRAME_S__* frame, __VN_DEC_FRAME_S__* picture)
{
    int rc = Init(frame);
    if (rc != 0) {
        return rc;
    }
    const uint8_t* payload = reinterpret_cast<const uint8_t*>(frame) + VN_FRAME_HEAD_SIZE;
    const int size = int(frame->FrameSize);
    // By now Init has run, so a frame without payload can still open the codec although it is
    // refused itself.
    if (size <= 0) {
        return -1;
    }
    if (!vn::platform::FillPacket(m_packet, payload, size)) {
        vn::play::LogShortage("packet, type:%d, size:%d, ch:%d", frame->EncodeType, size,
                    frame->Channel);
        return -2;
    }
    const vn::platform::AvDecodeResult step = vn::platform::SendAndReceive(m_context, m_packet, m_received, m_frame);
    if (step.sendCode < 0) {
        return -1;
    }
    // EAGAIN means that the decoder accepted the packet but needs more input before it can output
    // a picture, as happens with reordered frames. That is reported as -3, and other receive codes
    // count as failures.
    if (!step.got) {
        return step.receiveCode == AVERROR(EAGAIN) ? -3 : -1;
    }
    return FillPicture(frame, picture);
}

int CFFmpegDecoder::FillPicture(const __VN_FRAME_S__* frame, __VN_DEC_FRAME_S__* picture)
{
    AVFrame* f = m_frame;
    const int w = f->width;
    const int h = f->height;
    if (f->format < 0 || w <= 0 || h <= 0) {
        return -3;
    }
    // Clearing stops at uUser, the last field, so the value the play instance keeps there
    // survives: 48 of the 56 bytes are zeroed.
    std::memset(picture, 0, offsetof(__VN_DEC_FRAME_S__, uUser));
    picture->uWidth = uint32_t(w);
    picture->uHeight = uint32_t(h);
    // Chroma sizes round up so that an odd last column or row keeps its colour samples: a width of
    // 5 gives 3 chroma columns, where plain halving would give 2.
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    const auto format = AVPixelFormat(f->format);
    // The YUVJ format has the same plane layout as the plain one and differs in value range, so
    // both can be passed on without copying.
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) {
        picture->pY = f->data[0];
        picture->pU = f->data[1];
        picture->pV = f->data[2];
        picture->nYStride = f->linesize[0];
        picture->nUVStride = f->linesize[1];
        if (m_frameOwnership) {
            AVFrame* fresh = AvLibrary::loaded()->frameAlloc();
            // The replacement is allocated before m_frame is given away, so the decoder is never
            // left without a frame. If that allocation fails, pDecFrame stays null and the planes
            // are merely lent, so a caller must test pDecFrame even with ownership switched on.
            if (fresh != nullptr) {
                picture->pDecFrame = m_frame;
                m_frame = fresh;
            }
        }
    } else {
        // One block holds the three planes without padding. A 5 x 3 picture takes 15 luma bytes
        // and twice 3 x 2 chroma bytes, 27 in all, with U at offset 15 and V at 21. Resizing may
        // move the block, which ends the life of the planes handed out earlier. The picture never
        // gets a pDecFrame on this path.
        m_converted.resize(size_t(w) * h + 2 * size_t(cw) * ch);
        uint8_t* y = m_converted.data();
        uint8_t* u = y + size_t(w) * h;
        uint8_t* v = u + size_t(cw) * ch;
        int rc = -1;
        if (format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUV422P) {
            rc = libyuv::I422ToI420(f->data[0], f->linesize[0], f->data[1], f->linesize[1], f->data[2],
                                    f->linesize[2], y, w, u, cw, v, cw, w, h);
        } else if (format == AV_PIX_FMT_YUVJ444P || format == AV_PIX_FMT_YUV444P) {
            rc = libyuv::I444ToI420(f->data[0], f->linesize[0], f->data[1], f->linesize[1], f->data[2],
                                    f->linesize[2], y, w, u, cw, v, cw, w, h);
        } else {
            const AvLibrary& av = *AvLibrary::loaded();
            // The previous context goes in and the result replaces it, because the cached call
            // reuses it while size and format stay the same and otherwise frees it and builds
            // another. Source and target sizes are equal, so only the pixel format changes.
            m_scaler = av.scalerCachedContext(m_scaler, w, h, format, w, h, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr,
                                            nullptr, nullptr);
            if (m_scaler != nullptr) {
                uint8_t* planes[4] = {y, u, v, nullptr};
                int strides[4] = {w, cw, cw, 0};
                // The scaler returns the number of rows written, so anything other than the full
                // height counts as a failure.
                rc = av.scale(m_scaler, f->data, f->linesize, 0, h, planes, strides) == h ? 0 : -1;
            }
        }
        if (rc != 0) {
            return -1;
        }
        picture->pY = y;
        picture->pU = u;
        picture->pV = v;
        picture->nYStride = w;
        picture->nUVStride = cw;
    }
    if (!m_firstPictureLogged) {
        m_firstPictureLogged = true;
        std::printf("===brixo ffmpeg decoder channel:%d, flag:%d, num:%d, type:%d, w:%d, h:%d, y:%d, uv:%d, w:%d, "
                    "h:%d, format:%d\n",
                    frame->Channel, int(m_hardware), s_ffmpeg_cur_hardware_decode_num, frame->EncodeType, w, h,
                    picture->nYStride, picture->nUVStride, frame->VideoHead.Width, frame->VideoHead.Height,
                    f->format);
    }
    return 0;
}
