#ifndef VN_BASE_RENDER_H
#define VN_BASE_RENDER_H

#include <cstdint>
#include <mutex>
#include <vector>

#include "VNPlay.h"
#include "VNPlayRender.h"
#include "decoder/DecFrame.h"
#include "render/CaptureParam.h"

struct RECT {
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;
};

// The user draw function of RegisterDrawFun: (context, width, height, user, x, y).
typedef void (*VNRenderDrawFunction)(void* context, unsigned int width, unsigned int height, void* user,
                                     unsigned int x, unsigned int y);

// The geometry the views need of their renderer (see GetPicRectAndBltRect).
struct RenderGeometry {
    int proportionMode = 0; // 0 stretch, 1 the picture's own proportion, 2 4:3, 3 16:9
    bool zoomed = false;
    int areaLeft = 0;       // view area in picture pixels: edges
    int areaRight = 0;
    int areaTop = 0;
    int areaBottom = 0;
};

// The drawing side of a play instance: overlay state set through the player interface (OSD
// items, colour, overlay pictures, view area, proportion, draw callbacks) and the geometry
// rules; the subclasses own a view and hand pictures to it.
// Overlay and geometry calls may come from any thread; the geometry is guarded by a mutex of
// its own, the picture slots by another. Pictures go to Update from the render job.
class CBaseRender {
public:
    static constexpr int kOsdCount = VNPLAY_OSD_COUNT;
    static constexpr int kPictureSlots = 17; // slot 0 is never used
    static constexpr int kPngHeadSize = 56;

    CBaseRender(void* window, bool flag);
    virtual ~CBaseRender();
    CBaseRender(const CBaseRender&) = delete;
    CBaseRender& operator=(const CBaseRender&) = delete;

    // The renderer for a window: a CAppleRender for the desktop application type 4, else a
    // CSafariRender, with dewarping unless the wanted fisheye combination is 41.
    static CBaseRender* Create(int appType, void* window, int fisheyeMode);

    virtual int Update(__VN_DEC_FRAME_S__* picture);
    virtual int Reserved();
    virtual int FishSetMode(int mode);
    virtual int FishControl(void* request);
    virtual int SetColor(const vn_color* colour);
    virtual int DrawLine(const vn_rect* lines, int count);
    virtual int DrawRect(const vn_rect* rects, int count);
    virtual int DrawSolidRect(const vn_rect* rects, int count, float alpha);
    virtual int DrawHollowCircle(const vn_rect* rects, int count);
    virtual int DrawText(const char* text, const vn_rect* rect);
    virtual int UploadPictureFromMemory(const char* png, int length);
    virtual int DeletePicture(int slot);
    virtual int DrawPicture(int slot, const vn_rect* rect, float alpha);

    bool WindowInZoomStatus() const { return false; }
    int SetOsdString(int pos, const __osd_info_t& osd);
    int RemoveOsdstring(int pos);
    int GetAllOsdstring(__osd_info_t* out, bool* used);
    int RegisterDrawFun(VNRenderDrawFunction function, void* user, void* window);
    int AdjustViewArea(int left, int right, int top, int bottom);
    int RenderActualProportion(int mode);
    int SetRenderEffect(int effect);
    void GetPicRectAndBltRect(RECT& pic, RECT& blt, RECT& wnd);
    static void ComputePicRectAndBltRect(const RenderGeometry& geometry, int64_t pictureWidth,
                                         int64_t pictureHeight, RECT& pic, RECT& blt, const RECT& wnd);

    // Snapshot encoder: `rgb` is the picture as 24-bit RGB (red first, rows of 3 x width
    // bytes). True when the file was written or the data delivered.
    static bool SaveImageWithoutLock(const __VN_DEC_FRAME_S__* picture, const _CAPTURE_CALLBACK_PARAM_& param,
                                     unsigned char* rgb);
    // Converts a decoded picture to the 24-bit RGB the snapshot encoder takes.
    static bool ConvertToRgb24(const __VN_DEC_FRAME_S__* picture, std::vector<unsigned char>* rgb);

    void SetBeforeRenderCallback(VNPlayBeforeRenderCallback callback, void* user);
    VNPlayBeforeRenderCallback BeforeRenderCallback(void** user) const;
    void RegisterSdkwrapperDrawCallback(VNPlayWrapperDrawCallback callback, void* user);
    void SetZoomCallback(VNPlayZoomCallback callback, void* user);

    // Takes the overlay state of a renderer being replaced; its picture slots move here.
    void TakeStateFrom(CBaseRender& old);

    void* Window() const { return m_window; }
    void SetPictureSize(unsigned width, unsigned height);
    void GetPictureSize(unsigned* width, unsigned* height) const;
    RenderGeometry Geometry() const;
    unsigned ViewAreaChanges() const;
    bool Flag() const { return m_flag; }

protected:
    struct PictureSlot {
        std::vector<char> png;
        // The vn_png block, made when the slot is first drawn: a player starts with every
        // picture its caller may ever draw over it, and most are never drawn. Null before,
        // and when the PNG did not decode.
        unsigned char* picture = nullptr;
        bool decoded = false;
        uint64_t generation = 0;
    };

    // Called after the geometry or the wrapper draw callback changed.
    virtual void StateChanged() {}
    // Runs `use` with the slot's decoded picture under the slot lock; -1 for an empty slot.
    template <typename Use>
    int WithPicture(int slot, Use use)
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        if (slot <= 0 || slot >= kPictureSlots || DecodedLocked(m_slots[slot]) == nullptr) {
            return -1;
        }
        return use(m_slots[slot].picture, m_slots[slot].generation);
    }
    VNPlayWrapperDrawCallback WrapperDrawCallback(void** user) const;
    // The slot's picture, decoded at its first use. Called with m_slotMutex held.
    static unsigned char* DecodedLocked(PictureSlot& slot);

private:
    void* m_window;
    bool m_flag;

    mutable std::mutex m_stateMutex; // guards the fields up to the picture slots
    unsigned m_pictureWidth = 0;
    unsigned m_pictureHeight = 0;
    bool m_osdUsed[kOsdCount] = {};
    __osd_info_t m_osd[kOsdCount] = {};
    VNRenderDrawFunction m_drawFunction = nullptr;
    void* m_drawUser = nullptr;
    bool m_zoomed = false;
    unsigned m_viewAreaChanges = 0;
    int m_areaLeft = 0;
    int m_areaTop = 0;
    int m_areaRight = 0;
    int m_areaBottom = 0;
    int m_proportionMode = 0;
    bool m_proportionSet = false;
    int m_renderEffect = 0;
    VNPlayBeforeRenderCallback m_beforeRender = nullptr;
    void* m_beforeRenderUser = nullptr;
    VNPlayWrapperDrawCallback m_wrapperDraw = nullptr;
    void* m_wrapperDrawUser = nullptr;
    VNPlayZoomCallback m_zoomCallback = nullptr;
    void* m_zoomUser = nullptr;

    std::mutex m_slotMutex; // guards the picture slots
    PictureSlot m_slots[kPictureSlots];
    uint64_t m_nextGeneration = 1;
};

#endif
