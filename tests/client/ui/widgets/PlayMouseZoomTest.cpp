// Zoom mode of a local play window: which drags become a zoom request and with which
// fractions, the click that shows the whole picture again, zooming into the part shown, the
// least zoom size, switching zoom mode off, and the magnifier cursor.
#include "PlayMouseRig.h"

#include "ResFun.h"

#include <QPixmap>

#include <cmath>
#include <limits>

#include <vector>

namespace play_mouse_zoom {
namespace {

constexpr int W = PlayMouseRig::kWidth;
constexpr int H = PlayMouseRig::kHeight;

struct Step
{
    enum Kind { Press, Move, Release } kind;
    QPointF at;
};

// One gesture in zoom mode and the single request it has to cause. The button is used for the
// whole gesture: as the changed button of press and release and as the held button of the moves.
struct DragCase
{
    const char *what;
    std::vector<Step> steps;
    VNPlayMouseControl::Fractions request;
    Qt::MouseButton button = Qt::LeftButton;
};

// The rectangle runs from the press to the last accepted move; the release only ends the drag, and
// its own position does not count. A move is accepted when it is more than three pixels from the
// press on both axes and at least three pixels from the last accepted move on one of them. A
// gesture without an accepted move is a click and asks for the whole picture.
TEST(PlayMouseZoom, DragsFromTheWholePictureBecomeRequests)
{
    // The far edge is one pixel short of the larger coordinate because corners are inclusive: a
    // drag from 100 to 300 covers 100 to 299, which is 200 pixels, whichever way it ran. Positions
    // are rounded first, so 99.5 becomes 100, 209.4 becomes 209 (last row 208) and -10.5 becomes
    // -10. After a move to (110, 110), one to (112, 112) is dropped and the rectangle still ends
    // at 109, while (112, 113) moves it on to 111 and 112.
    const DragCase cases[] = {
        {"down and right", {{Step::Press, {100, 60}}, {Step::Move, {300, 210}}, {Step::Release, {300, 210}}},
         cornersOf(100, 60, 299, 209, W, H)},
        {"up and left", {{Step::Press, {300, 210}}, {Step::Move, {100, 60}}, {Step::Release, {100, 60}}},
         cornersOf(100, 60, 299, 209, W, H)},
        {"the last accepted move spans the rectangle",
         {{Step::Press, {100, 60}}, {Step::Move, {300, 210}}, {Step::Move, {200, 160}}, {Step::Release, {250, 250}}},
         cornersOf(100, 60, 199, 159, W, H)},
        {"half pixels round upward",
         {{Step::Press, {99.5, 59.5}}, {Step::Move, {299.5, 209.4}}, {Step::Release, {0, 0}}},
         cornersOf(100, 60, 299, 208, W, H)},
        {"half pixels round upward left of the area",
         {{Step::Press, {-10.5, -10.5}}, {Step::Move, {100, 100}}, {Step::Release, {100, 100}}},
         cornersOf(-10, -10, 99, 99, W, H)},
        {"a step of two across and two down is too small",
         {{Step::Press, {100, 100}}, {Step::Move, {110, 110}}, {Step::Move, {112, 112}}, {Step::Release, {112, 112}}},
         cornersOf(100, 100, 109, 109, W, H)},
        {"a step of three down is taken",
         {{Step::Press, {100, 100}}, {Step::Move, {110, 110}}, {Step::Move, {112, 113}}, {Step::Release, {112, 113}}},
         cornersOf(100, 100, 111, 112, W, H)},
        {"a step of three across is taken",
         {{Step::Press, {100, 100}}, {Step::Move, {110, 110}}, {Step::Move, {113, 110}}, {Step::Release, {113, 110}}},
         cornersOf(100, 100, 112, 109, W, H)},
        {"a step back across counts as a change",
         {{Step::Press, {100, 100}}, {Step::Move, {110, 110}}, {Step::Move, {107, 110}}, {Step::Release, {107, 110}}},
         cornersOf(100, 100, 106, 109, W, H)},
        {"moves inside the band first, then out of it",
         {{Step::Press, {100, 100}}, {Step::Move, {150, 103}}, {Step::Move, {150, 140}}, {Step::Release, {150, 140}}},
         cornersOf(100, 100, 149, 139, W, H)},
        {"exactly four pixels on both axes",
         {{Step::Press, {100, 100}}, {Step::Move, {104, 96}}, {Step::Release, {104, 96}}},
         cornersOf(100, 96, 103, 99, W, H)},
        {"beyond the area's right and bottom edges, sent as it is",
         {{Step::Press, {350, 250}}, {Step::Move, {450, 350}}, {Step::Release, {450, 350}}},
         cornersOf(350, 250, 449, 349, W, H)},
        {"a press with the right button starts a drag too",
         {{Step::Press, {100, 60}}, {Step::Move, {300, 210}}, {Step::Release, {300, 210}}},
         cornersOf(100, 60, 299, 209, W, H), Qt::RightButton},
        {"positions that are not a number or absurdly far are not taken",
         {{Step::Press, {100, 60}},
          {Step::Move, {std::nan(""), 210}},
          {Step::Move, {1e12, 210}},
          {Step::Press, {-std::numeric_limits<double>::infinity(), 0}},
          {Step::Move, {300, 210}},
          {Step::Release, {300, 210}}},
         cornersOf(100, 60, 299, 209, W, H)},
        // No accepted move: the whole picture.
        {"a click", {{Step::Press, {100, 100}}, {Step::Release, {100, 100}}}, kWholePicture},
        {"moves three pixels on both axes",
         {{Step::Press, {100, 100}}, {Step::Move, {103, 103}}, {Step::Release, {103, 103}}}, kWholePicture},
        {"purely horizontal", {{Step::Press, {100, 100}}, {Step::Move, {300, 102}}, {Step::Release, {300, 102}}},
         kWholePicture},
        {"purely vertical", {{Step::Press, {100, 100}}, {Step::Move, {97, 250}}, {Step::Release, {97, 250}}},
         kWholePicture},
        {"moves without a press", {{Step::Move, {100, 100}}, {Step::Move, {300, 250}}, {Step::Release, {300, 250}}},
         kWholePicture},
        // The release of the first drag went elsewhere; the second press is released in place.
        {"a click after an unfinished drag",
         {{Step::Press, {100, 60}}, {Step::Move, {300, 210}}, {Step::Press, {200, 200}}, {Step::Release, {200, 200}}},
         kWholePicture},
    };
    // A new rig for each case, so no press point or zoomed part carries over.
    for (const DragCase &c : cases) {
        PlayMouseRig rig;
        // Switches zoom mode on; a second call would switch it off again.
        rig.control.zoom();
        for (const Step &step : c.steps) {
            switch (step.kind) {
            case Step::Press: rig.press(step.at, c.button); break;
            case Step::Move: rig.move(step.at, c.button); break;
            case Step::Release: rig.release(step.at, c.button); break;
            }
        }
        // Exactly one request, for clicks too. The assertion ends the whole test on failure, as
        // the next line reads the first element.
        ASSERT_EQ(rig.zoomRequests.size(), 1u) << c.what;
        EXPECT_EQ(rig.zoomRequests[0], c.request) << c.what;
        // The rectangle drawn during the drag has to be gone once the button is up.
        EXPECT_TRUE(rig.control.drawnRect().isEmpty()) << c.what;
        EXPECT_TRUE(rig.fisheyeTexts.empty()) << c.what;
    }
}

// Two drags in a row, given as start and end points in pixels of the area.
struct TwiceCase
{
    const char *what;
    QPoint firstFrom, firstTo;
    // The scale of the second drag follows this size. With 800 across and a part 200 wide, a start
    // at 40 lies 40 * 200 / 800 = 10 pixels into the part, so 100 becomes 110.
    QSize resizeTo;  // the area's size for the second drag
    QPoint secondFrom, secondTo;
    QRect zoom;      // the zoom rectangle after the second drag, whole-picture pixels
};

// The second drag selects inside the part shown; the request names the part of the whole
// picture.
TEST(PlayMouseZoom, SecondDragZoomsIntoThePartShown)
{
    // A point in the area is scaled by part size over area size and added to the part's corner. In
    // the first case the part is 200 x 150 at (100, 60) and the area 400 x 300, so the scale is a
    // half: start (40, 30) gives (120, 75), and the 200 x 150 drag gives 100 x 75. Fractions are
    // cut, not rounded: 200 * 133 / 400 = 66.5 gives 66. With a part 40 wide, a drag of 100 gives
    // the least size of 10, while one of 90 gives 9 and is refused.
    const TwiceCase cases[] = {
        {"half of the part shown", {100, 60}, {300, 210}, {W, H}, {40, 30}, {240, 180}, QRect(120, 75, 100, 75)},
        {"products cut toward zero", {0, 0}, {133, 100}, {W, H}, {101, 31}, {301, 231}, QRect(33, 10, 66, 66)},
        // 0.7 in single precision lies just under 0.7; its products with 10 and 100 round to
        // whole numbers in single precision, and would fall short of them in double.
        {"single-precision products", {0, 0}, {280, 210}, {W, H}, {10, 10}, {110, 110}, QRect(7, 7, 70, 70)},
        {"exactly ten pixels wide is still shown", {0, 0}, {40, 30}, {W, H}, {100, 100}, {200, 250},
         QRect(10, 10, 10, 15)},
        {"under ten pixels wide keeps the old part", {0, 0}, {40, 30}, {W, H}, {100, 100}, {190, 250},
         QRect(0, 0, 40, 30)},
        {"under ten pixels high keeps the old part", {0, 0}, {40, 30}, {W, H}, {100, 100}, {250, 190},
         QRect(0, 0, 40, 30)},
        {"the area grew between the drags", {100, 60}, {300, 210}, {800, 600}, {40, 30}, {240, 180},
         QRect(110, 67, 50, 37)},
    };
    for (const TwiceCase &c : cases) {
        PlayMouseRig rig;
        rig.control.zoom();
        rig.drag(c.firstFrom, c.firstTo);
        // Between the drags, so that the first one is still measured against the old size.
        rig.area.resize(c.resizeTo);
        rig.drag(c.secondFrom, c.secondTo);
        // A refused second drag sends a request as well, naming the old part again.
        ASSERT_EQ(rig.zoomRequests.size(), 2u) << c.what;
        EXPECT_EQ(rig.control.zoomRect(), c.zoom) << c.what;
        // QRect::right() and bottom() are inclusive (120 + 100 - 1 = 219), which matches the
        // corners cornersOf expects.
        EXPECT_EQ(rig.zoomRequests[1], cornersOf(c.zoom.left(), c.zoom.top(), c.zoom.right(), c.zoom.bottom(),
                                                 c.resizeTo.width(), c.resizeTo.height()))
            << c.what;
    }
}

TEST(PlayMouseZoom, ClickOnAZoomedPictureShowsTheWholePictureAgain)
{
    PlayMouseRig rig;
    rig.control.zoom();
    rig.drag({100, 60}, {300, 210});
    // The move goes 60 pixels down but only 2 across, so it is not accepted and the gesture stays
    // a click.
    rig.press({200, 200});
    rig.move({202, 260});  // inside the band across
    rig.release({202, 260});
    ASSERT_EQ(rig.zoomRequests.size(), 2u);
    EXPECT_EQ(rig.zoomRequests[1], kWholePicture);
    EXPECT_TRUE(rig.control.zoomRect().isEmpty());

    // The next drag starts from the whole picture again.
    rig.drag({40, 30}, {240, 180});
    ASSERT_EQ(rig.zoomRequests.size(), 3u);
    // The corners are the plain drag. Had the old part survived, the start (40, 30) would have
    // been scaled into it and come out as (120, 75).
    EXPECT_EQ(rig.zoomRequests[2], cornersOf(40, 30, 239, 179, W, H));
}

// Switching off sends one whole-picture request whether or not a part was shown, and drops a drag
// that is still under way.
TEST(PlayMouseZoom, SwitchingOffSendsTheWholePictureAndClearsTheState)
{
    {
        // The inner scope destroys this rig, and with it the arrow override, before the next one
        // is built.
        PlayMouseRig rig;
        rig.control.zoom();
        rig.control.zoom();
        EXPECT_FALSE(rig.control.isZoomMode());
        ASSERT_EQ(rig.zoomRequests.size(), 1u) << "also without a zoom";
        EXPECT_EQ(rig.zoomRequests[0], kWholePicture);
        EXPECT_EQ(PlayMouseRig::overrideShape(), Qt::ArrowCursor);
    }
    PlayMouseRig rig;
    rig.control.zoom();
    rig.drag({100, 60}, {300, 210});
    rig.press({10, 10});
    rig.move({50, 50});  // a drag in progress
    rig.control.zoom();
    // One request from the finished drag and one from switching off; the unfinished drag adds
    // none.
    ASSERT_EQ(rig.zoomRequests.size(), 2u);
    EXPECT_EQ(rig.zoomRequests[1], kWholePicture);
    EXPECT_TRUE(rig.control.zoomRect().isEmpty());
    EXPECT_TRUE(rig.control.drawnRect().isEmpty());
    // Both points go back to the origin, so nothing of the broken-off drag is left for a later
    // one.
    EXPECT_EQ(rig.control.pressPoint(), QPoint(0, 0));
    EXPECT_EQ(rig.control.lastPoint(), QPoint(0, 0));
    EXPECT_EQ(PlayMouseRig::overrideShape(), Qt::ArrowCursor);
    EXPECT_FALSE(rig.control.drawState().zoomMode);

    // Out of zoom mode the area's drags zoom nothing.
    rig.drag({100, 60}, {300, 210});
    EXPECT_EQ(rig.zoomRequests.size(), 2u);
}

// Unlike a second zoom(), clearZoomMode() drops only the mode: no request goes out and the
// magnifier stays as the override cursor.
TEST(PlayMouseZoom, ClearingTheFlagSendsNothing)
{
    PlayMouseRig rig;
    rig.control.zoom();
    rig.control.clearZoomMode();
    EXPECT_FALSE(rig.control.isZoomMode());
    EXPECT_FALSE(rig.control.drawState().zoomMode);
    EXPECT_TRUE(rig.zoomRequests.empty());
    EXPECT_EQ(PlayMouseRig::overrideShape(), Qt::BitmapCursor);
}

TEST(PlayMouseZoom, MagnifierWhileZoomModeIsOnAndInsideTheArea)
{
    // The format argument has no effect on this path, which ends in .png. The null check below
    // matters because an empty picture would make the size and hot spot comparisons meaningless.
    const QPixmap picture(ResFun::GetPngResUrlByName(QStringLiteral("preview/zoom_mouse_icon"), true, QStringLiteral("svg")));
    ASSERT_FALSE(picture.isNull()) << "the magnifier picture resolves";

    PlayMouseRig rig;
    rig.enter();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "out of zoom mode the area leaves the cursor";
    rig.control.zoom();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    // A copy, because the pointer belongs to the application and its cursor is replaced further
    // down.
    const QCursor magnifier = *QGuiApplication::overrideCursor();
    EXPECT_EQ(magnifier.shape(), Qt::BitmapCursor);
    // The hot spot is the middle of the picture, so the point under the lens is the one that is
    // pressed.
    EXPECT_EQ(magnifier.hotSpot(), QPoint(picture.width() / 2, picture.height() / 2));
    EXPECT_EQ(magnifier.pixmap().size(), picture.size());

    // Leaving sets an arrow override instead of removing the override; entering again brings the
    // magnifier back without another zoom().
    rig.leave();
    EXPECT_EQ(PlayMouseRig::overrideShape(), Qt::ArrowCursor);
    rig.enter();
    EXPECT_EQ(PlayMouseRig::overrideShape(), Qt::BitmapCursor);
    EXPECT_TRUE(rig.zoomRequests.empty());

    // Each setting replaces the one before: one restore leaves no override cursor.
    QGuiApplication::restoreOverrideCursor();
    // The cursor was set three times: by zoom(), leave() and enter(). Had they been stacked, two
    // would still be left here.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace play_mouse_zoom
