/*
 * Keeps the overlay and view state that a renderer draws from, works out where a picture lands in
 * its window, and turns decoded pictures into stills. Setters write under m_stateMutex; those that
 * affect the view then call StateChanged, and the subclass reads the values back through Geometry
 * and WrapperDrawCallback. Overlay pictures live in slots under m_slotMutex: an upload stores the
 * PNG bytes, the first draw decodes them and a delete frees both. For a still, ConvertToRgb24
 * makes the pixels that SaveImageWithoutLock encodes. When a renderer is replaced, TakeStateFrom
 * carries its overlays over to the new one.
 */
#include "render/BaseRender.h"

#include <cstring>
#include <new>

#include <libyuv.h>

#include "ImageWriter.h"
#include "render/AppleRender.h"
#include "render/SafariRender.h"
#include "render/VnPng.h"

namespace {

constexpr int kProportionPicture = 1;
constexpr int kProportion4x3 = 2;
constexpr int kProportion16x9 = 3;
constexpr int kNoDewarping = 41;

// Moves the edges of `blt` in so that the drawn part has the proportion num:den.
void FitProportion(RECT& blt, const RECT& wnd, int64_t num, int64_t den)
{
    const int64_t dw = wnd.right - wnd.left;
    const int64_t dh = wnd.bottom - wnd.top;
    // Reached with zeros when the picture's own proportion is wanted before a picture size is
    // known; the drawn part then stays as the caller set it, and the divisions below are never by
    // zero.
    if (num <= 0 || den <= 0) {
        return;
    }
    // Compares num:den with the window's proportion by cross-multiplying, which avoids rounding. A
    // window too narrow keeps its full width and gets bars above and below; otherwise the bars go
    // left and right. For 16:9 in a 1000 x 1000 window, 16000 > 9000, so h is 562 and the drawn
    // part runs from 219 to 781.
    if (dh * num > dw * den) {
        const int64_t h = dw * den / num;
        blt.top = wnd.top + (dh - h) / 2;
        blt.bottom = wnd.bottom - (dh - h) / 2;
    } else {
        const int64_t w = dh * num / den;
        blt.left = wnd.left + (dw - w) / 2;
        blt.right = wnd.right - (dw - w) / 2;
    }
}

} // namespace

CBaseRender::CBaseRender(void* window, bool flag) : m_window(window), m_flag(flag) {}

CBaseRender::~CBaseRender()
{
    for (int slot = 0; slot < kPictureSlots; ++slot) {
        // The qualified name states what happens anyway: in a destructor a virtual call no longer
        // reaches a subclass. Slot 0 is out of range and returns at once.
        CBaseRender::DeletePicture(slot);
    }
}

// The caller owns the result and must check it, since a failed allocation of the renderer object
// answers null.
CBaseRender* CBaseRender::Create(int appType, void* window, int fisheyeMode)
{
    if (appType == VNPLAY_APP_DESKTOP) {
        return new (std::nothrow) CAppleRender(window);
    }
    return new (std::nothrow) CSafariRender(window, fisheyeMode != kNoDewarping);
}

// Defaults for what a subclass does not support: each answers -1, and a subclass overrides the
// calls its view can serve.
int CBaseRender::Update(__VN_DEC_FRAME_S__*) { return -1; }
int CBaseRender::Reserved() { return -1; }
int CBaseRender::FishSetMode(int) { return -1; }
int CBaseRender::FishControl(void*) { return -1; }
int CBaseRender::SetColor(const vn_color*) { return -1; }
int CBaseRender::DrawLine(const vn_rect*, int) { return -1; }
int CBaseRender::DrawRect(const vn_rect*, int) { return -1; }
int CBaseRender::DrawSolidRect(const vn_rect*, int, float) { return -1; }
int CBaseRender::DrawHollowCircle(const vn_rect*, int) { return -1; }
int CBaseRender::DrawText(const char*, const vn_rect*) { return -1; }
int CBaseRender::DrawPicture(int, const vn_rect*, float) { return -1; }

int CBaseRender::UploadPictureFromMemory(const char* png, int length)
{
    if (png == nullptr || length <= 0) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_slotMutex);
    // Takes the lowest free slot, where free means no PNG bytes. With 1 to 3 in use and 2 deleted,
    // the next upload answers 2. When all 16 are taken the answer is -1.
    for (int slot = 1; slot < kPictureSlots; ++slot) {
        PictureSlot& s = m_slots[slot];
        if (!s.png.empty()) {
            continue;
        }
        try {
            s.png.assign(png, png + length);
        } catch (const std::bad_alloc&) {
            return -1;
        }
        // A picture that does not decode still takes the slot; drawing it answers -1.
        s.picture = nullptr;
        s.decoded = false;
        // The counter only rises, so a slot that is emptied and filled again gets a number this
        // renderer has not given before. 0 is left for empty slots.
        s.generation = m_nextGeneration++;
        return slot;
    }
    return -1;
}

int CBaseRender::DeletePicture(int slot)
{
    if (slot < 1 || slot >= kPictureSlots) {
        // A slot number out of range counts as already deleted and answers 0, not -1.
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_slotMutex);
    PictureSlot& s = m_slots[slot];
    vn_png::free_picture(s.picture);
    s.picture = nullptr;
    s.decoded = false;
    // Swapping with an empty vector gives the memory back, which clear() need not do. The empty
    // vector is also what marks the slot as free for the next upload.
    std::vector<char>().swap(s.png);
    s.generation = 0;
    return 0;
}

unsigned char* CBaseRender::DecodedLocked(PictureSlot& slot)
{
    if (!slot.decoded && !slot.png.empty()) {
        slot.picture = vn_png::read_from_memory(slot.png.data(), int(slot.png.size()), kPngHeadSize);
        // Set even when decoding failed, so a bad PNG is tried once and not again at each draw.
        slot.decoded = true;
    }
    return slot.picture;
}

int CBaseRender::SetOsdString(int pos, const __osd_info_t& osd)
{
    if (pos < 0 || pos >= kOsdCount) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_osd[pos] = osd;
    m_osdUsed[pos] = true;
    return 0;
}

int CBaseRender::RemoveOsdstring(int pos)
{
    if (pos < 0 || pos >= kOsdCount) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_osdUsed[pos] = false;
    return 0;
}

int CBaseRender::GetAllOsdstring(__osd_info_t* out, bool* used)
{
    if (out == nullptr || used == nullptr) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // Copies the full arrays, so both targets need room for kOsdCount entries. A removed item
    // still has its old content in `out`; only `used` tells which entries count.
    std::memcpy(out, m_osd, sizeof m_osd);
    std::memcpy(used, m_osdUsed, sizeof m_osdUsed);
    return 0;
}

int CBaseRender::RegisterDrawFun(VNRenderDrawFunction function, void* user, void* window)
{
    // A null window means this renderer's own. m_window is set in the constructor only, so it can
    // be read before the lock is taken.
    if (window != nullptr && window != m_window) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_drawFunction = function;
    m_drawUser = user;
    return 0;
}

int CBaseRender::AdjustViewArea(int left, int right, int top, int bottom)
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_areaLeft = left;
        m_areaRight = right;
        m_areaTop = top;
        m_areaBottom = bottom;
        // Compares sizes only: for a 1920 x 1080 picture the edges 0, 1920, 0, 1080 give false,
        // and 480, 1440, 270, 810 give true. The 64-bit subtraction keeps extreme edge values from
        // overflowing int.
        m_zoomed = int64_t(right) - left != int64_t(m_pictureWidth) || int64_t(bottom) - top != int64_t(m_pictureHeight);
        ++m_viewAreaChanges;
    }
    // Must come after the block has released m_stateMutex: an override reads the state back
    // through getters that lock the same mutex, which is not recursive, and would deadlock.
    StateChanged();
    return 0;
}

int CBaseRender::RenderActualProportion(int mode)
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_proportionMode = mode;
        m_proportionSet = true;
    }
    StateChanged();
    return 0;
}

int CBaseRender::SetRenderEffect(int effect)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_renderEffect = effect;
    return 0;
}

void CBaseRender::SetPictureSize(unsigned width, unsigned height)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_pictureWidth = width;
    m_pictureHeight = height;
}

void CBaseRender::GetPictureSize(unsigned* width, unsigned* height) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (width != nullptr) {
        *width = m_pictureWidth;
    }
    if (height != nullptr) {
        *height = m_pictureHeight;
    }
}

// Copies all fields under one lock, so a caller never gets edges from two different AdjustViewArea
// calls.
RenderGeometry CBaseRender::Geometry() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    RenderGeometry g;
    g.proportionMode = m_proportionMode;
    g.zoomed = m_zoomed;
    g.areaLeft = m_areaLeft;
    g.areaRight = m_areaRight;
    g.areaTop = m_areaTop;
    g.areaBottom = m_areaBottom;
    return g;
}

unsigned CBaseRender::ViewAreaChanges() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_viewAreaChanges;
}

void CBaseRender::GetPicRectAndBltRect(RECT& pic, RECT& blt, RECT& wnd)
{
    unsigned w = 0;
    unsigned h = 0;
    GetPictureSize(&w, &h);
    ComputePicRectAndBltRect(Geometry(), w, h, pic, blt, wnd);
}

// Answers with two rectangles: `pic` is the part of the picture to show, in picture pixels, and
// `blt` the part of the window it fills. It works on its arguments alone, so a view can call it
// with a copied state and no renderer lock.
void CBaseRender::ComputePicRectAndBltRect(const RenderGeometry& g, int64_t W, int64_t H, RECT& pic, RECT& blt,
                                           const RECT& wnd)
{
    pic = RECT{0, 0, W, H};
    int64_t cw = W;
    int64_t ch = H;
    if (g.zoomed) {
        // Right and bottom are edge positions in picture pixels, not distances from the right
        // and bottom edges: the view's zoom transform reads the same four values as edges, and
        // both readings must agree, or a zoomed picture would be cut at one place and magnified
        // for another. Edges outside the picture fall back to the picture's own; an empty area
        // shows the whole.
        const int64_t left = g.areaLeft > 0 && g.areaLeft < W ? g.areaLeft : 0;
        // Checked against the left edge settled just above, so the width stays positive for any
        // non-empty picture. In a picture 1920 wide, edges 480 and 1440 are kept, while 800 and
        // 400 become 800 and 1920.
        const int64_t right = g.areaRight > left && g.areaRight < W ? g.areaRight : W;
        const int64_t top = g.areaTop > 0 && g.areaTop < H ? g.areaTop : 0;
        const int64_t bottom = g.areaBottom > top && g.areaBottom < H ? g.areaBottom : H;
        pic = RECT{left, top, right, bottom};
        // The picture's own proportion is taken from the cut-out part: an area of 960 x 1080 is
        // fitted as 960:1080, so its pixels keep their shape when zoomed.
        cw = right - left;
        ch = bottom - top;
    }
    blt = wnd;
    switch (g.proportionMode) {
    case kProportion16x9:
        FitProportion(blt, wnd, 16, 9);
        break;
    case kProportion4x3:
        FitProportion(blt, wnd, 4, 3);
        break;
    case kProportionPicture:
        FitProportion(blt, wnd, cw, ch);
        break;
    // Other modes, 0 among them, leave `blt` as the whole window, and the picture is stretched to
    // it.
    default:
        break;
    }
}

bool CBaseRender::ConvertToRgb24(const __VN_DEC_FRAME_S__* p, std::vector<unsigned char>* rgb)
{
    if (p == nullptr || rgb == nullptr || p->pY == nullptr || p->pU == nullptr || p->pV == nullptr || p->uWidth == 0
        || p->uHeight == 0 || p->nYStride < int32_t(p->uWidth) || p->nUVStride < int32_t(p->uWidth / 2)) {
        return false;
    }
    const int w = int(p->uWidth);
    const int h = int(p->uHeight);
    try {
        // The cast comes first so that the product is formed in size_t: 30000 x 30000 x 3 is
        // 2700000000, too much for a 32-bit int.
        rgb->resize(size_t(w) * h * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // libyuv's RAW is red, green, blue in memory.
    return libyuv::I420ToRAW(p->pY, p->nYStride, p->pU, p->nUVStride, p->pV, p->nUVStride, rgb->data(), w * 3, w, h)
           == 0;
}

// `picture` supplies only the width and height; the pixels come from `rgb`, which must hold 3 x
// width x height bytes. Callbacks run on the calling thread before this returns.
bool CBaseRender::SaveImageWithoutLock(const __VN_DEC_FRAME_S__* picture, const _CAPTURE_CALLBACK_PARAM_& param,
                                       unsigned char* rgb)
{
    if (picture == nullptr || rgb == nullptr) {
        return false;
    }
    const int w = int(picture->uWidth);
    const int h = int(picture->uHeight);
    switch (param.kind) {
    case VN_CAPTURE_TO_FILE: {
        using vn::platform::ImageFormat;
        // The fallback is handed over along with the file name. A value that is neither the BMP
        // nor the PNG code gives JPEG.
        const ImageFormat fallback = param.value == VN_CAPTURE_FORMAT_BMP   ? ImageFormat::Bmp
                                     : param.value == VN_CAPTURE_FORMAT_PNG ? ImageFormat::Png
                                                                            : ImageFormat::Jpeg;
        return vn::platform::WriteRgbImageFile(param.path, rgb, w, h,
                                               vn::platform::ImageFormatForFileName(param.path, fallback));
    }
    case VN_CAPTURE_TO_BUFFER:
    case VN_CAPTURE_TO_PICTURES: {
        std::vector<uint8_t> png;
        if (!vn::platform::EncodeRgbImagePng(rgb, w, h, &png)) {
            return false;
        }
        if (param.kind == VN_CAPTURE_TO_BUFFER) {
            if (param.bufferCallback == nullptr) {
                return false;
            }
            // The PNG data belongs to a local vector, so the receiver must copy what it wants to
            // keep before it returns. The same holds for the pictures callback below.
            param.bufferCallback(png.data(), unsigned(png.size()), param.value, param.user);
        } else {
            if (param.picturesCallback == nullptr) {
                return false;
            }
            param.picturesCallback(png.data(), int(png.size()), param.time, param.user);
        }
        return true;
    }
    default:
        return false;
    }
}

void CBaseRender::SetBeforeRenderCallback(VNPlayBeforeRenderCallback callback, void* user)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_beforeRender = callback;
    m_beforeRenderUser = user;
}

// Reads the callback and its user pointer under one lock, so the two belong to the same
// registration. `user` may be null when only the callback is wanted.
VNPlayBeforeRenderCallback CBaseRender::BeforeRenderCallback(void** user) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (user != nullptr) {
        *user = m_beforeRenderUser;
    }
    return m_beforeRender;
}

void CBaseRender::RegisterSdkwrapperDrawCallback(VNPlayWrapperDrawCallback callback, void* user)
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_wrapperDraw = callback;
        m_wrapperDrawUser = user;
    }
    StateChanged();
}

VNPlayWrapperDrawCallback CBaseRender::WrapperDrawCallback(void** user) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (user != nullptr) {
        *user = m_wrapperDrawUser;
    }
    return m_wrapperDraw;
}

void CBaseRender::SetZoomCallback(VNPlayZoomCallback callback, void* user)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_zoomCallback = callback;
    m_zoomUser = user;
}

void CBaseRender::TakeStateFrom(CBaseRender& old)
{
    // Locking the same mutex twice in the scoped_lock below would be undefined, so a renderer
    // passed to itself is left alone.
    if (&old == this) {
        return;
    }
    {
        // scoped_lock takes both mutexes without a deadlock, whatever order another thread uses.
        // The state is copied, so the old renderer keeps its own. View area, picture size, render
        // effect and zoom callback are not taken; they stay as they are in this renderer.
        std::scoped_lock lock(m_stateMutex, old.m_stateMutex);
        std::memcpy(m_osd, old.m_osd, sizeof m_osd);
        std::memcpy(m_osdUsed, old.m_osdUsed, sizeof m_osdUsed);
        m_drawFunction = old.m_drawFunction;
        m_drawUser = old.m_drawUser;
        m_beforeRender = old.m_beforeRender;
        m_beforeRenderUser = old.m_beforeRenderUser;
        m_proportionMode = old.m_proportionMode;
        m_proportionSet = old.m_proportionSet;
        m_wrapperDraw = old.m_wrapperDraw;
        m_wrapperDrawUser = old.m_wrapperDrawUser;
    }
    {
        std::scoped_lock lock(m_slotMutex, old.m_slotMutex);
        for (int slot = 1; slot < kPictureSlots; ++slot) {
            // Frees this renderer's own picture before its pointer is overwritten. Slot numbers do
            // not change in the move, so those handed out by earlier uploads still fit.
            vn_png::free_picture(m_slots[slot].picture);
            m_slots[slot].picture = old.m_slots[slot].picture;
            m_slots[slot].decoded = old.m_slots[slot].decoded;
            m_slots[slot].png = std::move(old.m_slots[slot].png);
            // Numbered anew from this renderer's counter, because the old renderer's numbers come
            // from a separate count and could repeat ones given out here.
            m_slots[slot].generation = old.m_slots[slot].picture != nullptr || !m_slots[slot].png.empty()
                                           ? m_nextGeneration++
                                           : 0;
            // Leaves a single owner: with the pointer still set, both destructors would free the
            // same block.
            old.m_slots[slot].picture = nullptr;
            old.m_slots[slot].decoded = false;
            old.m_slots[slot].png.clear();
            old.m_slots[slot].generation = 0;
        }
    }
    StateChanged();
}
