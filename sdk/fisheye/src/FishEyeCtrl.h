#ifndef VN_FISH_EYE_CTRL_H
#define VN_FISH_EYE_CTRL_H

#include "FishThread.h"
#include "VNFishEye.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CFishCorrect;

// One mouse event as the controller reads it.
struct vnFISHEYE_CTRL_INFO_S {
    float width = 0.0f;  // render size in pixels
    float height = 0.0f;
    float px = 0.0f;     // pointer in pixels from the render area's top-left corner
    float py = 0.0f;
    float delta = 0.0f;  // wheel value
    int32_t view = 0;
    uint8_t press = 0;
    uint8_t dblClick = 0;
    vnFISHEYE_INITANGLE_S initAngle{};
};

// Turns mouse and PTZ gestures into changes of the handle's current combination record and
// keeps a dragged view turning for a moment after the release. Owned by its CFishCorrect; runs
// one inertia thread of its own.
class CFishEyeCtrl {
public:
    explicit CFishEyeCtrl(CFishCorrect* owner);
    ~CFishEyeCtrl();
    CFishEyeCtrl(const CFishEyeCtrl&) = delete;
    CFishEyeCtrl& operator=(const CFishEyeCtrl&) = delete;

    // Whether the inertia thread runs.
    bool Started() const { return m_running.load(); }

    void mousePressEvent(const vnFISHEYE_CTRL_INFO_S& info);
    void mouseMoveEvent(const vnFISHEYE_CTRL_INFO_S& info);
    void mouseReleaseEvent(const vnFISHEYE_CTRL_INFO_S& info);
    void mouseDoubleClickEvent(const vnFISHEYE_CTRL_INFO_S& info);
    void wheelEvent(const vnFISHEYE_CTRL_INFO_S& info);
    void ptzEvent(const vnFISH_MOVE_S& request);
    void mouseSpeedClear();
    int MouseReleaseThreadInit();
    int MouseReleaseThreadDeInit();
    void SetWallInitAngle(const vnFISHEYE_CTRL_INFO_S& info);
    void GetWallInitAngle(vnFISHEYE_CTRL_INFO_S& info);
    void SelectFishEyeType(const vnFISHEYE_CTRL_INFO_S& info);

    int CurrentView() const;
    void SetCurrentView(int view);
    uint8_t InertiaFlag() const { return m_inertia.load(); }
    // Step and idle intervals of the inertia thread (10 ms and 100 ms).
    void SetInertiaIntervals(std::chrono::microseconds step, std::chrono::microseconds idle);

private:
    static void* MouseReleaseThreadBody(void* self);
    void RunInertia();
    // Stores the working copy with the gesture marks (outlines shown, active view, time).
    void StoreGesture(int changedView);

    CFishCorrect* const m_owner;
    // Guards every field below; held across one gesture or one inertia step, taken before the
    // handle's mutex and never while holding it.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int32_t m_currentView = 0;
    std::atomic<uint8_t> m_inertia{0};
    uint8_t m_pressed = 0;
    int32_t m_dragView = 0;
    vnFISHEYE_ATTR_S m_attr{};
    vnFISHEYE_INITANGLE_S m_initAngle{};
    std::atomic<bool> m_running{false};
    pthread_t m_thread{};
    float m_lastX = 0.0f;
    float m_lastY = 0.0f;
    float m_dx = 0.0f;
    float m_dy = 0.0f;
    float m_startSpeedX = 0.0f;
    float m_startSpeedY = 0.0f;
    int m_steps = 0;
    float m_speed = 0.0f;
    std::chrono::microseconds m_stepInterval{10000};
    std::chrono::microseconds m_idleInterval{100000};
};

#endif
