/*
 * Turns pointer, wheel and PTZ requests into changes of the view attributes kept by the owning
 * CFishCorrect, and runs a thread that lets the pan coast on after a drag. The pointer, wheel and
 * PTZ handlers fetch the attributes into m_attr, edit that copy and store it back, all under
 * m_mutex. A press picks the view that measures the drag and the view that is turned, moves turn
 * it, and a release hands the last horizontal step to the thread. m_mutex is held while calling
 * the owner, so the owner must not hold its own lock while calling in here.
 */
#include "FishEyeCtrl.h"

#include "FishCorrect.h"
#include "FishParam.h"
#include "FishRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr float kDragDegreesPerPixel = 0.2f;
// In degrees, compared with the horizontal part of one move: at 0.2 degrees per pixel it is passed
// above 20 pixels.
constexpr float kCylinderPanOnlyStep = 4.0f;
constexpr int kInertiaSteps = 100;
constexpr float kInertiaStartFactor = 0.1f;
// In pixels of the last horizontal move, not degrees.
constexpr float kInertiaMinStep = 2.0f;
constexpr float kVrZoomIn = 4.0f;
constexpr float kVrReach = 55.0f;
constexpr float kTiltVrReach = 10.0f;
constexpr uint8_t kPtzStartCode = 9;

// The left and bottom edges belong to the view and the right and top ones do not, so a point on
// the border of two adjoining views is in one of them only.
bool Holds(const vnFISHEYE_VIEW_S& v, float u, float w)
{
    return v.rectX <= u && u < v.rectX + v.rectW && v.rectY <= w && w < v.rectY + v.rectH;
}

// Pointer in the render area's fractions: u from the left, v from the bottom.
void Normalised(const vnFISHEYE_CTRL_INFO_S& info, float px, float py, float& u, float& v)
{
    // Pointer y grows downwards and v upwards: (480, 270) in 1920 by 1080 gives u = 0.25, v =
    // 0.75. The width and height must not be zero.
    u = px / info.width;
    v = 1.0f - py / info.height;
}

// Where views overlap, the lowest index wins.
int FirstHolding(const vnFISHEYE_ATTR_S& a, float u, float v)
{
    const int count = std::min<int>(a.viewCount, FISH_VIEW_MAX);
    for (int i = 0; i < count; ++i) {
        if (Holds(a.views[i], u, v)) {
            return i;
        }
    }
    return -1;
}

int Maximised(const vnFISHEYE_ATTR_S& a)
{
    const int count = std::min<int>(a.viewCount, FISH_VIEW_MAX);
    for (int i = 0; i < count; ++i) {
        if (a.views[i].maximised != 0) {
            return i;
        }
    }
    return -1;
}

// Indices outlive the attributes they were chosen from: SetCurrentView stores any number, and a
// new combination may have fewer views. Check them here before indexing views.
bool ValidView(const vnFISHEYE_ATTR_S& a, int view)
{
    return view >= 0 && view < std::min<int>(a.viewCount, FISH_VIEW_MAX);
}

// Whole degrees of `degrees` modulo 360.
float WholeModulo(float degrees)
{
    // Converting an infinity or NaN to an integer is undefined, so these become 0.
    if (!std::isfinite(degrees)) {
        return 0.0f;
    }
    // Truncates towards zero and keeps the sign: 725.9 gives 5, -370.5 gives -10.
    return float(int64_t(std::trunc(std::fmod(degrees, 360.0f))));
}

constexpr float kOutlineHalfSide = 0.5f;
constexpr float kMarkerHalfSide = 0.125f;
constexpr float kMarkerPolar = kFishPi / 32.0f;
constexpr float kMarkerAzimuth = kFishPi / 8.0f;

Vector3f Apply(const Matrix4f& m, const Vector3f& v)
{
    return Vector3f(m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
                    m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
                    m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z);
}

// Distance between two angles the short way round, from 0 to pi: a difference of 350 degrees
// counts as 10. Without it, points on either side of the panorama's seam would seem far apart.
float Wrapped(float radians)
{
    return std::fabs(std::remainder(radians, 2.0f * kFishPi));
}

// The viewing direction that the outline program over the big view places at (xn, yn), the
// view's normalised coordinates; false where it places none.
bool DirectionAt(int program, bool ceiling, float xn, float yn, Vector3f& q)
{
    switch (program) {
    case FISH_PROGRAM_RANGE_FISHEYE: {
        const float r2 = xn * xn + yn * yn;
        if (r2 > 1.0f) {
            return false;
        }
        // The disc shows the unit hemisphere seen along z, so z follows from unit length: (0.6, 0)
        // becomes (0.6, 0, 0.8).
        q = Vector3f(xn, yn, std::sqrt(1.0f - r2));
        return true;
    }
    case FISH_PROGRAM_RANGE_PANORAMA360: {
        // Height gives the sine of the angle from the z axis. With a ceiling mount the bottom edge
        // is the axis (0) and the top edge is 90 degrees off it (1); other mounts are the other
        // way up.
        const float sinAlpha = ceiling ? (yn + 1.0f) / 2.0f : (1.0f - yn) / 2.0f;
        if (sinAlpha < 0.0f || sinAlpha > 1.0f) {
            return false;
        }
        const float alpha = std::asin(sinAlpha);
        const float beta = xn * 3.14f;
        q = Vector3f(sinAlpha * std::sin(beta), sinAlpha * std::cos(beta), std::cos(alpha));
        return true;
    }
    case FISH_PROGRAM_RANGE_PANORAMA180: {
        if (std::fabs(yn) > 1.0f) {
            return false;
        }
        // Each row is squeezed to the width of the disc at that height: at yn = 0.6 the factor is
        // 0.8, so xn = 1 lands at x = 0.8, exactly on the rim. OutlineHolds divides by the same
        // factor to go back.
        const float x = xn * std::sqrt(1.0f - yn * yn);
        const float r2 = x * x + yn * yn;
        if (r2 > 1.0f) {
            return false;
        }
        q = Vector3f(x, yn, std::sqrt(1.0f - r2));
        return true;
    }
    default:
        return false;
    }
}

// Whether the outline (or, in nine-view combinations, the marker) of PTZ view `view` over the
// big view holds the point whose direction is `q` at (xn, yn).
bool OutlineHolds(const vnFISHEYE_ATTR_S& a, int view, const Vector3f& q, float xn, float yn)
{
    const vnFISHEYE_VIEW_S& ptz = a.views[view];
    const int program = a.rangeProgram;
    Pipeline pipeline;
    VN_FISH_ROTMATRIX_RANGE(pipeline, ptz, a.mount, program);
    const Vector3f r = pipeline.rotation;
    Matrix4f turn;
    // With fewer than FISH_VIEW_MAX views the outline is tested by turning q into the PTZ view's
    // own frame, where the view looks along z. With the full number, a marker of fixed size around
    // the view's centre is tested instead.
    if (a.viewCount != FISH_VIEW_MAX) {
        turn.InitRotateTransformRE(-r.x, -r.y, -r.z);
        const Vector3f local = Apply(turn, q);
        // Directions at or behind the view's plane must go before the division by z, which would
        // mirror them into the outline or divide by zero.
        if (local.z <= 0.0f) {
            return false;
        }
        // The outline shrinks as the view zooms in: 0.5 at zoom 1, 0.125 at zoom 4. Zooms below 1
        // count as 1, which also rules out a zero divisor.
        const float reach = kOutlineHalfSide / std::max(ptz.zoom, 1.0f);
        return std::fabs(local.x / local.z) <= reach && std::fabs(local.y / local.z) <= reach;
    }
    turn.InitRotateTransform(r.x, r.y, r.z);
    const Vector3f c = Apply(turn, Vector3f(0, 0, 1));
    if (program == FISH_PROGRAM_RANGE_PANORAMA360) {
        // Rounding can push z just past 1, where acos gives NaN and the comparison would fail.
        const float polar = std::acos(std::max(-1.0f, std::min(1.0f, q.z)));
        const float centrePolar = std::acos(std::max(-1.0f, std::min(1.0f, c.z)));
        return std::fabs(polar - centrePolar) <= kMarkerPolar
            && Wrapped(std::atan2(q.x, q.y) - std::atan2(c.x, c.y)) <= kMarkerAzimuth;
    }
    float cx = c.x, cy = c.y;
    if (program == FISH_PROGRAM_RANGE_PANORAMA180) {
        // Undoes the row squeeze of DirectionAt, so the centre is compared in view coordinates;
        // the floor avoids dividing by zero at the top and bottom.
        cx = c.x / std::sqrt(std::max(1e-6f, 1.0f - c.y * c.y));
    }
    return std::fabs(xn - cx) <= kMarkerHalfSide && std::fabs(yn - cy) <= kMarkerHalfSide;
}

// The first PTZ view whose outline or marker over the big view holds (u, v), or -1.
int PtzInBigView(const vnFISHEYE_ATTR_S& a, float u, float v)
{
    // The caller must have checked bigViewIndex; mousePressEvent does so by requiring it to equal
    // a valid m_currentView.
    const vnFISHEYE_VIEW_S& big = a.views[a.bigViewIndex];
    // Maps the big view's rectangle to -1 to 1: with rectX 0.5 and rectW 0.5, u = 0.75 gives 0,
    // the middle.
    const float xn = 2.0f * (u - big.rectX) / big.rectW - 1.0f;
    const float yn = 2.0f * (v - big.rectY) / big.rectH - 1.0f;
    Vector3f q;
    if (!DirectionAt(a.rangeProgram, a.mount == FISH_MOUNT_CEIL, xn, yn, q)) {
        return -1;
    }
    const int count = std::min<int>(a.viewCount, FISH_VIEW_MAX);
    for (int j = 0; j < count; ++j) {
        if (a.views[j].model == FISH_MODEL_PTZ && OutlineHolds(a, j, q, xn, yn)) {
            return j;
        }
    }
    return -1;
}

} // namespace

CFishEyeCtrl::CFishEyeCtrl(CFishCorrect* owner) : m_owner(owner)
{
    MouseReleaseThreadInit();
}

CFishEyeCtrl::~CFishEyeCtrl()
{
    MouseReleaseThreadDeInit();
}

int CFishEyeCtrl::MouseReleaseThreadInit()
{
    if (m_running.load()) {
        return 0;
    }
    // Set before the thread exists, because the thread's loop ends as soon as it reads false. A
    // failed start resets it, so that the destructor does not join a thread that was never
    // created.
    m_running.store(true);
    const int rc = FishEye::CreateThread(&CFishEyeCtrl::MouseReleaseThreadBody, this, &m_thread, 0);
    if (rc != 0) {
        m_running.store(false);
    }
    return rc;
}

int CFishEyeCtrl::MouseReleaseThreadDeInit()
{
    if (!m_running.load()) {
        return 0;
    }
    {
        // Changing the flag under the lock keeps the notification from falling between the
        // thread's test and its wait. The lock must be released before the join, since the thread
        // needs it to return from that wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running.store(false);
    }
    m_wake.notify_all();
    return pthread_join(m_thread, nullptr) == 0 ? 0 : -1;
}

void* CFishEyeCtrl::MouseReleaseThreadBody(void* self)
{
    static_cast<CFishEyeCtrl*>(self)->RunInertia();
    return nullptr;
}

// Holds m_mutex except during the waits, which is when the event handlers get their turn.
void CFishEyeCtrl::RunInertia()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_running.load()) {
        if (m_inertia.load() == 0) {
            m_wake.wait_for(lock, m_idleInterval);
            continue;
        }
        m_owner->GetParam(&m_attr);
        float sign = m_dx > 0.0f ? 1.0f : -1.0f;
        // Dragging a 360 panorama subtracts from the pan while the other coasting models add to
        // it, so the sign flips to carry on in the direction of the drag.
        if (ValidView(m_attr, m_currentView) && m_attr.views[m_currentView].model == FISH_MODEL_PANORAMA360) {
            sign = -sign;
        }
        const float step = m_startSpeedX / float(kInertiaSteps);
        while (m_running.load() && m_steps > 0 && m_pressed == 0) {
            --m_steps;
            // After a last move of 20 pixels the speed starts at 2 degrees and loses 0.2 per step:
            // 1.8, 1.6 and so on to 0, about 9 degrees in all.
            m_speed = std::max(m_speed - step, 0.0f);
            if (m_steps == 1 && m_speed - step < 0.0f) {
                m_steps = 0;
            }
            // Fetched again at every step, because the attributes may have changed during the wait
            // and the view may be gone.
            if (m_owner->GetParam(&m_attr) && ValidView(m_attr, m_dragView)) {
                m_attr.views[m_dragView].pan += m_speed * sign;
                m_owner->SetParam(&m_attr);
            }
            // A press, a clear or a stop ends the coasting at the next step.
            m_wake.wait_for(lock, m_stepInterval);
        }
        // Clearing m_dx keeps a later click without movement from coasting again with the old
        // distance.
        m_dx = m_dy = 0.0f;
        m_startSpeedX = m_startSpeedY = 0.0f;
        m_steps = 0;
        m_speed = 0.0f;
        m_inertia.store(0);
    }
}

// Call with m_mutex held and m_attr already fetched and edited. The time is split into seconds and
// the remaining microseconds: 1500000 is stored as 1 and 500000.
void CFishEyeCtrl::StoreGesture(int changedView)
{
    m_attr.rangeVisible = 1;
    m_attr.activeView = uint8_t(changedView);
    const int64_t now = m_owner->NowMicros();
    m_attr.lastActivity = now / 1000000;
    m_attr.lastActivityMicros = int32_t(now % 1000000);
    m_owner->SetParam(&m_attr);
}

void CFishEyeCtrl::mousePressEvent(const vnFISHEYE_CTRL_INFO_S& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_owner->GetParam(&m_attr) || info.press != 1) {
        m_pressed = 0;
        return;
    }
    m_lastX = info.px;
    m_lastY = info.py;
    m_pressed = 1;
    // Wakes a coasting thread, which sees m_pressed set and stops, so the view halts under the
    // pointer.
    m_wake.notify_all();
    // A maximised view takes every press, wherever it lands, and returns without storing a
    // gesture.
    const int maximised = Maximised(m_attr);
    if (maximised >= 0) {
        m_currentView = m_dragView = maximised;
        return;
    }
    if (m_initAngle.enabled != 0) {
        const vnFISHEYE_INITANGLE_S& r = m_initAngle;
        // While the initial angle is being set, a press outside its rectangle (in pixels) is
        // dropped, and the moves that follow are ignored.
        if (!(r.x <= info.px && info.px < r.x + r.w && r.y <= info.py && info.py < r.y + r.h)) {
            m_pressed = 0;
            return;
        }
    } else {
        float u = 0.0f, v = 0.0f;
        Normalised(info, info.px, info.py, u, v);
        const int view = FirstHolding(m_attr, u, v);
        // A press between views keeps the previous current view.
        if (view >= 0) {
            m_currentView = view;
        }
        m_dragView = m_currentView;
        // In the big view of a mixed combination the press may take a PTZ view by its outline.
        if (m_currentView == m_attr.bigViewIndex && m_attr.bigModel != 11 && ValidView(m_attr, m_currentView)) {
            const int ptz = PtzInBigView(m_attr, u, v);
            if (ptz >= 0) {
                // Only the drag target changes. m_currentView stays the big view, so moves are
                // measured in its geometry but turn the PTZ view.
                m_dragView = ptz;
            }
        }
    }
    if (ValidView(m_attr, m_dragView)) {
        StoreGesture(m_dragView);
    }
}

void CFishEyeCtrl::mouseMoveEvent(const vnFISHEYE_CTRL_INFO_S& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_owner->GetParam(&m_attr) || m_pressed != 1) {
        return;
    }
    // Kept after the move: the release takes its coasting speed from the last of these steps.
    m_dx = info.px - m_lastX;
    m_dy = info.py - m_lastY;
    if (m_initAngle.enabled != 0) {
        const float cx = m_initAngle.x + m_initAngle.w / 2.0f;
        const float cy = m_initAngle.y + m_initAngle.h / 2.0f;
        // The angle turns with the pointer around the rectangle's centre. As y grows downwards,
        // going from right of the centre to straight below it adds 90 degrees.
        const float before = std::atan2(m_lastY - cy, m_lastX - cx);
        const float after = std::atan2(info.py - cy, info.px - cx);
        m_initAngle.angle += (after - before) * 180.0f / kFishPi;
        m_owner->SetInitAngle(&m_initAngle);
        m_lastX = info.px;
        m_lastY = info.py;
        return;
    }
    if (!ValidView(m_attr, m_currentView) || !ValidView(m_attr, m_dragView)) {
        // The position is still recorded, so that the next usable move does not jump by the
        // distance skipped here.
        m_lastX = info.px;
        m_lastY = info.py;
        return;
    }
    const vnFISHEYE_VIEW_S& cur = m_attr.views[m_currentView];
    // May be the same element as cur; that is harmless because only pan and tilt are changed,
    // while cur supplies the rectangle and model.
    vnFISHEYE_VIEW_S& target = m_attr.views[m_dragView];
    const vnFISHEYE_MOUNT_MODE_E mount = m_attr.mount;
    const bool upright = mount == FISH_MOUNT_CEIL || mount == FISH_MOUNT_DESKTOP;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    Normalised(info, m_lastX, m_lastY, u0, v0);
    Normalised(info, info.px, info.py, u1, v1);
    // Fractions and normalised coordinates (-1 to 1, y upwards) inside the current view.
    const float fx0 = (u0 - cur.rectX) / cur.rectW, fx1 = (u1 - cur.rectX) / cur.rectW;
    const float fy0 = (v0 - cur.rectY) / cur.rectH, fy1 = (v1 - cur.rectY) / cur.rectH;
    const float xn0 = 2.0f * fx0 - 1.0f, xn1 = 2.0f * fx1 - 1.0f;
    const float yn0 = 2.0f * fy0 - 1.0f, yn1 = 2.0f * fy1 - 1.0f;
    int model = cur.model;
    // Apart from ceiling and desktop mounts, a fisheye view is dragged sideways and up like a 180
    // panorama instead of around its centre.
    if (model == FISH_MODEL_FISHEYE && !upright) {
        model = FISH_MODEL_PANORAMA180;
    }
    switch (model) {
    case FISH_MODEL_PANORAMA360:
        // The full width is 360 degrees and the full height 90: dragging a quarter of the width to
        // the right takes 90 off the pan.
        target.pan -= 360.0f * (fx1 - fx0);
        target.tilt += (mount == FISH_MOUNT_DESKTOP ? -90.0f : 90.0f) * (fy1 - fy0);
        break;
    case FISH_MODEL_FISHEYE: {
        // Works in polar coordinates around the centre: the angle swept becomes pan and the change
        // of radius becomes tilt, 90 degrees from centre to rim.
        const float turn = (std::atan2(yn1, xn1) - std::atan2(yn0, xn0)) * 180.0f / kFishPi;
        target.pan += mount == FISH_MOUNT_DESKTOP ? -turn : turn;
        target.tilt += 90.0f * (std::sqrt(xn1 * xn1 + yn1 * yn1) - std::sqrt(xn0 * xn0 + yn0 * yn0));
        break;
    }
    case FISH_MODEL_PANORAMA180:
        // The coordinates span 2, so the whole width is 180 degrees; from the middle to the right
        // edge is -90.
        target.pan -= 90.0f * (xn1 - xn0);
        target.tilt -= 90.0f * (yn1 - yn0);
        break;
    default: // PTZ, cylinder, VR
        target.pan += kDragDegreesPerPixel * m_dx;
        if (upright) {
            // A fast sideways drag of a cylinder leaves the tilt alone: 25 pixels is 5 degrees,
            // above the limit of 4, so only the pan changes.
            if (!(cur.model == FISH_MODEL_CYLINDER && kDragDegreesPerPixel * std::fabs(m_dx) > kCylinderPanOnlyStep)) {
                target.tilt += kDragDegreesPerPixel * m_dy;
            }
        } else if (cur.model == FISH_MODEL_VR) {
            target.tilt += kDragDegreesPerPixel * m_dy;
        } else {
            target.tilt -= kDragDegreesPerPixel * m_dy;
        }
        break;
    }
    m_lastX = info.px;
    m_lastY = info.py;
    StoreGesture(m_dragView);
}

void CFishEyeCtrl::mouseReleaseEvent(const vnFISHEYE_CTRL_INFO_S&)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pressed = 0;
    m_startSpeedX = std::fabs(m_dx);
    m_startSpeedY = std::fabs(m_dy);
    m_speed = kInertiaStartFactor * std::fabs(m_dx);
    m_steps = kInertiaSteps;
    // A slow release does not coast, nor do the fisheye and 180 panorama models, which are missing
    // from the list below.
    if (std::fabs(m_dx) >= kInertiaMinStep && m_owner->GetParam(&m_attr) && ValidView(m_attr, m_currentView)) {
        const int32_t model = m_attr.views[m_currentView].model;
        if (model == FISH_MODEL_PTZ || model == FISH_MODEL_PANORAMA360 || model == FISH_MODEL_CYLINDER
            || model == FISH_MODEL_VR) {
            m_inertia.store(1);
            m_wake.notify_all();
        }
    }
}

void CFishEyeCtrl::mouseDoubleClickEvent(const vnFISHEYE_CTRL_INFO_S& info)
{
    if (info.dblClick != 1) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_owner->GetParam(&m_attr) || m_attr.viewCount == 0) {
        return;
    }
    float u = 0.0f, v = 0.0f;
    Normalised(info, info.px, info.py, u, v);
    vnFISHEYE_VIEW_S& v0 = m_attr.views[0];
    if (v0.model == FISH_MODEL_VR) {
        // Despite the names, b is the horizontal offset from the middle of the render area and x
        // the vertical one, each from -1 to 1. a1 is thus measured from straight up, and a2
        // likewise but around the middle of the bottom edge.
        const float b = 2.0f * u - 1.0f;
        const float x = 2.0f * v - 1.0f;
        const float a1 = std::atan2(b, x);
        const float a2 = std::atan2(b, x + 1.0f);
        v0.maximised = 1;
        // The current pose becomes the start and the edited copy the end of the morph; the pan,
        // tilt and zoom of view 0 itself are not touched here. maximised is set first so that both
        // copies carry it.
        m_attr.morphFrom = m_attr.morphTo = v0;
        vnFISHEYE_VIEW_S& to = m_attr.morphTo;
        const bool zoomedOut = v0.zoom == 1.0f;
        auto zoomOut = [&to]() {
            to.zoom = 1.0f;
            to.pan = 0.0f;
            to.tilt = 0.0f;
        };
        switch (m_attr.mount) {
        case FISH_MOUNT_TILT:
            if (!zoomedOut) {
                zoomOut();
            } else {
                to.zoom = kVrZoomIn;
                // A click in the middle is at distance 1 from the bottom centre and adds 10
                // degrees of tilt; one at the middle of the top edge adds 20.
                to.tilt = kTiltVrReach * std::sqrt((x + 1.0f) * (x + 1.0f) + b * b) + v0.tilt;
                to.pan = WholeModulo(a2 / -kFishPi * 180.0f + v0.pan);
            }
            break;
        case FISH_MOUNT_WALL:
            // Zooms in only from the untouched pose; any zoom, pan or tilt sends the view home
            // first.
            if (!zoomedOut || v0.tilt != 0.0f || v0.pan != 0.0f) {
                zoomOut();
            } else {
                to.zoom = kVrZoomIn;
                to.pan = v0.pan - kVrReach * b;
                to.tilt = v0.tilt + kVrReach * x;
            }
            break;
        default:
            if (zoomedOut && v0.tilt == 0.0f) {
                // The click's distance from the middle sets the tilt: halfway to the edge gives
                // 27.5 degrees. Its direction sets the pan: a click straight to the right gives
                // -90.
                const float reach = kVrReach * std::sqrt(b * b + x * x);
                to.zoom = kVrZoomIn;
                if (m_attr.mount == FISH_MOUNT_DESKTOP) {
                    to.tilt = v0.tilt - reach;
                    to.pan = WholeModulo((kFishPi - a1) / kFishPi * -180.0f + v0.pan);
                } else {
                    to.tilt = v0.tilt + reach;
                    to.pan = WholeModulo(a1 / -kFishPi * 180.0f + v0.pan);
                }
            } else {
                to.zoom = 1.0f;
                to.tilt = 0.0f;
                // Returns to the full turn already made instead of to 0, so the morph unwinds less
                // than one turn: 725 goes to 720.
                to.pan = v0.pan - WholeModulo(v0.pan);
            }
            break;
        }
        m_owner->SetParam(&m_attr);
        return;
    }
    const int maximised = Maximised(m_attr);
    // Any maximised view is restored wherever the click lands; otherwise the view under the
    // pointer is maximised.
    if (maximised >= 0) {
        m_attr.views[maximised].maximised = 0;
    } else {
        const int view = FirstHolding(m_attr, u, v);
        if (view < 0) {
            return;
        }
        m_attr.views[view].maximised = 1;
    }
    m_owner->SetParam(&m_attr);
}

void CFishEyeCtrl::wheelEvent(const vnFISHEYE_CTRL_INFO_S& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_owner->GetParam(&m_attr)) {
        return;
    }
    const int maximised = Maximised(m_attr);
    // The wheel acts on the view last pressed, not the one under the pointer, unless a view is
    // maximised.
    if (maximised >= 0) {
        m_dragView = maximised;
    }
    if (!ValidView(m_attr, m_dragView)) {
        return;
    }
    // delta is a factor: 1 changes nothing and 2 doubles the zoom.
    m_attr.views[m_dragView].zoom *= info.delta;
    m_owner->SetParam(&m_attr);
}

void CFishEyeCtrl::ptzEvent(const vnFISH_MOVE_S& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_owner->GetParam(&m_attr)) {
        return;
    }
    const int c = m_currentView;
    m_attr.selectedView = uint8_t(c);
    // Saved first because the next assignment overwrites the whole ptz record, and a start request
    // must not end a running scan.
    const uint8_t scanView = m_attr.ptz.scanView;
    m_attr.ptz = request;
    if (request.moveView == kPtzStartCode) {
        // Stored counting from 1, since 0 means that no view moves: current view 2 is stored as 3.
        m_attr.ptz.moveView = uint8_t(c + 1);
        m_attr.ptz.scanView = scanView;
    } else {
        m_attr.ptz.moveView = 0;
        m_attr.ptz.scanView = 0;
    }
    m_attr.ptz.inertia = m_inertia.load();
    m_owner->SetParam(&m_attr);
}

// With no steps left, the thread ends its coasting when its present wait is over.
void CFishEyeCtrl::mouseSpeedClear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_startSpeedX = 0.0f;
    m_steps = 0;
    m_speed = 0.0f;
}

void CFishEyeCtrl::SetWallInitAngle(const vnFISHEYE_CTRL_INFO_S& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Decides what later presses and moves do: turn the initial angle while enabled is nonzero, or
    // the views otherwise.
    m_initAngle = info.initAngle;
    std::printf("InitAngle state=%d\n", int(m_initAngle.enabled));
    std::fflush(stdout);
    m_owner->SetInitAngle(&m_initAngle);
}

void CFishEyeCtrl::GetWallInitAngle(vnFISHEYE_CTRL_INFO_S& info)
{
    // Reads the owner's stored angle, not m_initAngle, so m_mutex is not needed.
    m_owner->GetInitAngle(&info.initAngle);
}

void CFishEyeCtrl::SelectFishEyeType(const vnFISHEYE_CTRL_INFO_S& info)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_startSpeedX = 0.0f;
    }
    int32_t comb = 0;
    // delta carries the bits of an integer here, so they are copied unchanged; a numeric
    // conversion would give another combination.
    std::memcpy(&comb, &info.delta, sizeof comb);
    m_owner->SetMode(comb);
}

int CFishEyeCtrl::CurrentView() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_currentView;
}

// Accepts any index; the drag, wheel and coasting code checks it with ValidView before use.
void CFishEyeCtrl::SetCurrentView(int view)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_currentView = view;
}

// The thread reads these at its next wait; a wait already begun runs with the old length.
void CFishEyeCtrl::SetInertiaIntervals(std::chrono::microseconds step, std::chrono::microseconds idle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stepInterval = step;
    m_idleInterval = idle;
}
