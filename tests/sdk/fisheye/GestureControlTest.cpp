// Mouse and PTZ gestures through fishEyeUIControl: drags, coasting after a release, wheel,
// double click, PTZ moves per frame, and requests the controller cannot place.
#include <gtest/gtest.h>

#include "FishEyeCtrl.h"
#include "FishHandle.h"
#include "FishThread.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

using fishtest::Handle;
using fishtest::Mouse;

// The expected angles below depend on this window size, since requests carry fractions of it. Most
// PTZ drags here come to 0.2 degrees a pixel.
constexpr int kWidth = 1000;
constexpr int kHeight = 800;
constexpr float kPi = 3.14159265f;

// Takes the request by value, so whatever the call writes back into it is lost. Call
// fishEyeUIControl directly when an answer is returned in the request.
bool Send(Handle& h, _FISH_CONTROL_REQ_S_ req)
{
    return fishEyeUIControl(h.get(), req) == 1;
}

// Pixel position (from the top-left corner) to the request's fractions.
_FISH_CONTROL_REQ_S_ At(uint32_t action, float px, float py)
{
    return Mouse(action, px / kWidth, py / kHeight);
}

_FISH_CONTROL_REQ_S_ Wheel(float delta)
{
    // The point lies in the bottom-left quarter, inside view 0 of a four-view layout. The wheel
    // value travels as the raw bytes of a float at the start of data.
    _FISH_CONTROL_REQ_S_ req = Mouse(FISH_MOUSE_WHEEL, 0.25f, 0.75f);
    std::memcpy(req.data, &delta, sizeof delta);
    return req;
}

// Waits until the handle's inertia has ended.
bool CoastingEnds(Handle& h, std::chrono::seconds limit)
{
    // Relies on the release request having raised the inertia flag before it returned; otherwise
    // the first check would see 0 and report an end before coasting had begun. The limit keeps a
    // flag that never falls from hanging the test.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (h.fish().Controller().InertiaFlag() != 0) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class FishGestureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.Choose(FISH_COMB_CEIL_4PTZ, kWidth, kHeight);
        // View 0 is the bottom-left quarter of the window.
        start = h.Record().views[0];
    }
    Handle h;
    vnFISHEYE_VIEW_S start{};
};

// 50 pixels to the right and 10 down give 10 degrees of pan and 2 of tilt, so both axes turn by
// 0.2 degrees a pixel.
TEST_F(FishGestureTest, DragTurnsThePressedView)
{
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_LEFT_DOWN, 200, 600)));
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_MOVE, 250, 610)));
    const vnFISHEYE_ATTR_S a = h.Record();
    EXPECT_NEAR(a.views[0].pan, start.pan + 10.0f, 1e-3f);
    EXPECT_NEAR(a.views[0].tilt, start.tilt + 2.0f, 1e-3f);
    EXPECT_EQ(a.activeView, 0);
    EXPECT_EQ(a.rangeVisible, 1);
    EXPECT_EQ(a.views[1].pan, 45.0f) << "other views stay";
    // 9 is no valid view number, so reading 0 afterwards proves that the call wrote its answer.
    uint8_t view = 9;
    EXPECT_EQ(ChnSelectEvent(h.get(), view), 1);
    EXPECT_EQ(view, 0);

    // Moves without a pressed button change nothing.
    Send(h, At(FISH_MOUSE_LEFT_UP, 250, 610));
    // The release follows a long step and may start coasting. Without this wait the pan could
    // still be changing when it is read as the reference value.
    ASSERT_TRUE(CoastingEnds(h, std::chrono::seconds(5)));
    const float after = h.Record().views[0].pan;
    Send(h, At(FISH_MOUSE_MOVE, 900, 100));
    EXPECT_EQ(h.Record().views[0].pan, after);
}

TEST_F(FishGestureTest, AReleaseAfterAStepCoastsThenStops)
{
    // Short intervals keep the test quick; they change how often the view steps, not how far each
    // step turns it.
    h.fish().Controller().SetInertiaIntervals(std::chrono::microseconds(500), std::chrono::microseconds(500));
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_LEFT_DOWN, 200, 600)));
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_MOVE, 220, 600)));
    const float dragged = h.Record().views[0].pan;
    EXPECT_NEAR(dragged, start.pan + 4.0f, 1e-3f);
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_LEFT_UP, 220, 600)));
    ASSERT_TRUE(CoastingEnds(h, std::chrono::seconds(5)));
    // Starting at 2 degrees a step and falling by 0.2 each step: 1.8 + 1.6 + ... + 0.2.
    const float coasted = h.Record().views[0].pan;
    // Nine steps: 0.2 * (9 + 8 + ... + 1) = 9 degrees. The tolerance leaves room for rounding in
    // the repeated float additions.
    EXPECT_NEAR(coasted - dragged, 9.0f, 0.01f);
    // 20 ms is forty of the shortened intervals, so a coast that kept running would have moved the
    // view by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(h.Record().views[0].pan, coasted) << "the view stops";
}

// One pixel turns the view by only 0.2 degrees, too small a step to coast. The flag is read
// straight after the release, without waiting.
TEST_F(FishGestureTest, AShortStepDoesNotCoast)
{
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_LEFT_DOWN, 200, 600)));
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_MOVE, 201, 600)));
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_LEFT_UP, 201, 600)));
    EXPECT_EQ(h.fish().Controller().InertiaFlag(), 0);
}

TEST_F(FishGestureTest, WheelNotchesZoomInAndOut)
{
    // A press and release at one point make view 0 the active view without turning it.
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_LEFT_DOWN, 200, 600)));
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_LEFT_UP, 200, 600)));
    ASSERT_TRUE(Send(h, Wheel(120.0f)));
    // The value is a factor, so a notch of 120 asks for 120 and is clamped to 4. The notch of -120
    // then asks for -480 and is clamped to 1.
    EXPECT_EQ(h.Record().views[0].zoom, 4.0f);
    ASSERT_TRUE(Send(h, Wheel(-120.0f)));
    EXPECT_EQ(h.Record().views[0].zoom, 1.0f);
    EXPECT_EQ(h.Record().views[1].zoom, 1.0f);
    // The wheel value multiplies the zoom.
    ASSERT_TRUE(Send(h, Wheel(2.0f)));
    ASSERT_TRUE(Send(h, Wheel(1.5f)));
    EXPECT_EQ(h.Record().views[0].zoom, 3.0f);
}

TEST_F(FishGestureTest, DoubleClickMaximisesAndRestores)
{
    // The top-right quarter is view 3.
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_LEFT_DOUBLE_CLICK, 800, 100)));
    vnFISHEYE_ATTR_S a = h.Record();
    EXPECT_EQ(a.views[3].maximised, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.views[i].maximised, 0);
    }
    // This point lies in the quarter of view 0, but with view 3 maximised the double click must
    // restore the layout and not maximise view 0.
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_LEFT_DOUBLE_CLICK, 100, 700)));
    a = h.Record();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.views[i].maximised, 0) << "view " << i;
    }
}

// The request only records the movement; each ControlMove call, one per drawn frame, applies one
// step of it. Nothing turns between frames.
TEST_F(FishGestureTest, PtzMovesRunOncePerFrame)
{
    _FISH_CONTROL_REQ_S_ left{};
    left.kind = FISH_REQUEST_PTZ;
    left.action = FISH_PTZ_LEFT;
    left.x = 0.5f;
    // The first data byte switches the movement on with 1 and off with 0. At speed 0.5 a frame
    // turns the view by 0.05 degrees, so four frames give 0.2.
    left.data[0] = 1;
    ASSERT_TRUE(Send(h, left));
    for (int frame = 0; frame < 4; ++frame) {
        h.fish().ControlMove();
    }
    EXPECT_NEAR(h.Record().views[0].pan, start.pan - 4 * 0.05f, 1e-4f);
    left.data[0] = 0;
    ASSERT_TRUE(Send(h, left));
    h.fish().ControlMove();
    EXPECT_NEAR(h.Record().views[0].pan, start.pan - 4 * 0.05f, 1e-4f) << "stopped";

    _FISH_CONTROL_REQ_S_ zoom{};
    zoom.kind = FISH_REQUEST_PTZ;
    zoom.action = FISH_PTZ_ZOOM_IN;
    zoom.x = 1.0f;
    zoom.y = 1.0f;
    zoom.data[0] = 1;
    ASSERT_TRUE(Send(h, zoom));
    for (int frame = 0; frame < 3; ++frame) {
        h.fish().ControlMove();
    }
    // Three frames at full speed raise the zoom from 1 to 2.5, half a unit a frame, which stays
    // below the limit of 4.
    EXPECT_EQ(h.Record().views[0].zoom, 2.5f);

    _FISH_CONTROL_REQ_S_ unknown = zoom;
    unknown.action = 77;
    // An unknown PTZ action is accepted when it is sent; it is only noticed when the next frame
    // tries to carry it out, which prints the message and clears moveView.
    ASSERT_TRUE(Send(h, unknown));
    testing::internal::CaptureStdout();
    h.fish().ControlMove();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "This PTZ Type is not exist!\n");
    EXPECT_EQ(h.Record().ptz.moveView, 0);
}

// PTZ views turn 0.2 degrees a pixel, and on a wall the tilt runs against the drag: 40 pixels down
// give -8. The 360 panorama spreads 360 degrees over its rectangle of 1.002 window widths, so 100
// of 1000 pixels give -360 * 0.1 / 1.002 = -35.928. For the cylinder, the size of the horizontal
// step decides whether the tilt follows at all.
TEST(FishDragTest, DragsTurnViewsByModelAndMounting)
{
    struct Case {
        const char* what;
        int comb;
        float pressX, pressY; // fractions of the window from the top-left corner
        float dx, dy;         // pixels
        int view;
        float dPan, dTilt;
    } cases[] = {
        {"seven views: the top-left cell is view 4", FISH_COMB_CEIL_360_6PTZ, 0.1f, 0.1f, 50, 16, 4, 10, 3.2f},
        {"wall PTZ tilts against the drag", FISH_COMB_WALL_4PTZ, 0.25f, 0.75f, 50, 40, 0, 10, -8},
        {"cylinder: a long step turns only the pan", FISH_COMB_CEIL_CYLINDER, 0.5f, 0.5f, 50, -10, 0, 10, 0},
        {"cylinder: a short step tilts too", FISH_COMB_CEIL_CYLINDER, 0.5f, 0.5f, 10, -40, 0, 2, -8},
        {"360 panorama turns against the drag", FISH_COMB_CEIL_PANORAMA360, 0.5f, 0.5f, 100, 0, 0, -35.928144f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Handle h;
        h.Choose(c.comb, kWidth, kHeight);
        const vnFISHEYE_VIEW_S before = h.Record().views[c.view];
        const float px = c.pressX * kWidth, py = c.pressY * kHeight;
        ASSERT_TRUE(Send(h, At(FISH_MOUSE_LEFT_DOWN, px, py)));
        ASSERT_TRUE(Send(h, At(FISH_MOUSE_MOVE, px + c.dx, py + c.dy)));
        const vnFISHEYE_ATTR_S a = h.Record();
        EXPECT_EQ(a.activeView, c.view);
        EXPECT_NEAR(a.views[c.view].pan - before.pan, c.dPan, 1e-3f);
        EXPECT_NEAR(a.views[c.view].tilt - before.tilt, c.dTilt, 1e-3f);
    }
}

// The click is 250 pixels right of the centre, half of the half-width of 500, so the target tilt
// is 55 * 0.5 = 27.5. The gesture sets only the morph's target; the view itself keeps its zoom
// until frames are drawn.
TEST(FishDragTest, DoubleClickInACeilingVrViewZoomsTowardsThePoint)
{
    Handle h;
    h.Choose(FISH_COMB_CEIL_VR, kWidth, kHeight);
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_LEFT_DOUBLE_CLICK, 750, 400)));
    const vnFISHEYE_ATTR_S a = h.Record();
    EXPECT_EQ(a.morphActive, 1);
    EXPECT_EQ(a.morphFlag, 0) << "the zoom morph, not a switch's";
    EXPECT_EQ(a.morphTo.zoom, 4.0f);
    EXPECT_NEAR(a.morphTo.tilt, 27.5f, 1e-3f) << "55 times the distance from the centre";
    EXPECT_EQ(a.morphTo.pan, -90.0f) << "whole degrees of the direction, modulo 360";
    EXPECT_EQ(a.views[0].maximised, 0);
    EXPECT_EQ(a.views[0].zoom, 1.0f) << "the view reaches the zoom as the morph is drawn";
}

// Where a ceiling 360 panorama in `rect` shows the centre of a PTZ view looking at (pan, tilt):
// the direction (-sin t cos p, -sin t sin p, cos t) at azimuth atan2(x, y) and polar angle t.
void PanoramaPoint(const vnFISHEYE_VIEW_S& rect, float pan, float tilt, float& px, float& py)
{
    const float p = pan * kPi / 180.0f, t = tilt * kPi / 180.0f;
    const float beta = std::atan2(-std::sin(t) * std::cos(p), -std::sin(t) * std::sin(p));
    const float xn = beta / 3.14f;
    // A tilt of 30 has sine 0.5 and gives 0, the middle of the panorama's height; a tilt of 0
    // gives -1, its lower edge.
    const float yn = 2.0f * std::sin(t) - 1.0f;
    px = (rect.rectX + (xn + 1.0f) / 2.0f * rect.rectW) * kWidth;
    // Rectangles count y from the bottom while mouse positions count from the top, hence the flip.
    py = (1.0f - (rect.rectY + (yn + 1.0f) / 2.0f * rect.rectH)) * kHeight;
}

// Views drawn as outlines or markers on the panorama can be grabbed there. The press must then
// select the PTZ view and not the panorama, although the point lies inside the panorama's
// rectangle.
TEST(FishDragTest, APressOnAnOutlineOverThePanoramaTakesThatPtzView)
{
    struct Case {
        const char* what;
        int comb;
        int ptz;
    } cases[] = {
        {"outlines of three PTZ views", FISH_COMB_CEIL_360_3PTZ, 1},
        {"markers of eight PTZ views", FISH_COMB_CEIL_360_8PTZ, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Handle h;
        h.Choose(c.comb, kWidth, kHeight);
        const vnFISHEYE_ATTR_S a = h.Record();
        const vnFISHEYE_VIEW_S& big = a.views[a.bigViewIndex];
        const float startPan = a.views[c.ptz].pan;
        float px = 0, py = 0;
        PanoramaPoint(big, startPan, a.views[c.ptz].tilt, px, py);
        ASSERT_TRUE(Send(h, At(FISH_MOUSE_LEFT_DOWN, px, py)));
        EXPECT_EQ(h.Record().activeView, c.ptz);
        // A drag inside the panorama turns the taken view by the panorama's rule.
        const float step = 0.018f * kWidth;
        ASSERT_TRUE(Send(h, At(FISH_MOUSE_MOVE, px + step, py)));
        // The turn follows the panorama's scale, not the PTZ rate: 18 pixels are 0.018 of the
        // window, so with a rectangle one window wide the pan falls by 6.48 degrees, where the PTZ
        // rule would add 3.6.
        EXPECT_NEAR(h.Record().views[c.ptz].pan - startPan, -360.0f * 0.018f / big.rectW, 0.01f);
        EXPECT_EQ(h.Record().views[a.bigViewIndex].pan, 0.0f);
    }
    // Away from every outline the press stays on the panorama.
    Handle h;
    h.Choose(FISH_COMB_CEIL_360_3PTZ, kWidth, kHeight);
    const vnFISHEYE_ATTR_S a = h.Record();
    const vnFISHEYE_VIEW_S& big = a.views[a.bigViewIndex];
    // A point 10 pixels from the left edge and 8 above the bottom edge of the panorama, far from
    // the outlines in its middle.
    const float px = (big.rectX + 0.01f) * kWidth, py = (1.0f - big.rectY - 0.01f) * kHeight;
    ASSERT_TRUE(Send(h, At(FISH_MOUSE_LEFT_DOWN, px, py)));
    EXPECT_EQ(h.Record().activeView, a.bigViewIndex);
}

TEST(FishPtzTest, AutomaticScanOfTheSelectedViewWaitsASecondAfterTheLastGesture)
{
    Handle h;
    int64_t now = int64_t(1700000000) * 1000000;
    // The clock counts microseconds and is moved by hand, so the one-second wait is tested without
    // sleeping.
    h.fish().SetClock([&now] { return now; });
    h.Choose(FISH_COMB_CEIL_4PTZ, kWidth, kHeight);
    const float start = h.Record().views[0].pan;
    _FISH_CONTROL_REQ_S_ scan{};
    scan.kind = FISH_REQUEST_PTZ;
    scan.action = FISH_PTZ_AUTO_SCAN;
    scan.x = 1.0f;
    scan.data[0] = 1;
    ASSERT_TRUE(Send(h, scan));
    now += 500000;
    h.fish().ControlMove();
    EXPECT_EQ(h.Record().views[0].pan, start) << "half a second after the switch";
    // Now 1.1 seconds after the request, just past the wait.
    now += 600000;
    h.fish().ControlMove();
    EXPECT_GT(h.Record().views[0].pan, start) << "the scan turns the view once the second has passed";
    // The lambda refers to the local now, which is destroyed before the handle because it was
    // declared later. Taking the clock away first keeps the handle from calling it during its
    // release.
    h.fish().SetClock(nullptr);
}

TEST(FishGestureRefusalTest, RequestsOutsideTheListsAnswerFalse)
{
    Handle h;
    h.Choose(FISH_COMB_CEIL_4PTZ, kWidth, kHeight);
    const vnFISHEYE_ATTR_S before = h.Record();
    EXPECT_FALSE(Send(h, Mouse(6, 0.5f, 0.5f)));
    EXPECT_FALSE(Send(h, Mouse(0xFFFFFFFFu, 0.5f, 0.5f)));
    _FISH_CONTROL_REQ_S_ kind = Mouse(0, 0.5f, 0.5f);
    kind.kind = 3;
    EXPECT_FALSE(Send(h, kind));
    _FISH_CONTROL_REQ_S_ query{};
    query.kind = FISH_REQUEST_CAPTURE;
    query.action = FISH_CAPTURE_QUERY_ACTIVE_VIEW;
    query.activeView = 7;
    // Called directly, not through Send, because the answer comes back in the request itself: 7
    // must be replaced by the active view 0. The return value is 0 even so.
    EXPECT_EQ(fishEyeUIControl(h.get(), query), 0);
    EXPECT_EQ(query.activeView, 0);
    const vnFISHEYE_ATTR_S after = h.Record();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST(FishGestureRefusalTest, GesturesBeforeTheFirstFrameAnswerFalse)
{
    Handle h;
    // Sets the mode without Choose, which would also set a render area. With a size of 0 x 0 a
    // position cannot be placed in any view, so each gesture must be refused with the message and
    // leave the record alone.
    ASSERT_EQ(fishEyeSetMode(h.get(), FISH_COMB_CEIL_4PTZ), 1);
    const vnFISHEYE_ATTR_S before = h.Record();
    for (const uint32_t action : {FISH_MOUSE_LEFT_DOWN, FISH_MOUSE_MOVE, FISH_MOUSE_LEFT_DOUBLE_CLICK}) {
        _FISH_CONTROL_REQ_S_ req = Mouse(action, 0.3f, 0.3f);
        testing::internal::CaptureStdout();
        EXPECT_EQ(fishEyeUIControl(h.get(), req), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Render Windows (width,height)->(0.000000,0.000000),Error!\n");
    }
    const vnFISHEYE_ATTR_S after = h.Record();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// Stands in for pthread_create, where any non-zero result means that no thread was started.
int RefuseToStart(pthread_t*, const pthread_attr_t*, FishEye::ThreadBody, void*)
{
    return 11;
}

TEST(FishGestureRefusalTest, AHandleWhoseThreadDoesNotStartIsNotHandedOut)
{
    FishEye::SetThreadStarter(&RefuseToStart);
    void* handle = fishEyeCreate();
    // The starter is shared by all handles, so it is put back before the next one is created;
    // otherwise the second creation would fail too.
    FishEye::SetThreadStarter(nullptr);
    EXPECT_EQ(handle, nullptr);
    fishEyeRealese(&handle);
    void* working = fishEyeCreate();
    EXPECT_NE(working, nullptr);
    fishEyeRealese(&working);
}

} // namespace

namespace {

// Gestures with coasting on one thread, frames' PTZ moves and record exchanges on another and
// combination switches on a third: the records stay within their limits (and the thread
// sanitizer build sees every shared field guarded).
TEST(FishGestureConcurrencyTest, GesturesInertiaFramesAndSwitchesRunTogether)
{
    Handle h;
    h.Choose(FISH_COMB_CEIL_4PTZ, kWidth, kHeight);
    h.fish().Controller().SetInertiaIntervals(std::chrono::microseconds(100), std::chrono::microseconds(100));
    std::atomic<bool> stop{false};
    std::thread gestures([&] {
        for (int i = 0; !stop.load(); ++i) {
            // Presses run from 100 to 899 across the lower views. The move of 30 pixels is long
            // enough to coast, so inertia overlaps with the next press.
            const float x = float(100 + (i * 37) % 800);
            Send(h, At(FISH_MOUSE_LEFT_DOWN, x, 600));
            Send(h, At(FISH_MOUSE_MOVE, x + 30, 590));
            Send(h, At(FISH_MOUSE_LEFT_UP, x + 30, 590));
            Send(h, Wheel(i % 2 == 0 ? 120.0f : -120.0f));
            uint8_t view = 0;
            ChnSelectEvent(h.get(), view);
        }
    });
    std::thread frames([&] {
        vnFISHEYE_ATTR_S a{};
        while (!stop.load()) {
            h.fish().ControlMove();
            if (fishEyeGetParam(h.get(), &a) == 1) {
                // A switch can fall between the read and this store. The record then names another
                // combination and is refused, which is expected here, so the result is ignored.
                fishEyeSetParam(h.get(), &a);
            }
        }
    });
    // With the pauses, the switches keep the other two threads busy for at least 100 ms.
    for (int i = 0; i < 200; ++i) {
        fishEyeSetMode(h.get(), i % 2 == 0 ? FISH_COMB_DESK_4PTZ : FISH_COMB_CEIL_4PTZ);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    stop.store(true);
    gestures.join();
    frames.join();
    // Both combinations took part, so both records are checked. The final values depend on thread
    // timing, so only the limits are tested: tilt 1 to 55, zoom 1 to 4 and a finite pan.
    for (const int comb : {int(FISH_COMB_DESK_4PTZ), int(FISH_COMB_CEIL_4PTZ)}) {
        fishEyeSetMode(h.get(), comb);
        const vnFISHEYE_ATTR_S a = h.Record();
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(std::isfinite(a.views[i].pan));
            EXPECT_GE(a.views[i].tilt, 1.0f);
            EXPECT_LE(a.views[i].tilt, 55.0f);
            EXPECT_GE(a.views[i].zoom, 1.0f);
            EXPECT_LE(a.views[i].zoom, 4.0f);
        }
    }
}

} // namespace
