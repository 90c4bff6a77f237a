// The fisheye view's control row without playing: the buttons it never shows, the speed
// picture of each step, the snapshot and record buttons by the user's rights on hand-over, the
// play button's two looks after stop and play, and hand-overs of no window or of a window
// whose index no timeline row has.

#include <gtest/gtest.h>

#include "LocalVideoTestSupport.h"
#include "Model_ServiceLocator.h"
#include "SSToolButton.h"
#include "VNUser.h"
#include "Widget_LocalPlayback_Fisheye.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"

using namespace lpvtest;

namespace {

constexpr int kTextPlay = 193;
constexpr int kTextPause = 178;

TEST(LocalFisheyeForm, HiddenButtonsAndTheSpeedPictureOfEachStep)
{
    World w;
    Widget_LocalPlayback_Fisheye view;
    for (const char* name : {"pauseBtn", "zoomBtn", "downloadBtn", "clipVideoBtn"}) {
        ASSERT_NE(view.button(name), nullptr) << name;
        EXPECT_TRUE(view.button(name)->isHidden()) << name;
    }
    for (const char* name : {"slowBtn", "playBtn", "stopBtn", "fastBtn", "single_stepBtn", "m_pBtnPlayControl",
                             "fisheyeBtn", "soundBtn", "captureBtn", "recordBtn"}) {
        ASSERT_NE(view.button(name), nullptr) << name;
        EXPECT_FALSE(view.button(name)->isHidden()) << name;
    }
    const struct {
        uint step;
        const char* picture;
    } steps[] = {{1, "playback/slower_16"}, {4, "playback/slower_2"}, {5, "playback/faster_nor"},
                 {6, "playback/faster_2"},  {9, "playback/faster_16"}, {10, "playback/Single"},
                 {0, "playback/faster_nor"}, {11, "playback/faster_nor"}, {4000000000u, "playback/faster_nor"}};
    for (const auto& s : steps) {
        view.updateSpeed(s.step == 1 ? 9 : 1);  // another picture first
        view.updateSpeed(s.step);
        EXPECT_TRUE(view.button("m_pBtnPlayControl")->styleSheet().contains(QLatin1String(s.picture))) << s.step;
    }
}

TEST(LocalFisheyeForm, HandOverTakesTheRightsAndStopAndPlayGiveThePlayButtonItsLooks)
{
    World w;
    Widget_LocalPlayback_Video* source = w.window.get();
    source->setCurChannel(w.channels[0].get());
    Widget_LocalPlayback_Fisheye view;
    view.SetCurPlayVideoInfo(nullptr);

    view.SetCurPlayVideoInfo(source);
    EXPECT_TRUE(view.button("captureBtn")->isEnabled());
    EXPECT_TRUE(view.button("recordBtn")->isEnabled());
    EXPECT_EQ(view.button("playBtn")->toolTip(), Text(kTextPause));

    view.button("stopBtn")->click();
    EXPECT_EQ(view.button("playBtn")->toolTip(), Text(kTextPlay));
    EXPECT_TRUE(view.button("m_pBtnPlayControl")->styleSheet().contains(QLatin1String("playback/faster_nor")));
    view.button("playBtn")->click();
    EXPECT_EQ(view.button("playBtn")->toolTip(), Text(kTextPause));
    EXPECT_TRUE(view.button("m_pBtnPlayControl")->styleSheet().contains(QLatin1String("playback/faster_nor")));

    // An account user without channel rights may neither capture nor record.
    Model_ServiceLocator::vn_nLoginType = 0;
    auto* ordinary = new VNUser;
    ordinary->m_nType = VNUser::kTypeOrdinary;
    Model_ServiceLocator::setCurUser(ordinary);
    view.button("fisheyeBtn")->click();
    view.SetCurPlayVideoInfo(source);
    EXPECT_FALSE(view.button("captureBtn")->isEnabled());
    EXPECT_FALSE(view.button("recordBtn")->isEnabled());

    // A window index that no timeline row has.
    source->setWndIndex(99);
    view.button("fisheyeBtn")->click();
    view.SetCurPlayVideoInfo(source);
    EXPECT_EQ(view.timeline()->GetWndRecFileNum(99), 0);
    view.button("fisheyeBtn")->click();
}

}  // namespace
