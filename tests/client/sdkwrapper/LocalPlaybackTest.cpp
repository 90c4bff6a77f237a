// The local playback session without a view: seek texts become microseconds of UTC fields
// in 64 bits and malformed ones are refused; a request that the player's list fields cannot
// carry is refused rather than cut; the other start refusals; statuses stop with the
// session; play modes; and the wrapper's stop of a local playback.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LocalPlaybackMedia.h"
#include "PlayLibraryEnvironment.h"
#include "ScratchDir.h"
#include "local_playback.h"
#include "vn_sdk_wrapper.h"
#include "TestParts.h"

namespace {

// Runs local playback sessions on small clips written into a scratch folder and compares their
// result codes with tables of expected ones. The fixture writes the clips and the JSON requests,
// starts a session with the shared status log as user data, and no window is given. Statuses are
// not waited for: the test calls the session's static callbacks itself and reads the log
// afterwards. The last test goes through the wrapper's handles, where a failed start is a null
// handle and a later call on a stopped handle answers -5. Time parsing is tested apart, with no
// player at all.
VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

using localplay::UtcUs;

constexpr uint64_t kUs = localplay::kUsPerSecond;

TEST(LocalPlaybackTime, WallClockFieldsCountAsUtcIn64Bits)
{
    // The daylight saving cases below prove something only while the test's zone is in force, so
    // the test ends here if it could not be set.
    ASSERT_TRUE(localplay::kZoneSet);
    // Expected values are built from a neighbouring day where the calendar is the point. 2000 is a
    // leap year, so 1 March is 29 February plus 86400 seconds; 2100 is not, so its 1 March is 28
    // February plus one day. The two 2038 rows sit on either side of 2^31 seconds, where a signed
    // 32-bit count would overflow.
    const struct {
        const char* text;
        uint64_t us;
    } cases[] = {
        {"1970-01-01 00:00:00", 0},
        {"1970-01-01 00:00:01", 1000000},
        {"2000-02-29 00:00:00", UtcUs(2000, 2, 29, 0, 0, 0)},
        {"2000-03-01 00:00:00", UtcUs(2000, 2, 29, 0, 0, 0) + 86400 * kUs},
        {"2100-03-01 00:00:00", UtcUs(2100, 2, 28, 0, 0, 0) + 86400 * kUs},
        {"2038-01-19 03:14:07", 2147483647ull * kUs},
        {"2038-01-19 03:14:08", 2147483648ull * kUs},
        {"2040-06-30 12:34:56", UtcUs(2040, 6, 30, 12, 34, 56)},
        // A summer day of a zone with daylight saving: the fields are taken as they are.
        {"2024-07-15 08:15:00", UtcUs(2024, 7, 15, 8, 15, 0)},
        {"2024-03-31 02:30:00", UtcUs(2024, 3, 31, 2, 30, 0)},
        {"9999-12-31 23:59:59", UtcUs(9999, 12, 31, 23, 59, 59)},
        // Read as "%d-%d-%d %d:%d:%d" reads it.
        {" 2024-7-15  8:5:0", UtcUs(2024, 7, 15, 8, 5, 0)},
    };
    for (const auto& c : cases) {
        uint64_t us = 0;
        // An ASSERT, since after a refusal the comparison below would only look at the initial 0.
        ASSERT_TRUE(local_playback::convert_utc_to_microsecond(c.text, us)) << c.text;
        EXPECT_EQ(us, c.us) << c.text;
    }
}

TEST(LocalPlaybackTime, TextsThatNameNoTimeAreRefused)
{
    // The texts cover different reasons for a refusal: missing seconds, other separators, letters,
    // fields just outside their range (month 13, hour 24, second 60), days that their month lacks
    // (29 February 2023), and years before 1970 or above 9999. The year 12345678901 does not fit
    // 32 bits, so a reader that let it wrap could take it for a valid one.
    for (const char* text : {"", "2024-07-15 08:15", "2024-07-15", "2024/07/15 08:15:00", "a-b-c d:e:f",
                             "2024-13-01 00:00:00", "2024-00-10 00:00:00", "1969-12-31 23:59:59",
                             "2100-02-29 00:00:00", "2023-02-29 00:00:00", "2024-04-31 00:00:00",
                             "2024-07-00 00:00:00", "2024-07-15 24:00:00", "2024-07-15 08:60:00",
                             "2024-07-15 08:15:60", "2024-07-15 -1:15:00", "12345678901-01-01 00:00:00",
                             "10000-01-01 00:00:00"}) {
        // A refused text must leave the output as it was. Zero would be a poor start value here,
        // because it is also the correct result for 1970-01-01 00:00:00.
        uint64_t us = 7;
        EXPECT_FALSE(local_playback::convert_utc_to_microsecond(text, us)) << text;
        EXPECT_EQ(us, 7u) << text;
    }
    uint64_t us = 0;
    EXPECT_FALSE(local_playback::convert_utc_to_microsecond(nullptr, us));
}

// The folder and the log are fixture members, so they outlive the sessions that a test body
// creates and that hold a pointer to the log.
class LocalPlaybackStart : public ::testing::Test {
protected:
    // Returns the code of start() unchanged, 0 for success and a negative number for a refusal.
    // Fields not set here, the window among them, stay null through the value initialisation.
    int Start(local_playback& session, const std::string& json)
    {
        local_playback_param p{};
        p.json = json.c_str();
        p.status_callback = &localplay::StatusLog::OnStatus;
        p.user = &heard;
        return session.start(&p);
    }

    // An empty password leaves the key out altogether, so a case with "" tests a request without a
    // password, not one with an empty text.
    static std::string FileName(const std::string& path, const std::string& password = "")
    {
        Json::Value request(Json::objectValue);
        request["file name"] = path;
        if (!password.empty()) request["password"] = password;
        return Json::FastWriter().write(request);
    }

    // Each entry gets the same two-second span, also when a path occurs twice. Setting an array
    // first makes an empty list come out as [] and not as null.
    static std::string List(const std::vector<std::string>& paths)
    {
        Json::Value request(Json::objectValue);
        request["file list"] = Json::Value(Json::arrayValue);
        for (const auto& path : paths) {
            Json::Value entry(Json::objectValue);
            entry["path"] = path;
            entry["begin time"] = Json::UInt64(UtcUs(2024, 7, 15, 8, 0, 0));
            entry["end time"] = Json::UInt64(UtcUs(2024, 7, 15, 8, 0, 2));
            request["file list"].append(entry);
        }
        return Json::FastWriter().write(request);
    }

    // A clip whose path is `length` bytes long, in a folder of the scratch folder.
    std::string ClipOfLength(std::size_t length)
    {
        const std::string prefix = dir.file("c-");
        // The filler is what remains after the prefix and the four bytes of ".mp4": with a prefix
        // of 40 bytes and a length of 259 it is 215 bytes. The subtraction is unsigned, so length
        // must be at least the prefix plus four.
        const std::string path = prefix + std::string(length - prefix.size() - 4, 'x') + ".mp4";
        EXPECT_EQ(path.size(), length);
        // Ten pictures 40000 microseconds apart, so the clip covers less than half a second.
        EXPECT_TRUE(localplay::WriteClip(path, UtcUs(2024, 7, 15, 8, 0, 0), 10, 40000));
        return path;
    }

    // A short clip of ten pictures.
    std::string Clip()
    {
        const std::string path = dir.file("clip.mp4");
        EXPECT_TRUE(localplay::WriteClip(path, UtcUs(2024, 7, 15, 8, 0, 0), 10, 40000));
        return path;
    }

    vntest::ScratchDir dir{"vn-local-playback"};
    localplay::StatusLog heard;
};

// The player's path field holds 259 bytes and its terminator. A longer path is refused: cut
// to 259 bytes it would name another file, here one that exists and would play.
TEST_F(LocalPlaybackStart, APathTooLongForThePlayerIsRefusedNotCut)
{
    const std::string longest = ClipOfLength(local_playback::kPathMax);
    // Ties the constant to the number, so a change of the player's field size has to be noticed
    // here.
    ASSERT_EQ(longest.size(), 259u);
    const std::string longer = longest + "4";  // an MP4 name still, of a file that does not exist
    {
        // Each session has its own block, so it is destroyed before the next one starts.
        local_playback session;
        EXPECT_EQ(Start(session, FileName(longest)), 0) << "the longest path fits";
        EXPECT_NE(session.play_handle(), nullptr);
    }
    {
        local_playback session;
        // The same file twice in one list is accepted, which also shows that the limit holds for
        // each path and not for their sum.
        EXPECT_EQ(Start(session, List({longest, longest})), 0);
    }
    // In the list the path that fits comes first, so one bad entry further on must refuse the
    // whole request.
    for (const std::string& json : {FileName(longer), List({longest, longer})}) {
        local_playback session;
        EXPECT_EQ(Start(session, json), -8) << json;
        EXPECT_EQ(session.play_handle(), nullptr) << "a refused start keeps no player";
        EXPECT_FALSE(session.is_sync_play());
    }
    local_playback_param p{};
    const std::string json = FileName(longer);
    p.json = json.c_str();
    // The wrapper returns a handle and not a code, so the -8 of the session becomes a null
    // pointer.
    EXPECT_EQ(vn_start_local_playback(&p), nullptr);
}

// The password field holds 63 bytes: a longer password is refused, not cut to one that
// might open the file.
TEST_F(LocalPlaybackStart, APasswordTooLongForThePlayerIsRefused)
{
    const std::string password(local_playback::kPasswordMax, 'p');
    const std::string locked = dir.file("locked.rf");
    ASSERT_TRUE(localplay::WriteClip(locked, UtcUs(2024, 7, 15, 8, 0, 0), 10, 40000, password.c_str()));
    // The second row matters most: its first 63 bytes are the right password, so a cut copy would
    // open the file. Too long, wrong and absent all answer -10, and a caller cannot tell them
    // apart by the code.
    const struct {
        std::string password;
        int result;
    } cases[] = {{password, 0}, {password + "p", -10}, {"wrong", -10}, {"", -10}};
    for (const auto& c : cases) {
        local_playback session;
        EXPECT_EQ(Start(session, FileName(locked, c.password)), c.result) << c.password.size();
        // A player exists exactly when the start succeeded; a refused one must not leave a handle
        // behind.
        EXPECT_EQ(session.play_handle() != nullptr, c.result == 0);
    }
}

TEST_F(LocalPlaybackStart, RequestsWithoutFilesAreRefused)
{
    const std::string missing = dir.file("missing.mp4");
    const std::string junk = dir.file("junk.mp4");
    {
        // This file exists and has the right extension but holds no media, unlike the missing one,
        // which is never created.
        std::FILE* f = std::fopen(junk.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a record file", f);
        std::fclose(f);
    }
    // The codes separate three stages: -3 when the text is not a JSON object (an array parses but
    // is still refused), -1 when it names no file in a usable form, and -8 when a named file
    // cannot be opened.
    const struct {
        std::string json;
        int result;
    } cases[] = {
        {"not json", -3},
        {"[1, 2]", -3},
        {R"({"file name": "", "file list": []})", -1},
        {R"({"file name": ""})", -1},
        {R"({"file list": "a.mp4"})", -1},
        {FileName(missing), -8},
        {List({missing, missing}), -8},
    };
    for (const auto& c : cases) {
        local_playback session;
        EXPECT_EQ(Start(session, c.json), c.result) << c.json;
        EXPECT_EQ(session.play_handle(), nullptr) << c.json;
    }
    local_playback session;
    // Just a failure is required, as the exact code for an unreadable file is left open.
    EXPECT_NE(Start(session, FileName(junk)), 0);
    EXPECT_EQ(session.start(nullptr), -3);
}

// Statuses reach the callback as {"status"} and zoom notices the zoom callback while the
// session runs, and neither after its stop.
TEST_F(LocalPlaybackStart, PlayerMessagesBecomeStatusesUntilTheStop)
{
    const std::string clip = Clip();
    const std::string json = FileName(clip);
    // Filled by hand because Start() sets no zoom callback. Both callbacks are the same function,
    // so statuses and zoom answers land in one log.
    local_playback_param p{};
    p.json = json.c_str();
    p.status_callback = &localplay::StatusLog::OnStatus;
    p.user = &heard;
    p.zoom_callback = &localplay::StatusLog::OnStatus;
    local_playback session;
    ASSERT_EQ(session.start(&p), 0);
    // The zoom answers go with the caller's user data, which here is the status log.
    const VNPlayZoomCallbackInfo info{640, 480, 10, 20, 300, 200};
    // Called directly with the session as user data, which is how the callback finds its way back
    // to the caller's function.
    local_playback::VNPLAY_ZOOM_CALLBACK_fun(&info, &session);
    const Json::Value zoom = localplay::ParseJson(heard.Texts().back());
    EXPECT_EQ(zoom["picture width"].asInt(), 640);
    EXPECT_EQ(zoom["zoom height"].asInt(), 200);
    const unsigned messages[] = {VNPLAY_MSG_NET_FILE_RESUME, VNPLAY_MSG_PLAY_END, VNPLAY_MSG_FISHEYE_FRAME,
                                 VNPLAY_MSG_SYNC_REMOVED};
    for (unsigned message : messages) local_playback::PLAY_FUN_CALLBACK_FUN(message, &session);
    // A message without a session must be ignored; if it were delivered, the expected list below
    // would hold a second "file play end".
    local_playback::PLAY_FUN_CALLBACK_FUN(VNPLAY_MSG_PLAY_END, nullptr);
    std::vector<std::string> statuses;
    for (const std::string& text : heard.Texts()) {
        const Json::Value v = localplay::ParseJson(text);
        // Zoom answers share the log but have no "status" key, so they are left out of the
        // comparison.
        if (!v.isMember("status")) continue;
        EXPECT_FALSE(v.isMember("channel")) << text;
        // The running player may report normal frames at moments the test does not control, so
        // these are dropped to keep the list exact.
        if (v["status"].asString() != "normal frame") statuses.push_back(v["status"].asString());
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"net file not enough", "file play end", "fisheye frame",
                                                  "unknown error"}));
    // Counted before the stop, so a status sent by stop() itself would fail the test as well as a
    // late one.
    const std::size_t before = heard.Texts().size();
    session.stop();
    local_playback::PLAY_FUN_CALLBACK_FUN(VNPLAY_MSG_PLAY_END, &session);
    local_playback::VNPLAY_ZOOM_CALLBACK_fun(&info, &session);
    EXPECT_EQ(heard.Texts().size(), before);
}

TEST_F(LocalPlaybackStart, PlayModesAndSeeksNeedARunningPlayer)
{
    const std::string clip = Clip();
    local_playback session;
    ASSERT_EQ(Start(session, FileName(clip)), 0);
    // The rows run in order on one session, so a refused mode must not spoil it for the next row.
    // An unknown or absent operation answers -1, a text that is not JSON -3; reverse play is
    // refused for a local file.
    const struct {
        const char* json;
        int result;
    } modes[] = {
        {R"({"operation type": "pause"})", 0},         {R"({"operation type": "16 times faster"})", 0},
        {R"({"operation type": "single frame"})", 0},  {R"({"operation type": "normal"})", 0},
        {R"({"operation type": "2 times reverse"})", -1}, {R"({"operation type": "fast"})", -1},
        {R"({})", -1},                                  {"pause", -3},
    };
    for (const auto& m : modes) EXPECT_EQ(session.set_play_mode(m.json), m.result) << m.json;
    EXPECT_EQ(session.seek_by_time("2024-07-15 08:00:00"), 0);
    EXPECT_EQ(session.seek_by_time("2024-07-15 08:00"), -1);
    EXPECT_EQ(session.seek_by_time(nullptr), -1);
    EXPECT_EQ(session.seek_by_key_frame_index(0), 0);
    session.stop();
    // The same inputs that answered 0 above are used again, so -1 can come only from the missing
    // player.
    EXPECT_EQ(session.set_play_mode(modes[0].json), -1);
    EXPECT_EQ(session.seek_by_time("2024-07-15 08:00:00"), -1);
    EXPECT_EQ(session.seek_by_key_frame_index(0), -1);
}

// The wrapper stops a local playback once; a member of a group is left to its group.
TEST_F(LocalPlaybackStart, TheWrapperStopsALocalPlaybackOnce)
{
    const std::string clip = Clip();
    const std::string json = FileName(clip);
    local_playback_param p{};
    p.json = json.c_str();
    void* handle = vn_start_local_playback(&p);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(vn_seek_by_time(handle, "2024-07-15 08:00:00"), 0);
    EXPECT_EQ(vn_stop_playback(handle), 0);
    EXPECT_EQ(vn_stop_playback(handle), -5);
    EXPECT_EQ(vn_seek_by_time(handle, "2024-07-15 08:00:00"), -5);
    EXPECT_EQ(vn_stop_playback(nullptr), -5);

    // Written by hand because FileName() has no "sync play" key. The path goes in without JSON
    // escaping, so it must hold no quote or backslash. The string has to stay alive for both
    // starts, as p.json points into it.
    const std::string member = R"({"sync play": true, "file name": ")" + clip + "\"}";
    p.json = member.c_str();
    void* first = vn_start_local_playback(&p);
    void* second = vn_start_local_playback(&p);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, handle) << "a handle is never given twice";
    char time[32] = {};
    // The answer is -1 and not the -5 of a stopped handle: the member is known but does not play
    // yet.
    EXPECT_EQ(vn_get_current_time(first, time, sizeof time), -1) << "a member waits for its group";
    EXPECT_EQ(vn_stop_playback(first), -5) << "a member is its group's to stop";
    void* members[] = {first, second};
    sync_playback_param group{};
    group.sessions = members;
    group.count = 2;
    void* sync = vn_start_sync_playback(&group);
    ASSERT_NE(sync, nullptr) << "local members join a group";
    EXPECT_EQ(vn_stop_playback(first), -5);
    // One stop of the group ends both members, so the two calls after it find nothing left to
    // stop.
    EXPECT_EQ(vn_stop_playback(sync), 0);
    EXPECT_EQ(vn_stop_playback(first), -5) << "the group's stop deleted its members";
    EXPECT_EQ(vn_stop_playback(second), -5);
}

}  // namespace
