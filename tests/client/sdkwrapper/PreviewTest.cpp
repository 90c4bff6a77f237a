// A live preview through the flat interface: its status texts, frames into the play
// instance, stream switches, stopping, and what a stopped or logged-out preview answers.

#include <gtest/gtest.h>

#include <atomic>

#include "PlayLibraryEnvironment.h"
#include "TestMedia.h"
#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"

namespace media = vn::testmedia;

namespace {

const auto* const kLibrary = ::testing::AddGlobalTestEnvironment(new vntest::PlayLibraryEnvironment);

using wraptest::Device;
using wraptest::Listener;

devsim::SimStreamSource PatternSource()
{
    media::StreamSpec spec;
    spec.frames = 50;
    devsim::SimStreamSource source;
    for (const auto& f : media::VideoFrames(spec)) source.frames.push_back(f.bytes());
    return source;
}

// Counts the preview's result callbacks, and any that come after the test said stop.
struct Results {
    Listener listener;
    std::atomic<int> calls{0};
    std::atomic<bool> stopped{false};
    std::atomic<int> late{0};

    static void On(const char* json, void* user)
    {
        auto* self = static_cast<Results*>(user);
        ++self->calls;
        if (self->stopped) ++self->late;
        Listener::OnStatus(json, &self->listener);
    }
};

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Ipc), 1);
        ASSERT_TRUE(sim);
        sim->SetStreamSource(PatternSource());
        ASSERT_EQ(vn_device_login(device.handle, wraptest::LoginText(sim->Port()).c_str(), &Listener::OnStatus,
                                  nullptr, &login),
                  0);
        ASSERT_TRUE(login.WaitStatus("success"));
    }

    void* Start(const char* json)
    {
        _preview_param_ p{};
        p.device = device.handle;
        p.json = json;
        p.result_callback = &Results::On;
        p.user = &results;
        return vn_start_preview(&p);
    }

    std::vector<uint8_t> StreamTypes()
    {
        std::vector<uint8_t> types;
        for (const auto& m : sim->Requests(71)) types.push_back(m.body.size() > 4 ? m.body[4] : 0xFF);
        return types;
    }

    std::unique_ptr<devsim::CDevSim> sim;
    // The listeners outlive the device, whose connection and previews call them.
    Listener login;
    Results results;
    Device device;
};

TEST_F(PreviewTest, StatusesFramesAndStreamSwitches)
{
    void* session = Start("{\"channel\": 0, \"stream type\": \"sub stream\", \"auto connect\": true}");
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(results.listener.WaitStatus("start open stream"));
    EXPECT_TRUE(results.listener.WaitStatus("open stream success"));
    EXPECT_TRUE(results.listener.WaitStatus("network frame arrieved"));
    // Frames reach the play instance: its played time advances.
    ASSERT_TRUE(wraptest::Eventually([&] { return vn_get_current_time_millisecond(session) != 0; }));
    const uint64_t first = vn_get_current_time_millisecond(session);
    EXPECT_TRUE(wraptest::Eventually([&] { return vn_get_current_time_millisecond(session) > first; }));
    char text[32] = {};
    EXPECT_EQ(vn_get_current_time(session, text, sizeof text), 0);
    EXPECT_EQ(std::strlen(text), 19u);
    EXPECT_EQ(vn_get_current_time(session, text, 19), -6) << "the text and its NUL need 20 bytes";

    EXPECT_EQ(StreamTypes(), std::vector<uint8_t>{1});
    EXPECT_EQ(vn_switch_stream_type(session, "{\"stream type\": \"sub stream\"}"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sim->PreviewOpenCount(), 1) << "the same type does not reopen";
    EXPECT_EQ(vn_switch_stream_type(session, "{\"stream type\": \"main stream\"}"), 0);
    EXPECT_TRUE(wraptest::Eventually([&] { return sim->PreviewOpenCount() == 2; }));
    EXPECT_EQ(StreamTypes(), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(vn_switch_stream_type(session, "not json"), -3);
    EXPECT_EQ(vn_switch_stream_type(session, "{\"stream type\": 7}"), 0) << "a wrong type reads as the main stream";
    EXPECT_EQ(sim->PreviewOpenCount(), 2);

    EXPECT_EQ(vn_stop_preview(session), 0);
    results.stopped = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(results.late.load(), 0) << "no callback after the stop";
    EXPECT_EQ(vn_stop_preview(session), -5);
    EXPECT_EQ(vn_switch_stream_type(session, "{}"), -5);
    EXPECT_EQ(vn_open_sound(session), -5);
    bool valid = true;
    EXPECT_EQ(vn_get_decoded_frame(session, &valid), nullptr);
    EXPECT_FALSE(valid) << "a freed session is not read";
}

TEST_F(PreviewTest, LogoutStopsARunningPreview)
{
    void* session = Start("{\"channel\": 0}");
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(results.listener.WaitStatus("network frame arrieved"));
    EXPECT_EQ(StreamTypes(), std::vector<uint8_t>{0}) << "no stream type opens the main stream";
    bool valid = false;
    EXPECT_EQ(vn_get_decoded_frame(session, &valid), nullptr);
    EXPECT_TRUE(valid) << "a live preview has no decoded-frame cache to give";
    EXPECT_EQ(vn_device_logout(device.handle), 0);
    results.stopped = true;
    EXPECT_TRUE(wraptest::Eventually([&] { return sim->ActiveStreamCount() == 0; }));
    EXPECT_EQ(vn_stop_preview(session), -5);
    EXPECT_EQ(results.late.load(), 0);
}

TEST_F(PreviewTest, RefusedStartsGiveNoSession)
{
    EXPECT_EQ(Start("not json"), nullptr);
    EXPECT_EQ(Start("[0]"), nullptr);
    _preview_param_ p{};
    int stack = 0;
    p.device = &stack;
    p.json = "{}";
    EXPECT_EQ(vn_start_preview(&p), nullptr);
    EXPECT_EQ(vn_start_preview(nullptr), nullptr);
    // A device that is not logged in has no connection to open a stream on.
    Device idle;
    p.device = idle.handle;
    EXPECT_EQ(vn_start_preview(&p), nullptr);
    EXPECT_EQ(sim->PreviewOpenCount(), 0);
}

}  // namespace
