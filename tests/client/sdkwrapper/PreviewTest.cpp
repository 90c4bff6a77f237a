// A live preview through the flat interface: its status texts, frames into the play
// instance, stream switches, stopping, and what a stopped or logged-out preview answers.

#include <gtest/gtest.h>

#include <atomic>

#include "PlayLibraryEnvironment.h"
#include "ScratchDir.h"
#include "TestMedia.h"
#include "WrapperTestSupport.h"
#include "VNPlay.h"
#include "vn_sdk_wrapper.h"

#include <json/json.h>
#include "TestParts.h"

namespace media = vn::testmedia;

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

using wraptest::Device;
using wraptest::Listener;

// Each encoded frame is copied as raw bytes into the source, so the result does not depend on the
// generated frames after the return.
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
    // Set by a test once the stop or logout has returned; from then on each further callback also
    // counts as late. The fields are atomic so that a callback on another thread can touch them
    // while the test reads.
    std::atomic<bool> stopped{false};
    std::atomic<int> late{0};

    // A static function fits the C callback type, and the user pointer brings the object back.
    // Counting comes before forwarding, so a test woken by WaitStatus finds the call already
    // counted.
    static void On(const char* json, void* user)
    {
        auto* self = static_cast<Results*>(user);
        ++self->calls;
        if (self->stopped) ++self->late;
        Listener::OnStatus(json, &self->listener);
    }
};

// Every test gets its own simulated device and a finished login. Members are destroyed in reverse
// order: the device handle first, then the listeners its callbacks write to, and the simulated
// device last. Moving a declaration changes that order.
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
        // A return of 0 from the login call is not the end of the login; success comes through the
        // listener, and the tests open previews only after it.
        ASSERT_TRUE(login.WaitStatus("success"));
    }

    // Zero initialisation leaves the window null, so these previews run without a widget. Returns
    // null when the start is refused.
    void* Start(const char* json)
    {
        _preview_param_ p{};
        p.device = device.handle;
        p.json = json;
        p.result_callback = &Results::On;
        p.user = &results;
        return vn_start_preview(&p);
    }

    // Reads byte 4 of each request with id 71, in the order of arrival: 1 for the sub stream, 0
    // for the main stream. A body shorter than five bytes gives 0xFF, which matches neither, so a
    // truncated request fails the comparison instead of passing as main. Sub followed by main
    // reads as {1, 0}.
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
    // The text is matched as the wrapper spells it; correcting the spelling here alone would make
    // the wait fail.
    EXPECT_TRUE(results.listener.WaitStatus("network frame arrieved"));
    // Frames reach the play instance: its played time advances.
    ASSERT_TRUE(wraptest::Eventually([&] { return vn_get_current_time_millisecond(session) != 0; }));
    // A non-zero time needs only one frame; the second, larger reading shows that playing goes on.
    const uint64_t first = vn_get_current_time_millisecond(session);
    EXPECT_TRUE(wraptest::Eventually([&] { return vn_get_current_time_millisecond(session) > first; }));
    char text[32] = {};
    EXPECT_EQ(vn_get_current_time(session, text, sizeof text), 0);
    EXPECT_EQ(std::strlen(text), 19u);
    EXPECT_EQ(vn_get_current_time(session, text, 19), -6) << "the text and its NUL need 20 bytes";

    EXPECT_EQ(StreamTypes(), std::vector<uint8_t>{1});
    EXPECT_EQ(vn_switch_stream_type(session, "{\"stream type\": \"sub stream\"}"), 0);
    // Nothing can be waited for when no request is expected, so the pause gives an unwanted reopen
    // time to reach the device before the count is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sim->PreviewOpenCount(), 1) << "the same type does not reopen";
    EXPECT_EQ(vn_switch_stream_type(session, "{\"stream type\": \"main stream\"}"), 0);
    // The switch may return before the device has seen the new request, so the count is polled.
    // The types are compared only afterwards, when both requests are there.
    EXPECT_TRUE(wraptest::Eventually([&] { return sim->PreviewOpenCount() == 2; }));
    EXPECT_EQ(StreamTypes(), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(vn_switch_stream_type(session, "not json"), -3);
    // The main stream is already running at this point, so falling back to it opens nothing and
    // the count stays at 2.
    EXPECT_EQ(vn_switch_stream_type(session, "{\"stream type\": 7}"), 0) << "a wrong type reads as the main stream";
    EXPECT_EQ(sim->PreviewOpenCount(), 2);

    EXPECT_EQ(vn_stop_preview(session), 0);
    // Set only after the stop has returned: callbacks during the stop are allowed, those after it
    // are not. The pause that follows gives a stray one time to show up.
    results.stopped = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(results.late.load(), 0) << "no callback after the stop";
    EXPECT_EQ(vn_stop_preview(session), -5);
    EXPECT_EQ(vn_switch_stream_type(session, "{}"), -5);
    EXPECT_EQ(vn_open_sound(session), -5);
    // Starts as the opposite of the expected answer, so the check fails if the call leaves it
    // alone. The logout test does the same the other way round.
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
    // The preview is deliberately not stopped first: the logout has to end it, which is why the
    // later stop answers -5 like a second stop would.
    EXPECT_EQ(vn_device_logout(device.handle), 0);
    results.stopped = true;
    EXPECT_TRUE(wraptest::Eventually([&] { return sim->ActiveStreamCount() == 0; }));
    EXPECT_EQ(vn_stop_preview(session), -5);
    EXPECT_EQ(results.late.load(), 0);
}

// Covers the ways a start is refused: text that is not JSON, JSON that is not an object, a pointer
// that is no device handle, a null parameter and a device without a login. The count at the end
// shows that none of them reached the simulated device.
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

TEST_F(PreviewTest, PlayInstanceOperationsAnswerTheirCodes)
{
    void* session = Start("{\"channel\": 0}");
    ASSERT_NE(session, nullptr);
    // The rows share one signature, so a single loop runs them on the same session. -3 covers both
    // unreadable JSON and values the call refuses, while -1 marks well-formed record requests that
    // name no file. An unknown proportion and a speed far beyond the range of an int are still
    // answered with 0.
    const struct {
        const char* name;
        int (*call)(void*, const char*);
        const char* json;
        int expected;
    } requests[] = {
        {"proportion", &vn_set_video_proportion, "{\"proportion\": \"16:9 proportion\"}", 0},
        {"unknown proportion", &vn_set_video_proportion, "{\"proportion\": \"16:9\"}", 0},
        {"proportion not JSON", &vn_set_video_proportion, "16:9", -3},
        {"mouse move", &vn_fisheye_mouse_control, "{\"mouse flag\": \"mouse move\", \"mouse x\": 0.5}", 0},
        {"right button press", &vn_fisheye_mouse_control, "{\"mouse flag\": \"mouse rbutton down\"}", -3},
        {"mouse flag of another type", &vn_fisheye_mouse_control, "{\"mouse flag\": 2}", -3},
        {"zoom out", &vn_fisheye_ptz_control, "{\"operation\": \"zoom out\", \"flag\": \"stop\", \"speed\": 35}", 0},
        {"capital flag", &vn_fisheye_ptz_control, "{\"operation\": \"left\", \"flag\": \"START\"}", 0},
        {"unknown operation", &vn_fisheye_ptz_control, "{\"operation\": \"spin\"}", -3},
        {"huge speed", &vn_fisheye_ptz_control, "{\"operation\": \"auto scan\", \"speed\": 1e300}", 0},
        {"switch without a file", &vn_manual_switch_record, "{}", -1},
        {"record without a file", &vn_start_record, "{\"max single file size\": -4}", -1},
        {"record not JSON", &vn_start_record, "{", -3},
    };
    for (const auto& r : requests) EXPECT_EQ(r.call(session, r.json), r.expected) << r.name;

    EXPECT_EQ(vn_set_fishsye_mode(session, 3), 0);
    EXPECT_EQ(vn_set_mute_on(session), 0);
    EXPECT_EQ(vn_set_mute_off(session), 0);
    // A stop with nothing being recorded succeeds and gives both times as 0.
    EXPECT_EQ(vn_stop_record(session), 0);
    // Filled with 7 so that the zeros below prove both fields were written.
    record_ex_param times{7, 7};
    EXPECT_EQ(vn_stop_record_ex(session, &times), 0);
    EXPECT_EQ(times.start_time, 0u);
    EXPECT_EQ(times.end_time, 0u);
    const vn_color red{1.0f, 0.0f, 0.0f};
    const vn_rect rects[2] = {{0.1f, 0.1f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.4f, 0.4f}};
    EXPECT_EQ(vn_set_color(session, &red), 0);
    EXPECT_EQ(vn_draw_line(session, rects, 2), 0);
    EXPECT_EQ(vn_draw_rect(session, rects, 2), 0);
    EXPECT_EQ(vn_draw_solid_rect(session, rects, 2, 0.5f), 0);
    EXPECT_EQ(vn_draw_hollow_circle(session, rects, 2), 0);
    EXPECT_EQ(vn_draw_text(session, "cam", rects), 0);
    // No picture with id 99 was ever uploaded; drawing and deleting it are still answered with 0.
    EXPECT_EQ(vn_draw_picture(session, 99, rects, 1.0f), 0);
    EXPECT_EQ(vn_delete_picture(session, 99), 0);
    // Here 0 is a picture id meaning none, not a success code as in the calls around it. The 9 is
    // the text's length without its NUL.
    EXPECT_EQ(vn_upload_picture_from_memory(session, "not a png", 9), 0) << "no picture id for bad bytes";
    EXPECT_EQ(vn_window_in_zoom_status(session), 0);
    EXPECT_EQ(vn_stop_preview(session), 0);
}

// The two file functions read a recording the player wrote: its time range as JSON and its
// key-frame count, in each format (AVI files keep no key-frame index, so they count none).
TEST(RecordedFileTest, FileTimeAndKeyFrameCountOfEachFormat)
{
    vntest::ScratchDir dir("vn-wrapper-file");
    media::StreamSpec spec;
    spec.frames = 50; // key frames at 0 s and 1 s
    const auto frames = media::VideoFrames(spec);
    // The generator's times are in microseconds, the file's answers in milliseconds.
    const uint64_t firstMs = media::kDefaultFirstTimeUs / 1000;
    const struct {
        const char* ext;
        int keyFrames;
    } formats[] = {{".rf", 2}, {".avi", 0}, {".mp4", 2}};
    for (const auto& [ext, keyFrames] : formats) {
        const std::string path = dir.file(std::string("clip") + ext);
        void* file = VNPlayCreateRecordFile(path.c_str());
        ASSERT_NE(file, nullptr) << ext;
        for (const auto& f : frames) ASSERT_EQ(VNPlayInputRecordFile(file, f.data(), int(f.size())), 0) << ext;
        // The file is closed before it is read back, so the reading functions see a finished
        // recording.
        ASSERT_EQ(VNPlayDestroyRecordFile(file), 0) << ext;

        char buffer[256];
        ASSERT_EQ(vn_get_file_time(path.c_str(), buffer, sizeof buffer), 0) << ext;
        Json::Value answer;
        ASSERT_TRUE(Json::Reader().parse(buffer, answer)) << buffer;
        EXPECT_EQ(answer["begin time millisecond"].asUInt64(), firstMs) << ext << " " << buffer;
        const uint64_t endMs = answer["end time millisecond"].asUInt64();
        // With 50 frames 40 ms apart, the last begins 49 * 40 = 1960 ms after the first. The end
        // may differ between formats, so anything from 1000 to 1960 ms after the beginning passes.
        EXPECT_GE(endMs, firstMs + 1000) << ext << " " << buffer;
        EXPECT_LE(endMs, firstMs + 49 * 40) << ext << " " << buffer;
        EXPECT_FALSE(answer["begin time"].asString().empty()) << buffer;
        EXPECT_EQ(vn_get_file_key_frame_count(path.c_str()), keyFrames) << ext;
    }
    char small[8];
    // Reuses the .rf clip left by the loop, which is known to be readable, so -6 can only come
    // from the 8-byte buffer.
    EXPECT_EQ(vn_get_file_time(dir.file("clip.rf").c_str(), small, sizeof small), -6) << "answer does not fit";
}

}  // namespace
