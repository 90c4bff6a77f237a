// The library functions of the flat interface: set-up texts, the log sink, the P2P status
// check, the web callbacks, and what unknown handles and later session kinds answer.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "CVNDevice.h"
#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"
#include "wrapper_log.h"

namespace {

using wraptest::Device;
using wraptest::Listener;

// Collects the wrapper's log lines (any thread).
struct LogTape {
    // Guards lines, because the sink can run on a logging thread while the test takes what has
    // been collected.
    static std::mutex m;
    static std::vector<std::string> lines;
    // Copies the text into a string of its own, so nothing here depends on the pointer once the
    // call has returned.
    static void Sink(const char* line, int reserved)
    {
        std::lock_guard<std::mutex> lock(m);
        lines.emplace_back(line);
        EXPECT_EQ(reserved, 0);
    }
    // Swapping under the lock empties the tape in the same step, so each line is handed out once
    // and a check sees only what was logged since the previous Take.
    static std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m);
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};
std::mutex LogTape::m;
std::vector<std::string> LogTape::lines;

// Routes the log into LogTape for the length of one test. The tape is static because the sink
// takes no user pointer, so its contents would otherwise carry over from test to test.
class InstalledSink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first field, the request text, is null. That gives the -1 expected below, yet the
        // sink in the second field still takes effect.
        init_log_ex_param p{nullptr, &LogTape::Sink};
        ASSERT_EQ(vn_init_log_ex(&p), -1) << "no request text: no log set-up, but the sink is installed";
        // Drops whatever was collected earlier, so the line counts in the test start from zero.
        LogTape::Take();
    }
    void TearDown() override
    {
        // Replaces the sink with null so that later tests no longer write to the tape. The result
        // is not checked, since a null request text is answered with -1 anyway.
        init_log_ex_param p{nullptr, nullptr};
        vn_init_log_ex(&p);
    }
};

// Takes the log through three situations in turn: one overlong line, several threads at once, and
// a real login, preview and logout. Take is called after each, so their lines do not mix.
TEST_F(InstalledSink, LinesAreCutAndWholeAndNeverCarryRequestsOrPasswords)
{
    // The fixed part before the name is 25 characters, so with 400 more and the newline the full
    // line would be 426. Only the first 255 may arrive, which also cuts off the newline.
    const std::string longName(400, 'x');
    vnwrap::log_line("[%s] call <test> result:%s\n", "tag", longName.c_str());
    auto lines = LogTape::Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 255u);
    EXPECT_EQ(lines[0].rfind("[tag] call <test> result:xxx", 0), 0u);

    // Lines from several threads arrive one at a time, each whole.
    std::vector<std::thread> writers;
    // 4 threads with 200 lines each give the 800 lines expected below. Joining them first means no
    // line is still on its way when the tape is taken.
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < 200; ++i) vnwrap::log_line("[w%d] call <line %03d> result:success\n", t, i);
        });
    }
    for (auto& w : writers) w.join();
    lines = LogTape::Take();
    ASSERT_EQ(lines.size(), 800u);
    // The ending is 15 characters long, and find gives its first occurrence. Two lines run
    // together would match too early, and a torn line would not match at the right place.
    for (const auto& l : lines) EXPECT_EQ(l.find("result:success\n"), l.size() - 15) << l;

    auto sim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Ipc), 1, false, {{"admin", "Secret-9876"}});
    ASSERT_TRUE(sim);
    Listener listener;  // outlives the device, whose connection calls it
    Device device;
    const std::string text = wraptest::LoginText(sim->Port(), "Secret-9876");
    ASSERT_EQ(vn_device_login(device.handle, text.c_str(), &Listener::OnStatus, nullptr, &listener), 0);
    // The outcome of the login comes through the status callback, so the test waits for it before
    // it reads the password or starts a preview.
    ASSERT_TRUE(listener.WaitStatus("success"));
    EXPECT_EQ(CVNDevice::get_device(device.handle)->password(), "Secret-9876");
    _preview_param_ p{};
    p.device = device.handle;
    p.json = "{\"channel\": 0, \"stream type\": \"sub stream\"}";
    // Left running on purpose: the logout below has to stop it, which produces the clear and stop
    // lines in the expected list.
    void* session = vn_start_preview(&p);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(vn_device_logout(device.handle), 0);
    EXPECT_TRUE(CVNDevice::get_device(device.handle)->password().empty()) << "the copy is wiped at logout";
    // The text breaks off after the password, so parsing fails with -3. This covers the error
    // path, where a log line quoting the bad request would reveal the password.
    EXPECT_EQ(vn_device_login(device.handle, "{\"password\": \"Secret-9876\", ", nullptr, nullptr, nullptr), -3);

    lines = LogTape::Take();
    const std::string tag = connection::login_tag("127.0.0.1");
    ASSERT_EQ(tag.size(), 16u);
    // The order matters as well as the wording: the preview is cleared and stopped before the
    // connection reports its logout. Lines about a channel carry its number after the tag.
    const std::vector<std::string> expected = {
        "[" + tag + "] call <connection login> result:success\n",
        "[" + tag + " ch:0] call <preview start> result:success\n",
        "[" + tag + "] call <logout_clear_instance> name:preview\n",
        "[" + tag + " ch:0] call <preview stop> result:success\n",
        "[" + tag + "] call <connection logout> result:success\n",
        "[" + tag + "] call <connection login> error:vn_parse_json_error\n",
    };
    EXPECT_EQ(lines, expected);
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("Secret"), std::string::npos) << l;
        EXPECT_EQ(l.find("stream type"), std::string::npos) << l;
    }
}

// The tag is the first 16 of the 32 hex digits of an MD5, checked here against the well-known
// digests of the empty text and of "abc".
TEST(Interface, LoginTagIsTheStartOfTheLowerCaseMd5)
{
    EXPECT_EQ(connection::login_tag(""), "d41d8cd98f00b204");
    EXPECT_EQ(connection::login_tag("abc"), "900150983cd24fb0");
}

TEST(Interface, SetUpTextsAreReadWithoutThrowing)
{
    // Only a text that is not a JSON object gives -3, which includes valid JSON such as 7 or an
    // array. Inside an object, values of the wrong type or out of range still give 0.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"{}", 0},
        {"not json", -3},
        {"[1, 2]", -3},
        {"7", -3},
        {nullptr, -3},
        {"{\"max hardware decode num\": \"four\", \"vv main server port\": -1, \"vv main server addr\": 5}", 0},
        {"{\"dravo p2p directory\": 12, \"max hardware decode num\": 1e40}", 0},
        {"{\"vv main server addr\": \"127.0.0.1\", \"vv main server port\": 0, \"vv sub server addr\": \"x\", "
         "\"vv sub server port\": 2}",
         0},
        {"{\"a\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(vn_sdk_wrapper_init(c.text), c.expected) << (c.text ? c.text : "null");
    // Texts too long for their fields are not passed.
    const std::string longAddress(200, 'a');
    const std::string request =
        "{\"vv main server addr\": \"" + longAddress + "\", \"vv main server port\": 5000, \"dravo p2p directory\": \"" +
        std::string(300, 'd') + "\"}";
    EXPECT_EQ(vn_sdk_wrapper_init(request.c_str()), 0);
    // JsonCpp reports nesting past its limit by throwing, so getting -3 back shows that the
    // exception does not leave the flat interface.
    std::string deep(200000, '[');
    deep = "{\"a\": " + deep + "}";
    EXPECT_EQ(vn_sdk_wrapper_init(deep.c_str()), -3) << "nesting beyond the reader's limit is not JSON";
    EXPECT_EQ(vn_sdk_wrapper_uninit(nullptr), 0);
}

TEST(Interface, LogSetUpDeletesAnOversizedLogFile)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/vnwrap-logXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/VNNetLog.txt";
    const std::string request = std::string("{\"directory\": \"") + folder + "\", \"max size\": 1000}";
    // Each pair is a file size and whether the file should survive. With a limit of 1000, a file
    // of 1001 bytes is deleted and one of exactly 1000 is kept.
    for (const auto& c : {std::make_pair(1001, false), std::make_pair(1000, true)}) {
        // The temporary stream closes at the end of this statement, so the file has its full size
        // on disk before the log set-up looks at it.
        std::ofstream(path, std::ios::binary) << std::string(std::size_t(c.first), 'l');
        EXPECT_EQ(vn_init_log(request.c_str()), 0);
        EXPECT_EQ(access(path.c_str(), F_OK) == 0, c.second) << c.first << " bytes";
    }
    EXPECT_EQ(vn_init_log("{\"max size\": \"big\", \"enable p2p log\": 1}"), 0);
    EXPECT_EQ(vn_init_log("{"), -3);
    EXPECT_EQ(vn_init_log_ex(nullptr), -1);
    // The 1000-byte file is still there, and rmdir removes only an empty folder, so the file has
    // to go first.
    std::remove(path.c_str());
    rmdir(folder);
}

// In this table -3 means the text is not JSON and -14 that a field or the callback is missing or
// unusable. -1 means the request passed those checks and the network SDK's own check then failed.
TEST(Interface, P2PStatusRequestsMustBeCompleteAndFit)
{
    struct Heard {
        static void On(const char*, void* user) { ++*static_cast<int*>(user); }
    };
    int heard = 0;
    // 64 characters is one too many for the id and gives -14. The case using substr(1) has 63 and
    // gets through to -1, which pins the limit from both sides.
    const std::string longId(64, 'i');
    const struct {
        std::string text;
        bool callback;
        int expected;
    } cases[] = {
        {"{\"p2p id\": \"VN1\", \"p2p type\": \"vv\", \"time out\": 5}", true, -1},
        {"{\"p2p id\": \"VN1\", \"p2p type\": \"IP\", \"time out\": 5}", true, -1},
        {"{\"p2p id\": \"VN1\", \"p2p type\": \"vv\", \"time out\": 0}", true, -14},
        {"{\"p2p id\": \"VN1\", \"p2p type\": \"vv\", \"time out\": -5}", true, -14},
        {"{\"p2p id\": \"\", \"p2p type\": \"vv\", \"time out\": 5}", true, -14},
        {"{\"p2p id\": \"VN1\", \"time out\": 5}", true, -14},
        {"{\"p2p id\": \"VN1\", \"p2p type\": \"vv\", \"time out\": 5}", false, -14},
        {"{\"p2p id\": \"" + longId + "\", \"p2p type\": \"vv\", \"time out\": 5}", true, -14},
        {"{\"p2p id\": \"" + longId.substr(1) + "\", \"p2p type\": \"vv\", \"time out\": 5}", true, -1},
        {"{\"p2p id\": 7}", true, -14},
        {"nope", true, -3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vn_check_p2p_status(c.text.c_str(), c.callback ? &Heard::On : nullptr, &heard), c.expected) << c.text;
    }
    EXPECT_EQ(heard, 0) << "the network SDK's check fails, so nobody is called";
    EXPECT_EQ(vn_destroy_p2p_resource_enter_background(), 0);
}

// Sends differing message numbers and kinds to two listeners and checks who heard what. Kind 7
// reaches the remote-test listener whatever the message, while the registration listener hears
// just one of the three kind 5 messages.
TEST(Interface, WebCallbacksByMessageAndKind)
{
    struct Heard {
        std::vector<std::pair<uint32_t, std::string>> calls;
        static void On(uint32_t message, const char* json, void* user)
        {
            // A null text is stored as "(null)", since a std::string must not be built from a null
            // pointer and the test needs to tell it from an empty text.
            static_cast<Heard*>(user)->calls.emplace_back(message, json != nullptr ? json : "(null)");
        }
    };
    Heard remoteTest, registration;
    CVNDevice device;
    Json::Value value(Json::objectValue);
    value["a"] = 1;
    // If this early message were kept and delivered later, the remote-test listener would count
    // three calls instead of two.
    device.SendMsgToWeb(35, 7, value, nullptr);  // nobody listens yet
    device.set_remote_test_callback(&Heard::On, &remoteTest);
    device.set_register_callback(cms_register_callback_param{&Heard::On, &registration});
    device.SendMsgToWeb(35, 7, value, nullptr);
    device.SendMsgToWeb(35, 5, value, nullptr);
    device.SendMsgToWeb(36, 5, value, nullptr);
    device.SendMsgToWeb(35, 6, value, nullptr);
    device.SendMsgToWeb(12, 7, nullptr);
    device.SendMsgToWeb(35, 5, nullptr);
    ASSERT_EQ(remoteTest.calls.size(), 2u);
    EXPECT_EQ(remoteTest.calls[0].first, 35u);
    EXPECT_EQ(wraptest::Parse(remoteTest.calls[0].second)["a"].asInt(), 1);
    EXPECT_EQ(remoteTest.calls[1], std::make_pair(12u, std::string("(null)")));
    ASSERT_EQ(registration.calls.size(), 1u);
    EXPECT_EQ(registration.calls[0].first, 35u);

    Device handle;
    EXPECT_EQ(vn_cms_register_callback(handle.handle, nullptr), 0);
    // With a null parameter in both calls, the handle alone decides between 0 and -5.
    EXPECT_EQ(vn_cms_register_callback(nullptr, nullptr), -5);
}

TEST(Interface, UnknownHandlesAndLaterSessionKindsAreRefused)
{
    // A non-null address that the library never handed out, so a plain null check is not enough to
    // refuse it.
    int stack = 0;
    void* bogus = &stack;
    Device device;
    const simple_command_param command{890, 611, 0, 0};
    // Device functions.
    EXPECT_EQ(vn_get_device_type(bogus), -1);
    EXPECT_EQ(vn_get_channel_number(nullptr), -1);
    EXPECT_EQ(vn_get_analogy_channel_number(bogus), -1);
    EXPECT_EQ(vn_reset_connection(bogus), -4);
    EXPECT_EQ(vn_reset_connection(device.handle), 0);
    EXPECT_EQ(vn_send_simple_command(bogus, &command), -4);
    EXPECT_EQ(vn_send_simple_command(device.handle, &command), 0) << "0 whatever the device answered";
    EXPECT_EQ(vn_send_simple_command(device.handle, nullptr), 0);
    EXPECT_EQ(vn_start_async_query_json(device.handle, nullptr), 0);
    EXPECT_EQ(vn_start_async_set_json(bogus, nullptr), 0);
    EXPECT_EQ(vn_stop_async_json(device.handle, 0), -5);
    EXPECT_EQ(vn_stop_async_json(bogus, 3), -5);
    // These three calls show the order of the checks: an unknown handle gives -4, then an
    // unreadable text -3, and an object without a usable request -11.
    EXPECT_EQ(vn_query_param(bogus, "{}", nullptr, 0), -4);
    EXPECT_EQ(vn_query_param(device.handle, "x", nullptr, 0), -3);
    EXPECT_EQ(vn_query_param(device.handle, "{}", nullptr, 0), -11);
    EXPECT_EQ(vn_set_param(device.handle, "{}", "{}"), -11);
    EXPECT_EQ(vn_ptz_control(bogus, "{}"), -4);
    EXPECT_EQ(vn_ptz_control(device.handle, "{}"), -12);
    EXPECT_EQ(vn_new_ptz_control(device.handle, "{}"), -12);
    EXPECT_EQ(vn_capture_picture_from_device(device.handle, "{}"), -13) << "not logged in";
    EXPECT_EQ(vn_remote_test(device.handle, 0, "{}", nullptr, nullptr), -1);
    // Session starts of kinds this build does not offer, or that need a logged-in device.
    EXPECT_EQ(vn_search_record_by_month(device.handle, "{}", nullptr, nullptr), nullptr);
    EXPECT_EQ(vn_start_download_by_time(device.handle, "{}", nullptr, nullptr), nullptr);
    EXPECT_EQ(vn_start_talk_to_channel(device.handle, "{}", nullptr, nullptr), nullptr);
    EXPECT_EQ(vn_start_convert_file("{}", nullptr, nullptr), nullptr);
    EXPECT_EQ(vn_start_upgrade(device.handle, "{}", nullptr, nullptr), nullptr);
    EXPECT_EQ(vn_start_remote_playback(nullptr), nullptr);
    // Session functions on a handle that is no session.
    for (void* s : {bogus, static_cast<void*>(nullptr), device.handle}) {
        EXPECT_EQ(vn_stop_preview(s), -5);
        EXPECT_EQ(vn_stop_download(s), -5);
        EXPECT_EQ(vn_stop_playback(s), -5);
        EXPECT_EQ(vn_seek_by_time(s, "2024-01-01 00:00:00"), -5);
        EXPECT_EQ(vn_set_play_mode(s, "{}"), -5);
        EXPECT_EQ(vn_open_sound(s), -5);
        EXPECT_EQ(vn_set_volume(s, 5), -5);
        EXPECT_EQ(vn_start_record(s, "{}"), -5);
        EXPECT_EQ(vn_stop_record_ex(s, nullptr), -5);
        EXPECT_EQ(vn_capture_picture(s, "{}"), -5);
        EXPECT_EQ(vn_fisheye_ptz_control(s, "{}"), -5);
        EXPECT_EQ(vn_draw_line(s, nullptr, 0), -5);
        EXPECT_EQ(vn_adjust_render_frame_rect(s, nullptr), -5);
        char text[32];
        EXPECT_EQ(vn_get_current_time(s, text, sizeof text), -5);
        // Here and in the next two calls a refusal is a plain 0, not a negative code, so callers
        // cannot tell it from a real zero.
        EXPECT_EQ(vn_get_current_time_millisecond(s), 0u);
        EXPECT_EQ(vn_window_in_zoom_status(s), 0);
        EXPECT_EQ(vn_upload_picture_from_memory(s, "x", 1), 0);
        EXPECT_EQ(vn_sync_playback_add_session(s, s), -1);
        // Starts as true so that the check below proves the call itself cleared it.
        bool valid = true;
        EXPECT_EQ(vn_get_decoded_frame(s, &valid), nullptr);
        EXPECT_FALSE(valid);
    }
    // A missing record file: the player's open code -2 is handed on as -8.
    char buffer[256];
    EXPECT_EQ(vn_get_file_time("/nonexistent.mp4", buffer, sizeof buffer), -8);
    EXPECT_EQ(vn_get_file_key_frame_count("/nonexistent.mp4"), 0);
}

}  // namespace
