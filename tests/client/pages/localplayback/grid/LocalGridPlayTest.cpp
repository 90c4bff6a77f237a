// Windows that play keep playing while the grid changes its layout: a change re-parents and
// hides windows, and neither may end a session or stop its pictures.

#include <gtest/gtest.h>

#include <memory>

#include "GlAvailable.h"
#include "LocalVideoTestSupport.h"
#include "TestParts.h"
#include "VNVideoScreenLayoutManager.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"

using namespace lpvtest;

namespace {

constexpr int kWindows = 4;

TEST(LocalGridPlay, PlayingWindowsPlayOnThroughLayoutChanges)
{
    if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL";
    World w;
    QWidget page;
    VNVideoScreenLayoutManager layouts;
    auto* grid = new Widget_LocalPlayback_Videos(&page);
    std::vector<std::unique_ptr<Widget_LocalPlayback_Video>> more;
    QList<Widget_LocalPlayback_Video*> windows{w.window.get()};
    for (int i = 1; i < kWindows; ++i) {
        more.push_back(w.makeWindow(i));
        windows.append(more.back().get());
    }
    page.resize(800, 600);
    page.show();
    ASSERT_EQ(grid->placeWindows(windows, layouts.getLayout(1), 0, &page), kWindows);
    ASSERT_TRUE(w.play(windows.at(0), 0));
    ASSERT_TRUE(w.play(windows.at(1), 1));
    void* const sessions[] = {windows.at(0)->session(), windows.at(1)->session()};

    struct Step {
        int layout;
        int first;
    };
    // Layout 4 from 0 shows all four windows, layout 0 from 1 shows window 1 alone and hides
    // window 0 while it plays, and layout 1 from 0 brings all four back, so window 0 is checked
    // both hidden and shown again.
    for (const Step& step : {Step{4, 0}, Step{0, 1}, Step{1, 0}}) {
        grid->placeWindows(windows, layouts.getLayout(step.layout), step.first, &page);
        for (int i = 0; i < 2; ++i) {
            Widget_LocalPlayback_Video* window = windows.at(i);
            EXPECT_EQ(window->session(), sessions[i]) << "layout " << step.layout << ", window " << i;
            EXPECT_TRUE(window->m_bPlaying) << "layout " << step.layout << ", window " << i;
            // A hidden window is held only to its session and flag; a visible one must also change
            // its title time, which shows that its playback moves on.
            if (!window->isVisible()) continue;
            const QString shown = TitleTime(window);
            EXPECT_TRUE(Pump([&] { return TitleTime(window) != shown; }))
                << "layout " << step.layout << ", window " << i << " stands at " << shown.toStdString();
        }
    }
    // The windows must leave the page before it is destroyed. The page is declared after the
    // world, so it goes first and would delete window 0 as its child, although the world owns that
    // window.
    for (Widget_LocalPlayback_Video* window : windows) {
        window->stop();
        window->setParent(nullptr);
    }
}

}  // namespace
