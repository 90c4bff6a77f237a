// Speeds of a playing window: the faster and slower sequences, restarts, refusals, single
// frame, reverse, pause and the page's speed bar, as the operation types sent to the facade
// and the speed text of the title.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

#include "DeviceItemTestSupport.h"
#include "LiveTestSupport.h"
#include "PlaybackWindowSupport.h"
#include "Widget_Playback_Video.h"

using namespace pbtest;

namespace {

constexpr int kTextNoReverse = 1147;

// One row of a speed table: the call to make, the answers the facade gives, the requests expected
// and the title expected afterwards. The label is checked even when a request is refused, which is
// how a row shows that the old speed stays.
struct Step {
    const char* what;
    std::function<int(Widget_Playback_Video*)> run;
    QList<int> answers;  // the facade's answers to this step's requests
    QStringList sent;
    const char* label;
};

int Faster(Widget_Playback_Video* w) { return w->faster(); }
int Slower(Widget_Playback_Video* w) { return w->slower(); }
int Normal(Widget_Playback_Video* w) { return w->normalPlay(); }
int Single(Widget_Playback_Video* w) { return w->single(); }
int Reverse(Widget_Playback_Video* w) { return w->reverse(); }

// The rows run on one window and build on each other, so moving or removing a row changes what the
// following rows must expect.
void RunSteps(World& w, const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Assigning the list drops answers left over from the previous row. An empty list means
        // success, since the facade answers 0 once the list is used up.
        w.log.modeResults = s.answers;
        s.run(w.window.get());
        // takeModes() empties the record as it reads it, so each row is compared with its own
        // requests only.
        EXPECT_EQ(w.takeModes(), s.sent);
        EXPECT_EQ(TitleSpeed(w.window.get()), QString::fromUtf8(s.label));
    }
}

// Both sequences run through 2, 4, 8, 16 and wrap to 2 without passing normal speed. A refused
// step does not advance: after the refused 4x the title stays at 2x and the next call asks for 4x
// again. A refused normal keeps the title at 4x but still resets the sequence, so the next faster
// asks for 2x and not for 8x.
TEST(PlaybackWindowSpeed, FasterAndSlowerWalkTheirSequencesAndResetEachOther)
{
    World w;
    w.window->play();
    RunSteps(w, {
        {"2x", Faster, {}, {"2 times faster"}, ">>2x"},
        {"4x", Faster, {}, {"4 times faster"}, ">>4x"},
        {"8x", Faster, {}, {"8 times faster"}, ">>8x"},
        {"16x", Faster, {}, {"16 times faster"}, ">>16x"},
        {"back to 2x", Faster, {}, {"2 times faster"}, ">>2x"},
        {"slower starts afresh", Slower, {}, {"2 times slower"}, ">>1/2"},
        {"1/4", Slower, {}, {"4 times slower"}, ">>1/4"},
        {"1/8", Slower, {}, {"8 times slower"}, ">>1/8"},
        {"1/16", Slower, {}, {"16 times slower"}, ">>1/16"},
        {"back to 1/2", Slower, {}, {"2 times slower"}, ">>1/2"},
        {"faster starts afresh", Faster, {}, {"2 times faster"}, ">>2x"},
        {"refused 4x", Faster, {-1}, {"4 times faster"}, ">>2x"},
        {"asked again", Faster, {}, {"4 times faster"}, ">>4x"},
        {"refused normal", Normal, {-2}, {"normal"}, ">>4x"},
        {"after normal 2x", Faster, {}, {"2 times faster"}, ">>2x"},
        {"normal", Normal, {}, {"normal"}, ""},
        {"after normal 1/2", Slower, {}, {"2 times slower"}, ">>1/2"},
    });
    // The last row left the window at 1/2, which counts as a changed play state until normal speed
    // is accepted.
    EXPECT_EQ(w.window->m_nPlayState, Widget_Playback_Video::kChanged);
    Normal(w.window.get());
    EXPECT_EQ(w.window->m_nPlayState, Widget_Playback_Video::kNormal);
}

// single() sends two requests, first "normal" and then "single frame". In the last row the answers
// {0, -1} accept the first and refuse the second, and the title keeps the 1/2 it had before.
TEST(PlaybackWindowSpeed, SingleFrameRestartsTheSequencesOfTheSelectedWindow)
{
    World w;
    w.window->setSelected(true);
    w.window->play();
    QSignalSpy speeds(w.window.get(), &Widget_Playback_Video::updateVideoSpeed);
    RunSteps(w, {
        {"8x on the way", Faster, {}, {"2 times faster"}, ">>2x"},
        {"single", Single, {}, {"normal", "single frame"}, ">>>"},
        {"faster from single", Faster, {}, {"2 times faster"}, ">>2x"},
        {"single again", Single, {}, {"normal", "single frame"}, ">>>"},
        {"slower from single", Slower, {}, {"2 times slower"}, ">>1/2"},
        {"refused single", Single, {0, -1}, {"normal", "single frame"}, ">>1/2"},
    });
    ASSERT_GE(speeds.count(), 2);
    EXPECT_EQ(speeds.at(0).at(0).toUInt(), 10u);
    // The refused row has used up both of its answers, so this call gets 0 twice and the window
    // does enter single frame. Clearing the spy afterwards leaves the signal of setSelected() as
    // the one counted.
    Single(w.window.get());
    speeds.clear();
    w.window->setSelected(true);
    ASSERT_EQ(speeds.count(), 1);
    EXPECT_EQ(speeds.at(0).at(0).toUInt(), 10u) << "the selected window in single frame reports step 10";
}

// Reverse starts at 1x, then runs through 2, 4, 8, 16 and back to 1. The place in the sequence
// survives stop() and play(): 4x was the last speed before the stop, so 8x is the first one after
// it. A refused speed is asked for again.
TEST(PlaybackWindowSpeed, ReverseCyclesItsSpeedsAcrossStopAndPlay)
{
    World w;
    w.window->play();
    RunSteps(w, {
        {"1x", Reverse, {}, {"1 times reverse"}, "<<1x"},
        {"2x", Reverse, {}, {"2 times reverse"}, "<<2x"},
        {"refused 4x", Reverse, {-1}, {"4 times reverse"}, "<<2x"},
        {"4x", Reverse, {}, {"4 times reverse"}, "<<4x"},
    });
    w.window->stop();
    w.window->play();
    RunSteps(w, {
        {"8x", Reverse, {}, {"8 times reverse"}, "<<8x"},
        {"16x", Reverse, {}, {"16 times reverse"}, "<<16x"},
        {"1x again", Reverse, {}, {"1 times reverse"}, "<<1x"},
    });
}

TEST(PlaybackWindowSpeed, ADeviceWithoutReverseIsToldSo)
{
    // Without the reverse bit in the device's parameters the window answers -1 by itself: the
    // facade sees no request, and the user gets a toast.
    World w(false);
    w.window->play();
    EXPECT_EQ(w.window->reverse(), -1);
    EXPECT_TRUE(w.takeModes().isEmpty());
    EXPECT_EQ(livetest::LastToast(), livetest::Text(kTextNoReverse));
}

TEST(PlaybackWindowSpeed, TheSpeedBarStepsAndPauseKeepTheirRules)
{
    World w;
    w.window->play();
    // The valid steps are 1 to 10, so 0 and 11 send nothing and leave the initial 5. Steps 5 and
    // 10 both ask for normal speed, yet each is stored as given. Step 7 is 4x faster and step 1 is
    // 16x slower.
    const struct {
        int step;
        QStringList sent;
        const char* label;
        int speed;
    } cases[] = {
        {0, {}, "", 5},
        {11, {}, "", 5},
        {7, {"4 times faster"}, ">>4x", 7},
        {1, {"16 times slower"}, ">>1/16", 1},
        {10, {"normal"}, "", 10},
        {5, {"normal"}, "", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        w.window->setVideoSpeed(uchar(c.step));
        EXPECT_EQ(w.takeModes(), c.sent);
        EXPECT_EQ(TitleSpeed(w.window.get()), QString::fromUtf8(c.label));
        EXPECT_EQ(w.window->m_nSpeed, c.speed);
    }
    // The table ended on step 5, so that is the value which must survive. The request for step 9
    // is still sent; its refusal is what keeps the step from being stored.
    w.log.modeResults = {-1};
    w.window->setVideoSpeed(9);
    EXPECT_EQ(w.window->m_nSpeed, 5) << "a refused step keeps the old one";
    EXPECT_EQ(w.takeModes(), QStringList{"16 times faster"});

    w.window->pause(QStringLiteral("pause"));
    EXPECT_TRUE(w.window->m_bPause);
    EXPECT_EQ(w.window->m_nPlayState, Widget_Playback_Video::kChanged);
    // Normal speed is requested while the window is paused. This sets the play state to normal,
    // and the resume that follows clears the pause flag without changing that state.
    w.window->normalPlay();
    w.window->pause(QStringLiteral("normal"));
    EXPECT_FALSE(w.window->m_bPause);
    EXPECT_EQ(w.window->m_nPlayState, Widget_Playback_Video::kNormal) << "resuming leaves the play state";
    // The first "normal" comes from normalPlay(), the second from the resume. The extra
    // parentheses keep the commas of the braced list from splitting the macro's arguments.
    EXPECT_EQ(w.takeModes(), (QStringList{"pause", "normal", "normal"}));

    // A stopped window sends nothing.
    w.window->stop();
    EXPECT_EQ(w.window->faster(), -1);
    EXPECT_EQ(w.window->slower(), -1);
    EXPECT_EQ(w.window->normalPlay(), -1);
    EXPECT_EQ(w.window->single(), -1);
    EXPECT_EQ(w.window->reverse(), -1);
    w.window->setVideoSpeed(6);
    EXPECT_TRUE(w.takeModes().isEmpty());
}

}  // namespace
