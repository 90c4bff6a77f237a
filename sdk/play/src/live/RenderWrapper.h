#ifndef VN_RENDER_WRAPPER_H
#define VN_RENDER_WRAPPER_H

#include <memory>
#include <mutex>

#include "VNPlay.h"
#include "live/BmpImageBuffer.h"
#include "live/PictureBlock.h"

class CBaseRender;

// The showing side of a live instance: hands each picture to the render hook, to the
// picture callback as a BMP image, or to the renderer that draws into the caller's view,
// and keeps the fisheye mode of that renderer. m_mutex guards the renderer and the view.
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

    // Shows one picture; true when the render hook took it (the caller then forgets it).
    bool Show(PictureBlock* picture, int channel);

    // Under the wrapper's lock; without a renderer they answer as the instance says.
    int GetPicSize(int* width, int* height);
    int FishSetMode(int mode);
    int FishControl(_FISH_CONTROL_REQ_S_* request);
    int SetOsdString(int index, const __osd_info_t* osd);
    int RemoveOsdstring(int index);
    int GetAllOsdstring(__osd_info_t* osd, bool* inUse);
    int RegisterDrawFun(VNPlayDrawCallback callback, void* user);
    int AdjustViewArea(int left, int top, int right, int bottom);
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

    // Encodes an RGB picture with the renderer's still writer: to a file (kind 3) or to
    // memory (kinds 1 and 2). True when it was written.
    static bool SaveStill(const __VN_DEC_FRAME_S__& picture, int kind, const char* path, void* callback,
                          void* user, int format, unsigned long long tag, unsigned char* rgb);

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
    CBmpImageBuffer m_bmp;
};

#endif
