// Remote playback through the wrapper against the simulated device: a recording plays with
// its time advancing, play-mode changes reopen the device's stream
// only when the device must send it differently (by its playback capability), reverse play
// needs the device's ability, and a seek reopens at the asked time.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "PlayLibraryEnvironment.h"
#include "WrapperTestSupport.h"
#include "remote_playback.h"
#include "vn_sdk_wrapper.h"
#include "TestParts.h"

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

using wraptest::Device;
using wraptest::Eventually;
using wraptest::Listener;

// Selects the play-control requests among all that the device received; their sub-type tells which
// control was asked.
constexpr uint16_t kControl = 124;
// 2024-05-06 10:00:00 UTC.
constexpr uint64_t kBeginUs = 1714989600ull * 1000000ull;
// One minute, the same span as the 60-second recording that `Open` adds by default.
constexpr const char* kPlay = R"({"channel": 0, "begin time": "2024-05-06 10:00:00", "end time": "2024-05-06 10:01:00"})";

TEST(RemotePlaybackRequest, TimeTextsAreReadOnlyWhenWhole)
{
    // A leading space and single digits are accepted, but a missing part, month 13, hour 24 or a
    // year too large for its field is not.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"2024-05-06 10:00:30", true}, {" 2024-5-6 1:2:3", true},     {"2024-05-06 10:00", false},
        {"2024-05-06", false},         {"2024-13-06 10:00:00", false}, {"2024-05-06 24:00:00", false},
        {"", false},                   {"9999999999-05-06 10:00:00", false}, {"a-b-c d:e:f", false},
    };
    for (const auto& c : cases) {
        DateTime t{};
        EXPECT_EQ(remote_playback::parse_time_text(c.text, t), c.ok) << c.text;
    }
    DateTime t{};
    ASSERT_TRUE(remote_playback::parse_time_text("2024-05-06 10:00:30", t));
    EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
              std::vector<int>({2024, 5, 6, 10, 0, 30}));
}

// Each test calls `Open` first: until then there is no simulated device and nothing is logged in.
class RemotePlayback : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros leave the function with a plain return. It can run
    // again in the same test once the device is logged out and the simulator is reset.
    void Open(uint8_t capability, bool reverse, int seconds = 60)
    {
        devsim::SimLoginAnswer answer = wraptest::Answer(devsim::SimDeviceKind::Nvr);
        answer.PlaybackCapability = capability;
        // The value 2 in this login field is what tells the client that the device can play in
        // reverse.
        answer.ControlBit2 = reverse ? 2u : 0u;
        sim = wraptest::StartDevice(answer, 4);
        ASSERT_TRUE(sim);
        devsim::SimRecordingSpec spec;
        spec.seconds = seconds;
        spec.beginUs = kBeginUs;
        sim->RecordingStore().AddTestMedia(0, spec);
        ASSERT_EQ(vn_device_login(device.handle, wraptest::LoginText(sim->Port()).c_str(), &Listener::OnStatus,
                                  nullptr, &login),
                  0);
        ASSERT_TRUE(login.WaitStatus("success"));
    }

    // The parameter struct lives only for the duration of the call. No window is set, so these
    // playbacks run without a picture widget.
    void* Start(const char* json)
    {
        remote_playback_param p{};
        p.device = device.handle;
        p.json = json;
        p.status_callback = &Listener::OnStatus;
        p.user = &heard;
        return vn_start_remote_playback(&p);
    }

    // Gives an empty text while no time can be read. Empty sorts before any time, so a wait for
    // "at least 10:00:00" simply stays false until the first time arrives.
    std::string PlayedTime(void* session)
    {
        char buffer[64] = {};
        return vn_get_current_time(session, buffer, sizeof buffer) == 0 ? buffer : "";
    }

    // Builds the list from the whole record of the current simulator, so a comparison also catches
    // a control that was not expected.
    std::vector<uint16_t> Controls()
    {
        std::vector<uint16_t> codes;
        for (const auto& m : sim->Requests(kControl)) codes.push_back(m.head.subType);
        return codes;
    }

    // The mode is pasted into the JSON without escaping, so it must not contain quotes or
    // backslashes.
    int Mode(void* session, const char* mode)
    {
        return vn_set_play_mode(session, (std::string(R"({"operation type": ")") + mode + "\"}").c_str());
    }

    // Members are destroyed in reverse order: the simulator first, then the device, and the
    // listeners last, so the callbacks' user pointers outlive the device that holds them.
    Listener login;
    Listener heard;
    Device device;
    std::unique_ptr<devsim::CDevSim> sim;
};

TEST_F(RemotePlayback, TheRecordingPlaysWithItsTimeAdvancing)
{
    Open(0, false);
    void* session = Start(kPlay);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(Eventually([&] { return sim->Playback().Openings().size() == 1; }));
    // Taken just after the opening was noticed, so the measured time is slightly short; the two
    // extra seconds in the frame limit below make up for it.
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(Eventually([&] { return PlayedTime(session) >= "2024-05-06 10:00:00"; }, 10000)) << PlayedTime(session);
    const std::string first = PlayedTime(session);
    EXPECT_TRUE(Eventually([&] { return PlayedTime(session) > first; }, 10000)) << first;
    // The device plays at the recording's own pace (25 pictures and 25 sound frames a
    // second): since the opening, about that many frames have gone out, not the minute.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    // After 3 seconds, for example, the limit is (3 + 2) * 50 = 250 frames, while the whole minute
    // would be 3000.
    EXPECT_LE(double(sim->Playback().RunningFramesSent()), (seconds + 2) * 50) << seconds << " s";
    EXPECT_EQ(vn_stop_playback(session), 0);
    // The device learns of the stop over the connection, so its running count is waited for, not
    // read at once.
    EXPECT_TRUE(Eventually([&] { return sim->Playback().RunningCount() == 0; }));
    // A session that was already stopped is refused with -5.
    EXPECT_EQ(vn_stop_playback(session), -5);
}

TEST_F(RemotePlayback, FastModesReopenTheStreamAsTheCapabilityAsks)
{
    // Each mode with the openings the device has seen after it, the first one included.
    const struct {
        // With capability 1 the stream reopens once, at 4 times, and 8 times keeps that stream, so
        // a single control 1 is seen. With capability 2 each faster step reopens it, with controls
        // 2 and then 4. With capability 0 no mode reopens anything and no control is sent.
        uint8_t capability;
        std::vector<std::pair<const char*, std::size_t>> modes;
        std::vector<uint16_t> controls;
    } cases[] = {
        {1, {{"2 times faster", 1}, {"4 times faster", 2}, {"8 times faster", 2}}, {1}},
        {2, {{"4 times faster", 2}, {"8 times faster", 3}}, {2, 4}},
        {0, {{"4 times faster", 1}, {"16 times faster", 1}, {"normal", 1}}, {}},
    };
    for (const auto& c : cases) {
        Open(c.capability, true);
        void* session = Start(kPlay);
        ASSERT_NE(session, nullptr);
        // Waits until playback has a time, so the mode changes act on a running stream.
        ASSERT_TRUE(Eventually([&] { return !PlayedTime(session).empty(); }, 10000));
        for (const auto& m : c.modes) {
            EXPECT_EQ(Mode(session, m.first), 0) << m.first;
            EXPECT_TRUE(Eventually([&] { return sim->Playback().Openings().size() == m.second; })) << m.first;
            // When the count should stay the same, the wait above succeeds at once. The pause
            // gives an unwanted reopening time to show up before the count is checked again.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(sim->Playback().Openings().size(), m.second) << int(c.capability) << " " << m.first;
        }
        EXPECT_EQ(Controls(), c.controls) << int(c.capability);
        EXPECT_EQ(vn_stop_playback(session), 0);
        vn_device_logout(device.handle);
        // The next case starts a new simulator, so its openings and controls are counted from
        // zero.
        sim.reset();
    }
}

TEST_F(RemotePlayback, ReverseNeedsTheDevicesAbility)
{
    Open(2, false);
    void* session = Start(kPlay);
    ASSERT_NE(session, nullptr);
    // Three kinds of refusal have their own codes: -19 for a known mode the device cannot do, -1
    // for an unknown mode and -3 for text that is not JSON.
    EXPECT_EQ(Mode(session, "1 times reverse"), -19);
    EXPECT_EQ(Mode(session, "16 times reverse"), -19);
    EXPECT_EQ(Mode(session, "backwards"), -1);
    EXPECT_EQ(vn_set_play_mode(session, "not json"), -3);
    // Proving that nothing was sent needs some time for a late request to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(sim->Playback().Openings().size(), 1u);
    EXPECT_EQ(Controls(), std::vector<uint16_t>{});
    EXPECT_EQ(vn_stop_playback(session), 0);
}

TEST_F(RemotePlayback, ASeekOpensAtTheTimeUpToTheEndOfTheDay)
{
    Open(0, false);
    void* session = Start(kPlay);
    ASSERT_NE(session, nullptr);
    // The first opening must be recorded before the seek, so that index 1 below is surely the
    // seek's own.
    ASSERT_TRUE(Eventually([&] { return sim->Playback().Openings().size() == 1; }));
    EXPECT_EQ(vn_seek_by_time(session, "2024-05-06 10:00:30"), 0);
    ASSERT_TRUE(Eventually([&] { return sim->Playback().Openings().size() == 2; }));
    const auto openings = sim->Playback().Openings();
    const auto& o = openings[1];
    EXPECT_EQ(std::vector<int>({o.begin.year, o.begin.month, o.begin.day, o.begin.hour, o.begin.minute, o.begin.second}),
              std::vector<int>({2024, 5, 6, 10, 0, 30}));
    // The new stream runs to the last second of the day, not to the 10:01:00 that the start asked
    // for.
    EXPECT_EQ(std::vector<int>({o.end.year, o.end.month, o.end.day, o.end.hour, o.end.minute, o.end.second}),
              std::vector<int>({2024, 5, 6, 23, 59, 59}));
    EXPECT_TRUE(Eventually([&] { return PlayedTime(session) >= "2024-05-06 10:00:30"; }, 10000)) << PlayedTime(session);
    // A time without seconds is refused with -1 and leaves the stream as it was, still with two
    // openings.
    EXPECT_EQ(vn_seek_by_time(session, "2024-05-06 10:00"), -1);
    EXPECT_EQ(sim->Playback().Openings().size(), 2u);
    EXPECT_EQ(vn_stop_playback(session), 0);
}

TEST_F(RemotePlayback, BadStartsOpenNothing)
{
    Open(0, false);
    // Covers text that is not JSON, JSON that is not an object, a begin time cut after the hour
    // and an end time in month 13.
    for (const char* json : {"not json", "[]", R"({"begin time": "2024-05-06 10", "end time": "2024-05-06 10:01:00"})",
                             R"({"begin time": "2024-05-06 10:00:00", "end time": "2024-13-06 10:01:00"})"}) {
        EXPECT_EQ(Start(json), nullptr) << json;
    }
    EXPECT_EQ(vn_start_remote_playback(nullptr), nullptr);
    // Zeroing the struct leaves the device null while the request text is good, so the missing
    // device is what gets refused.
    remote_playback_param p{};
    p.json = kPlay;
    EXPECT_EQ(vn_start_remote_playback(&p), nullptr) << "no device";
    // An opening made in the background would arrive late, so the empty list is checked only after
    // a pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(sim->Playback().Openings().empty());
}

}  // namespace
