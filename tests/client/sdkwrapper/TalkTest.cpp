// The talk session: the request's talk mode and echo cancellation choose the device's
// opening and the capture's settings, link statuses and sound levels become their answers;
// against the simulated device a talk sends what the microphone hears, hears when the device
// ends it, and a talk whose microphone cannot start leaves nothing open.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "MicrophoneHome.h"
#include "PlayLibraryEnvironment.h"
#include "WrapperTestSupport.h"
#include "json_read.h"
#include "talk.h"
#include "vn_sdk_wrapper.h"
#include "TestParts.h"

namespace {

using wraptest::Device;
using wraptest::Eventually;
using wraptest::Listener;

// The home first: nothing may look for a sound device before it is in place.
VN_TEST_ENVIRONMENT(new wraptest::MicrophoneHome);
VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

Json::Value Request(const char* text)
{
    Json::Value request = wraptest::Parse(text);
    EXPECT_TRUE(request.isObject()) << text;
    return request;
}

TEST(TalkRequest, ModeAndEchoCancellationChooseTheOpeningFlagsAndTheCapture)
{
    const struct {
        const char* json;
        uint8_t channelTalk, fullDuplex, analogAudio;
        int32_t echoCancelOff, sampleRate;
    } cases[] = {
        {R"({"talk mode": "half duplex", "enable aec": true})", 1, 0, 0, 1, 8000},
        {R"({"talk mode": "full duplex", "enable aec": true, "sample rate": 16000})", 1, 1, 0, 0, 16000},
        {R"({"talk mode": "full duplex"})", 1, 1, 0, 1, 8000},
        {R"({"talk mode": "old mode", "enable aec": true, "sample rate": 0})", 0, 0, 0, 0, 8000},
        {R"({"talk mode": "analogue audio", "enable aec": true})", 0, 0, 1, 0, 8000},
        // Unknown texts, a missing mode and values of the wrong type are half duplex at 8000 Hz.
        {R"({"talk mode": "Full Duplex", "enable aec": true})", 1, 0, 0, 1, 8000},
        {R"({"enable aec": true})", 1, 0, 0, 1, 8000},
        {R"({"talk mode": 2, "enable aec": "true", "sample rate": "16000"})", 1, 0, 0, 1, 8000},
    };
    for (const auto& c : cases) {
        const Json::Value request = Request(c.json);
        const talk::mode_flags flags = talk::flags_for(vnwrap::read_string(request, "talk mode"));
        EXPECT_EQ(flags.channel_talk, c.channelTalk) << c.json;
        EXPECT_EQ(flags.full_duplex, c.fullDuplex) << c.json;
        EXPECT_EQ(flags.analog_audio, c.analogAudio) << c.json;
        const AudioTalkConfig_t config = talk::audio_config(request);
        EXPECT_EQ(config.sampleRate, c.sampleRate) << c.json;
        EXPECT_EQ(config.bitsPerSample, 16) << c.json;
        EXPECT_EQ(config.encodeType, 1) << c.json;
        EXPECT_EQ(config.extraFlag, c.echoCancelOff) << c.json;
    }
}

TEST(TalkRequest, OnlyTheLinksEndAndTheLevelsAreAnswered)
{
    EXPECT_EQ(wraptest::Parse(talk::status_text(VNNetMsgDualtalkClosed))["status"].asString(), "talk close");
    for (int32_t status : {351, 0, -1, 204, int32_t(VNNetEDualtalkBusy)}) EXPECT_EQ(talk::status_text(status), "") << status;
    EXPECT_EQ(talk::level_text(-20, -35), R"({"record db": -20, "play db": -35})");
    EXPECT_EQ(talk::level_text(93, 0), R"({"record db": 93, "play db": 0})");
}

class TalkSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = wraptest::LoggedInDevice(devsim::SimDeviceKind::Nvr, 4, device, login);
        ASSERT_TRUE(sim);
    }

    void* Start(const std::string& json) { return vn_start_talk_to_channel(device.handle, json.c_str(), &Listener::OnStatus, &heard); }
    // The answers that carry a status (the level answers carry none).
    std::vector<std::string> Statuses()
    {
        std::vector<std::string> out = heard.Statuses();
        out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
        return out;
    }

    // The listeners outlive the device, whose connection reports to them until it is gone.
    Listener login;
    Listener heard;
    Device device;
    std::unique_ptr<devsim::CDevSim> sim;
};

TEST_F(TalkSession, EachModeOpensItsTalkAndTheMicrophoneReachesTheDevice)
{
    const struct {
        const char* mode;
        uint16_t opening;
    } modes[] = {{"old mode", 141}, {"half duplex", 142}, {"full duplex", 143}, {"analogue audio", 145}};
    for (const auto& m : modes) {
        const std::size_t framesBefore = sim->Talk().Frames().size();
        void* handle = Start(std::string(R"({"channel": 1, "sample rate": 8000, "talk mode": ")") + m.mode + "\"}");
        ASSERT_NE(handle, nullptr) << m.mode;
        EXPECT_TRUE(Eventually([&] { return sim->Requests(m.opening).size() == 1; })) << m.mode;
        EXPECT_TRUE(Eventually([&] { return sim->Talk().Frames().size() > framesBefore; })) << m.mode << ": no sound sent";
        EXPECT_EQ(vn_stop_talk(handle), 0);
        EXPECT_TRUE(Eventually([&] { return sim->Talk().ActiveCount() == 0; })) << m.mode;
        EXPECT_EQ(vn_stop_talk(handle), -5) << "a stopped talk's handle is gone";
    }
    EXPECT_EQ(Statuses(), std::vector<std::string>{});
}

TEST_F(TalkSession, TheDeviceEndingTheTalkIsReportedAsTalkClose)
{
    sim->Talk().SetBusy(true);
    void* handle = vn_start_talk_to_device(device.handle, R"({"talk mode": "old mode"})", &Listener::OnStatus, &heard);
    ASSERT_NE(handle, nullptr) << "the link opens on its own thread";
    ASSERT_TRUE(heard.WaitStatus("talk close"));
    EXPECT_EQ(Statuses(), std::vector<std::string>{"talk close"}) << "the busy answer itself says nothing";
    // The session stays until its caller stops it.
    EXPECT_EQ(vn_stop_talk(handle), 0);
}

TEST_F(TalkSession, TheDeviceClosingAnOpenTalkIsReportedAsTalkClose)
{
    // The test input delivers silence faster than real time: the device's sound, which
    // opens an output on the same audio thread, must still get its turn.
    const auto closes = [this] {
        const std::vector<std::string> statuses = Statuses();
        return std::count(statuses.begin(), statuses.end(), std::string("talk close"));
    };
    for (const char* mode : {"full duplex", "half duplex"}) {
        const auto before = closes();
        void* handle = Start(std::string(R"({"channel": 1, "sample rate": 8000, "talk mode": ")") + mode + "\"}");
        ASSERT_NE(handle, nullptr) << mode;
        ASSERT_TRUE(Eventually([&] { return sim->Talk().ActiveCount() == 1; })) << mode;
        ASSERT_TRUE(Eventually([&] { return !sim->Talk().Frames().empty(); })) << mode;
        sim->Talk().CloseTalks();
        EXPECT_TRUE(Eventually([&] { return closes() == before + 1; })) << mode;
        EXPECT_EQ(vn_stop_talk(handle), 0);
    }
}

TEST_F(TalkSession, ATalkWhoseMicrophoneCannotStartFailsAndLeavesNothingOpen)
{
    // No sound input captures at these rates.
    for (const char* rate : {"-8000", "100000000"}) {
        void* handle = Start(std::string(R"({"talk mode": "full duplex", "channel": 1, "sample rate": )") + rate + "}");
        EXPECT_EQ(handle, nullptr) << rate;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(Eventually([&] { return sim->Talk().ActiveCount() == 0; })) << "the device's talk was closed";
    EXPECT_TRUE(sim->Talk().Frames().empty());
    EXPECT_EQ(Statuses(), std::vector<std::string>{});

    // The device is free for a talk that works.
    void* handle = Start(R"({"talk mode": "full duplex", "channel": 1})");
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(Eventually([&] { return !sim->Talk().Frames().empty(); }));
    EXPECT_EQ(vn_stop_talk(handle), 0);
}

TEST_F(TalkSession, BadRequestsOpenNothing)
{
    for (const char* json : {"", "not json", "[1, 2]", "{\"talk mode\": "}) EXPECT_EQ(Start(json), nullptr) << json;
    EXPECT_EQ(vn_start_talk_to_channel(device.handle, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(vn_start_talk_to_device(nullptr, "{}", nullptr, nullptr), nullptr);
    Device loggedOut;
    EXPECT_EQ(vn_start_talk_to_device(loggedOut.handle, "{}", nullptr, nullptr), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(sim->Talk().AcceptedCount(), 0);
}

}  // namespace
