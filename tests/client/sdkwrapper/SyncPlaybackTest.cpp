// Synchronised playback through the wrapper against the simulated device: four remote
// playbacks started for a group open their streams when the group starts, a seek reaches
// every member, the group lists a member once and alone stops and deletes its members,
// and a logout of their device lets the group end without waiting.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "PlayLibraryEnvironment.h"
#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"
#include "TestParts.h"

namespace {

// Plays four channels of one simulated recorder through the wrapper and drives them as a single
// group. SetUp stores a one-minute recording for each channel and creates the members with "sync
// play" set, so they stay idle until StartGroup hands them to vn_start_sync_playback. From then on
// the group's handle takes the seek, speed and stop calls. The tests judge the outcome by return
// codes and by the simulator's growing list of stream openings.
VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

using wraptest::Device;
using wraptest::Eventually;
using wraptest::Listener;

// 2024-05-06 10:00:00 UTC.
constexpr uint64_t kSyncBeginUs = 1714989600ull * 1000000ull;

class SyncPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = wraptest::LoggedInDevice(devsim::SimDeviceKind::Nvr, 4, device, login);
        ASSERT_TRUE(sim);
        devsim::SimRecordingSpec spec;
        // Matches the 10:00:00 to 10:01:00 span each member asks for below, so a seek to 10:00:30
        // lands in the middle of the recording.
        spec.seconds = 60;
        spec.beginUs = kSyncBeginUs;
        for (uint32_t channel = 0; channel < 4; ++channel) sim->RecordingStore().AddTestMedia(channel, spec);
        sim->Playback().SetSpeed(1);
        for (int channel = 0; channel < 4; ++channel) {
            const std::string json = R"({"channel": )" + std::to_string(channel) +
                                     R"(, "sync play": true, "begin time": "2024-05-06 10:00:00", "end time": "2024-05-06 10:01:00"})";
            remote_playback_param p{};
            p.device = device.handle;
            p.json = json.c_str();
            p.status_callback = &Listener::OnStatus;
            p.user = &heard;
            members.push_back(vn_start_remote_playback(&p));
            ASSERT_NE(members.back(), nullptr);
        }
    }

    // Reads members at the time of the call, which lets a test insert a null or a repeated handle
    // first and then start the group from the altered list.
    void* StartGroup()
    {
        sync_playback_param p{};
        p.sessions = members.data();
        p.count = int32_t(members.size());
        p.status_callback = &Listener::OnStatus;
        p.user = &heard;
        return vn_start_sync_playback(&p);
    }

    Listener login;
    Listener heard;
    Device device;
    std::unique_ptr<devsim::CDevSim> sim;
    std::vector<void*> members;
};

TEST_F(SyncPlayback, FourMembersOpenWithTheGroupAndASeekReachesEachOfThem)
{
    EXPECT_TRUE(sim->Playback().Openings().empty()) << "members wait for their group";
    void* group = StartGroup();
    ASSERT_NE(group, nullptr);
    // Openings are made after the start call has returned, so the test polls for them.
    ASSERT_TRUE(Eventually([&] { return sim->Playback().Openings().size() == 4; }));
    EXPECT_EQ(vn_stop_playback(members[1]), -5) << "only the group stops a member";
    EXPECT_EQ(vn_sync_playback_add_session(group, members[2]), 0) << "listed already";
    EXPECT_EQ(vn_set_play_mode(group, R"({"operation type": "2 times reverse"})"), -1);
    EXPECT_EQ(vn_set_play_mode(group, R"({"operation type": "2 times faster"})"), 0);
    EXPECT_EQ(vn_seek_by_time(group, "2024-05-06 10:00:30"), 0);
    // The list keeps the first four openings, so a seek that reopens every member brings it to 8.
    // Entries 4 to 7 are the new ones, and each must begin at second 30.
    ASSERT_TRUE(Eventually([&] { return sim->Playback().Openings().size() == 8; }));
    for (std::size_t i = 4; i < 8; ++i) EXPECT_EQ(sim->Playback().Openings()[i].begin.second, 30);
    EXPECT_EQ(vn_sync_playback_del_session(group, members[0]), 0);
    EXPECT_EQ(vn_stop_playback(group), 0);
    EXPECT_TRUE(Eventually([&] { return sim->Playback().RunningCount() == 0; }));
    // This includes the first member, which was taken out of the group before the stop: its handle
    // is gone as well.
    for (void* member : members) EXPECT_EQ(vn_stop_playback(member), -5) << "deleted with the group";
    EXPECT_EQ(vn_stop_playback(group), -5);
}

TEST_F(SyncPlayback, AGroupWithoutAllItsMembersDoesNotStart)
{
    // The null sits at index 1, so one member has joined before the start fails. The three after
    // it, now at indexes 2 to 4, were never taken over and can still be stopped singly.
    members.insert(members.begin() + 1, nullptr);
    EXPECT_EQ(StartGroup(), nullptr);
    // The member that joined went with the group; the others stay their callers'.
    EXPECT_EQ(vn_stop_playback(members[0]), -5);
    for (std::size_t i = 2; i < members.size(); ++i) EXPECT_EQ(vn_stop_playback(members[i]), 0) << i;
}

TEST_F(SyncPlayback, AMemberNamedTwiceIsListedAndDeletedOnce)
{
    // The list now holds five entries for four members. Deleting by entry would delete the first
    // member twice.
    members.push_back(members[0]);
    void* group = StartGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(vn_stop_playback(group), 0);
    EXPECT_EQ(vn_stop_playback(members[0]), -5);
}

TEST_F(SyncPlayback, ALogoutLetsTheGroupEnd)
{
    void* group = StartGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(Eventually([&] { return sim->Playback().Openings().size() == 4; }));
    // Runs on a thread of its own so that the wait can be bounded to ten seconds while the group
    // is still playing.
    auto logout = std::async(std::launch::async, [&] { return vn_device_logout(device.handle); });
    ASSERT_EQ(logout.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the logout waits for the group";
    EXPECT_TRUE(Eventually([&] { return sim->Playback().RunningCount() == 0; }));
    // The group's handle outlives the logout: it still accepts a seek and has to be stopped by its
    // owner.
    EXPECT_EQ(vn_seek_by_time(group, "2024-05-06 10:00:30"), 0);
    EXPECT_EQ(vn_stop_playback(group), 0);
}

}  // namespace
