// The cell menu of the local window grid as the operator meets it: which entries a right click
// offers for the selected window's state, the user's rights and synchronised play; what the
// entries do with and without a selected window; the record entry's two looks; and the
// fisheye entry, which only the fisheye edition shows.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

#include "LocalGridTestSupport.h"
#include "Model_ServiceLocator.h"
#include "VNUser.h"
#include "VNWidgetAction.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"

using namespace lpgtest;
using lpvtest::Text;

namespace {

constexpr int kTextRecord = 263;
constexpr int kTextRecording = 272;

// Each case sets its state by hand, opens the menu anew through rightClick() and compares the
// whole string of enabled entries, so an entry wrongly offered fails the test as surely as a
// missing one. No playback is started.
TEST(LocalGridMenu, TheEntriesFollowTheSelectedWindowTheRightsAndSynchronisedPlay)
{
    GridRig rig;
    Widget_LocalPlayback_Video* window = rig.w.window.get();
    window->setCurChannel(rig.w.channels[0].get());
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* enabled;  // play, stop, snapshot, record, fisheye, full screen
    };
    // The cases build on each other, so their order matters. "synchronised, stopped" still has the
    // files of the second case and the play mode of the fourth; its 000001 against the second
    // case's 100001 shows that synchronised play alone takes the play entry away.
    const Case cases[] = {
        {"a window whose day has no files", [] {}, "000001"},
        {"stopped with files", [&] { window->m_bHasFiles = true; }, "100001"},
        {"playing", [&] { window->m_bPlaying = true; }, "011111"},
        {"synchronised, playing", [&] { rig.grid->setCurPlayMode(true); }, "001111"},
        {"synchronised, stopped", [&] { window->m_bPlaying = false; }, "000001"},
        {"playing, a user without channel rights",
         [&] {
             // Undoes the two cases before, so the login type and the user are the only
             // differences from "playing": 011111 becomes 010011, without snapshot and record.
             rig.grid->setCurPlayMode(false);
             window->m_bPlaying = true;
             Model_ServiceLocator::vn_nLoginType = 0;
             auto* ordinary = new VNUser;
             ordinary->m_nType = VNUser::kTypeOrdinary;
             Model_ServiceLocator::setCurUser(ordinary);
         },
         "010011"},
        {"a window without channel", [&] { window->setCurChannel(nullptr); }, "000001"},
        {"no window selected", [&] { rig.grid->setCurSelWnd(nullptr); }, "000001"},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(rig.rightClick(), c.enabled) << c.what;
        EXPECT_EQ(rig.entryText(kFullScreenEntry), Text(kTextFullScreen)) << c.what;
    }
    // The flag was set by hand with no session behind it, so it is cleared before the rig goes.
    window->m_bPlaying = false;
}

// The menu is opened again after each change of the flag, so the text read is the one for that
// opening.
TEST(LocalGridMenu, TheRecordEntryShowsWhetherTheWindowRecords)
{
    GridRig rig;
    Widget_LocalPlayback_Video* window = rig.w.window.get();
    window->setCurChannel(rig.w.channels[0].get());
    window->m_bHasFiles = true;
    window->m_bPlaying = true;
    window->m_bRecording = true;
    rig.rightClick();
    EXPECT_EQ(rig.entryText(kRecordEntry), Text(kTextRecording));
    window->m_bRecording = false;
    rig.rightClick();
    EXPECT_EQ(rig.entryText(kRecordEntry), Text(kTextRecord));
    window->m_bPlaying = false;
}

TEST(LocalGridMenu, EntriesActOnlyOnASelectedWindowAndTellThePage)
{
    GridRig rig;
    QSignalSpy plays(rig.grid, &Widget_LocalPlayback_Videos::onVideoPlayStateChange);
    QSignalSpy fisheye(rig.grid, &Widget_LocalPlayback_Videos::openFisheyeRequest);
    const QList<VNWidgetAction*> entries = rig.actions();
    ASSERT_EQ(entries.size(), 6);

    rig.grid->setCurSelWnd(nullptr);
    // kFullScreenEntry is 5, so the loop triggers entries 0 to 4 and leaves out full screen, which
    // is offered without a selected window too.
    for (int i = 0; i < kFullScreenEntry; ++i) entries.at(i)->trigger();
    EXPECT_EQ(plays.count(), 0);
    EXPECT_EQ(fisheye.count(), 0);

    rig.grid->setCurSelWnd(rig.w.window.get());
    entries.at(0)->trigger();
    entries.at(1)->trigger();
    entries.at(kFisheyeEntry)->trigger();
    ASSERT_EQ(plays.count(), 2);
    EXPECT_TRUE(plays.at(0).at(0).toBool());
    EXPECT_FALSE(plays.at(1).at(0).toBool());
    EXPECT_EQ(fisheye.count(), 1);
}

TEST(LocalGridMenu, OnlyTheFisheyeEditionShowsTheFisheyeEntry)
{
    // Each edition gets a fresh rig, since the rig sets the switch before it makes the grid. The
    // entry is hidden, not removed, so the six entries and their positions hold in both editions.
    for (bool edition : {false, true}) {
        GridRig rig(edition);
        const QList<VNWidgetAction*> entries = rig.actions();
        ASSERT_EQ(entries.size(), 6);
        EXPECT_EQ(entries.at(kFisheyeEntry)->isVisible(), edition);
        EXPECT_TRUE(entries.at(kFullScreenEntry)->isVisible());
    }
}

}  // namespace
