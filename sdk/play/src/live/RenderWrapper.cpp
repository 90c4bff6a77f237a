/*
 * Sends each picture to one output: the render hook if there is one, else the picture callback,
 * else the renderer of the view. The caller takes a Route from CurrentRoute and passes it to Show,
 * which calls the hook and the picture callback without holding m_mutex. That mutex guards the
 * view, the renderer, the registrations and the fisheye modes. The remaining methods forward to
 * the renderer under the same lock and do nothing while there is none.
 */
#include "live/RenderWrapper.h"

#include <cstdint>
#include <vector>

#include "render/BaseRender.h"

// A marker that is only compared with m_view, so it must be ruled out before m_view is given to
// CBaseRender::Create.
void* const CRenderWrapper::kCallbackView = reinterpret_cast<void*>(uintptr_t(1));

CRenderWrapper::CRenderWrapper(int appType) : m_appType(appType) {}

CRenderWrapper::~CRenderWrapper() = default;

void CRenderWrapper::SetView(void* view)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_view = view;
    // Neither value can carry a renderer, so only m_view changes; the present renderer stays until
    // DestroyRenderer drops it.
    if (view == nullptr || view == kCallbackView) {
        return;
    }
    std::unique_ptr<CBaseRender> renderer(CBaseRender::Create(m_appType, view, m_requestedFishMode));
    m_renderer = std::move(renderer);
}

void CRenderWrapper::DestroyRenderer()
{
    // Declared outside the locked block so that the old renderer is destroyed after m_mutex is
    // released. Calls that come meanwhile find m_renderer empty.
    std::unique_ptr<CBaseRender> old;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old = std::move(m_renderer);
    }
}

bool CRenderWrapper::HasOutput() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_view != nullptr;
}

void CRenderWrapper::SetPictureCallback(VNPlayPictureCallback callback, void* user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pictureCallback = callback;
    m_pictureUser = user;
    // The marker makes HasOutput true although there is no view to draw in.
    m_view = kCallbackView;
}

void CRenderWrapper::SetMessageCallback(VNPlayMessageCallback callback, void* user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messageCallback = callback;
    m_messageUser = user;
}

void CRenderWrapper::SetHooks(const VNPlayHookTable& hooks)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_renderHook = hooks.render;
    m_hookUser = hooks.user;
}

CRenderWrapper::Route CRenderWrapper::CurrentRoute() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Route route;
    route.hook = m_renderHook;
    route.hookUser = m_hookUser;
    route.pictureCallback = m_pictureCallback;
    route.pictureUser = m_pictureUser;
    return route;
}

// True only when the hook returned 0, which means it took the picture and will free it. After
// false the picture still belongs to the caller.
bool CRenderWrapper::Show(PictureBlock* picture, const Route& route)
{
    if (route.hook != nullptr) {
        return route.hook(picture, route.hookUser) == 0;
    }
    if (route.pictureCallback != nullptr) {
        // When the bitmap cannot be built the callback still runs, with a null bmp and size 0.
        VNPlayPictureInfo info{nullptr, 0, 0};
        if (m_bmp.Build(picture->dec)) {
            info.bmp = m_bmp.Data();
            info.size = int(m_bmp.Size());
            info.timeStamp = picture->head.TimeStamp;
        }
        route.pictureCallback(&info, route.pictureUser);
        return false;
    }

    const bool fisheye = picture->head.VideoHead.Fisheye != 0;
    VNPlayMessageCallback messageCallback = nullptr;
    void* messageUser = nullptr;
    {
        // The message goes out only when the fisheye state changes, not for each picture. The
        // callback is copied here and called after the unlock, so it may call FishSetMode without
        // deadlock; a mode set that way already applies to this picture, because the modes are
        // read under the second lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (fisheye != m_lastFisheye) {
            messageCallback = m_messageCallback;
            messageUser = m_messageUser;
            m_lastFisheye = fisheye;
        }
        m_shownOnce = true;
    }
    if (messageCallback != nullptr) {
        messageCallback(fisheye ? VNPLAY_MSG_FISHEYE_FRAME : VNPLAY_MSG_NORMAL_FRAME, messageUser);
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    // Example on the desktop: mode M is requested and current when a plain picture arrives. The
    // renderer is told kNoDewarpMode and m_currentFishMode follows, but m_requestedFishMode keeps
    // M. The next fisheye picture finds the two different and sets M again.
    if (!fisheye || m_requestedFishMode == kNoDewarpMode) {
        const int plain = m_appType == VNPLAY_APP_DESKTOP ? kNoDewarpMode : 0;
        // The desktop renderer dewarps by the mode it was last given: it must hear of the
        // plain mode, or it goes on dewarping a picture that is no longer a fisheye disc.
        if (m_currentFishMode != plain && m_appType == VNPLAY_APP_DESKTOP && m_renderer) {
            m_renderer->FishSetMode(plain);
        }
        m_currentFishMode = plain;
    } else if (m_currentFishMode != m_requestedFishMode) {
        m_currentFishMode = m_requestedFishMode;
        if (m_renderer) {
            m_renderer->FishSetMode(m_currentFishMode);
        }
    }
    if (m_renderer) {
        m_renderer->Update(&picture->dec);
    }
    return false;
}

int CRenderWrapper::GetPicSize(int* width, int* height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without a renderer the outputs are left untouched and the result is still 0, so the caller
    // must set them beforehand.
    if (m_renderer) {
        unsigned w = 0, h = 0;
        m_renderer->GetPictureSize(&w, &h);
        *width = int(w);
        *height = int(h);
    }
    return 0;
}

int CRenderWrapper::FishSetMode(int mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stored before any early return, so a mode chosen with no renderer is used later by SetView
    // and Show.
    m_requestedFishMode = mode;
    if (m_appType == VNPLAY_APP_DESKTOP || m_view == nullptr || m_view == kCallbackView) {
        // A renderer that is not dewarping now is left alone; Show applies the mode when a fisheye
        // picture comes.
        if (m_renderer && m_currentFishMode != kNoDewarpMode) {
            m_renderer->FishSetMode(mode);
            m_currentFishMode = mode;
        }
        return 0;
    }
    // Other application types switch between the view without and the view with dewarping.
    const bool wantDewarp = mode != kNoDewarpMode;
    if (!m_renderer || m_renderer->Flag() != wantDewarp) {
        std::unique_ptr<CBaseRender> fresh(CBaseRender::Create(m_appType, m_view, mode));
        // The state must be taken over before the assignment below, which destroys the old
        // renderer. If Create gave null, m_renderer ends up empty and m_currentFishMode keeps its
        // value.
        if (fresh && m_renderer) {
            fresh->TakeStateFrom(*m_renderer);
        }
        m_renderer = std::move(fresh);
    }
    if (m_renderer) {
        m_renderer->FishSetMode(mode);
        m_currentFishMode = mode;
    }
    return 0;
}

int CRenderWrapper::FishControl(_FISH_CONTROL_REQ_S_* request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_renderer && m_currentFishMode != kNoDewarpMode) {
        m_renderer->FishControl(request);
    }
    return 0;
}

// The lock is declared in the calling method's own scope and so lasts until that method returns.
// Wrapping the macro in a block would release it before the renderer is used.
#define VN_WITH_RENDERER(absent)          \
    std::lock_guard<std::mutex> lock(m_mutex); \
    if (!m_renderer) {                    \
        return absent;                    \
    }

// Here and in the methods down to RegisterBeforeRenderCallback, 0 is returned even without a
// renderer. The request is then dropped, not stored, so it must be made again once a renderer
// exists.
int CRenderWrapper::SetOsdString(int index, const __osd_info_t* osd)
{
    VN_WITH_RENDERER(0);
    m_renderer->SetOsdString(index, *osd);
    return 0;
}

int CRenderWrapper::RemoveOsdstring(int index)
{
    VN_WITH_RENDERER(0);
    m_renderer->RemoveOsdstring(index);
    return 0;
}

int CRenderWrapper::GetAllOsdstring(__osd_info_t* osd, bool* inUse)
{
    VN_WITH_RENDERER(0);
    m_renderer->GetAllOsdstring(osd, inUse);
    return 0;
}

int CRenderWrapper::RegisterDrawFun(VNPlayDrawCallback callback, void* user)
{
    VN_WITH_RENDERER(0);
    m_renderer->RegisterDrawFun(callback, user, nullptr);
    return 0;
}

int CRenderWrapper::AdjustViewArea(int left, int right, int top, int bottom)
{
    VN_WITH_RENDERER(0);
    m_renderer->AdjustViewArea(left, right, top, bottom);
    return 0;
}

int CRenderWrapper::RenderActualProportion(int on)
{
    VN_WITH_RENDERER(0);
    m_renderer->RenderActualProportion(on);
    return 0;
}

int CRenderWrapper::SetZoomCallback(const VNPlayZoomCallbackParam* param)
{
    VN_WITH_RENDERER(0);
    // Both members are read out here, so the struct itself is needed only during the call.
    m_renderer->SetZoomCallback(param->callback, param->user);
    return 0;
}

int CRenderWrapper::RegisterBeforeRenderCallback(VNPlayBeforeRenderCallback callback, void* user)
{
    VN_WITH_RENDERER(0);
    m_renderer->SetBeforeRenderCallback(callback, user);
    return 0;
}

int CRenderWrapper::RegisterSdkwrapperDrawCallback(VNPlayWrapperDrawCallback callback, void* user)
{
    // From here on a missing renderer gives -1, so the caller can tell that nothing was registered
    // or drawn.
    VN_WITH_RENDERER(-1);
    m_renderer->RegisterSdkwrapperDrawCallback(callback, user);
    return 0;
}

int CRenderWrapper::UploadPictureFromMemory(const char* data, int size)
{
    VN_WITH_RENDERER(-1);
    return m_renderer->UploadPictureFromMemory(data, size);
}

int CRenderWrapper::DeletePicture(int slot)
{
    VN_WITH_RENDERER(-1);
    return m_renderer->DeletePicture(slot);
}

int CRenderWrapper::SetColor(const vn_color* color)
{
    VN_WITH_RENDERER(-1);
    return m_renderer->SetColor(color);
}

int CRenderWrapper::DrawLine(const vn_rect* lines, int count)
{
    VN_WITH_RENDERER(-1);
    return m_renderer->DrawLine(lines, count);
}

int CRenderWrapper::DrawRect(const vn_rect* rects, int count)
{
    VN_WITH_RENDERER(-1);
    return m_renderer->DrawRect(rects, count);
}

int CRenderWrapper::DrawSolidRect(const vn_rect* rects, int count, float alpha)
{
    VN_WITH_RENDERER(-1);
    return m_renderer->DrawSolidRect(rects, count, alpha);
}

int CRenderWrapper::DrawHollowCircle(const vn_rect* rects, int count)
{
    VN_WITH_RENDERER(-1);
    return m_renderer->DrawHollowCircle(rects, count);
}

int CRenderWrapper::DrawText(const char* text, const vn_rect* rect)
{
    VN_WITH_RENDERER(-1);
    return m_renderer->DrawText(text, rect);
}

int CRenderWrapper::DrawPicture(int slot, const vn_rect* rect, float alpha)
{
    VN_WITH_RENDERER(-1);
    return m_renderer->DrawPicture(slot, rect, alpha);
}

// Uses neither m_mutex nor m_renderer, so a still needs no view. The RGB pixels live only until
// this returns.
bool CRenderWrapper::SaveStill(const __VN_DEC_FRAME_S__& picture, const _CAPTURE_CALLBACK_PARAM_& param)
{
    std::vector<unsigned char> rgb;
    if (!CBaseRender::ConvertToRgb24(&picture, &rgb)) {
        return false;
    }
    return CBaseRender::SaveImageWithoutLock(&picture, param, rgb.data());
}
