// The H.265 decoder kit over libavcodec's HEVC decoder.
#include "IHW265D.h"

#include "AvDecodeStep.h"
#include "AvLibrary.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

extern "C" {
#include <libavcodec/version.h>
}

namespace {

using vn::platform::AvLibrary;

constexpr int kLogError = 0;
constexpr int kMultiThreadCount = 4;
constexpr uint32_t kCompileVersion = 20260101;

// The kit lives in memory from the caller's MallocFxn and is built there with placement new. It
// must therefore end with an explicit destructor call and the caller's FreeFxn, never with delete.
struct Kit {
    uint32_t channel = 0;
    IHW265D_VOID_FREE freeFxn = nullptr;
    IHW265D_VOID_LOG logFxn = nullptr;
    AVCodecContext* context = nullptr;
    AVFrame* picture = nullptr;  // the picture handed out
    AVFrame* received = nullptr; // scratch for avcodec_receive_frame
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    std::vector<uint8_t> converted; // I420 copy for streams that are not 8-bit 4:2:0
};

// The log callback is optional, unlike the two memory callbacks that creation insists on.
void Log(const Kit* kit, const char* what, int code)
{
    if (kit->logFxn != nullptr) {
        kit->logFxn(kit->channel, kLogError, "h265 kit: %s (%d)\n", what, code);
    }
}

// Also works on a half-built kit, as the libraries' free functions accept null. The first four
// take the pointer's address and clear it; the scaler is passed by value, so it is cleared by hand
// below.
void Release(Kit* kit)
{
    // Without the libraries the kit holds nothing of theirs.
    if (const AvLibrary* av = AvLibrary::loaded()) {
        av->freeContext(&kit->context);
        av->frameFree(&kit->picture);
        av->frameFree(&kit->received);
        av->packetFree(&kit->packet);
        av->scalerFree(kit->scaler);
    }
    kit->scaler = nullptr;
}

// Points the output record at the picture as 8-bit I420.
int FillOutput(Kit* kit, IHW265D_OUTARGS* out)
{
    AVFrame* f = kit->picture;
    const int w = f->width;
    const int h = f->height;
    if (w <= 0 || h <= 0) {
        return IHW265D_STREAM_ERROR;
    }
    // Both formats already have the I420 layout and differ only in colour range, so the planes are
    // handed out without a copy. Their strides may be wider than the picture, so readers must step
    // by stride, not by width.
    if (f->format == AV_PIX_FMT_YUV420P || f->format == AV_PIX_FMT_YUVJ420P) {
        for (int i = 0; i < 3; ++i) {
            out->pucOutYUV[i] = f->data[i];
        }
        out->uiYStride = uint32_t(f->linesize[0]);
        out->uiUVStride = uint32_t(f->linesize[1]);
    } else {
        // Chroma sizes round up so that an odd last column or row keeps its colour: 1919 x 1079
        // gives planes of 960 x 540.
        const int cw = (w + 1) / 2;
        const int ch = (h + 1) / 2;
        const AvLibrary& av = *AvLibrary::loaded();
        // The cached context is reused while size and format stay the same and replaced when they
        // change. Input and output sizes are equal, so only the pixel format is converted.
        kit->scaler = av.scalerCachedContext(kit->scaler, w, h, AVPixelFormat(f->format), w, h, AV_PIX_FMT_YUV420P,
                                           SWS_POINT, nullptr, nullptr, nullptr);
        if (kit->scaler == nullptr) {
            return IHW265D_CODEC_FAIL;
        }
        // One buffer holds Y, U and V back to back: 1920 x 1080 takes 2073600 + 2 x 518400 =
        // 3110400 bytes. Resizing may move it, so plane pointers from an earlier call must not be
        // used any more.
        kit->converted.resize(size_t(w) * h + 2 * size_t(cw) * ch);
        uint8_t* planes[4] = {kit->converted.data(), kit->converted.data() + size_t(w) * h,
                              kit->converted.data() + size_t(w) * h + size_t(cw) * ch, nullptr};
        int strides[4] = {w, cw, cw, 0};
        av.scale(kit->scaler, f->data, f->linesize, 0, h, planes, strides);
        for (int i = 0; i < 3; ++i) {
            out->pucOutYUV[i] = planes[i];
        }
        out->uiYStride = uint32_t(w);
        out->uiUVStride = uint32_t(cw);
    }
    out->uiDecWidth = uint32_t(w);
    out->uiDecHeight = uint32_t(h);
    out->eDecodeStatus = IH265D_GETDISPLAY;
    return IHW265D_OK;
}

// Common path of both decode calls. `wholeUnit` only changes the result when there is no input or
// no picture yet: DecodeAU answers with something other than IHW265D_OK, while DecodeFrame answers
// OK and leaves the news to eDecodeStatus.
int Decode(IH265DEC_HANDLE handle, const IHW265D_INARGS* in, IHW265D_OUTARGS* out, bool wholeUnit)
{
    if (handle == nullptr || in == nullptr || out == nullptr) {
        return IHW265D_INVALID_ARGUMENT;
    }
    std::memset(out, 0, sizeof *out);
    // Zero is IH265D_GETDISPLAY, so the cleared record would claim a picture; the status has to be
    // set before any return.
    out->eDecodeStatus = IH265D_NO_PICTURE;
    Kit* kit = static_cast<Kit*>(handle);
    if (in->pStream == nullptr || in->uiStreamLen == 0) {
        return wholeUnit ? IHW265D_STREAM_ERROR : IHW265D_OK;
    }
    // A length above INT_MAX turns negative in the cast and FillPacket refuses it, so it ends as
    // IHW265D_MALLOC_FAIL too.
    if (!vn::platform::FillPacket(kit->packet, in->pStream, int(in->uiStreamLen))) {
        Log(kit, "no memory for the packet", int(in->uiStreamLen));
        return IHW265D_MALLOC_FAIL;
    }
    // The whole input counts as taken once it is copied, even if the decoder then refuses it.
    out->uiBytsConsumed = in->uiStreamLen;

    const vn::platform::AvDecodeResult step =
        vn::platform::SendAndReceive(kit->context, kit->packet, kit->received, kit->picture);
    if (step.sendCode < 0) {
        Log(kit, "stream refused", step.sendCode);
        return IHW265D_STREAM_ERROR;
    }
    const bool got = step.got;
    // The drain ends with EAGAIN when the decoder wants more input. Any other error counts only if
    // no picture came out; a picture received before it is still delivered.
    if (step.receiveCode != AVERROR(EAGAIN) && step.receiveCode != AVERROR_EOF && !got) {
        Log(kit, "decoding failed", step.receiveCode);
        return IHW265D_STREAM_ERROR;
    }
    if (!got) {
        out->eDecodeStatus = IH265D_NEED_MORE_BITS;
        return wholeUnit ? IHW265D_NEED_MORE_BITS : IHW265D_OK;
    }
    return FillOutput(kit, out);
}

} // namespace

extern "C" {

int IHW265D_Create(IH265DEC_HANDLE* handle, const IHW265D_INIT_PARAM* param)
{
    // LogFxn may be null. The handle is cleared only after this check, so a call refused here
    // leaves it untouched.
    if (handle == nullptr || param == nullptr || param->MallocFxn == nullptr || param->FreeFxn == nullptr) {
        return IHW265D_INVALID_ARGUMENT;
    }
    *handle = nullptr;
    // The maximum sizes only have to be positive; the output size is taken from the decoded
    // picture.
    if (param->iMaxWidth <= 0 || param->iMaxHeight <= 0 || param->iBitDepth != 8) {
        return IHW265D_INVALID_ARGUMENT;
    }
    void* memory = param->MallocFxn(param->uiChannelID, sizeof(Kit));
    if (memory == nullptr) {
        return IHW265D_MALLOC_FAIL;
    }
    Kit* kit = new (memory) Kit;
    kit->channel = param->uiChannelID;
    kit->freeFxn = param->FreeFxn;
    kit->logFxn = param->LogFxn;

    // get() rather than loaded(): creating a kit is what triggers the loading of the libraries.
    const AvLibrary* av = AvLibrary::get();
    const AVCodec* codec = av != nullptr ? av->findDecoder(AV_CODEC_ID_HEVC) : nullptr;
    if (codec != nullptr) {
        kit->context = av->allocContext(codec);
        kit->picture = av->frameAlloc();
        kit->received = av->frameAlloc();
        kit->packet = av->packetAlloc();
    }
    int rc = IHW265D_OK;
    if (codec == nullptr || kit->context == nullptr || kit->picture == nullptr || kit->received == nullptr || kit->packet == nullptr) {
        // A null codec stands for missing libraries as well as a missing HEVC decoder; otherwise
        // one of the allocations failed.
        rc = codec == nullptr ? IHW265D_CODEC_FAIL : IHW265D_MALLOC_FAIL;
    } else {
        if (param->eThreadType == IH265D_MULTI_THREAD) {
            // Slice threads keep one picture out per access unit; frame threads would delay it.
            kit->context->thread_type = FF_THREAD_SLICE;
            kit->context->thread_count = kMultiThreadCount;
        } else {
            kit->context->thread_count = 1;
        }
        // Thread settings must be in place before this call, which sets the decoder up with them.
        if (av->open(kit->context, codec, nullptr) < 0) {
            rc = IHW265D_CODEC_FAIL;
        }
    }
    if (rc != IHW265D_OK) {
        Log(kit, "creation failed", rc);
        Release(kit);
        // The callback and channel are copied out because the kit's fields are gone after its
        // destructor, yet the memory still has to be returned.
        IHW265D_VOID_FREE freeFxn = kit->freeFxn;
        const uint32_t channel = kit->channel;
        kit->~Kit();
        freeFxn(channel, memory);
        return rc;
    }
    *handle = kit;
    return IHW265D_OK;
}

int IHW265D_DecodeFrame(IH265DEC_HANDLE handle, const IHW265D_INARGS* in, IHW265D_OUTARGS* out)
{
    return Decode(handle, in, out, false);
}

int IHW265D_DecodeAU(IH265DEC_HANDLE handle, const IHW265D_INARGS* in, IHW265D_OUTARGS* out)
{
    return Decode(handle, in, out, true);
}

int IHW265D_Delete(IH265DEC_HANDLE handle)
{
    if (handle == nullptr) {
        return IHW265D_INVALID_ARGUMENT;
    }
    // Takes the same steps as a failed creation: library objects first, then the kit, then its
    // memory. The handle is the very address MallocFxn returned.
    Kit* kit = static_cast<Kit*>(handle);
    Release(kit);
    IHW265D_VOID_FREE freeFxn = kit->freeFxn;
    const uint32_t channel = kit->channel;
    kit->~Kit();
    freeFxn(channel, handle);
    return IHW265D_OK;
}

int IHW265D_GetVersion(IHW265D_VERSION* version)
{
    if (version == nullptr) {
        return IHW265D_INVALID_ARGUMENT;
    }
    std::memset(version, 0, sizeof *version);
    // snprintf cuts a long text to the 64-byte field and still ends it with a zero.
    std::snprintf(version->cVersionChar, sizeof version->cVersionChar, "IHW265D over libavcodec %s",
                  LIBAVCODEC_IDENT);
    version->uiCompileVersion = kCompileVersion;
    return IHW265D_OK;
}

} // extern "C"
