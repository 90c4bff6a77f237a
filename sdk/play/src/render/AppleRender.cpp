/*
 * Draws through a platform video view that the constructor creates. Pictures reach the view
 * through Update, overlay shapes through the Draw methods, and geometry and the wrapper draw
 * callback through StateChanged, which the base class calls after a change. In the other direction
 * the view is given Layout at its creation, so that its drawing area follows the geometry rules of
 * the base class.
 */
#include "render/AppleRender.h"
#include "render/ViewBridge.h"

#include "render/VnPng.h"

namespace {

// The Draw methods cast vn_rect arrays to const float*, four values to a rectangle. Padding would
// shift every rectangle after the first.
static_assert(sizeof(vn_rect) == 4 * sizeof(float), "vn_rect is four floats");

} // namespace

CAppleRender::CAppleRender(void* window)
    : CBaseRender(window, false), m_view(vn::platform::CreateVideoView(window, &CAppleRender::Layout))
{
}

CAppleRender::~CAppleRender() = default;

void CAppleRender::Layout(const vn::platform::VideoViewState& state, int pictureWidth, int pictureHeight,
                          int viewWidth, int viewHeight, vn::platform::ViewRect* area)
{
    RenderGeometry g;
    g.proportionMode = state.proportionMode;
    g.zoomed = state.zoomed;
    g.areaLeft = state.areaLeft;
    g.areaRight = state.areaRight;
    g.areaTop = state.areaTop;
    g.areaBottom = state.areaBottom;
    RECT pic{};
    RECT blt{};
    const RECT wnd{0, 0, viewWidth, viewHeight};
    ComputePicRectAndBltRect(g, pictureWidth, pictureHeight, pic, blt, wnd);
    area->left = int(blt.left);
    area->top = int(blt.top);
    area->right = int(blt.right);
    area->bottom = int(blt.bottom);
}

// Hands over the whole state instead of the single change, so one method serves every setter of
// the base class.
void CAppleRender::StateChanged()
{
    if (!m_view) {
        return;
    }
    m_view->SetState(vn::render::ViewStateOf(Geometry()));
    void* user = nullptr;
    VNPlayWrapperDrawCallback callback = WrapperDrawCallback(&user);
    m_view->SetOverlayCallback(callback, user);
}

int CAppleRender::Update(__VN_DEC_FRAME_S__* picture)
{
    return vn::render::UpdateView(*this, m_view.get(), picture);
}

int CAppleRender::FishSetMode(int mode)
{
    return m_view && m_view->SetFisheyeMode(mode) == 0 ? 0 : -1;
}

int CAppleRender::FishControl(void* request)
{
    // The two view calls report success differently, 0 from SetFisheyeMode and 1 from
    // FisheyeControl; both become 0 or -1 here.
    return m_view && m_view->FisheyeControl(request) == 1 ? 0 : -1;
}

int CAppleRender::SetColor(const vn_color* colour)
{
    if (!m_view || colour == nullptr) {
        return -1;
    }
    return m_view->SetColor(colour->red, colour->green, colour->blue);
}

int CAppleRender::DrawLine(const vn_rect* lines, int count)
{
    return m_view ? m_view->DrawLines(reinterpret_cast<const float*>(lines), count) : -1;
}

int CAppleRender::DrawRect(const vn_rect* rects, int count)
{
    return m_view ? m_view->DrawRects(reinterpret_cast<const float*>(rects), count) : -1;
}

int CAppleRender::DrawSolidRect(const vn_rect* rects, int count, float alpha)
{
    return m_view ? m_view->DrawSolidRects(reinterpret_cast<const float*>(rects), count, alpha) : -1;
}

int CAppleRender::DrawHollowCircle(const vn_rect*, int)
{
    return -1;
}

int CAppleRender::DrawText(const char*, const vn_rect*)
{
    return -1;
}

int CAppleRender::DeletePicture(int slot)
{
    return CBaseRender::DeletePicture(slot);
}

int CAppleRender::DrawPicture(int slot, const vn_rect* rect, float alpha)
{
    if (!m_view || rect == nullptr) {
        return -1;
    }
    // WithPicture holds the slot lock until the lambda returns, so DeletePicture cannot free the
    // pixels while the view reads them. The slot alone does not identify a picture, as it can be
    // filled again; the generation tells the old content from the new.
    return WithPicture(slot, [&](unsigned char* block, uint64_t generation) {
        const auto* head = reinterpret_cast<const __VN_DEC_FRAME_S__*>(block);
        vn::platform::OverlayPicture picture;
        picture.pixels = head->pY;
        picture.width = int(head->uWidth);
        picture.height = int(head->uHeight);
        picture.rowBytes = head->nYStride;
        picture.channels = vn_png::channels(block);
        return m_view->DrawPicture(slot, generation, picture, reinterpret_cast<const float*>(rect), alpha);
    });
}
