// The combination records: views per combination, defaults, and what storing a record keeps,
// clamps and refuses.
#include <gtest/gtest.h>

#include "FishHandle.h"
#include "FishParam.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using fishtest::Handle;

// The count takes in the panorama beside the PTZ views: six PTZ views with a 360 panorama make 7,
// eight make 9. A combination added to the enum without an entry here would expect 0, because
// missing initialisers are zero.
TEST(FishCombinationTest, ViewCountsOfEveryCombination)
{
    const int expected[FISH_COMB_COUNT] = {
        1, 1, 1, 1, 1, 2, 4, 2, 4, 7, 9, 4, 9,    // ceiling
        1, 1, 1, 1, 1, 4, 2, 4, 7, 9, 4, 9,       // desktop
        1, 1, 1, 4, 4, 9, 4, 9,                   // wall
        1, 1, 1, 4, 4, 9, 4, 9,                   // tilt
    };
    for (int comb = 0; comb < FISH_COMB_COUNT; ++comb) {
        EXPECT_EQ(fishEyeGetChn(comb), expected[comb]) << "combination " << comb;
    }
    // The extreme int values make sure that the range check comes before any table lookup and
    // works at both ends.
    for (const int outside : {-1, int(FISH_COMB_NONE), 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        EXPECT_EQ(fishEyeGetChn(outside), 0) << "combination " << outside;
    }
}

// On the ceiling, n PTZ views stand 360/n degrees apart and start half a step below zero: four
// views give -45, 45, 135 and 225. Pans are kept unwrapped, so 225 must not come back as -135. The
// wall views sit on the diagonals at 30 degrees from the centre, as 30 / sqrt(2) = 21.2132.
TEST(FishCombinationTest, DefaultPtzAnglesAndPlaces)
{
    struct Case {
        int comb;
        std::vector<std::pair<float, float>> panTilt;
    } cases[] = {
        {FISH_COMB_CEIL_4PTZ, {{-45, 30}, {45, 30}, {135, 30}, {225, 30}}},
        {FISH_COMB_CEIL_360_3PTZ, {{-60, 30}, {60, 30}, {180, 30}}},
        {FISH_COMB_CEIL_360_6PTZ, {{-30, 30}, {30, 30}, {90, 30}, {150, 30}, {210, 30}, {270, 30}}},
        {FISH_COMB_CEIL_360_8PTZ,
         {{-22.5f, 30}, {22.5f, 30}, {67.5f, 30}, {112.5f, 30}, {157.5f, 30}, {202.5f, 30}, {247.5f, 30}, {292.5f, 30}}},
        {FISH_COMB_WALL_4PTZ, {{-21.2132f, 21.2132f}, {21.2132f, 21.2132f}, {21.2132f, -21.2132f}, {-21.2132f, -21.2132f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comb);
        Handle h;
        h.Choose(c.comb);
        const vnFISHEYE_ATTR_S a = h.Record();
        // Runs over the listed PTZ views only; a panorama that follows them is not compared here.
        for (size_t i = 0; i < c.panTilt.size(); ++i) {
            EXPECT_EQ(a.views[i].model, FISH_MODEL_PTZ);
            EXPECT_NEAR(a.views[i].pan, c.panTilt[i].first, 1e-3f) << "view " << i;
            EXPECT_NEAR(a.views[i].tilt, c.panTilt[i].second, 1e-3f) << "view " << i;
            EXPECT_EQ(a.views[i].zoom, 1.0f);
        }
    }

    Handle four;
    four.Choose(FISH_COMB_CEIL_4PTZ);
    const vnFISHEYE_ATTR_S a = four.Record();
    // Rectangles are fractions of the window with y counted from the bottom, so view 0 is the
    // bottom-left quarter. Each is 0.502 wide, so the left views reach 0.002 past the start of the
    // right ones, 2 pixels in a window 1000 wide.
    const float quarters[4][2] = {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.views[i].rectX, quarters[i][0]);
        EXPECT_EQ(a.views[i].rectY, quarters[i][1]);
        EXPECT_EQ(a.views[i].rectW, 0.502f);
    }

    // With six PTZ views the panorama comes after them as view 6 and fills the band from 0 to 0.34
    // at the bottom. No PTZ view may start inside that band.
    Handle seven;
    seven.Choose(FISH_COMB_CEIL_360_6PTZ);
    const vnFISHEYE_ATTR_S s = seven.Record();
    EXPECT_EQ(s.views[6].model, FISH_MODEL_PANORAMA360);
    EXPECT_EQ(s.views[6].rectY, 0.0f);
    EXPECT_EQ(s.views[6].rectH, 0.34f);
    EXPECT_EQ(s.bigViewIndex, 6);
    EXPECT_EQ(s.rangeProgram, 2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_GE(s.views[i].rectY, 0.34f) << "PTZ view " << i << " above the panorama";
    }
}

// Stores `a` with one view changed and answers the stored view.
vnFISHEYE_VIEW_S StoreView(Handle& h, int view, float pan, float tilt, float zoom = 1.0f)
{
    // Starts from the stored record because a record with another combination, mounting or view
    // count is refused. The answer is read back from the handle, so it shows the values after
    // clamping and not the ones passed in.
    vnFISHEYE_ATTR_S a = h.Record();
    a.views[view].pan = pan;
    a.views[view].tilt = tilt;
    a.views[view].zoom = zoom;
    EXPECT_EQ(fishEyeSetParam(h.get(), &a), 1);
    return h.Record().views[view];
}

// Ceiling PTZ views keep tilt within 1 to 55 and zoom within 1 to 4. Wall PTZ views limit pan and
// tilt together to a circle of 55 degrees: (60, 80) has length 100 and is scaled by 0.55 to (33,
// 44), while (30, 40) has length 50 and stays. The VR tilt limit depends on zoom and mounting.
TEST(FishCombinationTest, StoredViewsAreClampedByModelAndMounting)
{
    struct Case {
        const char* what;
        int comb;
        int view;
        float pan, tilt, zoom;
        float wantPan, wantTilt, wantZoom;
    } cases[] = {
        {"ceiling PTZ tilt", FISH_COMB_CEIL_4PTZ, 0, 10, 70, 1, 10, 55, 1},
        {"ceiling PTZ low tilt and zoom", FISH_COMB_CEIL_4PTZ, 1, 10, -5, 9, 10, 1, 4},
        {"wall PTZ onto the circle", FISH_COMB_WALL_4PTZ, 0, 60, 80, 1, 33, 44, 1},
        {"wall PTZ inside the circle", FISH_COMB_WALL_4PTZ, 0, 30, 40, 1, 30, 40, 1},
        {"cylinder tilt", FISH_COMB_CEIL_CYLINDER, 0, 12, 10, 1, 12, 0, 1},
        {"360 panorama pan kept alone", FISH_COMB_CEIL_PANORAMA360, 0, 33, 20, 3, 33, 0, 1},
        {"360 panorama pan dropped beside PTZ", FISH_COMB_CEIL_360_PTZ, 1, 33, 20, 3, 0, 0, 1},
        {"180 panorama fixed", FISH_COMB_WALL_PANORAMA180, 0, 33, 20, 3, 0, 0, 1},
        {"fisheye shift by zoom", FISH_COMB_CEIL_FISHEYE, 0, 5000, -5000, 2, 1000, -800, 2},
        {"ceiling VR tilt by zoom", FISH_COMB_CEIL_VR, 0, 0, 80, 4, 0, 55, 4},
        {"desktop VR tilt", FISH_COMB_DESK_VR, 0, 0, 80, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Handle h;
        // Sets the default render area of 1000 x 800, which the fisheye shift case relies on: at
        // zoom 2 the shift of (5000, -5000) is cut to (1000, -800).
        h.Choose(c.comb);
        const vnFISHEYE_VIEW_S v = StoreView(h, c.view, c.pan, c.tilt, c.zoom);
        EXPECT_NEAR(v.pan, c.wantPan, 1e-3f);
        EXPECT_NEAR(v.tilt, c.wantTilt, 1e-3f);
        EXPECT_NEAR(v.zoom, c.wantZoom, 1e-3f);
    }
}

// A refusal must be complete: one bad field anywhere rejects the whole record, including its valid
// changes.
TEST(FishCombinationTest, RefusedRecordsAnswerFalseAndChangeNothing)
{
    Handle h;
    h.Choose(FISH_COMB_CEIL_4PTZ);
    const vnFISHEYE_ATTR_S good = h.Record();
    struct Case {
        const char* what;
        void (*spoil)(vnFISHEYE_ATTR_S&);
    } cases[] = {
        {"other combination", [](vnFISHEYE_ATTR_S& a) { a.combination = FISH_COMB_CEIL_2PTZ; }},
        {"other mounting", [](vnFISHEYE_ATTR_S& a) { a.mount = FISH_MOUNT_WALL; }},
        {"other view count", [](vnFISHEYE_ATTR_S& a) { a.viewCount = 9; }},
        {"selected view 9", [](vnFISHEYE_ATTR_S& a) { a.selectedView = 9; }},
        {"active view 200", [](vnFISHEYE_ATTR_S& a) { a.activeView = 200; }},
        {"big view index 10", [](vnFISHEYE_ATTR_S& a) { a.bigViewIndex = 10; }},
        {"pan not a number", [](vnFISHEYE_ATTR_S& a) { a.views[2].pan = std::nanf(""); }},
        {"infinite zoom", [](vnFISHEYE_ATTR_S& a) { a.views[0].zoom = INFINITY; }},
        {"infinite rectangle", [](vnFISHEYE_ATTR_S& a) { a.views[3].rectW = -INFINITY; }},
        {"morph progress not a number", [](vnFISHEYE_ATTR_S& a) { a.morphProgress = std::nanf(""); }},
        {"PTZ speed not a number", [](vnFISHEYE_ATTR_S& a) { a.ptz.speed = std::nanf(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vnFISHEYE_ATTR_S bad = good;
        // A valid change that none of the cases touches. If the record were stored in part before
        // the bad field was found, this 77 would show up in the comparison below.
        bad.views[1].pan = 77.0f;
        c.spoil(bad);
        testing::internal::CaptureStdout();
        EXPECT_EQ(fishEyeSetParam(h.get(), &bad), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "fishSetParam Illegal Parameter Set!\n");
        const vnFISHEYE_ATTR_S after = h.Record();
        // Compares whole records byte by byte, so a change in any field is noticed, not only in
        // the spoiled one.
        EXPECT_EQ(std::memcmp(&after, &good, sizeof good), 0);
    }
    // The mutex was let go on the refusals: a good record still goes in.
    vnFISHEYE_ATTR_S changed = good;
    changed.views[1].pan = 77.0f;
    EXPECT_EQ(fishEyeSetParam(h.get(), &changed), 1);
    EXPECT_EQ(h.Record().views[1].pan, 77.0f);
}

// Unlike the bad fields above, a model number outside the known ones does not refuse the record.
// It is accepted, and the requested zoom of 3 is replaced by 1.
TEST(FishCombinationTest, AnUnknownModelKeepsZoomOne)
{
    Handle h;
    h.Choose(FISH_COMB_CEIL_4PTZ);
    for (const int32_t model : {6, 11, -1, 1 << 30}) {
        SCOPED_TRACE(model);
        vnFISHEYE_ATTR_S a = h.Record();
        a.views[2].model = model;
        a.views[2].zoom = 3.0f;
        EXPECT_EQ(fishEyeSetParam(h.get(), &a), 1);
        EXPECT_EQ(h.Record().views[2].zoom, 1.0f);
    }
}

// Checks refusal in two states: on a handle with no combination yet, where reading and drawing
// must fail as well, and on one that already has a choice to keep.
TEST(FishCombinationTest, CombinationsOutsideTheRecordsAreRefused)
{
    Handle h;
    for (const int comb : {int(FISH_COMB_NONE), 42, -1, 1000000}) {
        SCOPED_TRACE(comb);
        testing::internal::CaptureStdout();
        EXPECT_EQ(fishEyeSetMode(h.get(), comb), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fish Mount Mode is incorrect!\n");
        vnFISHEYE_ATTR_S a{};
        EXPECT_EQ(fishEyeGetParam(h.get(), &a), 0) << "no combination chosen yet";
        vnFISH_RENDER_RANGE_S range{0, 0, 100, 100, 0};
        EXPECT_EQ(fishEyeCorrect(h.get(), nullptr, nullptr, &range), 0);
    }
    ASSERT_EQ(fishEyeSetMode(h.get(), FISH_COMB_CEIL_4PTZ), 1);
    EXPECT_EQ(fishEyeSetMode(h.get(), FISH_COMB_NONE), 0);
    EXPECT_EQ(h.fish().Combination(), FISH_COMB_CEIL_4PTZ) << "a refused value leaves the choice as it was";
}

// Each combination has its own record, and a switch only changes which one is current. A switch
// between two single views also starts a morph that carries the old and the new view.
TEST(FishCombinationTest, SwitchingKeepsEachRecordAndMorphsOnlyBetweenSingleViews)
{
    Handle h;
    h.Choose(FISH_COMB_CEIL_FISHEYE);
    h.Choose(FISH_COMB_CEIL_VR);
    vnFISHEYE_ATTR_S vr = h.Record();
    EXPECT_EQ(vr.morphActive, 1);
    // 1 marks a morph started by a switch; the zoom morph of a double click leaves this flag at 0.
    EXPECT_EQ(vr.morphFlag, 1);
    EXPECT_EQ(vr.morphFrom.model, FISH_MODEL_FISHEYE);
    EXPECT_EQ(vr.morphTo.model, FISH_MODEL_VR);

    h.Choose(FISH_COMB_CEIL_PANORAMA360);
    h.Choose(FISH_COMB_CEIL_DOUBLE_PANORAMA);
    EXPECT_EQ(h.Record().morphActive, 0) << "no morph into the double panorama";

    h.Choose(FISH_COMB_CEIL_4PTZ);
    // These values lie inside the ceiling PTZ limits, so clamping leaves them alone and any
    // difference after the round trip comes from the switches.
    StoreView(h, 1, 100, 40, 2);
    h.Choose(FISH_COMB_CEIL_2PTZ);
    h.Choose(FISH_COMB_CEIL_4PTZ);
    const vnFISHEYE_VIEW_S kept = h.Record().views[1];
    EXPECT_EQ(kept.pan, 100.0f);
    EXPECT_EQ(kept.tilt, 40.0f);
    EXPECT_EQ(kept.zoom, 2.0f);
}

TEST(FishCombinationTest, SnapshotRequestsStoreThePathToItsEnd)
{
    Handle h;
    h.Choose(FISH_COMB_CEIL_4PTZ);
    // A snapshot request also makes its view the selected one, besides filling that view's capture
    // entry.
    EXPECT_EQ(SnapShotEvent(h.get(), 2, const_cast<char*>("/tmp/a.jpg"), 7), 1);
    vnFISHEYE_ATTR_S a = h.Record();
    EXPECT_EQ(a.selectedView, 2);
    EXPECT_STREQ(a.capture[2].path, "/tmp/a.jpg");
    EXPECT_EQ(a.capture[2].captureKind, 7);
    EXPECT_EQ(a.capture[2].captureRequested, 1);

    // A short path in a short buffer: nothing past its end is read (the sanitizer build sees it).
    std::string shortPath = "/s";
    EXPECT_EQ(SnapShotEvent(h.get(), 1, shortPath.data(), 1), 1);
    EXPECT_STREQ(h.Record().capture[1].path, "/s");

    // A path of 300 characters is cut to 255 and stays terminated.
    std::string longPath(300, 'p');
    EXPECT_EQ(SnapShotEvent(h.get(), 3, longPath.data(), 1), 1);
    EXPECT_EQ(std::string(h.Record().capture[3].path), std::string(255, 'p'));

    // Valid view numbers run from 0 to 8, so 9 is the first one refused above the range.
    for (const int view : {-1, 9, 1000}) {
        EXPECT_EQ(SnapShotEvent(h.get(), view, const_cast<char*>("/x"), 1), 0) << "view " << view;
    }
    Handle none;
    EXPECT_EQ(SnapShotEvent(none.get(), 0, const_cast<char*>("/x"), 1), 0) << "no combination: nothing stored";
}

// Capture requests answer 0 even when they are carried out, so the return value cannot tell
// success from refusal. The test reads the record after each one instead.
TEST(FishCombinationTest, CaptureRequestsCopyTheirPathAndToggleThePreview)
{
    Handle h;
    h.Choose(FISH_COMB_CEIL_4PTZ);
    _FISH_CONTROL_REQ_S_ req{};
    req.kind = FISH_REQUEST_CAPTURE;
    req.action = FISH_CAPTURE_SNAPSHOT;
    req.view = 1;
    std::memset(req.data, 'q', sizeof req.data); // no terminator at all
    int32_t kind = 5;
    // The capture kind travels as the raw bytes of an int32 in y. Assigning 5 to y as a number
    // would store a different bit pattern and give another kind.
    std::memcpy(&req.y, &kind, sizeof kind);
    EXPECT_EQ(fishEyeUIControl(h.get(), req), 0);
    vnFISHEYE_ATTR_S a = h.Record();
    EXPECT_EQ(std::string(a.capture[1].path), std::string(255, 'q'));
    EXPECT_EQ(a.capture[1].captureKind, 5);

    // Uses the same view as the snapshot. The preview starts switched on, so the first toggle must
    // set previewOff.
    req.action = FISH_CAPTURE_PREVIEW_TOGGLE;
    EXPECT_EQ(fishEyeUIControl(h.get(), req), 0);
    EXPECT_EQ(h.Record().capture[1].previewOff, 1);
    // The second argument is 0, yet it is the flag of view 1, the selected view, that is expected
    // to go back to 0.
    EXPECT_EQ(PreivewControlEvent(h.get(), 0, false), 1);
    EXPECT_EQ(h.Record().capture[1].previewOff, 0);

    req.view = 12;
    req.action = FISH_CAPTURE_SNAPSHOT;
    EXPECT_EQ(fishEyeUIControl(h.get(), req), 0);
    EXPECT_EQ(h.Record().selectedView, 1) << "a view outside 0 to 8 stores nothing";
}

// The three steps build on each other: the wall call leaves an angle of 15, the ceiling call must
// replace the rectangle but not that angle, and the refused call must leave the ceiling rectangle
// in place.
TEST(FishCombinationTest, InitialAngleRefusesNegativeRectangles)
{
    Handle h;
    vnFISHEYE_INITANGLE_S wall{1, {}, 10, 20, 30, 40, 15.0f, FISH_MOUNT_WALL};
    EXPECT_EQ(fishSetInitAngle(h.get(), &wall), 1);
    vnFISHEYE_INITANGLE_S out{};
    EXPECT_EQ(fishGetInitAngle(h.get(), &out), 1);
    EXPECT_EQ(out.angle, 15.0f);

    vnFISHEYE_INITANGLE_S ceiling{0, {}, 1, 2, 3, 4, 99.0f, FISH_MOUNT_CEIL};
    EXPECT_EQ(fishSetInitAngle(h.get(), &ceiling), 1);
    fishGetInitAngle(h.get(), &out);
    EXPECT_EQ(out.angle, 15.0f) << "only wall and tilt mountings set the angle";
    EXPECT_EQ(out.x, 1.0f);

    // Only the width differs from the accepted record, so the message must show 1, 2, -1 and 4,
    // and the width read back must still be 3.
    vnFISHEYE_INITANGLE_S bad = ceiling;
    bad.w = -1.0f;
    testing::internal::CaptureStdout();
    EXPECT_EQ(fishSetInitAngle(h.get(), &bad), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Set InitAngle Illegal Para!(x,y,w,h)->(1.000000,2.000000,-1.000000,4.000000)\n");
    fishGetInitAngle(h.get(), &out);
    EXPECT_EQ(out.w, 3.0f);
}

TEST(FishCombinationTest, NullHandlesAnswerFalse)
{
    vnFISHEYE_ATTR_S a{};
    _FISH_CONTROL_REQ_S_ req{};
    uint8_t view = 0;
    vnFISHEYE_INITANGLE_S angle{};
    EXPECT_EQ(fishEyeInit(nullptr, nullptr, 0), 0);
    EXPECT_EQ(fishEyeSetMode(nullptr, 0), 0);
    EXPECT_EQ(fishEyeGetParam(nullptr, &a), 0);
    EXPECT_EQ(fishEyeSetParam(nullptr, &a), 0);
    EXPECT_EQ(fishEyeCorrect(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(fishGetImage(nullptr, nullptr), 0);
    EXPECT_EQ(fishSetInitAngle(nullptr, &angle), 0);
    EXPECT_EQ(fishGetInitAngle(nullptr, &angle), 0);
    EXPECT_EQ(fishEyeUIControl(nullptr, req), 0);
    EXPECT_EQ(ChnSelectEvent(nullptr, view), 0);
    EXPECT_EQ(SnapShotEvent(nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(PreivewControlEvent(nullptr, 0, false), 0);
    EXPECT_EQ(fishEyeRealese(nullptr), 0);
    // Release takes the address of the handle, so there are two null cases: no address at all,
    // above, and an address that holds a null handle, here.
    void* none = nullptr;
    EXPECT_EQ(fishEyeRealese(&none), 0);
}

} // namespace
