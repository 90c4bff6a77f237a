// The synchronised group of the local playback page apart from the facade: what it hands the
// start of a group session, what it refuses without one, and its speed step cycles. The
// running group over the real facade is the page play tests' part.

#include <gtest/gtest.h>

#include <vector>

#include "LocalPlaybackSyncGroup.h"
#include "PlaySpeedSteps.h"
#include "vn_sdk_wrapper.h"

namespace {

struct StartSeen {
    int calls = 0;
    std::vector<void*> sessions;
    vn_json_callback report = nullptr;
    void* user = nullptr;
};
StartSeen g_seen;

void* refusingStart(unsigned /*vendor*/, const sync_playback_param* param)
{
    ++g_seen.calls;
    g_seen.sessions.assign(param->sessions, param->sessions + param->count);
    g_seen.report = param->status_callback;
    g_seen.user = param->user;
    return nullptr;
}

void report(const char*, void*) {}

class LocalPlaybackSyncGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen = StartSeen();
        LocalPlaybackSyncGroup::setStartFn(&refusingStart);
    }
    void TearDown() override { LocalPlaybackSyncGroup::setStartFn(nullptr); }
};

TEST_F(LocalPlaybackSyncGroupTest, AStartHandsTheMembersAndKeepsThemWhenRefused)
{
    LocalPlaybackSyncGroup group(1000, nullptr);
    int user = 0;
    // No member: nothing to start.
    EXPECT_FALSE(group.start(&report, &user));
    EXPECT_EQ(g_seen.calls, 0);

    int first = 0;
    int second = 0;
    group.addMember(&first);
    group.addMember(nullptr);  // a window that holds no session joins nothing
    group.addMember(&second);
    EXPECT_FALSE(group.start(&report, &user));
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.sessions, (std::vector<void*>{&first, &second}));
    EXPECT_EQ(g_seen.report, &report);
    EXPECT_EQ(g_seen.user, &user);
    EXPECT_EQ(group.session(), nullptr);
    EXPECT_EQ(group.members().size(), 2);
    group.dropMembers();
    EXPECT_TRUE(group.members().isEmpty());
}

TEST_F(LocalPlaybackSyncGroupTest, WithoutASessionCommandsFailAndTheEndOnlyResetsTheSteps)
{
    LocalPlaybackSyncGroup group(1000, nullptr);
    EXPECT_LT(group.sendMode("pause"), 0);
    EXPECT_LT(group.seek(QDateTime(QDate(2024, 3, 31), QTime(2, 30))), 0);
    group.setStep(true, 8);
    group.setStep(false, 2);
    group.end();
    EXPECT_EQ(group.session(), nullptr);
    EXPECT_EQ(group.step(true), PlaySpeedSteps::kFirstFaster);
    EXPECT_EQ(group.step(false), PlaySpeedSteps::kFirstSlower);
}

TEST_F(LocalPlaybackSyncGroupTest, StepsCycleThroughTheirSpeeds)
{
    struct Case {
        bool faster;
        int from;
        std::vector<int> next;
    };
    const Case cases[] = {
        {true, 6, {7, 8, 9, 6, 7}},
        {false, 4, {3, 2, 1, 4, 3}},
        {true, 9, {6}},
        {false, 1, {4}},
    };
    for (const Case& c : cases) {
        LocalPlaybackSyncGroup group(1000, nullptr);
        group.setStep(c.faster, c.from);
        const int other = group.step(!c.faster);
        for (int expected : c.next) {
            group.advance(c.faster);
            EXPECT_EQ(group.step(c.faster), expected) << (c.faster ? "faster from " : "slower from ") << c.from;
        }
        EXPECT_EQ(group.step(!c.faster), other);
    }
}

}  // namespace
