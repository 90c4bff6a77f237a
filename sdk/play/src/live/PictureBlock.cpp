#include "live/PictureBlock.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <libyuv.h>

#include "decoder/FFmpegDecoder.h"

namespace {

constexpr std::size_t kBmpHeaderBytes = 54;
constexpr uint32_t kBmpMaxSide = 16384;

uint32_t ChromaWidth(uint32_t width) { return (width + 1) / 2; }
uint32_t ChromaHeight(uint32_t height) { return (height + 1) / 2; }

// The pictures of the first images FromBmp converted, with the images they came from. Every
// player of a grid is given the same placeholder, and converting it, or even copying a
// picture of its size into fresh memory, costs more than the rest of a player's start: a
// picture made again from a kept image shares the kept planes instead. Kept pictures are
// never freed (a player may show them until the process ends), so only the first few
// images are kept; later ones are converted each time.
constexpr std::size_t kKeptBmpPictures = 2;
struct KeptBmpPicture {
    std::vector<unsigned char> bmp;
    PictureBlock* picture = nullptr;
};
struct KeptBmpPictures {
    std::mutex mutex; // guards `kept` and `count`
    KeptBmpPicture kept[kKeptBmpPictures];
    std::size_t count = 0;
};
KeptBmpPictures& Kept()
{
    static auto* kept = new KeptBmpPictures();
    return *kept;
}

// A picture showing the planes of `kept`: a block of the head and the description alone,
// which PictureBlock::Free frees like any other. Null when memory cannot be had.
PictureBlock* SharingPlanesOf(const PictureBlock& kept)
{
    auto* p = static_cast<PictureBlock*>(std::malloc(sizeof(PictureBlock)));
    if (p != nullptr) {
        std::memcpy(p, &kept, sizeof(PictureBlock));
    }
    return p;
}

// The kept picture of `bmp`, or null.
const PictureBlock* KeptPictureLocked(const KeptBmpPictures& all, const unsigned char* bmp, std::size_t size)
{
    for (std::size_t i = 0; i < all.count; ++i) {
        const KeptBmpPicture& kept = all.kept[i];
        if (kept.bmp.size() == size && std::memcmp(kept.bmp.data(), bmp, size) == 0) {
            return kept.picture;
        }
    }
    return nullptr;
}

// Keeps `picture`, converted from `bmp`, when there is room and no other thread kept the
// same image meanwhile; true when it was kept (it is then never freed).
bool Keep(const unsigned char* bmp, std::size_t size, PictureBlock* picture)
{
    KeptBmpPictures& all = Kept();
    std::lock_guard<std::mutex> lock(all.mutex);
    if (all.count == kKeptBmpPictures || KeptPictureLocked(all, bmp, size) != nullptr) {
        return false;
    }
    all.kept[all.count].bmp.assign(bmp, bmp + size);
    all.kept[all.count].picture = picture;
    ++all.count;
    return true;
}

template <typename T>
T ReadLe(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

PictureBlock* PictureBlock::Allocate(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0) {
        return nullptr;
    }
    const std::size_t ySize = std::size_t(width) * height;
    const std::size_t cSize = std::size_t(ChromaWidth(width)) * ChromaHeight(height);
    auto* p = static_cast<PictureBlock*>(std::malloc(sizeof(PictureBlock) + ySize + 2 * cSize));
    if (p == nullptr) {
        return nullptr;
    }
    std::memset(p, 0, sizeof(PictureBlock));
    std::memcpy(p->head.Magic, VN_FRAME_MAGIC, 4);
    p->head.FrameType = VN_FRAME_I;
    p->head.EncodeType = VN_VCODEC_H264_1;
    p->head.VideoHead.Width = uint16_t(width);
    p->head.VideoHead.Height = uint16_t(height);
    p->head.VideoHead.FrameRate = 25;
    uint8_t* planes = reinterpret_cast<uint8_t*>(p + 1);
    p->dec.pY = planes;
    p->dec.pU = planes + ySize;
    p->dec.pV = planes + ySize + cSize;
    p->dec.uWidth = width;
    p->dec.uHeight = height;
    p->dec.nYStride = int32_t(width);
    p->dec.nUVStride = int32_t(ChromaWidth(width));
    return p;
}

PictureBlock* PictureBlock::FromDecoded(const __VN_FRAME_S__& head, const __VN_DEC_FRAME_S__& dec)
{
    if (dec.pY == nullptr || dec.pU == nullptr) {
        return nullptr;
    }
    PictureBlock* p = Allocate(dec.uWidth, dec.uHeight);
    if (p != nullptr && !p->CopyDecoded(head, dec)) {
        Free(p);
        return nullptr;
    }
    return p;
}

bool PictureBlock::CopyDecoded(const __VN_FRAME_S__& frameHead, const __VN_DEC_FRAME_S__& src)
{
    if (src.pY == nullptr || src.pU == nullptr || src.uWidth != dec.uWidth || src.uHeight != dec.uHeight) {
        return false;
    }
    const int w = int(src.uWidth);
    const int h = int(src.uHeight);
    int rc;
    if (src.pV != nullptr) {
        rc = libyuv::I420Copy(src.pY, src.nYStride, src.pU, src.nUVStride, src.pV, src.nUVStride, dec.pY,
                              dec.nYStride, dec.pU, dec.nUVStride, dec.pV, dec.nUVStride, w, h);
    } else {
        rc = libyuv::NV12ToI420(src.pY, src.nYStride, src.pU, src.nUVStride, dec.pY, dec.nYStride, dec.pU,
                                dec.nUVStride, dec.pV, dec.nUVStride, w, h);
    }
    if (rc != 0) {
        return false;
    }
    head = frameHead;
    dec.uUser = 0;
    return true;
}

PictureBlock* PictureBlock::FromReference(const __VN_FRAME_S__& frameHead, const __VN_DEC_FRAME_S__& src)
{
    if (src.pDecFrame == nullptr || src.pY == nullptr || src.pU == nullptr || src.pV == nullptr) {
        return nullptr;
    }
    auto* p = static_cast<PictureBlock*>(std::malloc(sizeof(PictureBlock)));
    if (p == nullptr) {
        return nullptr;
    }
    p->head = frameHead;
    p->dec = src;
    p->dec.uUser = 0;
    return p;
}

PictureBlock* PictureBlock::MakeBlack()
{
    constexpr uint32_t kSide = 32;
    PictureBlock* p = Allocate(kSide, kSide);
    if (p != nullptr) {
        std::memset(p->dec.pY, 0, kSide * kSide);
        std::memset(p->dec.pU, 128, 2 * (kSide / 2) * (kSide / 2));
    }
    return p;
}

PictureBlock* PictureBlock::FromBmp(const unsigned char* bmp, std::size_t size)
{
    if (bmp == nullptr || size < kBmpHeaderBytes || bmp[0] != 'B' || bmp[1] != 'M') {
        return nullptr;
    }
    const uint32_t width = ReadLe<uint32_t>(bmp + 18);
    const int32_t rawHeight = ReadLe<int32_t>(bmp + 22);
    const uint16_t planes = ReadLe<uint16_t>(bmp + 26);
    const uint16_t bits = ReadLe<uint16_t>(bmp + 28);
    const uint32_t compression = ReadLe<uint32_t>(bmp + 30);
    if (width == 0 || rawHeight == 0 || rawHeight == INT32_MIN || planes == 0 || bits != 24 || compression != 0) {
        return nullptr;
    }
    const uint32_t height = uint32_t(rawHeight < 0 ? -rawHeight : rawHeight);
    if (width > kBmpMaxSide || height > kBmpMaxSide) {
        return nullptr;
    }
    // Rows of 3 x width bytes, padded to 4; the image must hold them all.
    const std::size_t rowBytes = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    if (size - kBmpHeaderBytes < rowBytes * height) {
        return nullptr;
    }
    {
        KeptBmpPictures& all = Kept();
        std::lock_guard<std::mutex> lock(all.mutex);
        if (const PictureBlock* kept = KeptPictureLocked(all, bmp, size)) {
            return SharingPlanesOf(*kept);
        }
    }
    PictureBlock* p = Allocate(width, height);
    if (p == nullptr) {
        return nullptr;
    }
    // libyuv's RGB24 is blue, green, red in memory: the BMP order. A negative height has it
    // read the rows bottom-up, so a bottom-up image converts without a flipped copy.
    const int readHeight = rawHeight > 0 ? -int(height) : int(height);
    if (libyuv::RGB24ToI420(bmp + kBmpHeaderBytes, int(rowBytes), p->dec.pY, p->dec.nYStride, p->dec.pU,
                            p->dec.nUVStride, p->dec.pV, p->dec.nUVStride, int(width), readHeight) != 0) {
        Free(p);
        return nullptr;
    }
    if (Keep(bmp, size, p)) {
        return SharingPlanesOf(*p);
    }
    return p;
}

void PictureBlock::Free(PictureBlock* picture)
{
    if (picture != nullptr && picture->dec.pDecFrame != nullptr) {
        CFFmpegDecoder::VNFreeAVFrame(static_cast<unsigned char*>(picture->dec.pDecFrame));
    }
    std::free(picture);
}
