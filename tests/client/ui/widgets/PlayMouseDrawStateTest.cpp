// What the render thread's draw callback gets from the mouse control of a local play
// window: the dragged rectangle in red while zoom mode is on, and a copy of the state that is
// never half written while the GUI thread drags.
#include "PlayMouseRig.h"

#include <QResizeEvent>

#include <atomic>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

namespace play_mouse_draw {
namespace {

constexpr int W = PlayMouseRig::kWidth;
constexpr int H = PlayMouseRig::kHeight;

struct Drawn
{
    VNPlayMouseControl::Colour colour;
    VNPlayMouseControl::Fractions rect;
};

std::vector<Drawn> drawOnce(PlayMouseRig &rig, bool *handed = nullptr)
{
    std::vector<Drawn> drawn;
    rig.control.setDrawRectHandler([&drawn](const VNPlayMouseControl::Colour &colour,
                                            const VNPlayMouseControl::Fractions &rect) {
        drawn.push_back({colour, rect});
    });
    const bool result = rig.control.drawRectForZoom();
    if (handed != nullptr)
        *handed = result;
    rig.control.setDrawRectHandler(nullptr);
    return drawn;
}

TEST(PlayMouseDraw, DraggedRectangleIsDrawnInRedWhileZoomModeIsOn)
{
    PlayMouseRig rig;
    bool handed = true;
    EXPECT_TRUE(drawOnce(rig, &handed).empty()) << "out of zoom mode nothing is drawn";
    EXPECT_FALSE(handed);

    rig.control.zoom();
    std::vector<Drawn> drawn = drawOnce(rig, &handed);
    EXPECT_TRUE(handed);
    ASSERT_EQ(drawn.size(), 1u);
    const VNPlayMouseControl::Colour &c = drawn[0].colour;
    EXPECT_EQ(std::make_tuple(c.red, c.green, c.blue, c.alpha), std::make_tuple(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(drawn[0].rect, cornersOf(0, 0, -1, -1, W, H)) << "no drag: a rectangle without a visible size";

    rig.press({100, 60});
    rig.move({300, 210});
    drawn = drawOnce(rig);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rect, cornersOf(100, 60, 299, 209, W, H));

    rig.release({300, 210});
    drawn = drawOnce(rig);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rect, cornersOf(0, 0, -1, -1, W, H)) << "the release ends the drag";
}

TEST(PlayMouseDraw, StateFollowsTheAreaSize)
{
    PlayMouseRig rig;
    EXPECT_EQ(rig.control.drawState().area, QSize(W, H));
    rig.area.resize(640, 480);
    EXPECT_EQ(rig.control.drawState().area, QSize(640, 480));
    rig.control.zoom();
    rig.press({100, 60});
    rig.move({300, 210});
    const std::vector<Drawn> drawn = drawOnce(rig);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rect, cornersOf(100, 60, 299, 209, 640, 480));
}

// A reader on another thread copies the state again and again while the GUI thread drags
// rectangles of many sizes: every copy holds one of the rectangles stored, whole.
TEST(PlayMouseDraw, ReaderOnAnotherThreadSeesOnlyStoredRectangles)
{
    PlayMouseRig rig;
    rig.control.zoom();

    auto key = [](const QRect &r) { return std::make_tuple(r.left(), r.top(), r.right(), r.bottom()); };
    std::set<std::tuple<int, int, int, int>> stored{key(QRect())};
    std::vector<std::pair<QPoint, QPoint>> drags;
    for (int i = 0; i < 200; ++i) {
        const QPoint from(i % 50, (i * 7) % 40);
        const QPoint to(from.x() + 5 + (i * 13) % 300, from.y() + 5 + (i * 11) % 250);
        drags.push_back({from, to});
        stored.insert(key(QRect(from.x(), from.y(), to.x() - from.x(), to.y() - from.y())));
    }

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> strays{0};
    std::thread reader([&] {
        while (!done.load()) {
            const VNPlayMouseControl::DrawState state = rig.control.drawState();
            if (!state.zoomMode || state.area != QSize(W, H) || stored.count(key(state.drawn)) == 0)
                strays.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    while (reads.load() == 0)
        std::this_thread::yield();
    // Write until the reader has copied many times during the writes (bounded for a slow run).
    for (int round = 0; round < 500 && reads.load() < 20000; ++round) {
        for (const auto &d : drags) {
            rig.press(d.first);
            rig.move(d.second);
        }
        rig.release(drags.back().second);
    }
    done = true;
    reader.join();
    EXPECT_EQ(strays.load(), 0) << "of " << reads.load() << " reads";
}

}  // namespace
}  // namespace play_mouse_draw
