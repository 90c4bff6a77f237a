// A group plays local-file members on one time line: pictures of all members in TimeStamp
// order at the pace of the stamps, members far ahead redrawn every 200 ms of group time, one
// message 11 when all have ended; removal lets a member go before it returns, destroying a
// member takes it out first, and a stop does not wait out a long interval.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <thread>

#include "SyncTestSupport.h"
#include "sync/SyncPlay.h"
#include "TestParts.h"

using namespace synctest;
using filetest::kT0;
using filetest::Video;

namespace {

VN_TEST_ENVIRONMENT(new livetest::PlayLibraryEnvironment);

constexpr uint64_t kMs = 1000;

TEST(SyncPlayInterval, FollowsTheStampsWithinTheGapLimitsAtTheModesSpeed)
{
    const struct {
        uint64_t gap;
        bool key, lastWasKey;
        int mode;
        int64_t interval;
    } cases[] = {
        {40 * kMs, false, false, 1, 40000},
        {0, false, false, 1, 0},                  // equal stamps are released together
        {40 * kMs, false, false, 16, 20000},
        {40 * kMs, false, false, 19, 2500},
        {40 * kMs, false, false, 7, 640000},
        {1300 * kMs, true, false, 1, 40000},       // a gap over 1.2 s
        {1300 * kMs, true, true, 1, 1300000},      // between key pictures up to 20 s
        {19000 * kMs, true, true, 7, 304000000},
        {21000 * kMs, true, true, 1, 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gap << " mode " << c.mode);
        EXPECT_EQ(CSyncPlay::Interval(kT0 + c.gap, kT0, c.key, c.lastWasKey, c.mode), c.interval);
    }
    // A picture older than the group time is shown one frame interval later.
    EXPECT_EQ(CSyncPlay::Interval(kT0, kT0 + 80 * kMs, false, false, 1), 40000);
}

TEST(SyncPlayMembers, OnlyLiveFamilyMembersAndOnlyOnceWhileStopped)
{
    filetest::ScratchDir dir;
    const std::string path = dir.file("a.rf");
    filetest::WriteRecordFile(path, Video(5));
    ShowLog log;
    Member member(&log, 0, path);
    void* group = VNPlayCreatePlayInstance(VNPLAY_KIND_SYNC);
    void* talk = VNPlayCreatePlayInstance(VNPLAY_KIND_DUAL_TALK);
    void* other = VNPlayCreatePlayInstance(VNPLAY_KIND_SYNC);
    ASSERT_NE(group, nullptr);

    EXPECT_EQ(VNPlayStartPlay(group), -1); // no members
    EXPECT_EQ(VNPlayAddSyncPlayInstance(group, nullptr), -1);
    EXPECT_EQ(VNPlayDelSyncPlayInstance(group, nullptr), -1);
    EXPECT_EQ(VNPlayAddSyncPlayInstance(group, talk), -1);
    EXPECT_EQ(VNPlayAddSyncPlayInstance(group, other), -1);
    EXPECT_EQ(VNPlayAddSyncPlayInstance(group, member.play), 0);
    EXPECT_EQ(VNPlayAddSyncPlayInstance(group, member.play), 0);
    EXPECT_EQ(VNPlayAddSyncPlayInstance(other, member.play), -1); // it follows one time line
    EXPECT_EQ(VNPlaySetPlayMode(group, 16, 0), 0);
    EXPECT_EQ(VNPlayGetPlayMode(group), 1); // a stopped group keeps its mode

    // Added twice while stopped, it is there once: one removal leaves none, shown black.
    EXPECT_EQ(VNPlayDelSyncPlayInstance(group, member.play), 0);
    EXPECT_EQ(VNPlayStartPlay(group), -1);
    const auto shots = log.Snapshot();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].time, 0u); // the black picture
    EXPECT_EQ(member.messages.Count(VNPLAY_MSG_SYNC_REMOVED), 0);
    // Removal unlinked it: another group may take it.
    EXPECT_EQ(VNPlayAddSyncPlayInstance(other, member.play), 0);

    for (void* p : {group, talk, other}) {
        EXPECT_EQ(VNPlayDestroyPlayInstance(p), 0);
    }
}

// Sixteen recordings of one stream, each starting 80 ms after the one before: every picture
// of every member is shown, all of them in TimeStamp order, none before its time on the
// group's clock; then one message 11 from the group and none from the members.
TEST(SyncPlay, SixteenMembersShowTheirPicturesInStampOrderOnOneClock)
{
    constexpr int kMembers = 16;
    constexpr std::size_t kPerMember = 20;
    constexpr std::size_t kOffset = 2;
    const auto stream = Video(int(kOffset * (kMembers - 1) + kPerMember), 1, kT0, 2);
    Group g;
    for (int i = 0; i < kMembers; ++i) {
        g.Add(Cut(stream, kOffset * std::size_t(i), kPerMember));
    }
    ASSERT_EQ(VNPlayStartPlay(g.play), 0);
    ASSERT_TRUE(g.WaitForEnd());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(g.messages.Count(VNPLAY_MSG_PLAY_END), 1);

    const auto shown = g.log.NewPictures();
    for (int i = 0; i < kMembers; ++i) {
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [i](const Shot& s) { return s.member == i; }),
                  long(kPerMember))
            << "member " << i;
        EXPECT_EQ(g.members[std::size_t(i)]->messages.Count(VNPLAY_MSG_PLAY_END), 0) << "member " << i;
    }
    ASSERT_FALSE(shown.empty());
    const Shot first = shown.front();
    EXPECT_EQ(first.time, kT0);
    for (std::size_t k = 1; k < shown.size(); ++k) {
        EXPECT_GE(shown[k].time, shown[k - 1].time) << "show " << k;
        // Never ahead of the clock that started with the first picture (a lower bound only;
        // the slack covers the first picture's own way to the screen).
        const auto due = std::chrono::microseconds(shown[k].time - first.time) - std::chrono::milliseconds(250);
        EXPECT_GE(shown[k].at - first.at, due) << "show " << k;
    }
    EXPECT_EQ(VNPlayGetCurPlayedTime(g.play), stream.back().head()->TimeStamp);
}

// Member 1 shows its first picture with member 0's and then waits 30 s ahead: while member 0
// plays on, member 1's picture is drawn again every 200 ms of group time (the first whole
// number of 40 ms pictures past it: 240 ms).
TEST(SyncPlay, AMemberFarAheadIsRedrawnEvery200Ms)
{
    Group g;
    g.Add(Video(75, 1, kT0, 25));
    auto ahead = Video(3, 1, kT0 + 30000000, 1);
    auto opening = Video(1, 1, kT0, 1);
    ahead.insert(ahead.begin(), opening.front());
    for (std::size_t i = 0; i < ahead.size(); ++i) {
        ahead[i].head()->FrameNo = uint32_t(i + 1);
    }
    g.Add(ahead);
    ASSERT_EQ(VNPlayStartPlay(g.play), 0);
    ASSERT_TRUE(livetest::WaitUntil([&] { return g.log.CountOf(0) >= 70; }, 15000));

    // For each redraw of member 1, member 0's newest picture shown before it.
    std::vector<uint64_t> at;
    uint64_t newest0 = 0;
    bool firstShow = true;
    for (const Shot& s : g.log.Snapshot()) {
        if (s.member == 0) {
            newest0 = std::max(newest0, s.time);
        } else if (s.time == kT0 && !std::exchange(firstShow, false)) {
            at.push_back(newest0);
        }
    }
    ASSERT_GE(at.size(), 6u);
    for (std::size_t i = 1; i < at.size(); ++i) {
        const uint64_t gap = at[i] - at[i - 1];
        EXPECT_GE(gap, 200 * kMs) << "redraw " << i;
        EXPECT_LE(gap, 280 * kMs) << "redraw " << i;
    }
}

// Removing a member while the group plays: message 33 has reached it when the removal
// returns, it can be stopped and destroyed at once, and the others play on to their end.
TEST(SyncPlay, ARemovedMemberIsLetGoBeforeTheRemovalReturns)
{
    Group g;
    for (int i = 0; i < 3; ++i) {
        g.Add(Video(40, 1, kT0 + uint64_t(i) * 40 * kMs, 10));
    }
    ASSERT_EQ(VNPlayStartPlay(g.play), 0);
    ASSERT_TRUE(livetest::WaitUntil([&] { return g.log.CountOf(1) >= 5; }));

    Member& removed = *g.members[1];
    livetest::FinishesWithin(10000, "removal", [&] { EXPECT_EQ(VNPlayDelSyncPlayInstance(g.play, removed.play), 0); });
    EXPECT_EQ(removed.messages.Count(VNPLAY_MSG_SYNC_REMOVED), 1);
    EXPECT_EQ(VNPlayStopPlay(removed.play), 0);
    EXPECT_EQ(VNPlayDestroyPlayInstance(removed.play), 0);
    removed.play = nullptr;

    ASSERT_TRUE(g.WaitForEnd());
    EXPECT_EQ(g.log.NewCountOf(0), 40u);
    EXPECT_EQ(g.log.NewCountOf(2), 40u);
    EXPECT_EQ(g.members[0]->messages.Count(VNPLAY_MSG_SYNC_REMOVED), 0);
}

// A member added again while the group plays stays one member.
TEST(SyncPlay, AMemberAddedAgainWhilePlayingStaysOneMember)
{
    livetest::HookedPlay member;
    CSyncPlay group;
    ASSERT_EQ(group.AddSyncPlayInstance(&member.play), 0);
    ASSERT_EQ(group.StartPlay(), 0);
    member.FeedStream(5);
    ASSERT_TRUE(member.shown.WaitFor(2));
    EXPECT_EQ(group.AddSyncPlayInstance(&member.play), 0);
    EXPECT_EQ(group.AddSyncPlayInstance(&member.play), 0);
    EXPECT_EQ(group.MemberCount(), 1u);
    EXPECT_EQ(group.StopPlay(), 0);
}

// Destroying a member that is still in a playing group takes it out of the group first.
TEST(SyncPlay, DestroyingAMemberTakesItOutOfItsGroup)
{
    Group g;
    for (int i = 0; i < 2; ++i) {
        g.Add(Video(40, 1, kT0, 10));
    }
    ASSERT_EQ(VNPlayStartPlay(g.play), 0);
    ASSERT_TRUE(livetest::WaitUntil([&] { return g.log.CountOf(0) >= 5; }));
    livetest::FinishesWithin(10000, "destroying a member", [&] {
        EXPECT_EQ(VNPlayDestroyPlayInstance(g.members[0]->play), 0);
    });
    g.members[0]->play = nullptr;
    ASSERT_TRUE(g.WaitForEnd());
    EXPECT_EQ(g.log.NewCountOf(1), 40u);
}

// A live member whose stream ends only after its last picture was shown still ends the
// group: the end comes with no picture waiting and nothing being drawn.
TEST(SyncPlay, AnEndAfterTheLastPictureEndsTheGroup)
{
    livetest::HookedPlay member;
    Messages messages;
    CSyncPlay group;
    group.SetCallbackMessageEx(&Messages::Receive, &messages);
    ASSERT_EQ(group.AddSyncPlayInstance(&member.play), 0);
    ASSERT_EQ(group.StartPlay(), 0);
    member.FeedStream(5);
    ASSERT_TRUE(member.shown.WaitFor(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(messages.Count(VNPLAY_MSG_PLAY_END), 0);
    member.play.InputNetFrame(nullptr, 0);
    EXPECT_TRUE(livetest::WaitUntil([&] { return messages.Count(VNPLAY_MSG_PLAY_END) == 1; }));
    EXPECT_EQ(group.StopPlay(), 0);
}

// Paused, the group releases no new picture but keeps drawing the members' pictures on
// screen; resumed, it plays on to the end.
TEST(SyncPlay, PauseRedrawsThePicturesOnScreenUntilResumed)
{
    Group g;
    for (int i = 0; i < 2; ++i) {
        g.Add(Video(40, 1, kT0 + uint64_t(i) * 20 * kMs, 10));
    }
    ASSERT_EQ(VNPlayStartPlay(g.play), 0);
    ASSERT_TRUE(livetest::WaitUntil([&] { return g.log.NewCountOf(0) >= 10; }));
    ASSERT_EQ(VNPlaySetPlayMode(g.play, 3, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // a picture on its way
    const std::size_t fresh = g.log.NewPictures().size();
    const std::size_t shows = g.log.Snapshot().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(g.log.NewPictures().size(), fresh);
    EXPECT_GE(g.log.Snapshot().size(), shows + 4); // redrawn every 40 ms
    ASSERT_EQ(VNPlaySetPlayMode(g.play, 1, 0), 0);
    ASSERT_TRUE(g.WaitForEnd());
    EXPECT_EQ(g.log.NewCountOf(0), 40u);
    EXPECT_EQ(g.log.NewCountOf(1), 40u);
}

// Key pictures 19 s apart in mode 7 are 304 s apart on the group's clock: stopping during
// that wait returns at once.
TEST(SyncPlay, StopDoesNotWaitOutTheInterval)
{
    std::vector<filetest::Frame> frames;
    for (uint32_t i = 0; i < 3; ++i) {
        frames.push_back(Video(1, i + 1, kT0 + i * 19000000ull, 1).front());
    }
    Group g;
    g.Add(frames);
    ASSERT_EQ(VNPlayStartPlay(g.play), 0);
    ASSERT_EQ(VNPlaySetPlayMode(g.play, 7, 0), 0);
    EXPECT_EQ(VNPlayGetPlayMode(g.play), 7);
    EXPECT_EQ(VNPlayGetPlayMode(g.members[0]->play), 7); // the members follow the group's mode
    ASSERT_TRUE(livetest::WaitUntil([&] { return g.log.CountOf(0) >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the time line is asleep
    livetest::FinishesWithin(5000, "stop in mode 7", [&] { EXPECT_EQ(VNPlayStopPlay(g.play), 0); });
    EXPECT_EQ(g.log.NewCountOf(0), 1u);
    EXPECT_EQ(VNPlayGetPlayMode(g.play), 1);
    EXPECT_EQ(VNPlayGetCurPlayedTime(g.play), 0u);
}

} // namespace
