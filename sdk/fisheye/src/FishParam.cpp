/*
 * Holds the layout of each view combination and expands it into complete default records.
 * fishCreateModelTable turns kCombViews into counts per model, fishGetChn sums one row of such
 * counts, and fishParamDefault lists the views of each row in model order before giving them
 * rectangles, angles, ortho boxes and an outline program. The combination value serves as the
 * index throughout, so kCombViews must keep the order of the combination constants. Rectangles are
 * fractions of the render area and angles are in degrees.
 */
#include "FishParam.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct CombViews {
    uint8_t ptz;
    uint8_t big; // 0 or 1
    int32_t bigModel;
};

// Views of each combination: PTZ views, then at most one view of another model.
constexpr CombViews kCombViews[FISH_COMB_COUNT] = {
    {0, 1, FISH_MODEL_FISHEYE}, {0, 1, FISH_MODEL_VR}, {0, 1, FISH_MODEL_CYLINDER},
    {0, 1, FISH_MODEL_PANORAMA360}, {0, 1, FISH_MODEL_PANORAMA360}, {2, 0, 0}, {4, 0, 0},
    {1, 1, FISH_MODEL_PANORAMA360}, {3, 1, FISH_MODEL_PANORAMA360}, {6, 1, FISH_MODEL_PANORAMA360},
    {8, 1, FISH_MODEL_PANORAMA360}, {3, 1, FISH_MODEL_FISHEYE}, {8, 1, FISH_MODEL_FISHEYE},
    // desktop
    {0, 1, FISH_MODEL_FISHEYE}, {0, 1, FISH_MODEL_VR}, {0, 1, FISH_MODEL_CYLINDER},
    {0, 1, FISH_MODEL_PANORAMA360}, {0, 1, FISH_MODEL_PANORAMA360}, {4, 0, 0},
    {1, 1, FISH_MODEL_PANORAMA360}, {3, 1, FISH_MODEL_PANORAMA360}, {6, 1, FISH_MODEL_PANORAMA360},
    {8, 1, FISH_MODEL_PANORAMA360}, {3, 1, FISH_MODEL_FISHEYE}, {8, 1, FISH_MODEL_FISHEYE},
    // wall
    {0, 1, FISH_MODEL_FISHEYE}, {0, 1, FISH_MODEL_VR}, {0, 1, FISH_MODEL_PANORAMA180}, {4, 0, 0},
    {3, 1, FISH_MODEL_PANORAMA180}, {8, 1, FISH_MODEL_PANORAMA180}, {3, 1, FISH_MODEL_FISHEYE},
    {8, 1, FISH_MODEL_FISHEYE},
    // tilt
    {0, 1, FISH_MODEL_FISHEYE}, {0, 1, FISH_MODEL_VR}, {0, 1, FISH_MODEL_PANORAMA180}, {4, 0, 0},
    {3, 1, FISH_MODEL_PANORAMA180}, {8, 1, FISH_MODEL_PANORAMA180}, {3, 1, FISH_MODEL_FISHEYE},
    {8, 1, FISH_MODEL_FISHEYE},
};

// Each size is the plain share plus 0.002, so neighbouring cells overlap slightly and pixel
// truncation leaves no gap. On a width of 1000 the left half covers 502 pixels while the right one
// starts at 500.
constexpr float kOneView = 1.002f;
constexpr float kHalfCell = 0.502f;
constexpr float kThirdCell = 0.335333f;
constexpr float kPtzTilt = 30.0f;
constexpr float kPtzRadius = 30.0f;

void SetRect(vnFISHEYE_VIEW_S& v, float x, float y, float w, float h)
{
    v.rectX = x;
    v.rectY = y;
    v.rectW = w;
    v.rectH = h;
}

void PlaceViews(vnFISHEYE_ATTR_S& a)
{
    vnFISHEYE_VIEW_S* v = a.views;
    switch (a.viewCount) {
    case 1:
        SetRect(v[0], 0, 0, kOneView, kOneView);
        break;
    case 2:
        // Two PTZ views stand side by side. One PTZ view with a panorama is stacked instead, the
        // PTZ view at y 0 and the panorama at 0.5.
        if (a.combination == FISH_COMB_CEIL_2PTZ) {
            SetRect(v[0], 0, 0, kHalfCell, kOneView);
            SetRect(v[1], 0.5f, 0, kHalfCell, kOneView);
        } else {
            SetRect(v[0], 0, 0, kOneView, kHalfCell);
            SetRect(v[1], 0, 0.5f, kOneView, kHalfCell);
        }
        break;
    case 4:
        for (int i = 0; i < 4; ++i) {
            SetRect(v[i], 0.5f * float(i % 2), 0.5f * float(i / 2), kHalfCell, kHalfCell);
        }
        break;
    case 7: {
        constexpr float kCellH = 0.332f;
        // View 6 is the panorama and takes the full width from y 0 to 0.34. The six PTZ views fill
        // two rows of three beyond it, starting at 0.34 and 0.67; with a height of 0.332 the last
        // row ends at 1.002.
        SetRect(v[6], 0, 0, 1.0f, 0.34f);
        const float third = 1.0f / 3.0f;
        const float cells[6][2] = {{2 * third, 0.67f}, {0, 0.34f}, {third, 0.34f},
                                   {2 * third, 0.34f}, {0, 0.67f}, {third, 0.67f}};
        for (int i = 0; i < 6; ++i) {
            SetRect(v[i], cells[i][0], cells[i][1], kThirdCell, kCellH);
        }
        break;
    }
    case 9:
        for (int i = 0; i < 9; ++i) {
            // Views 4 and 8 exchange cells, so that the big view takes the centre.
            const int cell = i == 4 ? 8 : i == 8 ? 4 : i;
            // Cell 5 is column 2 of row 1 and so starts at (2/3, 1/3).
            SetRect(v[i], float(cell % 3) / 3.0f, float(cell / 3) / 3.0f, kThirdCell, kThirdCell);
        }
        break;
    default:
        break;
    }
}

// Degrees between neighbouring PTZ views, a full turn shared out: 120 for three, 45 for eight. Two
// views take 180 whether one or both are PTZ. Without PTZ views the caller does not use the
// result.
float PtzSpacing(int ptzCount, int viewCount)
{
    if (viewCount == 2) {
        return 180.0f;
    }
    switch (ptzCount) {
    case 3: return 120.0f;
    case 4: return 90.0f;
    case 6: return 60.0f;
    default: return 45.0f;
    }
}

float WorldRotX(int32_t model, vnFISHEYE_MOUNT_MODE_E mount)
{
    switch (model) {
    case FISH_MODEL_PTZ:
    case FISH_MODEL_PANORAMA360:
        return mount == FISH_MOUNT_DESKTOP ? 0.0f : 180.0f;
    // The cylinder leans 30 degrees further than the 360 panorama. VN_FISH_Render takes the same
    // 30 off for the flat end of its blend, so the two places must agree.
    case FISH_MODEL_CYLINDER:
        return mount == FISH_MOUNT_DESKTOP ? 30.0f : 210.0f;
    default:
        return 180.0f;
    }
}

int32_t RangeProgramOf(int32_t model)
{
    // 0 means that no outlines are drawn on this model; fishParamDefault then leaves hasBigView at
    // 0.
    switch (model) {
    case FISH_MODEL_PANORAMA180: return 3;
    case FISH_MODEL_PANORAMA360: return 2;
    case FISH_MODEL_FISHEYE: return 1;
    default: return 0;
    }
}

} // namespace

bool fishCombValid(vnFISHEYE_COMB_TYPE_E comb)
{
    return comb >= 0 && comb < FISH_COMB_COUNT;
}

bool fishCombPlain(vnFISHEYE_COMB_TYPE_E comb)
{
    return comb == FISH_COMB_CEIL_FISHEYE || comb == FISH_COMB_DESK_FISHEYE || comb == FISH_COMB_WALL_FISHEYE
        || comb == FISH_COMB_TILT_FISHEYE;
}

vnFISHEYE_MOUNT_MODE_E fishCombType2MountMode(vnFISHEYE_COMB_TYPE_E comb)
{
    // Each mounting owns one unbroken range of values, so a new combination has to be placed
    // inside the range of its mounting.
    if (comb >= FISH_COMB_CEIL_FISHEYE && comb <= FISH_COMB_CEIL_FISHEYE_8PTZ) {
        return FISH_MOUNT_CEIL;
    }
    if (comb >= FISH_COMB_DESK_FISHEYE && comb <= FISH_COMB_DESK_FISHEYE_8PTZ) {
        return FISH_MOUNT_DESKTOP;
    }
    if (comb >= FISH_COMB_WALL_FISHEYE && comb <= FISH_COMB_WALL_FISHEYE_8PTZ) {
        return FISH_MOUNT_WALL;
    }
    if (comb >= FISH_COMB_TILT_FISHEYE && comb <= FISH_COMB_TILT_FISHEYE_8PTZ) {
        return FISH_MOUNT_TILT;
    }
    std::printf("Fish Mount Mode is incorrect!\n");
    std::fflush(stdout);
    return FISH_MOUNT_INVALID;
}

void fishCreateModelTable(FishModelTable& table)
{
    // `table` is a reference to the array, so sizeof covers all its rows and not just a pointer.
    std::memset(table, 0, sizeof table);
    for (int c = 0; c < FISH_COMB_COUNT; ++c) {
        table[c][FISH_MODEL_PTZ] = kCombViews[c].ptz;
        if (kCombViews[c].big != 0) {
            table[c][kCombViews[c].bigModel] += 1;
        }
    }
}

int32_t fishGetChn(vnFISHEYE_COMB_TYPE_E comb)
{
    // Checked first because `comb` indexes the table below. A combination of eight PTZ views and a
    // big one sums to 9.
    if (!fishCombValid(comb)) {
        return 0;
    }
    FishModelTable table;
    fishCreateModelTable(table);
    int32_t count = 0;
    for (int m = 0; m < FISH_MODEL_COUNT; ++m) {
        count += table[comb][m];
    }
    return count;
}

void fishParamDefault(vnFISHEYE_ATTR_S records[FISH_COMB_COUNT], const FishModelTable& table)
{
    for (int c = 0; c < FISH_COMB_COUNT; ++c) {
        vnFISHEYE_ATTR_S& a = records[c];
        std::memset(&a, 0, sizeof a);
        a.mount = fishCombType2MountMode(c);
        a.combination = c;
        int count = 0;
        int ptzCount = 0;
        for (int m = 0; m < FISH_MODEL_COUNT; ++m) {
            // Adds one view per counted unit of model m; the limit on `count` keeps the writes
            // inside `views`.
            for (int k = 0; k < table[c][m] && count < FISH_VIEW_MAX; ++k) {
                a.views[count++].model = m;
            }
        }
        ptzCount = table[c][FISH_MODEL_PTZ];
        a.viewCount = uint8_t(count);
        // PlaceViews reads viewCount and combination, so both are set before this call.
        PlaceViews(a);
        const float spacing = PtzSpacing(ptzCount, count);
        const bool upright = a.mount == FISH_MOUNT_CEIL || a.mount == FISH_MOUNT_DESKTOP;
        for (int i = 0; i < count; ++i) {
            vnFISHEYE_VIEW_S& v = a.views[i];
            v.zoom = 1.0f;
            if (v.model == FISH_MODEL_PTZ) {
                // PTZ views come first in the list, so i numbers them from 0. Four of them have a
                // spacing of 90 and get -45, 45, 135 and 225.
                const float theta = float(i) * spacing - spacing / 2.0f;
                if (upright) {
                    v.pan = theta;
                    v.tilt = kPtzTilt;
                } else {
                    // On wall and tilt mountings the views sit on a circle of 30 degrees around
                    // the centre: theta -45 gives pan -21.2 and tilt 21.2.
                    const float radians = theta * kFishPi / 180.0f;
                    v.pan = kPtzRadius * std::sin(radians);
                    v.tilt = kPtzRadius * std::cos(radians);
                }
            }
            const bool cylinder = v.model == FISH_MODEL_CYLINDER;
            // The cylinder's larger box is the starting end of the blend in VN_FISH_ROTMATRIX,
            // whose other end runs from -1 to 1.
            v.orthoLeft = cylinder ? -1.5f : -1.0f;
            v.orthoRight = cylinder ? 1.5f : 1.0f;
            v.orthoBottom = cylinder ? -1.4f : -1.0f;
            v.orthoTop = cylinder ? 1.4f : 1.0f;
            v.orthoNear = -10.0f;
            v.orthoFar = 100.0f;
            v.worldRotX = WorldRotX(v.model, a.mount);
        }
        if (ptzCount > 0) {
            // No combination has more than nine views, so 9 matches no view index until the loop
            // below finds a big view. Records without PTZ views keep the 0 from memset.
            a.bigViewIndex = 9;
            a.bigModel = 11;
            for (int i = 0; i < count; ++i) {
                const int32_t program = RangeProgramOf(a.views[i].model);
                if (program != 0) {
                    a.hasBigView = 1;
                    a.bigViewIndex = uint8_t(i);
                    a.bigModel = a.views[i].model;
                    a.rangeProgram = program;
                }
            }
        }
    }
}
