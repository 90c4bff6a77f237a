// The OpenGL video view under a real X server (Xvfb): pictures, view area, proportion,
// overlays drawn from the wrapper draw callback, resizing, and hand-over from other threads.
#include "GlAvailable.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>
#include <QWidget>

#include <climits>
#include <cstring>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include "FishPictureChecks.h"
#include "PngTestImages.h"
#include "VNFishEye.h"
#include "VideoGLPrograms.h"
#include "VideoViewSpares.h"
#include "render/AppleRender.h"
#include "render/SafariRender.h"
#include "render/VnPng.h"

namespace {

struct Rgb {
    int r, g, b;
};

// Full-range BT.601, the inverse of the view's shader.
void ToYuv(Rgb c, uint8_t* y, uint8_t* u, uint8_t* v)
{
    // Adding 0.5 before the cast rounds to the nearest value. Pure red gives y = 76.2, stored as
    // 76, u = 84.98, stored as 85, and v = 255.5, which is over the limit and becomes 255.
    auto clamp = [](double x) { return uint8_t(x < 0 ? 0 : x > 255 ? 255 : x + 0.5); };
    *y = clamp(0.299 * c.r + 0.587 * c.g + 0.114 * c.b);
    *u = clamp(-0.1687 * c.r - 0.3313 * c.g + 0.5 * c.b + 128);
    *v = clamp(0.5 * c.r - 0.4187 * c.g - 0.0813 * c.b + 128);
}

// A packed I420 picture whose colour at (x, y) comes from `colour`.
struct I420 {
    int w, h;
    std::vector<uint8_t> y, u, v;
    __VN_DEC_FRAME_S__ frame{};
    // Width and height must be even: a chroma row holds w / 2 samples, and with an odd width the
    // last column would index one past its row. The frame points into the vectors, so the object
    // has to outlive the Update call that reads it.
    I420(int width, int height, const std::function<Rgb(int, int)>& colour) : w(width), h(height)
    {
        y.resize(size_t(w) * h);
        u.resize(size_t(w / 2) * (h / 2));
        v.resize(u.size());
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                uint8_t Y, U, V;
                ToYuv(colour(i, j), &Y, &U, &V);
                y[size_t(j) * w + i] = Y;
                // Chroma is taken from the top left pixel of each 2 x 2 block and not averaged.
                // Colour borders on even coordinates therefore stay sharp, and the tests place
                // theirs on such coordinates.
                if (i % 2 == 0 && j % 2 == 0) {
                    u[size_t(j / 2) * (w / 2) + i / 2] = U;
                    v[size_t(j / 2) * (w / 2) + i / 2] = V;
                }
            }
        }
        frame.pY = y.data();
        frame.pU = u.data();
        frame.pV = v.data();
        frame.uWidth = uint32_t(w);
        frame.uHeight = uint32_t(h);
        frame.nYStride = w;
        frame.nUVStride = w / 2;
    }
};

const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kWhite{255, 255, 255};
const Rgb kYellow{255, 255, 0};
const Rgb kBlack{0, 0, 0};


class VideoViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vn_png::load_dll(nullptr); }

    void SetUp() override
    {
        if (!vntest::GlAvailable()) {
            // The skip returns from SetUp with host and render still null. TearDown can cope with
            // that, since resetting an empty pointer does nothing.
            GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
        }
        host = std::make_unique<QWidget>();
        host->resize(320, 240);
        host->show();
        // The renderer is given a host that is already shown. The Settle that follows lets the
        // event loop finish creating and laying out the view before a test looks for it.
        render = std::make_unique<CAppleRender>(host.get());
        ASSERT_TRUE(render->HasView());
        Settle();
        ASSERT_NE(View(), nullptr);
    }

    void TearDown() override
    {
        // The renderer goes first because its view is a child of the host; deleting the host would
        // take the view from under it.
        render.reset();
        host.reset();
    }

    // Looks the view up each time instead of keeping a pointer, since tests end renderers and
    // start new ones. The answer is null when the host has no view.
    QOpenGLWidget* View() const { return host->findChild<QOpenGLWidget*>(); }

    // Runs the event loop for the whole time, whatever happens. Use WaitFor where there is a
    // condition to wait for.
    static void Settle(int ms = 50)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    // Spins the event loop until `done` holds, for ten seconds at most: a loaded machine
    // paints late.
    static bool WaitFor(const std::function<bool()>& done, int ms = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        // The condition is tested before the clock, so it gets one more look after the last batch
        // of events and a late success is not reported as a timeout.
        while (!done()) {
            if (timer.elapsed() > ms) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    QImage Grab()
    {
        // Pictures handed over and resizes reach the view through the event loop, so they are let
        // through before the framebuffer is rendered and read.
        Settle();
        return View()->grabFramebuffer();
    }

    static void ExpectColour(const QImage& image, int x, int y, Rgb expected, const char* what)
    {
        // An ASSERT in a helper leaves only the helper; the calling test goes on after a null
        // image.
        ASSERT_FALSE(image.isNull());
        const QColor c = image.pixelColor(x, y);
        // Room for rounding in the trip through 8-bit YUV and back, and for blending.
        const int tolerance = 16;
        EXPECT_NEAR(c.red(), expected.r, tolerance) << what << " at " << x << "," << y;
        EXPECT_NEAR(c.green(), expected.g, tolerance) << what << " at " << x << "," << y;
        EXPECT_NEAR(c.blue(), expected.b, tolerance) << what << " at " << x << "," << y;
    }

    // Declared before the renderer so that it is destroyed after it, should TearDown not have
    // emptied both.
    std::unique_ptr<QWidget> host;
    std::unique_ptr<CAppleRender> render;
};

// Works on any grid size. Called with a 2 x 2 grid, x and y simply number the quadrants, which
// gives the expected colour without knowing the picture size.
Rgb Quadrants(int x, int y, int w, int h)
{
    if (y < h / 2) {
        return x < w / 2 ? kRed : kGreen;
    }
    return x < w / 2 ? kBlue : kWhite;
}

TEST_F(VideoViewTest, SolidPictureFillsTheView)
{
    I420 picture(64, 48, [](int, int) { return kGreen; });
    ASSERT_EQ(render->Update(&picture.frame), 0);
    const QImage image = Grab();
    for (auto [x, y] : {std::pair{5, 5}, {160, 120}, {314, 234}}) {
        ExpectColour(image, x, y, kGreen, "solid green");
    }
    // The size reported is that of the picture, 64 x 48, not that of the 320 x 240 view it is
    // stretched over.
    unsigned w = 0, h = 0;
    render->GetPictureSize(&w, &h);
    EXPECT_EQ(w, 64u);
    EXPECT_EQ(h, 48u);
}

TEST_F(VideoViewTest, QuadrantsAppearTheRightWayUp)
{
    // The picture has the size of the view, so pixels match one to one. A flip from top to bottom
    // would swap red with blue, and a mirror image red with green.
    I420 picture(320, 240, [](int x, int y) { return Quadrants(x, y, 320, 240); });
    ASSERT_EQ(render->Update(&picture.frame), 0);
    const QImage image = Grab();
    ExpectColour(image, 80, 60, kRed, "top left");
    ExpectColour(image, 240, 60, kGreen, "top right");
    ExpectColour(image, 80, 180, kBlue, "bottom left");
    ExpectColour(image, 240, 180, kWhite, "bottom right");
}

// A view keeps the storage of the latest two picture sizes and swaps between them: every
// picture shows whole and in its own colours whether its size is the current one, the one
// before, or a third that takes the place of the older.
TEST_F(VideoViewTest, PicturesThatChangeSizeAndBackShowTheNewestPictureWhole)
{
    struct Step {
        int w, h;
        std::function<Rgb(int, int, int, int)> colour;
    };
    const auto solid = [](Rgb c) { return [c](int, int, int, int) { return c; }; };
    // Call the sizes A (320), B (64) and C (160); the order is A B A B C A C B. Steps 3 and 4 swap
    // between two kept sizes, C then replaces A, A replaces B, step 7 swaps back to C, and the
    // last step replaces A. Colours change between uses of a size, so stale storage would show.
    const Step steps[] = {
        {320, 240, Quadrants},    {64, 48, solid(kGreen)},  {320, 240, solid(kBlue)}, {64, 48, Quadrants},
        {160, 120, solid(kYellow)}, {320, 240, Quadrants}, {160, 120, Quadrants},   {64, 48, solid(kRed)},
    };
    int shown = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.w) + "x" + std::to_string(step.h) + " picture " + std::to_string(shown + 1));
        I420 picture(step.w, step.h, [&step](int x, int y) { return step.colour(x, y, step.w, step.h); });
        ASSERT_EQ(render->Update(&picture.frame), 0);
        ++shown;
        // Waiting for the exact count makes sure this picture was painted before the next is
        // handed over; otherwise a newer picture could replace it unpainted and its step would
        // test nothing.
        ASSERT_TRUE(WaitFor([&] { return View()->property("picturesShown").toInt() == shown; }));
        const QImage image = Grab();
        ExpectColour(image, 80, 60, step.colour(0, 0, 2, 2), "top left");
        ExpectColour(image, 240, 60, step.colour(1, 0, 2, 2), "top right");
        ExpectColour(image, 80, 180, step.colour(0, 1, 2, 2), "bottom left");
        ExpectColour(image, 240, 180, step.colour(1, 1, 2, 2), "bottom right");
        unsigned w = 0, h = 0;
        render->GetPictureSize(&w, &h);
        EXPECT_EQ(w, unsigned(step.w));
        EXPECT_EQ(h, unsigned(step.h));
    }
}

// A window's views share its context group's programs: a second view of the window builds
// none, a view of another window builds its own, and once a window and its views are gone a
// new window's view builds and draws with programs of its own (none left over from the group
// that went).
TEST_F(VideoViewTest, TheViewsOfAWindowShareOneSetOfProgramsAndEachWindowHasItsOwn)
{
    I420 green(64, 48, [](int, int) { return kGreen; });
    ASSERT_EQ(render->Update(&green.frame), 0);
    ExpectColour(Grab(), 160, 120, kGreen, "the first view");
    // Read only after the first view has painted, so its programs are already counted and any
    // later rise belongs to another view.
    const int built = vn::platform::VideoGLPrograms::BuiltSets();

    // The cell belongs to the window and is deleted with it, so no test frees it.
    auto viewIn = [](QWidget* window, QPoint at) {
        auto* cell = new QWidget(window);
        cell->setGeometry(QRect(at, QSize(160, 120)));
        cell->show();
        return cell;
    };
    // Looks for the view on every try, because it may not exist yet when waiting starts, and reads
    // the centre of the 160 x 120 cell.
    auto shows = [](QWidget* cell, Rgb colour) {
        return WaitFor([&] {
            auto* view = cell->findChild<QOpenGLWidget*>();
            if (view == nullptr) return false;
            const QColor c = view->grabFramebuffer().pixelColor(80, 60);
            return std::abs(c.red() - colour.r) < 16 && std::abs(c.green() - colour.g) < 16
                && std::abs(c.blue() - colour.b) < 16;
        });
    };
    I420 blue(64, 48, [](int, int) { return kBlue; });
    {
        QWidget* sameWindowCell = viewIn(host.get(), QPoint(160, 120));
        CAppleRender second(sameWindowCell);
        ASSERT_TRUE(second.HasView());
        ASSERT_EQ(second.Update(&blue.frame), 0);
        EXPECT_TRUE(shows(sameWindowCell, kBlue));
        EXPECT_EQ(vn::platform::VideoGLPrograms::BuiltSets(), built) << "the window's second view built programs";
        ExpectColour(Grab(), 40, 30, kGreen, "the first view beside the second");
    }
    // Two rounds, because the first window and its programs are gone when the second begins. The
    // count must reach built + 1 and then built + 2; if it stayed at built + 1, the second window
    // would be using programs left over from the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QWidget other;
        other.resize(320, 240);
        other.show();
        QWidget* cell = viewIn(&other, QPoint(0, 0));
        // Declared after the window, so at the end of a round the renderer is destroyed before the
        // widgets it draws over.
        CAppleRender third(cell);
        ASSERT_TRUE(third.HasView());
        ASSERT_EQ(third.Update(&blue.frame), 0);
        EXPECT_TRUE(shows(cell, kBlue));
        EXPECT_EQ(vn::platform::VideoGLPrograms::BuiltSets(), built + round + 1)
            << "another window's view did not build programs of its own";
    }
    // The departure of other windows and their programs must not harm the programs this window
    // still uses.
    ExpectColour(Grab(), 160, 120, kGreen, "the first view after the other windows went");
}

TEST_F(VideoViewTest, ViewAreaOfTheMiddleQuarterFillsTheView)
{
    // Yellow frame around a middle quarter split into four colours.
    I420 picture(320, 240, [](int x, int y) {
        if (x < 80 || x >= 240 || y < 60 || y >= 180) {
            return kYellow;
        }
        return Quadrants(x - 80, y - 60, 160, 120);
    });
    ASSERT_EQ(render->Update(&picture.frame), 0);
    ExpectColour(Grab(), 10, 10, kYellow, "whole picture");
    // The arguments are left, right, top, bottom. The area is half as wide and half as high as the
    // picture, so view pixel (10, 10) shows picture pixel (80 + 5, 60 + 5) = (85, 65), which is
    // red; unzoomed it is yellow.
    ASSERT_EQ(render->AdjustViewArea(80, 240, 60, 180), 0);
    const QImage zoomed = Grab();
    ExpectColour(zoomed, 10, 10, kRed, "zoomed top left");
    ExpectColour(zoomed, 310, 10, kGreen, "zoomed top right");
    ExpectColour(zoomed, 10, 230, kBlue, "zoomed bottom left");
    ExpectColour(zoomed, 310, 230, kWhite, "zoomed bottom right");
    ASSERT_EQ(render->AdjustViewArea(0, 320, 0, 240), 0);
    ExpectColour(Grab(), 10, 10, kYellow, "back to the whole picture");
}

TEST_F(VideoViewTest, ProportionModeLeavesBlackBars)
{
    // In a square view a 16:9 picture is 320 * 9 / 16 = 180 rows high, which leaves bars of 70
    // rows. Rows 20 and 300 are in the bars and row 160 is in the picture. The mode decides the
    // shape, although the picture itself is 4:3.
    host->resize(320, 320);
    I420 picture(64, 48, [](int, int) { return kBlue; });
    ASSERT_EQ(render->Update(&picture.frame), 0);
    ASSERT_EQ(render->RenderActualProportion(3), 0);
    QImage image = Grab();
    ExpectColour(image, 160, 160, kBlue, "16:9 centre");
    ExpectColour(image, 160, 20, kBlack, "16:9 top bar");
    ExpectColour(image, 160, 300, kBlack, "16:9 bottom bar");
    ASSERT_EQ(render->RenderActualProportion(0), 0);
    image = Grab();
    ExpectColour(image, 160, 20, kBlue, "stretched again");
}

struct OverlayRequest {
    CAppleRender* render = nullptr;
    int slot = 0;
    // Starts at 1, a value that is neither the success 0 nor the refusal -1, so a drawing call
    // that was never made cannot pass a check.
    int results[5] = {1, 1, 1, 1, 1};
    int calls = 0;
};

TEST_F(VideoViewTest, RectanglesLinesAndPicturesFromTheDrawCallback)
{
    I420 picture(320, 240, [](int, int) { return kBlue; });
    const auto png = pngtest::SolidRgbaPng(8, 8, 255, 0, 0, 128);
    OverlayRequest request;
    request.render = render.get();
    request.slot = render->UploadPictureFromMemory(reinterpret_cast<const char*>(png.data()), int(png.size()));
    ASSERT_EQ(request.slot, 1);
    // The callback must be a plain function, so it reaches the renderer and the result fields
    // through the request pointer. It runs during a paint, which is the only time these tests see
    // drawing calls succeed.
    render->RegisterSdkwrapperDrawCallback(
        [](void* context, void* user) {
            EXPECT_EQ(context, nullptr);
            auto* r = static_cast<OverlayRequest*>(user);
            ++r->calls;
            const vn_color green{0.0f, 1.0f, 0.0f};
            // The colour stays set for the calls that follow: both the filled rectangle and the
            // line come out green.
            r->render->SetColor(&green);
            // Coordinates are fractions of the view, in the order left, top, right, bottom. This
            // one covers 160 x 120 pixels of the 320 x 240 view, and the line at 0.75 lies at row
            // 180.
            const vn_rect solid{0.0f, 0.0f, 0.5f, 0.5f};
            r->results[0] = r->render->DrawSolidRect(&solid, 1, 1.0f);
            const vn_rect line{0.0f, 0.75f, 1.0f, 0.75f};
            r->results[1] = r->render->DrawLine(&line, 1);
            const vn_rect place{0.5f, 0.5f, 1.0f, 1.0f};
            r->results[2] = r->render->DrawPicture(r->slot, &place, 1.0f);
            // The table has sixteen slots, so 17 must be refused without disturbing the picture
            // drawn before it.
            r->results[3] = r->render->DrawPicture(17, &place, 1.0f);
            r->results[4] = r->render->DrawLine(&line, 1 << 30); // refused before reading
        },
        &request);
    ASSERT_EQ(render->Update(&picture.frame), 0);
    const QImage image = Grab();
    ASSERT_GT(request.calls, 0);
    EXPECT_EQ(request.results[0], 0);
    EXPECT_EQ(request.results[1], 0);
    EXPECT_EQ(request.results[2], 0);
    EXPECT_EQ(request.results[3], -1);
    EXPECT_EQ(request.results[4], -1);
    ExpectColour(image, 60, 40, kGreen, "filled rectangle");
    ExpectColour(image, 250, 40, kBlue, "picture outside the overlays");
    // Half-transparent red over blue.
    ExpectColour(image, 240, 200, Rgb{128, 0, 127}, "picture with alpha");
    // Which row a thin line lands on depends on rasterising, so rows 178 to 182 are searched.
    // Column 100 is clear of the overlay picture, which begins at column 160, and the filled
    // rectangle ends at row 120.
    bool lineFound = false;
    for (int y = 178; y <= 182; ++y) {
        const QColor c = image.pixelColor(100, y);
        lineFound = lineFound || (c.green() > 200 && c.blue() < 60);
    }
    EXPECT_TRUE(lineFound) << "line across at three quarters of the height";

    // Outside the callback the drawing calls answer -1 and draw nothing.
    const vn_rect r{0, 0, 1, 1};
    EXPECT_EQ(render->DrawSolidRect(&r, 1, 1.0f), -1);
    EXPECT_EQ(render->DrawLine(&r, 1), -1);
    EXPECT_EQ(render->DrawPicture(1, &r, 1.0f), -1);
}

TEST_F(VideoViewTest, PictureAlphaScalesTheOverlay)
{
    I420 picture(320, 240, [](int, int) { return kBlack; });
    // The picture is fully opaque, so the grey can come only from the alpha argument: 255 * 0.5 is
    // about 127 over black.
    const auto png = pngtest::SolidRgbaPng(4, 4, 255, 255, 255, 255);
    OverlayRequest request;
    request.render = render.get();
    request.slot = render->UploadPictureFromMemory(reinterpret_cast<const char*>(png.data()), int(png.size()));
    render->RegisterSdkwrapperDrawCallback(
        [](void*, void* user) {
            auto* r = static_cast<OverlayRequest*>(user);
            const vn_rect all{0.0f, 0.0f, 1.0f, 1.0f};
            r->results[0] = r->render->DrawPicture(r->slot, &all, 0.5f);
        },
        &request);
    ASSERT_EQ(render->Update(&picture.frame), 0);
    ExpectColour(Grab(), 160, 120, Rgb{127, 127, 127}, "white at half alpha over black");
    EXPECT_EQ(request.results[0], 0);
}

TEST_F(VideoViewTest, ResizingTheHostResizesTheView)
{
    I420 picture(64, 48, [](int, int) { return kRed; });
    ASSERT_EQ(render->Update(&picture.frame), 0);
    Settle();
    // No picture is handed over after the resize, so the view has to draw the last one again at
    // its new size.
    host->resize(640, 480);
    Settle();
    EXPECT_EQ(View()->size(), QSize(640, 480));
    ExpectColour(Grab(), 620, 460, kRed, "far corner after resize");
}

TEST_F(VideoViewTest, PicturesFromAnotherThreadAreDrawnOnTheGuiThread)
{
    I420 first(64, 48, [](int, int) { return kRed; });
    I420 second(64, 48, [](int, int) { return kGreen; });
    std::thread feeder([&] {
        render->Update(&first.frame);
        render->Update(&second.frame); // the newest picture wins
    });
    // The GUI thread is blocked here and runs no events, so Update must return without waiting for
    // it, or the join would never end. Both pictures are therefore handed over before any paint.
    feeder.join();
    ExpectColour(Grab(), 32, 24, kGreen, "newest picture");
}

TEST_F(VideoViewTest, RendererDestroyedOnAnotherThreadRemovesTheViewOnTheGuiThread)
{
    I420 picture(64, 48, [](int, int) { return kRed; });
    render->Update(&picture.frame);
    // As with Update, destroying the renderer must not wait for the GUI thread, which is blocked
    // in join. The view is put away by the Settle below.
    std::thread([this] { render.reset(); }).join();
    Settle();
    // The view may stay behind as a hidden child, kept for a later renderer, so the check is that
    // it is hidden and not that it is gone.
    for (QOpenGLWidget* view : host->findChildren<QOpenGLWidget*>()) {
        EXPECT_TRUE(view->isHidden()) << "a view still shows over the host";
    }
}

TEST_F(VideoViewTest, RendererCreatedOnAnotherThreadGetsItsViewFromTheGuiThread)
{
    render.reset();
    Settle();
    QWidget other;
    other.resize(160, 120);
    other.show();
    std::unique_ptr<CAppleRender> late;
    I420 picture(64, 48, [](int, int) { return kWhite; });
    // The join holds the GUI thread until both calls are done, so the picture arrives before there
    // is a view. The renderer must keep it and show it once the event loop has made the view.
    std::thread([&] {
        late = std::make_unique<CAppleRender>(&other);
        late->Update(&picture.frame);
    }).join();
    Settle(100);
    auto* view = other.findChild<QOpenGLWidget*>();
    ASSERT_NE(view, nullptr);
    ExpectColour(view->grabFramebuffer(), 80, 60, kWhite, "picture handed over before the view existed");
    // The renderer goes before the widget, with the event loop run in between so that the GUI
    // thread can finish putting the view away.
    late.reset();
    Settle();
}

TEST_F(VideoViewTest, OsdTextsOfThePlainRendererAreShownMovedAndRemovedWithThePictures)
{
    render.reset();
    CSafariRender plain(host.get(), false);
    ASSERT_TRUE(plain.HasView());
    // Its view alone, once the old renderer's has gone.
    QOpenGLWidget* view = nullptr;
    // Waits until exactly one view is left, so that the pointer kept for the rest of the test
    // cannot be the old renderer's.
    ASSERT_TRUE(WaitFor([&] {
        const auto views = host->findChildren<QOpenGLWidget*>();
        view = views.size() == 1 ? views.first() : nullptr;
        return view != nullptr;
    }));
    I420 picture(64, 48, [](int, int) { return kBlue; });
    __osd_info_t osd{};
    std::strcpy(osd.fontName, "Sans");
    osd.fontSize = 12;
    osd.red = 255;
    osd.left = 10;
    osd.top = 20;
    osd.right = 150;
    osd.bottom = 44;
    std::strcpy(osd.text, "camera 1");
    // Only visible labels count: a text taken away may leave its hidden label behind as a child of
    // the host.
    auto visibleLabel = [&]() -> QLabel* {
        for (QLabel* label : host->findChildren<QLabel*>()) {
            if (label->isVisible()) return label;
        }
        return nullptr;
    };
    // One more picture, painted, and the texts laid after its paint.
    auto shown = [&]() -> QLabel* {
        // The count is read before the update so that the wait ends on a paint of this picture and
        // not an earlier one. The short Settle is needed because the texts are laid after the
        // paint.
        const int before = view->property("picturesShown").toInt();
        EXPECT_EQ(plain.Update(&picture.frame), 0);
        EXPECT_TRUE(WaitFor([&] { return view->property("picturesShown").toInt() > before; }))
            << "the picture was not painted";
        Settle(20);
        return visibleLabel();
    };
    ASSERT_EQ(plain.SetOsdString(3, osd), 0);
    QLabel* label = shown();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("camera 1"));
    // The OSD item gives edges and the label has a size: 150 - 10 = 140 wide and 44 - 20 = 24
    // high.
    EXPECT_EQ(label->geometry(), QRect(10, 20, 140, 24));

    // New words in the same place keep the old ones; a move brings the new ones.
    std::strcpy(osd.text, "camera 2");
    plain.SetOsdString(3, osd);
    // The pointer is compared to show that the label is reused, not replaced, both when only the
    // words change and when the text moves.
    ASSERT_EQ(shown(), label);
    EXPECT_EQ(label->text(), QStringLiteral("camera 1"));
    // Both side edges move by 20, so the place changes while the width stays 140. That is enough
    // for the words set earlier to be taken over as well.
    osd.left = 30;
    osd.right = 170;
    plain.SetOsdString(3, osd);
    ASSERT_EQ(shown(), label);
    EXPECT_EQ(label->text(), QStringLiteral("camera 2"));
    EXPECT_EQ(label->pos(), QPoint(30, 20));

    // A resize takes the texts away; the paint that follows places them again, with the
    // words they have by then.
    std::strcpy(osd.text, "camera 3");
    plain.SetOsdString(3, osd);
    ASSERT_EQ(shown(), label);
    EXPECT_EQ(label->text(), QStringLiteral("camera 2"));
    host->resize(300, 200);
    // No picture is handed over here; the paint caused by the resize alone must bring the label
    // back, with the words that were held back until now.
    EXPECT_TRUE(WaitFor([&] { return label->isVisible() && label->text() == QStringLiteral("camera 3"); }))
        << label->isVisible() << " " << label->text().toStdString();
    EXPECT_EQ(label->pos(), QPoint(30, 20));

    // A removed text goes with the next picture.
    ASSERT_EQ(plain.RemoveOsdstring(3), 0);
    EXPECT_EQ(shown(), nullptr);
    // The dewarping renderer lays no texts.
    CSafariRender fisheye(host.get(), true);
    fisheye.SetOsdString(0, osd);
    fisheye.Update(&picture.frame);
    Settle(100);
    EXPECT_EQ(shown(), nullptr);
}

// Whether any view over `host`, kept or playing, shows or counts a picture.
bool AnyViewShows(QWidget* host)
{
    for (QOpenGLWidget* view : host->findChildren<QOpenGLWidget*>()) {
        // Tests isHidden and not isVisible: a view that was never put away is also invisible when
        // its host is not shown, and that must not pass for a stopped one.
        if (!view->isHidden() || view->property("picturesShown").toInt() != 0) return true;
    }
    return false;
}

// A renderer that stops and a new one over the same widget: the new one draws through the
// same view, which shows nothing of the last one (picture, overlay picture kept under the
// same slot and generation) and counts its pictures from zero.
TEST_F(VideoViewTest, AReopenedViewShowsNothingOfItsLastSessionAndCountsFromZero)
{
    // One request serves both sessions. startSession points it at the current renderer before
    // registering the callback, so it must be called again after render is replaced.
    OverlayRequest request;
    auto drawOverlay = [](void*, void* user) {
        auto* r = static_cast<OverlayRequest*>(user);
        const vn_rect place{0.5f, 0.5f, 1.0f, 1.0f};
        r->results[0] = r->render->DrawPicture(r->slot, &place, 1.0f);
    };
    auto startSession = [&](Rgb overlay) {
        const auto png = pngtest::SolidRgbaPng(8, 8, uint8_t(overlay.r), uint8_t(overlay.g), uint8_t(overlay.b), 255);
        request.render = render.get();
        request.slot = render->UploadPictureFromMemory(reinterpret_cast<const char*>(png.data()), int(png.size()));
        render->RegisterSdkwrapperDrawCallback(drawOverlay, &request);
    };
    startSession(kRed);
    I420 blue(320, 240, [](int, int) { return kBlue; });
    ASSERT_EQ(render->Update(&blue.frame), 0);
    QImage image = Grab();
    ExpectColour(image, 60, 40, kBlue, "first picture");
    ExpectColour(image, 240, 180, kRed, "first overlay");
    // Kept to show later that the second renderer was given this very view and not a new one.
    QOpenGLWidget* first = View();
    EXPECT_GT(first->property("picturesShown").toInt(), 0);

    render.reset();
    Settle();
    EXPECT_FALSE(AnyViewShows(host.get())) << "a stopped view still shows or counts pictures";

    render = std::make_unique<CAppleRender>(host.get());
    ASSERT_TRUE(render->HasView());
    Settle();
    ASSERT_EQ(View(), first) << "the view was not kept for the widget";
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->property("picturesShown").toInt(), 0);
    // Grabbed before any update, so anything but black would be left over from the first session:
    // blue at the first point, its red overlay at the second.
    image = Grab();
    ExpectColour(image, 60, 40, kBlack, "before the new session's first picture");
    ExpectColour(image, 240, 180, kBlack, "before the new session's first picture");

    // The new renderer's overlay takes the same slot and generation as the last one's.
    startSession(kGreen);
    I420 black(320, 240, [](int, int) { return kBlack; });
    ASSERT_EQ(render->Update(&black.frame), 0);
    image = Grab();
    EXPECT_EQ(request.results[0], 0);
    ExpectColour(image, 60, 40, kBlack, "second picture");
    ExpectColour(image, 240, 180, kGreen, "second overlay");
    // Grabbing draws the view again, yet the count is 1: it counts pictures, not paints, and
    // nothing of the first session is in it.
    EXPECT_EQ(first->property("picturesShown").toInt(), 1);
}

// A kept view waits for the widget it was made over alone, and goes with that widget.
TEST_F(VideoViewTest, AKeptViewIsTakenOnlyByItsOwnWidgetAndGoesWithIt)
{
    auto cellAt = [this](QPoint at) {
        auto* cell = new QWidget(host.get());
        cell->setGeometry(QRect(at, QSize(160, 120)));
        cell->show();
        return cell;
    };
    QWidget* a = cellAt(QPoint(0, 0));
    QWidget* b = cellAt(QPoint(160, 0));
    I420 green(64, 48, [](int, int) { return kGreen; });
    auto session = std::make_unique<CAppleRender>(a);
    ASSERT_TRUE(session->HasView());
    ASSERT_EQ(session->Update(&green.frame), 0);
    ASSERT_TRUE(WaitFor([&] {
        auto* view = a->findChild<QOpenGLWidget*>();
        return view != nullptr && view->property("picturesShown").toInt() > 0;
    }));
    // A QPointer turns null when its widget is deleted, so the test can follow the view without
    // owning it.
    QPointer<QOpenGLWidget> kept = a->findChild<QOpenGLWidget*>();
    session.reset();
    Settle();
    ASSERT_FALSE(kept.isNull());
    EXPECT_TRUE(kept->isHidden());

    CAppleRender other(b);
    ASSERT_TRUE(other.HasView());
    Settle();
    auto* bView = b->findChild<QOpenGLWidget*>();
    ASSERT_NE(bView, nullptr);
    // Compared by address while the first view is still alive, so a new view cannot happen to have
    // the same one.
    EXPECT_NE(bView, kept.data()) << "another widget took the kept view";
    EXPECT_TRUE(kept->isHidden());

    // Deleting the cell by hand also takes it off the host's list of children, so the host does
    // not delete it again. The kept view is a child of the cell and goes at once, without the
    // event loop.
    delete a;
    EXPECT_TRUE(kept.isNull()) << "the kept view outlived its widget";
}

// A session ended from a widget's destructor while its whole window is torn down (a dialog
// closing with a playing video in it) keeps nothing alive and breaks nothing.
TEST_F(VideoViewTest, AViewEndedWhileItsWindowIsTornDownGoesWithIt)
{
    struct Owner : QWidget {
        explicit Owner(QWidget* parent) : QWidget(parent)
        {
            cell = new QWidget(this);
            cell->resize(160, 120);
            session = std::make_unique<CAppleRender>(cell);
        }
        // Ends the session while the cell still exists: Qt deletes child widgets in the base class
        // destructor, which runs after this one.
        ~Owner() override { session.reset(); }
        QWidget* cell = nullptr;
        std::unique_ptr<CAppleRender> session;
    };
    auto* window = new QWidget;
    window->resize(200, 150);
    auto* owner = new Owner(window);
    window->show();
    Settle();
    QPointer<QOpenGLWidget> view = owner->cell->findChild<QOpenGLWidget*>();
    ASSERT_FALSE(view.isNull());
    // Deletes the owner as a child of the window, so the renderer ends in the middle of the
    // teardown. A view set aside at that moment must still go with its cell.
    delete window;
    Settle();
    EXPECT_TRUE(view.isNull()) << "the view outlived its window";
}

// A kept view that nothing takes back goes after its keeping time, handing back its context.
TEST_F(VideoViewTest, AKeptViewUnusedForItsKeepingTimeIsDeleted)
{
    // A static setting that would also affect later tests, so the default is put back at the end.
    // 200 ms is longer than the 50 ms Settle after the session ends, which leaves time to see that
    // the view is kept at first.
    vn::platform::VideoViewSpares::SetKeepMs(200);
    auto* cell = new QWidget(host.get());
    cell->setGeometry(0, 0, 160, 120);
    cell->show();
    auto session = std::make_unique<CAppleRender>(cell);
    ASSERT_TRUE(session->HasView());
    Settle();
    QPointer<QOpenGLWidget> kept = cell->findChild<QOpenGLWidget*>();
    ASSERT_FALSE(kept.isNull());
    session.reset();
    Settle();
    EXPECT_FALSE(kept.isNull()) << "the view was not kept";
    EXPECT_TRUE(WaitFor([&] { return kept.isNull(); }, 5000)) << "an unused kept view stayed";
    vn::platform::VideoViewSpares::SetKeepMs(vn::platform::VideoViewSpares::kDefaultKeepMs);
}

// Texts of a stopped renderer do not come back with the next one over the same widget, and
// the next one's texts take their own colour.
TEST_F(VideoViewTest, TextsOfAReopenedViewAreTheNewSessionsOwn)
{
    render.reset();
    I420 picture(64, 48, [](int, int) { return kBlack; });
    auto visibleLabel = [&]() -> QLabel* {
        for (QLabel* label : host->findChildren<QLabel*>()) {
            if (label->isVisible()) return label;
        }
        return nullptr;
    };
    auto showText = [&](CSafariRender& plain, uint8_t red, uint8_t green) -> QLabel* {
        __osd_info_t osd{};
        std::strcpy(osd.fontName, "Sans");
        osd.fontSize = 20;
        osd.red = red;
        osd.green = green;
        osd.left = 10;
        osd.top = 20;
        osd.right = 150;
        osd.bottom = 60;
        std::strcpy(osd.text, "MMMM");
        EXPECT_EQ(plain.SetOsdString(3, osd), 0);
        EXPECT_EQ(plain.Update(&picture.frame), 0);
        QLabel* label = nullptr;
        // Any visible label ends the wait, so this works only when no text is showing beforehand;
        // both sessions start from that state.
        EXPECT_TRUE(WaitFor([&] { return (label = visibleLabel()) != nullptr; }));
        return label;
    };
    // Whether the label's text is drawn in a colour with strong red or strong green.
    auto drawnIn = [](QLabel* label, bool red) {
        const QImage image = label->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (red ? (c.red() > 150 && c.green() < 80) : (c.green() > 150 && c.red() < 80)) return true;
            }
        }
        return false;
    };
    {
        CSafariRender first(host.get(), false);
        ASSERT_TRUE(first.HasView());
        QLabel* label = showText(first, 255, 0);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(drawnIn(label, true));
    }
    Settle();
    CSafariRender second(host.get(), false);
    ASSERT_TRUE(second.HasView());
    EXPECT_EQ(second.Update(&picture.frame), 0);
    // Texts are laid after a paint, so the absence of a label means something only once the new
    // session has painted a picture.
    ASSERT_TRUE(WaitFor([&] { return View() != nullptr && View()->property("picturesShown").toInt() > 0; }));
    Settle(50);
    EXPECT_EQ(visibleLabel(), nullptr) << "the last session's text came back";
    QLabel* label = showText(second, 0, 255);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(drawnIn(label, false));
    EXPECT_FALSE(drawnIn(label, true)) << "the text took the last session's colour";
}

// The fisheye test disc shown through the renderer's view with a dewarping combination.
class FisheyeViewTest : public VideoViewTest {
protected:
    void SetUp() override
    {
        VideoViewTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the code
        // would carry on.
        if (IsSkipped()) {
            return;
        }
        planes = fishtest::MakeI420Picture();
        // The disc points into the planes member, so planes must not be assigned again or resized
        // while disc is in use.
        disc.pY = planes.y.data();
        disc.pU = planes.u.data();
        disc.pV = planes.v.data();
        disc.uWidth = disc.uHeight = fishtest::kPictureSide;
        disc.nYStride = fishtest::kPictureSide;
        disc.nUVStride = fishtest::kPictureSide / 2;
    }

    // Shows the disc in a width x height view with `mode` chosen: what the view shows.
    fishtest::Frame Show(int mode, int width, int height)
    {
        // The size is set before the combination, so the picture fed afterwards is the first one
        // laid out with both.
        Resize(width, height);
        EXPECT_EQ(render->FishSetMode(mode), 0) << "combination " << mode;
        return Feed(1);
    }

    void Resize(int width, int height)
    {
        // Setting the same size again would only cost another Settle.
        if (host->width() != width || host->height() != height) {
            host->resize(width, height);
            Settle();
        }
    }

    // Hands the disc over `pictures` times, a paint each; what the view shows at the end.
    fishtest::Frame Feed(int pictures)
    {
        for (int i = 0; i < pictures; ++i) {
            EXPECT_EQ(render->Update(&disc), 0);
            // The event loop runs after each picture so that each gets its own paint. Handed over
            // in a row, the newest would replace the others, and movement that advances by frame
            // would fall short.
            Settle(i + 1 < pictures ? 15 : 50);
        }
        return fishtest::Frame::Of(View()->grabFramebuffer());
    }

    static _FISH_CONTROL_REQ_S_ Ptz(int kind, bool start)
    {
        _FISH_CONTROL_REQ_S_ req{};
        req.kind = FISH_REQUEST_PTZ;
        req.action = uint32_t(kind);
        req.x = 1.0f;
        // Start and stop are the same request and differ only in this value, 1 or 0.
        req.data[0] = start ? 1 : 0;
        return req;
    }

    fishtest::Planes planes;
    __VN_DEC_FRAME_S__ disc{};
};

using fishtest::Tint;

using fishtest::kPi;

using fishtest::PanoramaColumn;
using fishtest::PanoramaRow;

using fishtest::ExpectFlatDisc;

TEST_F(FisheyeViewTest, CombinationsShowTheDiscAsTheirViewsLayItOut)
{
    struct Case {
        int combination;
        int width, height;
        void (*expect)(const fishtest::Frame&);
        const char* name;
    };
    const Case cases[] = {
        {FISH_COMB_CEIL_FISHEYE, 320, 240, &fishtest::ExpectFlatDisc, "plain"},
        {FISH_COMB_CEIL_PANORAMA360, 640, 320, &fishtest::ExpectCeilingPanorama, "panorama360"},
        {FISH_COMB_CEIL_4PTZ, 640, 640, &fishtest::ExpectFourStraightPtzViews, "4ptz"},
        {FISH_COMB_CEIL_DOUBLE_PANORAMA, 640, 480, &fishtest::ExpectDoublePanorama, "double"},
    };
    // Failed checks so far, to keep the picture of each case that failed.
    auto failures = [] {
        const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        int failed = 0;
        for (int i = 0; i < result->total_part_count(); ++i) {
            failed += result->GetTestPartResult(i).failed() ? 1 : 0;
        }
        return failed;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A view of its own: switching between single views would morph from one to the other.
        render = std::make_unique<CAppleRender>(host.get());
        Settle();
        const fishtest::Frame f = Show(c.combination, c.width, c.height);
        const int before = failures();
        c.expect(f);
        if (failures() != before) {
            f.Save(std::string("view-") + c.name);
        }
    }
}

TEST_F(FisheyeViewTest, NoDewarpingReturnsToThePlainPictureWithTheOverlaysOnTop)
{
    OverlayRequest request;
    request.render = render.get();
    render->RegisterSdkwrapperDrawCallback(
        [](void*, void* user) {
            auto* r = static_cast<OverlayRequest*>(user);
            ++r->calls;
            const vn_color green{0.0f, 1.0f, 0.0f};
            r->render->SetColor(&green);
            // Covers 0.05 * 640 = 32 by 0.05 * 320 = 16 pixels, so the point (5, 5) checked below
            // lies inside it.
            const vn_rect corner{0.0f, 0.0f, 0.05f, 0.05f};
            r->results[0] = r->render->DrawSolidRect(&corner, 1, 1.0f);
        },
        &request);
    const int w = 640, h = 320;
    const fishtest::Frame panorama = Show(FISH_COMB_CEIL_PANORAMA360, w, h);
    // The point is column 320 + 0.6 * 320 = 512, row 160. White there would mean that the flat
    // disc is still being shown.
    EXPECT_FALSE(panorama.Near(Tint::White, w / 2.0f + 0.6f * w / 2.0f, h / 2.0f, 2)) << "dewarped";
    EXPECT_EQ(panorama.At(5, 5), Tint::Green) << "the overlay is drawn over the dewarped views";
    EXPECT_EQ(request.results[0], 0);

    // kNoDewarping is accepted as a mode of its own and answered 0, unlike the other values
    // outside the combinations, which are refused.
    const fishtest::Frame plain = Show(vn::platform::kNoDewarping, w, h);
    ExpectFlatDisc(plain);
    EXPECT_EQ(plain.At(5, 5), Tint::Green);
    // The library keeps the combination: choosing it again dewarps at once.
    const fishtest::Frame again = Show(FISH_COMB_CEIL_PANORAMA360, w, h);
    EXPECT_TRUE(again.Near(Tint::White, PanoramaColumn(kPi / 4.0f, w), PanoramaRow(0.6f, h), 3));
}

TEST_F(FisheyeViewTest, ValuesOutsideTheCombinationsAndEarlyGesturesAreRefused)
{
    Resize(640, 320);
    _FISH_CONTROL_REQ_S_ left = Ptz(FISH_PTZ_LEFT, true);
    EXPECT_EQ(render->FishControl(&left), -1) << "no handle before a combination";
    // A refused value must leave no trace: there is still no handle to steer, and the disc is
    // still shown flat.
    for (const int bad : {-1, 42, 1000, INT_MIN, INT_MAX}) {
        EXPECT_EQ(render->FishSetMode(bad), -1) << bad;
    }
    EXPECT_EQ(render->FishControl(&left), -1) << "still no handle";
    ExpectFlatDisc(Feed(1));

    ASSERT_EQ(render->FishSetMode(FISH_COMB_CEIL_PANORAMA360), 0);
    EXPECT_EQ(render->FishControl(&left), -1) << "nothing drawn yet: no area to steer in";
    EXPECT_EQ(render->FishControl(nullptr), -1);
    // Refused while a combination is chosen, it must not cancel that one; the picture fed next
    // still shows the panorama.
    EXPECT_EQ(render->FishSetMode(-7), -1);
    const fishtest::Frame f = Feed(1);
    EXPECT_TRUE(f.Near(Tint::White, PanoramaColumn(kPi / 4.0f, 640), PanoramaRow(0.6f, 320), 3));
    _FISH_CONTROL_REQ_S_ stop = Ptz(FISH_PTZ_LEFT, false);
    // The same kind of request that was refused before the first paint is accepted now that the
    // view has an area.
    EXPECT_EQ(render->FishControl(&stop), 0);
}

TEST_F(FisheyeViewTest, PtzLeftTurnsThePanoramaUntilStopped)
{
    const int w = 640, h = 320;
    const int row = int(PanoramaRow(0.45f, h));
    const float start = PanoramaColumn(0.0f, w);
    // The mean column of the red pixels on one row of the panorama stands for its rotation. The
    // row is chosen through PanoramaRow and the search covers the full width.
    auto redColumn = [&](const fishtest::Frame& f) { return f.MeanColumn(Tint::Red, row, 0, w); };
    ASSERT_NEAR(redColumn(Show(FISH_COMB_CEIL_PANORAMA360, w, h)), start, 3.0f);

    _FISH_CONTROL_REQ_S_ left = Ptz(FISH_PTZ_LEFT, true);
    ASSERT_EQ(render->FishControl(&left), 0);
    const float moved = redColumn(Feed(60));
    // 0.1 degrees a frame, at least 60 frames: 6 degrees or more of 360.
    EXPECT_GT(std::fabs(moved - start), 6.0f / 360.0f * w - 1.0f);

    _FISH_CONTROL_REQ_S_ stop = Ptz(FISH_PTZ_LEFT, false);
    ASSERT_EQ(render->FishControl(&stop), 0);
    // The new reference is taken after the stop, with two pictures to let it take effect. Thirty
    // more at 0.1 degrees each would move the red by about 5 columns, well over the tolerance of
    // 1.
    const float stopped = redColumn(Feed(2));
    EXPECT_NEAR(redColumn(Feed(30)), stopped, 1.0f) << "no move after the stop";
}

TEST_F(FisheyeViewTest, ANewContextStartsPlainAndDewarpsWithAHandleOfItsOwn)
{
    const int w = 640, h = 320;
    auto panoramaShown = [&](const fishtest::Frame& f) {
        return f.Near(Tint::White, PanoramaColumn(kPi / 4.0f, w), PanoramaRow(0.6f, h), 3);
    };
    ASSERT_TRUE(panoramaShown(Show(FISH_COMB_CEIL_PANORAMA360, w, h)));
    // Moving the host into another window gives the view a new context.
    QWidget other;
    other.resize(w, h);
    host->setParent(&other);
    host->move(0, 0);
    other.show();
    // Changing the parent hides a widget in Qt, so the host has to be shown again explicitly.
    host->show();
    Settle(100);
    ExpectFlatDisc(Feed(1));
    EXPECT_TRUE(panoramaShown(Show(FISH_COMB_CEIL_PANORAMA360, w, h)));
    _FISH_CONTROL_REQ_S_ stop = Ptz(FISH_PTZ_LEFT, false);
    EXPECT_EQ(render->FishControl(&stop), 0);
    // The host must leave the local window before that goes out of scope. As its child it would be
    // deleted with it, and then a second time by the fixture's unique_ptr.
    host->setParent(nullptr);
}

// A renderer that stops while it dewarps, and a new one over the same widget: the new one
// starts plain, without a handle, and dewarps with a handle of its own once it chooses.
TEST_F(FisheyeViewTest, AReopenedViewStartsPlainAndDewarpsWithAHandleOfItsOwn)
{
    const int w = 640, h = 320;
    auto panoramaShown = [&](const fishtest::Frame& f) {
        return f.Near(Tint::White, PanoramaColumn(kPi / 4.0f, w), PanoramaRow(0.6f, h), 3);
    };
    ASSERT_TRUE(panoramaShown(Show(FISH_COMB_CEIL_PANORAMA360, w, h)));
    render.reset();
    Settle();
    render = std::make_unique<CAppleRender>(host.get());
    ASSERT_TRUE(render->HasView());
    Settle();
    _FISH_CONTROL_REQ_S_ left = Ptz(FISH_PTZ_LEFT, true);
    // The view may be the kept one, but the renderer is new and has chosen no combination, so a
    // steering request must find no handle.
    EXPECT_EQ(render->FishControl(&left), -1) << "the last session's handle was kept";
    ExpectFlatDisc(Feed(1));
    EXPECT_TRUE(panoramaShown(Show(FISH_COMB_CEIL_PANORAMA360, w, h)));
}

TEST_F(FisheyeViewTest, TheFisheyeRendererOfOtherApplicationsDewarpsThroughTheSameView)
{
    render.reset();
    Resize(640, 320);
    CSafariRender fisheye(host.get(), true);
    ASSERT_TRUE(fisheye.HasView());
    Settle();
    _FISH_CONTROL_REQ_S_ left = Ptz(FISH_PTZ_LEFT, true);
    EXPECT_EQ(fisheye.FishControl(&left), -1) << "no handle before a combination";
    ASSERT_EQ(fisheye.FishSetMode(FISH_COMB_CEIL_PANORAMA360), 0);
    ASSERT_EQ(fisheye.Update(&disc), 0);
    Settle();
    fishtest::ExpectCeilingPanorama(fishtest::Frame::Of(host->findChild<QOpenGLWidget*>()->grabFramebuffer()));
    // This renderer hands the library's answer on as it is.
    EXPECT_EQ(fisheye.FishControl(&left), 1);
    _FISH_CONTROL_REQ_S_ capture{};
    capture.kind = FISH_REQUEST_CAPTURE;
    EXPECT_EQ(fisheye.FishControl(&capture), 0);
}

} // namespace
