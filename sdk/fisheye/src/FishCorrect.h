#ifndef VN_FISH_CORRECT_H
#define VN_FISH_CORRECT_H

#include "FishParam.h"
#include "FishRender.h"
#include "GlApi.h"
#include "VNFishEye.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CFishEyeCtrl;

// One dewarping handle: the records of all 41 combinations, the chosen combination, the lens
// parameters, the graphics objects and the gesture controller.
class CFishCorrect {
public:
    // Microseconds since the epoch.
    using Clock = std::function<int64_t()>;

    CFishCorrect();
    ~CFishCorrect();
    CFishCorrect(const CFishCorrect&) = delete;
    CFishCorrect& operator=(const CFishCorrect&) = delete;

    // Whether the controller's thread started; a handle without it is not handed out.
    bool Started() const;

    bool Init(const vnFISH_INTRIC_PARA_S* para, vnFISHEYE_COMB_TYPE_E comb);
    bool SetMode(vnFISHEYE_COMB_TYPE_E comb);
    bool GetParam(vnFISHEYE_ATTR_S* out) const;
    bool SetParam(const vnFISHEYE_ATTR_S* in);
    bool Correct(const vnFISH_RENDER_RANGE_S* range);
    bool SetInitAngle(const vnFISHEYE_INITANGLE_S* angle);
    bool GetInitAngle(vnFISHEYE_INITANGLE_S* angle) const;
    bool UIControl(_FISH_CONTROL_REQ_S_& req);
    bool SnapShot(int view, const char* path, vnFISH_SNAPSHOT_E kind);
    bool PreviewToggle();
    uint8_t CurrentView() const;
    // Deletes the graphics objects in the current context (when there is one).
    void ReleaseGl();

    // Stamps the frame's time and runs the PTZ moves and automatic scan of the frame.
    void ControlMove();
    vnFISHEYE_COMB_TYPE_E Combination() const;
    vnEGL_INFO_S RenderRect() const;
    void SetRenderRect(int32_t width, int32_t height, int32_t x, int32_t y);
    int64_t NowMicros() const;
    void MarkGesture();
    void SetClock(Clock clock);
    CFishEyeCtrl& Controller() { return *m_ctrl; }

private:
    bool StoreLocked(vnFISHEYE_ATTR_S& in);
    void ClampView(vnFISHEYE_ATTR_S& a, int index) const;
    void MoveView(vnFISHEYE_ATTR_S& a, int view, float vrRadiusScale) const;
    bool EnsureGl();

    int64_t m_gestureMicros = 0;
    int64_t m_frameMicros = 0;
    vnFISHEYE_MOUNT_MODE_E m_prevMount = FISH_MOUNT_INVALID;
    vnFISHEYE_MOUNT_MODE_E m_mount = FISH_MOUNT_INVALID;
    vnFISHEYE_COMB_TYPE_E m_prevComb = FISH_COMB_NONE;
    vnFISHEYE_COMB_TYPE_E m_comb = FISH_COMB_NONE;
    vnFISHEYE_ATTR_S m_attr[FISH_COMB_COUNT];
    FishModelTable m_modelTable;
    vnFISHEYE_INITANGLE_S m_initAngle{};
    vnFISH_INTRIC_PARA_S m_lens{1.0f, 1.0f, 1.0f, 0.0f, 0};
    vnEGL_INFO_S m_egl{};
    vnFISH_SAHDER_S m_shaders;
    GlApi m_gl;
    bool m_plain = false;
    bool m_flatLogged = false;
    Clock m_clock;
    // Guards everything above but the graphics objects, which only the drawing thread uses.
    // Plain and not recursive; never held while calling the controller.
    mutable std::mutex m_mutex;
    // Declared last: its thread stores through this handle, so it goes first.
    std::unique_ptr<CFishEyeCtrl> m_ctrl;
};

#endif
