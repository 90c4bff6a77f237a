#ifndef VN_RENDER_WRAPPER_H
#define VN_RENDER_WRAPPER_H

#include <memory>
#include <mutex>

#include "VNPlay.h"
#include "live/BmpImageBuffer.h"
#include "live/PictureBlock.h"
#include "render/CaptureParam.h"

class CBaseRender;

// The showing side of a live instance: hands each picture to the render hook, to the
// picture callback as a BMP image, or to the renderer that draws into the caller's view,
// and keeps the fisheye mode of that renderer.
//
// m_mutex guards the renderer, the view and the registered callbacks. The render hook, the
// picture callback and the fisheye messages 34 and 35 run without it (and without any lock of
// the instance), so that they may call back into the player. Show is called by one render
// step at a time.
class CRenderWrapper {
public:
    static constexpr int kNoDewarpMode = 41;
    // The view value that marks "pictures go to a callback" instead of a window.
    static void* const kCallbackView;

    explicit CRenderWrapper(int appType);
    ~CRenderWrapper();
    CRenderWrapper(const CRenderWrapper&) = delete;
    CRenderWrapper& operator=(const CRenderWrapper&) = delete;

    // Makes the renderer for a view (replacing an earlier one); null keeps no renderer.
    void SetView(void* view);
    void DestroyRenderer();
    bool HasOutput() const;
    void SetPictureCallback(VNPlayPictureCallback callback, void* user);
    void SetMessageCallback(VNPlayMessageCallback callback, void* user);
    void SetHooks(const VNPlayHookTable& hooks);

    // Where a picture goes: the callbacks registered when the route was taken.
    struct Route {
        VNPlayRenderHook hook = nullptr;
        void* hookUser = nullptr;
        VNPlayPictureCallback pictureCallback = nullptr;
        void* pictureUser = nullptr;
        // Neither callback: the picture goes to the renderer of the view.
        bool ToView() const { return hook == nullptr && pictureCallback == nullptr; }
    };
    Route CurrentRoute() const;

    // Shows one picture along `route`; true when the render hook took it (the caller then
    // forgets it). The picture must not change or go away during the call.
    bool Show(PictureBlock* picture, const Route& route);

    // A still of a decoded picture written as `param` asks (a file in the format its name says,
    // or PNG data to a callback), with no lock held; true when written or delivered.
    static bool SaveStill(const __VN_DEC_FRAME_S__& picture, const _CAPTURE_CALLBACK_PARAM_& param);

    // Under the wrapper's lock; without a renderer they answer as the instance says.
    int GetPicSize(int* width, int* height);
    int FishSetMode(int mode);
    int FishControl(_FISH_CONTROL_REQ_S_* request);
    int SetOsdString(int index, const __osd_info_t* osd);
    int RemoveOsdstring(int index);
    int GetAllOsdstring(__osd_info_t* osd, bool* inUse);
    int RegisterDrawFun(VNPlayDrawCallback callback, void* user);
    // The view area in picture pixels, horizontal values first, as the play interface
    // passes them on; the renderer takes them in the same order.
    int AdjustViewArea(int left, int right, int top, int bottom);
    int RenderActualProportion(int on);
    int SetZoomCallback(const VNPlayZoomCallbackParam* param);
    int RegisterBeforeRenderCallback(VNPlayBeforeRenderCallback callback, void* user);
    int RegisterSdkwrapperDrawCallback(VNPlayWrapperDrawCallback callback, void* user);
    int UploadPictureFromMemory(const char* data, int size);
    int DeletePicture(int slot);
    int SetColor(const vn_color* color);
    int DrawLine(const vn_rect* lines, int count);
    int DrawRect(const vn_rect* rects, int count);
    int DrawSolidRect(const vn_rect* rects, int count, float alpha);
    int DrawHollowCircle(const vn_rect* rects, int count);
    int DrawText(const char* text, const vn_rect* rect);
    int DrawPicture(int slot, const vn_rect* rect, float alpha);

private:
    const int m_appType;
    mutable std::mutex m_mutex;
    void* m_view = nullptr;
    std::unique_ptr<CBaseRender> m_renderer;
    int m_currentFishMode = kNoDewarpMode;
    int m_requestedFishMode = kNoDewarpMode;
    VNPlayPictureCallback m_pictureCallback = nullptr;
    void* m_pictureUser = nullptr;
    VNPlayMessageCallback m_messageCallback = nullptr;
    void* m_messageUser = nullptr;
    VNPlayRenderHook m_renderHook = nullptr;
    void* m_hookUser = nullptr;
    bool m_lastFisheye = false;
    bool m_shownOnce = false;
    CBmpImageBuffer m_bmp; // used by the render step only
};

#endif
