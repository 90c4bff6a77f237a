// Renderer state without a view: geometry, view area, OSD table, picture slots, draw
// function registration and the renderer choice.
#include <gtest/gtest.h>

#include <cstring>

#include "PngTestImages.h"
#include "render/AppleRender.h"
#include "render/BaseRender.h"
#include "render/SafariRender.h"
#include "render/VnPng.h"

namespace {

// A renderer without a view that shows which slots hold a decoded picture.
class ProbeRender : public CBaseRender {
public:
    // The base receives only the address of m_windowToken. The member is not yet initialised while
    // the base constructor runs, so the address can serve as an identity to compare, not as
    // something to read there.
    ProbeRender() : CBaseRender(&m_windowToken, false) {}
    // The callback answers 0 without touching the pixels, so a result of 0 means WithPicture found
    // a picture in the slot and ran the callback on it. A slot that is empty or whose data did not
    // decode gives another value, which reads as false here.
    bool HasDecodedPicture(int slot)
    {
        return WithPicture(slot, [](unsigned char*, uint64_t) { return 0; }) == 0;
    }
    void* window() { return &m_windowToken; }

private:
    int m_windowToken = 0;
};

class RenderTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, because the upload tests need vn_png ready to
    // decode.
    static void SetUpTestSuite() { vn_png::load_dll(nullptr); }
    ProbeRender render;
};

TEST(RenderGeometry, DrawingAreaFollowsTheProportionMode)
{
    struct Case {
        const char* what;
        int mode;
        int64_t windowWidth, windowHeight;
        int64_t pictureWidth, pictureHeight;
        bool zoomed;
        int left, right, top, bottom; // view area
        // The target rectangle inside the window, in RECT order: left, top, right, bottom. The
        // view area fields above are ordered left, right, top, bottom.
        RECT expected;
    };
    // The spare space is halved, rounded down and taken off both sides. For 16:9 in 400 x 800 the
    // height is 400 * 9 / 16 = 225, the margin is (800 - 225) / 2 = 287, and the bottom is 800 -
    // 287 = 513, so the result is 226 rows high. For the zoomed half the proportion is that of the
    // 960 x 1080 area, not of the whole picture: 1000 * 960 / 1080 = 888 wide, with margins of 56.
    const Case cases[] = {
        {"16:9 in a wide window", 3, 1000, 500, 1920, 1080, false, 0, 0, 0, 0, {56, 0, 944, 500}},
        {"16:9 in a tall window", 3, 400, 800, 1920, 1080, false, 0, 0, 0, 0, {0, 287, 400, 513}},
        {"4:3 in a square window", 2, 400, 400, 1920, 1080, false, 0, 0, 0, 0, {0, 50, 400, 350}},
        {"4:3 in a wide window", 2, 800, 300, 640, 480, false, 0, 0, 0, 0, {200, 0, 600, 300}},
        {"stretch", 0, 1000, 500, 640, 480, false, 0, 0, 0, 0, {0, 0, 1000, 500}},
        {"unknown mode stretches", 7, 1000, 500, 640, 480, false, 0, 0, 0, 0, {0, 0, 1000, 500}},
        {"picture proportion", 1, 1000, 1000, 1920, 1080, false, 0, 0, 0, 0, {0, 219, 1000, 781}},
        {"picture proportion, tall picture", 1, 1000, 500, 480, 640, false, 0, 0, 0, 0, {312, 0, 688, 500}},
        {"picture proportion of a zoomed half", 1, 1000, 1000, 1920, 1080, true, 0, 960, 0, 1080,
         {56, 0, 944, 1000}},
        {"picture proportion without picture", 1, 1000, 500, 0, 0, false, 0, 0, 0, 0, {0, 0, 1000, 500}},
        {"window offset", 3, 1000, 500, 1920, 1080, false, 0, 0, 0, 0, {156, 100, 1044, 600}},
    };
    for (const Case& c : cases) {
        RenderGeometry g;
        g.proportionMode = c.mode;
        g.zoomed = c.zoomed;
        g.areaLeft = c.left;
        g.areaRight = c.right;
        g.areaTop = c.top;
        g.areaBottom = c.bottom;
        RECT wnd{0, 0, c.windowWidth, c.windowHeight};
        // The table holds only a window size, so the one row with an origin is recognised by its
        // text; renaming that row means changing this string too. Its expected rectangle is that
        // of the first row moved by 100 both ways: 56 becomes 156 and 944 becomes 1044.
        if (std::strcmp(c.what, "window offset") == 0) {
            wnd = RECT{100, 100, 1100, 600};
        }
        RECT pic{};
        RECT blt{};
        // A static calculation on the values passed in, so it needs no renderer. Both pic and blt
        // are outputs; this test checks the target rectangle, and the view area tests check the
        // picture part.
        CBaseRender::ComputePicRectAndBltRect(g, c.pictureWidth, c.pictureHeight, pic, blt, wnd);
        EXPECT_EQ(blt.left, c.expected.left) << c.what;
        EXPECT_EQ(blt.top, c.expected.top) << c.what;
        EXPECT_EQ(blt.right, c.expected.right) << c.what;
        EXPECT_EQ(blt.bottom, c.expected.bottom) << c.what;
    }
}

// No picture is decoded here, so the size is set by hand; the area is compared with that size to
// decide whether the renderer counts as zoomed.
TEST_F(RenderTest, ViewAreaSetsZoomOnlyWhenItDiffersFromThePicture)
{
    render.SetPictureSize(1920, 1080);
    EXPECT_EQ(render.AdjustViewArea(0, 1920, 0, 1080), 0);
    EXPECT_FALSE(render.Geometry().zoomed);
    // The counter rises with an accepted call even when the area is the whole picture and zoomed
    // stays false.
    EXPECT_EQ(render.ViewAreaChanges(), 1u);
    EXPECT_EQ(render.AdjustViewArea(480, 1440, 270, 810), 0);
    const RenderGeometry g = render.Geometry();
    EXPECT_TRUE(g.zoomed);
    EXPECT_EQ(g.areaLeft, 480);
    EXPECT_EQ(g.areaRight, 1440);
    EXPECT_EQ(g.areaTop, 270);
    EXPECT_EQ(g.areaBottom, 810);
    EXPECT_EQ(render.ViewAreaChanges(), 2u);
    RECT pic{};
    RECT blt{};
    RECT wnd{0, 0, 800, 600};
    render.GetPicRectAndBltRect(pic, blt, wnd);
    EXPECT_EQ(pic.left, 480);
    EXPECT_EQ(pic.right, 1440);
    EXPECT_EQ(pic.top, 270);
    EXPECT_EQ(pic.bottom, 810);
    // The zoom of the view area and this status are separate: the area is zoomed at this point and
    // the status still answers false.
    EXPECT_FALSE(render.WindowInZoomStatus());
}

TEST(RenderGeometry, ViewAreaRightAndBottomAreEdgePositionsNotDistances)
{
    // The same four values drive the view's zoom transform, which reads them as edges; the
    // shown part of the picture must be the part the transform magnifies.
    const struct {
        const char* what;
        int left, right, top, bottom;
        // Inputs are left, right, top, bottom, but this is a RECT: left, top, right, bottom. For
        // the off-centre area, right = 1000 must come out as 1000; read as a distance from the
        // right edge it would give 1920 - 1000 = 920.
        RECT expected; // the part of a 1920 x 1080 picture shown
    } cases[] = {
        {"off-centre area", 100, 1000, 50, 600, {100, 50, 1000, 600}},
        {"right half", 960, 1920, 0, 1080, {960, 0, 1920, 1080}},
        {"edges past the picture fall back to its own", -10, 5000, -10, 5000, {0, 0, 1920, 1080}},
        {"right before left shows the whole width", 800, 400, 100, 900, {800, 100, 1920, 900}},
    };
    // Each edge falls back on its own. With left 800 and right 400 only the right edge is
    // replaced, by 1920, while left 800 and the rows 100 to 900 stay as given.
    for (const auto& c : cases) {
        RenderGeometry g;
        g.zoomed = true;
        g.areaLeft = c.left;
        g.areaRight = c.right;
        g.areaTop = c.top;
        g.areaBottom = c.bottom;
        RECT pic{};
        RECT blt{};
        const RECT wnd{0, 0, 800, 600};
        CBaseRender::ComputePicRectAndBltRect(g, 1920, 1080, pic, blt, wnd);
        EXPECT_EQ(pic.left, c.expected.left) << c.what;
        EXPECT_EQ(pic.top, c.expected.top) << c.what;
        EXPECT_EQ(pic.right, c.expected.right) << c.what;
        EXPECT_EQ(pic.bottom, c.expected.bottom) << c.what;
    }
}

TEST_F(RenderTest, OsdTableHoldsThirtySixItems)
{
    __osd_info_t osd{};
    std::strcpy(osd.text, "camera 1");
    osd.fontSize = 12;
    // Valid indexes run from 0 to 35, so 35 is the last item and 36 is one past the end.
    EXPECT_EQ(render.SetOsdString(35, osd), 0);
    EXPECT_EQ(render.SetOsdString(36, osd), -1);
    EXPECT_EQ(render.SetOsdString(-1, osd), -1);
    EXPECT_EQ(render.SetOsdString(0, osd), 0);
    EXPECT_EQ(render.RemoveOsdstring(0), 0);
    EXPECT_EQ(render.RemoveOsdstring(36), -1);
    // GetAllOsdstring takes bare arrays and no length, so both must have room for all 36 items.
    // Item 0 was set and then removed, which lets the checks tell the used mark from the text.
    __osd_info_t all[36];
    bool used[36];
    ASSERT_EQ(render.GetAllOsdstring(all, used), 0);
    EXPECT_TRUE(used[35]);
    EXPECT_FALSE(used[0]);
    EXPECT_STREQ(all[35].text, "camera 1");
    EXPECT_STREQ(all[0].text, "camera 1") << "removing clears the mark only";
    EXPECT_EQ(all[35].fontSize, 12);
}

TEST_F(RenderTest, SixteenPictureSlotsAndTheSeventeenthUploadIsRefused)
{
    const auto png = pngtest::SolidRgbaPng(4, 4, 255, 0, 0, 255);
    const char* data = reinterpret_cast<const char*>(png.data());
    // Slots are numbered from 1, and uploads into an empty table take them in rising order.
    for (int slot = 1; slot <= 16; ++slot) {
        ASSERT_EQ(render.UploadPictureFromMemory(data, int(png.size())), slot);
        EXPECT_TRUE(render.HasDecodedPicture(slot));
    }
    EXPECT_EQ(render.UploadPictureFromMemory(data, int(png.size())), -1);
    EXPECT_EQ(render.DeletePicture(5), 0);
    EXPECT_FALSE(render.HasDecodedPicture(5));
    // With slot 5 the only free one, the next upload must land there; a freed slot is usable
    // again.
    EXPECT_EQ(render.UploadPictureFromMemory(data, int(png.size())), 5);
    // Numbers outside 1 to 16 are answered 0 like a normal delete, and the loop below shows that
    // they removed nothing.
    EXPECT_EQ(render.DeletePicture(0), 0);
    EXPECT_EQ(render.DeletePicture(17), 0);
    EXPECT_EQ(render.DeletePicture(-3), 0);
    for (int slot = 1; slot <= 16; ++slot) {
        EXPECT_TRUE(render.HasDecodedPicture(slot)) << slot;
    }
}

TEST_F(RenderTest, UndecodablePictureTakesASlotWithoutPicture)
{
    const char junk[] = "not a png at all";
    // The size counts the terminating zero, 17 bytes in all. The answer is a valid slot number
    // although nothing decodes, so a positive result alone does not prove that there is a picture
    // to draw.
    EXPECT_EQ(render.UploadPictureFromMemory(junk, sizeof junk), 1);
    EXPECT_FALSE(render.HasDecodedPicture(1));
    EXPECT_EQ(render.UploadPictureFromMemory(junk, 0), -1);
    EXPECT_EQ(render.UploadPictureFromMemory(nullptr, 10), -1);
    vn_rect r{0, 0, 1, 1};
    EXPECT_EQ(render.DrawPicture(1, &r, 1.0f), -1);
}

TEST_F(RenderTest, DrawFunctionOfAnotherWindowIsRefused)
{
    int other = 0;
    auto fn = [](void*, unsigned, unsigned, void*, unsigned, unsigned) {};
    // A null window is accepted like the renderer's own; only the address of some other window is
    // refused.
    EXPECT_EQ(render.RegisterDrawFun(fn, nullptr, nullptr), 0);
    EXPECT_EQ(render.RegisterDrawFun(fn, nullptr, render.window()), 0);
    EXPECT_EQ(render.RegisterDrawFun(fn, nullptr, &other), -1);
}

TEST_F(RenderTest, ReplacementTakesOverlayStateAndPictures)
{
    __osd_info_t osd{};
    std::strcpy(osd.text, "moved");
    render.SetOsdString(3, osd);
    render.RenderActualProportion(3);
    const auto png = pngtest::SolidRgbaPng(2, 2, 0, 0, 255, 255);
    ASSERT_EQ(render.UploadPictureFromMemory(reinterpret_cast<const char*>(png.data()), int(png.size())), 1);
    {
        // The inner scope destroys the replacement before the old renderer is used again, so the
        // checks after it also show that the old one, its slot 1 now empty, still takes uploads
        // once its successor is gone.
        ProbeRender next;
        next.TakeStateFrom(render);
        EXPECT_TRUE(next.HasDecodedPicture(1));
        EXPECT_EQ(next.Geometry().proportionMode, 3);
        __osd_info_t all[36];
        bool used[36];
        next.GetAllOsdstring(all, used);
        EXPECT_TRUE(used[3]);
        EXPECT_STREQ(all[3].text, "moved");
    }
    EXPECT_FALSE(render.HasDecodedPicture(1));
    EXPECT_EQ(render.UploadPictureFromMemory(reinterpret_cast<const char*>(png.data()), int(png.size())), 1);
}

// Covers which class Create returns and the value of Flag. The dynamic_cast results are asserted
// before use because a wrong class yields a null pointer.
TEST(RenderChoice, DesktopGetsTheShaderRendererOthersTheSafariOne)
{
    // No Qt application here: the renderers exist without a view and refuse drawing.
    std::unique_ptr<CBaseRender> desktop(CBaseRender::Create(4, nullptr, 41));
    ASSERT_NE(dynamic_cast<CAppleRender*>(desktop.get()), nullptr);
    std::unique_ptr<CBaseRender> plain(CBaseRender::Create(1, nullptr, 41));
    auto* safari = dynamic_cast<CSafariRender*>(plain.get());
    ASSERT_NE(safari, nullptr);
    EXPECT_FALSE(safari->Flag());
    std::unique_ptr<CBaseRender> fisheye(CBaseRender::Create(2, nullptr, 3));
    ASSERT_NE(dynamic_cast<CSafariRender*>(fisheye.get()), nullptr);
    EXPECT_TRUE(fisheye->Flag());

    vn_rect r{0, 0, 1, 1};
    vn_color c{1, 0, 0};
    EXPECT_EQ(desktop->SetColor(&c), -1);
    EXPECT_EQ(desktop->DrawLine(&r, 1), -1);
    EXPECT_EQ(desktop->DrawRect(&r, 1), -1);
    EXPECT_EQ(desktop->DrawSolidRect(&r, 1, 0.5f), -1);
    EXPECT_EQ(desktop->DrawHollowCircle(&r, 1), -1);
    EXPECT_EQ(desktop->DrawText("x", &r), -1);
    EXPECT_EQ(desktop->DrawPicture(1, &r, 1.0f), -1);
    // Deleting is not drawing: it answers 0 even without a view, while the drawing calls around it
    // answer -1.
    EXPECT_EQ(desktop->DeletePicture(1), 0);
    EXPECT_EQ(plain->SetColor(&c), -1);
    EXPECT_EQ(plain->DrawPicture(1, &r, 1.0f), -1);
}

} // namespace
