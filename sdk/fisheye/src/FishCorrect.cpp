/*
 * Keeps one settings record per display combination and turns host requests into changes of the
 * current record, then has it drawn. UIControl passes mouse and PTZ requests to m_ctrl, while
 * Correct, once per frame, stores the render rectangle, lets ControlMove advance scans and PTZ
 * moves, and draws. Record changes from SetParam, ControlMove, SnapShot and PreviewToggle go
 * through StoreLocked, which refuses a mismatched record and limits each view. One non-recursive
 * mutex guards the records, the current combination, the render rectangle and the timestamps;
 * m_ctrl holds a pointer back to this object and is called only while that mutex is free.
 */
#include "FishCorrect.h"

#include "FishEyeCtrl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr float kPtzTiltMin = 1.0f;
constexpr float kPtzReach = 55.0f;
constexpr float kCylinderTiltMin = -40.0f;
constexpr float kZoomMin = 1.0f;
constexpr float kZoomMax = 4.0f;
constexpr float kPtzPerSpeed = 0.1f;
// Highest index into the nine views of a record, FISH_VIEW_MAX - 1.
constexpr int kMaxSelectableView = 8;
constexpr int kMaxBigViewIndex = 9;
// Microseconds without a gesture that must pass before the selected view resumes its automatic
// scan.
constexpr int64_t kScanQuietMicros = 1000000;
// A power of two, so float holds the bound exactly and the cast in RenderPixels stays well inside
// int32_t.
constexpr int32_t kMaxRenderPixels = 1 << 20;

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// A NaN would come out as hi, because both comparisons with it fail, so RenderPixels and
// StoreLocked screen out non-finite values before limiting. With lo above hi the result is lo.
float Clamp(float v, float lo, float hi)
{
    return std::max(lo, std::min(hi, v));
}

// Moves (pan, tilt) onto the circle of radius r when it lies outside.
void OntoCircle(float& pan, float& tilt, float r)
{
    if (pan * pan + tilt * tilt > r * r) {
        const float direction = std::atan2(tilt, pan);
        pan = std::cos(direction) * r;
        tilt = std::sin(direction) * r;
    }
}

// Reach of the VR view in degrees, growing linearly with zoom. With scale 3 it is 30 at zoom 1,
// 38.3 at zoom 2 and 55 at zoom 4; a smaller scale makes it grow faster.
float VrRadius(float zoom, float scale)
{
    return (Clamp(zoom, kZoomMin, kZoomMax) - 1.0f) / scale * 25.0f + 30.0f;
}

// Advances pan by one frame and turns it round at either limit. The direction lives in the sign of
// speed, which the caller must keep for the next frame: with limit 55, pan 55 and speed 0.5, speed
// becomes -0.5 and pan 54.5. Setting the sign through fabs, not by negating, keeps a pan that is
// still outside the limit heading inwards.
void Bounce(float& pan, float& speed, float limit)
{
    if (pan <= -limit) {
        speed = std::fabs(speed);
    } else if (pan >= limit) {
        speed = -std::fabs(speed);
    }
    pan += speed;
}

bool ViewFinite(const vnFISHEYE_VIEW_S& v)
{
    const float values[] = {v.pan, v.tilt, v.zoom, v.rectX, v.rectY, v.rectW, v.rectH, v.orthoLeft, v.orthoRight,
                            v.orthoBottom, v.orthoTop, v.orthoNear, v.orthoFar, v.worldRotX};
    return std::all_of(std::begin(values), std::end(values), [](float f) { return std::isfinite(f); });
}

// Rejects a record whose indices are out of range or whose floats are not finite. All nine views
// are tested, even those beyond viewCount, since the whole record is stored.
bool RecordAcceptable(const vnFISHEYE_ATTR_S& a)
{
    if (a.selectedView > kMaxSelectableView || a.activeView > kMaxSelectableView || a.bigViewIndex > kMaxBigViewIndex) {
        return false;
    }
    if (!std::isfinite(a.morphProgress) || !std::isfinite(a.ptz.k) || !std::isfinite(a.ptz.speed)) {
        return false;
    }
    return std::all_of(std::begin(a.views), std::end(a.views), ViewFinite) && ViewFinite(a.morphFrom)
        && ViewFinite(a.morphTo);
}

// Converts a host float to pixels, cutting the fraction towards zero. Converting a NaN or an
// out-of-range float to an integer is undefined in C++, so the first becomes 0 and the second is
// limited beforehand. Negative values are kept.
int32_t RenderPixels(float value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    return int32_t(Clamp(value, float(-kMaxRenderPixels), float(kMaxRenderPixels)));
}

int64_t SystemMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The records are filled from the model table before the controller receives `this`, so it never
// meets unfilled ones.
CFishCorrect::CFishCorrect() : m_clock(&SystemMicros)
{
    fishCreateModelTable(m_modelTable);
    fishParamDefault(m_attr, m_modelTable);
    m_ctrl = std::make_unique<CFishEyeCtrl>(this);
}

CFishCorrect::~CFishCorrect()
{
    // Ends the controller first, while the mutex and the records it can reach through its pointer
    // still exist.
    m_ctrl.reset();
}

bool CFishCorrect::Started() const
{
    return m_ctrl->Started();
}

int64_t CFishCorrect::NowMicros() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clock();
}

// An empty clock restores system time. The clock is called with m_mutex held, so it must not call
// back into a method of this object that locks.
void CFishCorrect::SetClock(Clock clock)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = clock ? std::move(clock) : Clock(&SystemMicros);
}

// Restarts the quiet period that ControlMove measures before it scans the selected view again.
void CFishCorrect::MarkGesture()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gestureMicros = m_clock();
}

vnFISHEYE_COMB_TYPE_E CFishCorrect::Combination() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_comb;
}

vnEGL_INFO_S CFishCorrect::RenderRect() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_egl;
}

void CFishCorrect::SetRenderRect(int32_t width, int32_t height, int32_t x, int32_t y)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_egl.width = width;
    m_egl.height = height;
    m_egl.x = x;
    m_egl.y = y;
}

// Resolves the GL functions and builds the objects on first use; needs a current context, which
// both callers check. The lens parameters are handed over only here, so Init stores them before it
// calls this.
bool CFishCorrect::EnsureGl()
{
    if (m_shaders.built) {
        return true;
    }
    if (!m_gl.Resolve()) {
        return false;
    }
    VN_GL_Build(m_gl, &m_shaders, &m_lens);
    return true;
}

void CFishCorrect::ReleaseGl()
{
    if (!m_shaders.built) {
        return;
    }
    // GL objects can be deleted only through a current context; without one only the stored names
    // are dropped.
    if (GlApi::HasCurrentContext()) {
        VN_GL_Release(m_gl, &m_shaders);
    } else {
        // The objects went with their context.
        m_shaders = vnFISH_SAHDER_S();
    }
}

bool CFishCorrect::Init(const vnFISH_INTRIC_PARA_S* para, vnFISHEYE_COMB_TYPE_E comb)
{
    // Tested before anything is stored, so a call without a context leaves the previous state
    // untouched.
    if (!GlApi::HasCurrentContext()) {
        return false;
    }
    const vnFISHEYE_MOUNT_MODE_E mount = fishCombType2MountMode(comb);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (para != nullptr) {
            m_lens = *para;
        }
        // An invalid combination is stored as FISH_COMB_NONE, which makes GetParam, StoreLocked
        // and Correct answer false until SetMode picks a valid one.
        m_comb = fishCombValid(comb) ? comb : FISH_COMB_NONE;
        m_plain = fishCombPlain(m_comb);
        m_mount = mount;
        // The lens angle serves as the initial angle until SetInitAngle supplies one for a wall or
        // tilt mounting.
        m_initAngle.angle = m_lens.angle;
    }
    return EnsureGl();
}

// Switches the combination, stops automatic scans in the old and new records, and may prepare a
// morph between them. Choosing the current combination again restarts the quiet period but leaves
// the records alone.
bool CFishCorrect::SetMode(vnFISHEYE_COMB_TYPE_E comb)
{
    if (!fishCombValid(comb)) {
        fishCombType2MountMode(comb);
        return false;
    }
    // Called before the lock is taken: the controller can call back into this object, and a
    // locking method would then block on a mutex its own thread holds.
    m_ctrl->mouseSpeedClear();
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_gestureMicros = m_frameMicros = m_clock();
        m_prevMount = m_mount;
        m_prevComb = m_comb;
        m_comb = comb;
        m_mount = fishCombType2MountMode(comb);
        changed = m_prevComb != m_comb;
        if (changed) {
            vnFISHEYE_ATTR_S& now = m_attr[m_comb];
            now.ptz.scanView = 0;
            // After an Init with an invalid combination the previous one is FISH_COMB_NONE, which
            // has no record to read.
            if (fishCombValid(m_prevComb)) {
                vnFISHEYE_ATTR_S& old = m_attr[m_prevComb];
                old.ptz.scanView = 0;
                // True when either the old or the new combination is a double panorama; such a
                // switch happens without a morph.
                const bool doublePanorama = [](int c) {
                    return c == FISH_COMB_CEIL_DOUBLE_PANORAMA || c == FISH_COMB_DESK_DOUBLE_PANORAMA;
                }(m_prevComb) || m_comb == FISH_COMB_CEIL_DOUBLE_PANORAMA || m_comb == FISH_COMB_DESK_DOUBLE_PANORAMA;
                // A morph needs one view on each side, the same mounting and two different models;
                // otherwise the new record simply takes over.
                if (m_prevMount == m_mount && old.viewCount == 1 && now.viewCount == 1 && !doublePanorama
                    && old.views[0].model != now.views[0].model) {
                    now.morphFrom = old.views[0];
                    now.morphTo = now.views[0];
                    // The morph ends at the home position, pan 0, tilt 0 and zoom 1, whatever the
                    // new record's own view holds.
                    now.morphTo.pan = 0.0f;
                    now.morphTo.tilt = 0.0f;
                    now.morphTo.zoom = 1.0f;
                    now.morphProgress = 0.0f;
                    now.morphFlag = 1;
                    now.morphActive = 1;
                }
            }
        }
        // Updated under the same lock as m_comb, so Correct never picks the drawing path of
        // another combination.
        m_plain = fishCombPlain(m_comb);
    }
    if (changed) {
        m_ctrl->SetCurrentView(0);
    }
    return true;
}

bool CFishCorrect::GetParam(vnFISHEYE_ATTR_S* out) const
{
    if (out == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!fishCombValid(m_comb)) {
        return false;
    }
    *out = m_attr[m_comb];
    return true;
}

bool CFishCorrect::SetParam(const vnFISHEYE_ATTR_S* in)
{
    if (in == nullptr) {
        return false;
    }
    // StoreLocked writes limited values into its argument, so it gets a copy and the host's record
    // stays as it was.
    vnFISHEYE_ATTR_S copy = *in;
    std::lock_guard<std::mutex> lock(m_mutex);
    return StoreLocked(copy);
}

// Brings one view within the limits of its model and mounting. The first switch limits the angles
// and the second the zoom, plus the shift of the fisheye model, which depends on zoom.
void CFishCorrect::ClampView(vnFISHEYE_ATTR_S& a, int index) const
{
    vnFISHEYE_VIEW_S& v = a.views[index];
    const bool upright = a.mount == FISH_MOUNT_CEIL || a.mount == FISH_MOUNT_DESKTOP;
    switch (v.model) {
    case FISH_MODEL_PTZ:
        if (upright) {
            v.tilt = Clamp(v.tilt, kPtzTiltMin, kPtzReach);
        } else {
            // Wall and tilt mountings limit the distance from the centre, not each angle: pan 44
            // and tilt 44 lie 62.2 out and are drawn back to about 38.9 each.
            OntoCircle(v.pan, v.tilt, kPtzReach);
        }
        break;
    case FISH_MODEL_PANORAMA180:
        v.pan = v.tilt = 0.0f;
        v.zoom = 1.0f;
        // Returns early because nothing is adjustable here; zoom is already 1.
        return;
    case FISH_MODEL_PANORAMA360: {
        v.tilt = 0.0f;
        v.zoom = 1.0f;
        const int c = a.combination;
        // Only the four pure 360-degree combinations keep their pan; as part of a mixed
        // combination the panorama stays at 0.
        if (c != FISH_COMB_CEIL_PANORAMA360 && c != FISH_COMB_CEIL_DOUBLE_PANORAMA && c != FISH_COMB_DESK_PANORAMA360
            && c != FISH_COMB_DESK_DOUBLE_PANORAMA) {
            v.pan = 0.0f;
        }
        break;
    }
    case FISH_MODEL_CYLINDER:
        v.tilt = Clamp(v.tilt, kCylinderTiltMin, 0.0f);
        break;
    case FISH_MODEL_VR: {
        const float r = VrRadius(v.zoom, 3.0f);
        // maximised works as a one-time trigger: it is cleared here in the view and in both morph
        // ends, so that storing the record again does not restart the morph.
        if (v.maximised != 0) {
            // A double click asked for the zoom morph towards what it put in morphTo.
            a.morphProgress = 0.0f;
            a.morphFlag = 0;
            a.morphActive = 1;
            a.morphFrom = a.views[0];
            v.maximised = 0;
            a.morphFrom.maximised = 0;
            a.morphTo.maximised = 0;
        }
        // Ceiling tilt runs from 0 to r and desktop tilt from -r to 0, with pan free; other
        // mountings stay inside the circle of radius r.
        if (a.mount == FISH_MOUNT_CEIL) {
            v.tilt = Clamp(v.tilt, 0.0f, r);
        } else if (a.mount == FISH_MOUNT_DESKTOP) {
            v.tilt = Clamp(v.tilt, -r, 0.0f);
        } else {
            OntoCircle(v.pan, v.tilt, r);
        }
        break;
    }
    default:
        break;
    }
    switch (v.model) {
    case FISH_MODEL_PTZ:
    case FISH_MODEL_PANORAMA360:
    case FISH_MODEL_CYLINDER:
    case FISH_MODEL_VR:
        v.zoom = Clamp(v.zoom, kZoomMin, kZoomMax);
        break;
    case FISH_MODEL_FISHEYE: {
        // Zoom is limited first because the shift limits follow from it: at width 1000 and zoom
        // 1.5 pan may reach 500 pixels either way, and at zoom 1 it must be 0.
        v.zoom = Clamp(v.zoom, kZoomMin, kZoomMax);
        const float w = float(m_egl.width) * (v.zoom - 1.0f);
        const float h = float(m_egl.height) * (v.zoom - 1.0f);
        // The stored width and height may be negative; fabs keeps the lower bound below the upper
        // one.
        v.pan = Clamp(v.pan, -std::fabs(w), std::fabs(w));
        v.tilt = Clamp(v.tilt, -std::fabs(h), std::fabs(h));
        break;
    }
    default:
        // An unknown model is never an index: it keeps zoom 1.
        v.zoom = 1.0f;
        break;
    }
}

// The caller must hold m_mutex. Limits `in` in place and copies it over the current record; a
// refused record leaves the stored one unchanged.
bool CFishCorrect::StoreLocked(vnFISHEYE_ATTR_S& in)
{
    if (!fishCombValid(m_comb)) {
        return false;
    }
    vnFISHEYE_ATTR_S& stored = m_attr[m_comb];
    // Mounting and view count are fixed per combination. Comparing the combination also refuses a
    // record that was read before SetMode switched to another one.
    if (in.combination != m_comb || in.mount != stored.mount || in.viewCount != stored.viewCount
        || !RecordAcceptable(in)) {
        Say("fishSetParam Illegal Parameter Set!");
        return false;
    }
    const int count = std::min<int>(in.viewCount, FISH_VIEW_MAX);
    for (int i = 0; i < count; ++i) {
        ClampView(in, i);
    }
    stored = in;
    return true;
}

// Advances the automatic scan of one view by a frame. Upright mountings pan on without a turning
// point, the others swing back and forth, and models not named here stay still.
void CFishCorrect::MoveView(vnFISHEYE_ATTR_S& a, int view, float vrRadiusScale) const
{
    if (view < 0 || view >= std::min<int>(a.viewCount, FISH_VIEW_MAX)) {
        return;
    }
    vnFISHEYE_VIEW_S& v = a.views[view];
    const bool upright = a.mount == FISH_MOUNT_CEIL || a.mount == FISH_MOUNT_DESKTOP;
    const int32_t first = a.views[0].model;
    if (first == FISH_MODEL_VR) {
        if (!upright) {
            const float r = VrRadius(v.zoom, vrRadiusScale);
            // The turning point is half the chord of the circle at the current tilt: radius 30 and
            // tilt 18 give 24. The max keeps the root real when tilt lies beyond the radius.
            Bounce(v.pan, a.ptz.speed, std::sqrt(std::max(r * r - v.tilt * v.tilt, 0.0f)));
        } else {
            v.pan += a.ptz.speed;
        }
    } else if (v.model == FISH_MODEL_PTZ) {
        if (!upright) {
            Bounce(v.pan, a.ptz.speed, kPtzReach);
        } else {
            v.pan += a.ptz.speed;
        }
    } else if (first == FISH_MODEL_PANORAMA360 || first == FISH_MODEL_CYLINDER) {
        v.pan += a.ptz.speed;
    }
}

// Applies one frame of automatic scan and PTZ movement to a copy of the current record, then
// stores it through StoreLocked so that the usual limits hold. Speeds count per call, so movement
// follows the frame rate.
void CFishCorrect::ControlMove()
{
    // Fetched before locking, as the controller must not be called with m_mutex held.
    const uint8_t inertia = m_ctrl->InertiaFlag();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frameMicros = m_clock();
    if (!fishCombValid(m_comb)) {
        return;
    }
    vnFISHEYE_ATTR_S a = m_attr[m_comb];
    const bool quiet = m_frameMicros - m_gestureMicros > kScanQuietMicros;
    bool changed = false;
    if (a.ptz.scanView >= 1) {
        a.ptz.inertia = inertia;
        const int v = a.ptz.scanView - 1;
        // Inertia suspends the scan. A recent gesture suspends it only on the selected view, so
        // other views scan on; after a gesture at 5.0 s the selected one resumes once the clock is
        // past 6.0 s.
        if (inertia == 0 && (quiet || v != a.selectedView)) {
            MoveView(a, v, 3.0f);
        }
        changed = true;
    }
    if (a.ptz.moveView >= 1) {
        const int index = a.ptz.moveView - 1;
        const float speed = a.ptz.speed;
        // Null when the number names no view of this combination; the kind is still examined, but
        // nothing moves.
        vnFISHEYE_VIEW_S* v = index < std::min<int>(a.viewCount, FISH_VIEW_MAX) ? &a.views[index] : nullptr;
        changed = true;
        switch (a.ptz.kind) {
        case FISH_PTZ_LEFT: if (v) v->pan -= speed; break;
        case FISH_PTZ_RIGHT: if (v) v->pan += speed; break;
        case FISH_PTZ_UP: if (v) v->tilt -= speed; break;
        case FISH_PTZ_DOWN: if (v) v->tilt += speed; break;
        case FISH_PTZ_UP_LEFT: if (v) { v->pan -= speed; v->tilt -= speed; } break;
        case FISH_PTZ_UP_RIGHT: if (v) { v->pan += speed; v->tilt -= speed; } break;
        case FISH_PTZ_DOWN_LEFT: if (v) { v->pan -= speed; v->tilt += speed; } break;
        case FISH_PTZ_DOWN_RIGHT: if (v) { v->pan += speed; v->tilt += speed; } break;
        case FISH_PTZ_ZOOM_IN:
            if (a.ptz.k <= 0.0f) {
                Say("THIS Case The k must larger than 0!");
            }
            // Both zoom kinds add k / 2, so the direction comes from the sign of k. With k = 1,
            // zoom goes from 1 to 4 in six frames.
            if (v) v->zoom += a.ptz.k / 2.0f;
            break;
        case FISH_PTZ_ZOOM_OUT:
            if (a.ptz.k >= 0.0f) {
                Say("THIS Case The k must smaller than 0!");
            }
            if (v) v->zoom += a.ptz.k / 2.0f;
            break;
        case FISH_PTZ_AUTO_SCAN:
            // Hands the view to the scan branch above, which carries on in later frames even after
            // moveView returns to 0.
            a.ptz.scanView = a.ptz.moveView;
            a.ptz.inertia = inertia;
            if (inertia == 0 && (quiet || index != a.selectedView)) {
                MoveView(a, index, 2.5f);
            }
            break;
        default:
            // Stored with the record, so an unknown kind is reported once and not again on every
            // frame.
            a.ptz.moveView = 0;
            Say("This PTZ Type is not exist!");
            break;
        }
    }
    if (changed) {
        StoreLocked(a);
    }
}

// Must run on the thread that owns the GL context. Returns false without drawing when the range,
// combination, context or GL functions are lacking.
bool CFishCorrect::Correct(const vnFISH_RENDER_RANGE_S* range)
{
    if (range == nullptr || !fishCombValid(Combination()) || !GlApi::HasCurrentContext() || !EnsureGl()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored before ControlMove, because the shift limits of the fisheye model are computed
        // from this size.
        m_egl.width = RenderPixels(range->width);
        m_egl.height = RenderPixels(range->height);
        m_egl.x = RenderPixels(range->x);
        m_egl.y = RenderPixels(range->y);
    }
    ControlMove();
    // Built after EnsureGl, since it needs resolved functions and the vertex array, and before the
    // lock, so that it is destroyed after the lock is released.
    FishGlStateGuard guard(m_gl, m_shaders.vertexArray);
    std::unique_lock<std::mutex> lock(m_mutex);
    // The mutex was free since the first test, so the combination may have changed meanwhile.
    if (!fishCombValid(m_comb)) {
        return false;
    }
    if (m_plain) {
        // The flat picture is drawn outside the lock, from a copy.
        const vnFISHEYE_ATTR_S attr = m_attr[m_comb];
        const vnEGL_INFO_S egl = m_egl;
        // Only the first plain frame asks for the locations to be logged.
        const bool logLocations = !m_flatLogged;
        m_flatLogged = true;
        lock.unlock();
        VN_FISH_Flip(m_gl, &m_shaders, egl, attr, logLocations);
        return true;
    }
    // The lock is held for the whole draw, so other threads wait to change the record until the
    // frame is done. The time is passed in whole seconds: 2500000 microseconds become 2.
    VN_FISH_Render(m_gl, &m_shaders, m_egl, m_attr[m_comb], m_initAngle, m_frameMicros / 1000000);
    return true;
}

bool CFishCorrect::SetInitAngle(const vnFISHEYE_INITANGLE_S* a)
{
    if (a == nullptr) {
        return false;
    }
    const float values[] = {a->x, a->y, a->w, a->h, a->angle};
    const bool finite = std::all_of(std::begin(values), std::end(values), [](float f) { return std::isfinite(f); });
    // The rectangle must not be negative; the angle may be.
    if (!finite || a->x < 0.0f || a->y < 0.0f || a->w < 0.0f || a->h < 0.0f) {
        std::printf("Set InitAngle Illegal Para!(x,y,w,h)->(%f,%f,%f,%f)\n", double(a->x), double(a->y),
                    double(a->w), double(a->h));
        std::fflush(stdout);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (a->type == FISH_MOUNT_WALL || a->type == FISH_MOUNT_TILT) {
        m_initAngle = *a;
    } else {
        // For mountings other than wall and tilt the given angle is ignored and the one already
        // stored is kept, at first the lens angle from Init.
        const float angle = m_initAngle.angle;
        m_initAngle = *a;
        m_initAngle.angle = angle;
    }
    return true;
}

bool CFishCorrect::GetInitAngle(vnFISHEYE_INITANGLE_S* a) const
{
    if (a == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    *a = m_initAngle;
    return true;
}

// Records a capture request for the host to carry out. It also selects the view, so a following
// PreviewToggle acts on the same one.
bool CFishCorrect::SnapShot(int view, const char* path, vnFISH_SNAPSHOT_E kind)
{
    if (view < 0 || view >= FISH_VIEW_MAX || path == nullptr) {
        return false;
    }
    vnFISHEYE_ATTR_S a;
    if (!GetParam(&a)) {
        return false;
    }
    a.selectedView = uint8_t(view);
    vnFISH_CAPTURE_S& capture = a.capture[view];
    // Clearing first keeps the last byte zero, so a path of 300 characters is cut to 255 and still
    // terminated.
    std::memset(capture.path, 0, sizeof capture.path);
    std::strncpy(capture.path, path, sizeof capture.path - 1);
    capture.captureKind = kind;
    capture.captureRequested = 1;
    return SetParam(&a);
}

bool CFishCorrect::PreviewToggle()
{
    vnFISHEYE_ATTR_S a;
    if (!GetParam(&a) || a.selectedView >= FISH_VIEW_MAX) {
        return false;
    }
    a.capture[a.selectedView].previewOff ^= 1;
    return SetParam(&a);
}

uint8_t CFishCorrect::CurrentView() const
{
    return uint8_t(m_ctrl->CurrentView());
}

// Entry point for control requests. It writes the render size, the cleaned x and y, or the active
// view back into req. Capture requests answer false whatever their outcome; a query delivers its
// result in activeView.
bool CFishCorrect::UIControl(_FISH_CONTROL_REQ_S_& req)
{
    // Handled before x and y are cleaned: here y carries the bits of an integer, which the
    // cleaning below could replace.
    if (req.kind == FISH_REQUEST_CAPTURE) {
        switch (req.action) {
        case FISH_CAPTURE_SNAPSHOT: {
            // The path may fill all 256 bytes without a terminator: at most 255 are taken.
            char path[FISH_CAPTURE_PATH_BYTES] = {};
            std::memcpy(path, req.data, sizeof path - 1);
            int32_t kind = 0;
            // Copies the bit pattern; a conversion from float would give a different number.
            std::memcpy(&kind, &req.y, sizeof kind);
            SnapShot(int(req.view), path, kind);
            break;
        }
        case FISH_CAPTURE_PREVIEW_TOGGLE:
            PreviewToggle();
            break;
        case FISH_CAPTURE_QUERY_ACTIVE_VIEW:
            req.activeView = CurrentView();
            break;
        default:
            break;
        }
        return false;
    }
    if (req.kind != FISH_REQUEST_PTZ && req.kind != FISH_REQUEST_MOUSE) {
        return false;
    }
    // Only the upper end is limited. Negative values must pass because a zoom out sends k = -1 in
    // y; non-finite values become 0.
    const float x = std::isfinite(req.x) ? std::min(req.x, 1.0f) : 0.0f;
    const float y = std::isfinite(req.y) ? std::min(req.y, 1.0f) : 0.0f;
    req.x = x;
    req.y = y;
    const vnEGL_INFO_S egl = RenderRect();
    const float w = float(egl.width);
    const float h = float(egl.height);
    req.width = uint32_t(egl.width);
    req.height = uint32_t(egl.height);
    if (w < 1.0f || h < 1.0f) {
        // No frame drawn yet: there is no render area to place the pointer in.
        std::printf("Render Windows (width,height)->(%f,%f),Error!\n", double(w), double(h));
        std::fflush(stdout);
        return false;
    }
    vnFISHEYE_CTRL_INFO_S info;
    info.width = w;
    info.height = h;
    // Turns the fraction into pixels relative to the render rectangle: width 1000, x 0.25 and a
    // rectangle starting at 10 give 240.
    info.px = w * x - float(egl.x);
    info.py = h * y - float(egl.y);
    info.view = int32_t(req.view);
    if (req.kind == FISH_REQUEST_PTZ) {
        vnFISH_MOVE_S move{};
        move.kind = int32_t(req.action);
        move.k = y;
        // Full deflection, x = 1, gives 0.1 degrees per frame.
        move.speed = x * kPtzPerSpeed;
        // Only a first byte of exactly 1 starts a move; anything else yields 0, which ControlMove
        // reads as no move.
        move.moveView = req.data[0] == 1 ? 9 : 0;
        m_ctrl->ptzEvent(move);
        return true;
    }
    switch (req.action) {
    case FISH_MOUSE_MOVE:
        m_ctrl->mouseMoveEvent(info);
        return true;
    case FISH_MOUSE_WHEEL:
        // Stamped before the controller acts, so a frame drawn in between already holds back the
        // scan of the selected view.
        MarkGesture();
        // Copied bytewise, since reading a byte array through a pointer to another type would
        // break the aliasing rules.
        std::memcpy(&info.delta, req.data, sizeof info.delta);
        m_ctrl->wheelEvent(info);
        return true;
    case FISH_MOUSE_LEFT_DOWN:
        MarkGesture();
        info.press = 1;
        m_ctrl->mousePressEvent(info);
        return true;
    case FISH_MOUSE_LEFT_UP:
        m_ctrl->mouseReleaseEvent(info);
        return true;
    case FISH_MOUSE_LEFT_DOUBLE_CLICK:
        info.dblClick = 1;
        m_ctrl->mouseDoubleClickEvent(info);
        return true;
    case FISH_MOUSE_RIGHT_DOUBLE_CLICK:
        // This gesture changes no view here; it only restarts the quiet period.
        MarkGesture();
        return true;
    default:
        return false;
    }
}
