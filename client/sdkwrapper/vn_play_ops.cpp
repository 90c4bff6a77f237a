// The flat interface's operations on a session's play instance, and the two record-file
// questions answered with a temporary instance.

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <json/json.h>

#include "VNPlay.h"
#include "base_instance.h"
#include "handle_registry.h"
#include "json_read.h"
#include "play_helpers.h"
#include "vn_sdk_wrapper.h"

namespace {

constexpr int kTimeTextBytes = 20;  // "YYYY-MM-DD hh:mm:ss" and its NUL
constexpr uint64_t kMicrosPerSecond = 1000000;
constexpr uint64_t kUsPerMs = 1000;
constexpr float kSpeedScale = 10.0f;

// One word from a request's JSON and the number handed to the player for it. The code is stored
// with the name, so the order of a table's rows does not matter.
struct NamedCode {
    const char* name;
    int code;
};

constexpr NamedCode kProportions[] = {
    {"full window", 0}, {"picture proportion", 1}, {"4:3 proportion", 2}, {"16:9 proportion", 3}};
constexpr NamedCode kMouseFlags[] = {{"mouse move", 0},          {"mouse wheel", 1},
                                     {"mouse lbutton down", 2},  {"mouse lbutton up", 3},
                                     {"mouse lbutton dbclick", 4}, {"mouse rbutton dbclick", 5}};
constexpr NamedCode kPtzOperations[] = {{"left", 0},      {"right", 1},     {"up", 2},       {"down", 3},
                                        {"up left", 4},   {"up right", 5},  {"down left", 6}, {"down right", 7},
                                        {"zoom in", 8},   {"zoom out", 9},  {"auto scan", 10}};

// Exact, case-sensitive search. The fallback decides what an unknown word means: callers that must
// reject it pass -1, which no table holds as a code, and the proportion passes 0, a valid code.
template <std::size_t N>
int lookup(const NamedCode (&table)[N], const std::string& name, int fallback)
{
    for (const NamedCode& entry : table) {
        if (name == entry.name) return entry.code;
    }
    return fallback;
}

// The session's play instance, or null; `found` tells a live session apart. The lease keeps
// the session, and so its play instance, from being stopped while the caller uses it.
void* play_of(void* handle, bool& found, handle_registry::session_lease& lease)
{
    lease = handle_registry::instance().lease_session(handle);
    found = static_cast<bool>(lease);
    return lease ? lease->play_handle() : nullptr;
}

// Takes microseconds since 1970 and gives UTC text, rounded to the nearest second: 1499999 gives
// "1970-01-01 00:00:01" and 1500000 gives "1970-01-01 00:00:02".
std::string time_text(uint64_t us)
{
    const time_t seconds = time_t((us + kMicrosPerSecond / 2) / kMicrosPerSecond);
    struct tm parts {};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// Rounds to the nearest millisecond: 1499 microseconds give 1, 1500 give 2, and anything below 500
// gives 0.
uint64_t milliseconds(uint64_t us)
{
    return (us + kUsPerMs / 2) / kUsPerMs;
}

// Most operations: -5 for an unknown session, -1 without a play instance or when the
// player refused, else 0.
#define VN_PLAY_OR(session, missing)      \
    bool found = false;                          \
    handle_registry::session_lease lease;        \
    void* play = play_of(session, found, lease); \
    if (!found) return -5;                \
    if (play == nullptr) return missing;

}  // namespace

// The rectangle holds fractions of the picture, scaled here to the picture's size: left 0.25 of a
// 1920 wide picture becomes 480. The player takes left, right, top, bottom, in that order. With a
// null rectangle, or while the size is still 0, the view stays as it is.
void vnwrap::adjust_view_area(void* play, const vn_rect* rect)
{
    if (rect == nullptr) return;
    int w = 0, h = 0;
    VNPlayGetPlayPicSize(play, &w, &h);
    if (w == 0 || h == 0) return;
    VNPlayAdjustViewArea(play, int(rect->left * float(w)), int(rect->right * float(w)), int(rect->top * float(h)),
                         int(rect->bottom * float(h)));
}

std::string vnwrap::zoom_json(const VNPlayZoomCallbackInfo& info)
{
    Json::Value object(Json::objectValue);
    object["picture width"] = info.pictureWidth;
    object["picture height"] = info.pictureHeight;
    object["zoom left"] = info.zoomLeft;
    object["zoom top"] = info.zoomTop;
    object["zoom width"] = info.zoomWidth;
    object["zoom height"] = info.zoomHeight;
    return vnwrap::write_json(object);
}

// Answers -6 when the buffer cannot hold the full text and -1 when the player reports time 0. Both
// checks come before the buffer is touched, so a failed call leaves its contents alone.
int vnwrap::played_time_answer(void* play, char* buffer, int size)
{
    if (buffer == nullptr || size < kTimeTextBytes) return -6;
    const uint64_t t = VNPlayGetCurPlayedTime(play);
    if (t == 0) return -1;
    std::memset(buffer, 0, std::size_t(size));
    const std::string text = time_text(t);
    // Copies at most size - 1 bytes over the zeroed buffer, which keeps the text terminated: with
    // size 20 the 19 characters fit and the last byte stays 0.
    std::memcpy(buffer, text.c_str(), std::min<std::size_t>(text.size(), std::size_t(size) - 1));
    return 0;
}

// Turns the player's open code into the interface's code and text. vn_get_file_time repeats the
// same numbers in its own switch, so a change here has to be made there too. A code not listed,
// positive ones included, becomes -2.
vnwrap::open_result vnwrap::open_result_of(int player)
{
    switch (player) {
    case 0: return {0, "result:success"};
    case -6: return {-16, "error:vn_unknown_mp4_file"};
    case -5: return {-15, "error:vn_hk_mp4_file"};
    case -4: return {-10, "error:vn_need_input_password"};
    case -3: return {-9, "error:vn_file_access_error"};
    case -2: return {-8, "error:vn_file_not_found"};
    default: return {-2, "error:vn_unknown_error"};
    }
}

extern "C" {

int vn_open_sound(void* session)
{
    // The macro declares found, lease and play in this function's own scope, so the lease is held
    // until the function returns and covers the player call below.
    VN_PLAY_OR(session, -1);
    return VNPlayOpenSound(play) == 0 ? 0 : -1;
}

int vn_close_sound(void* session)
{
    VN_PLAY_OR(session, -1);
    return VNPlayCloseSound(play) == 0 ? 0 : -1;
}

int vn_set_volume(void* session, int volume)
{
    VN_PLAY_OR(session, -1);
    return VNPlaySetPlayVolume_s(play, volume) == 0 ? 0 : -1;
}

int vn_get_volume(void* session)
{
    VN_PLAY_OR(session, -1);
    // The volume shares the return value with the error codes -5 and -1; the player's answer is
    // passed on unchanged.
    return VNPlayGetPlayVolume_s(play);
}

int vn_set_mute_on(void* session)
{
    VN_PLAY_OR(session, -1);
    return VNPlaySetMute_s(play, 1) == 0 ? 0 : -1;
}

int vn_set_mute_off(void* session)
{
    VN_PLAY_OR(session, -1);
    return VNPlaySetMute_s(play, 0) == 0 ? 0 : -1;
}

int vn_start_record(void* session, const char* json)
{
    VN_PLAY_OR(session, -1);
    Json::Value request;
    // The session is checked before the JSON, so an unknown session answers -5 even when the
    // request is malformed; -3 means a live session with a play instance but an unreadable
    // request.
    if (!vnwrap::parse_object(json, request)) return -3;
    const std::string file = vnwrap::read_string(request, "file name");
    const std::string picture = vnwrap::read_string(request, "picture name");
    VNFILE_INFO_EX info;
    std::memset(&info, 0, sizeof info);
    // info only borrows these pointers; file and picture must stay alive until the start call has
    // returned.
    info.path = file.c_str();
    info.coverPath = picture.c_str();
    info.sizeLimitMiB = vnwrap::read_int(request, "max single file size");
    info.firstFrameTime = vnwrap::read_uint64(request, "first frame time");
    return VNPlayStartlocalrecordFileEx(play, &info) == 0 ? 0 : -1;
}

int vn_stop_record(void* session)
{
    // Same stop and same codes as the extended form, with the recorded times dropped.
    return vn_stop_record_ex(session, nullptr);
}

int vn_stop_record_ex(void* session, record_ex_param* param)
{
    VN_PLAY_OR(session, -1);
    unsigned long long start = 0, end = 0;
    // The times go into locals first, so the caller's record is written only after the player has
    // stopped successfully.
    if (VNPlayStoplocalrecord(play, &start, &end) != 0) return -1;
    if (param != nullptr) {
        param->start_time = start;
        param->end_time = end;
    }
    return 0;
}

int vn_manual_switch_record(void* session, const char* json)
{
    VN_PLAY_OR(session, -1);
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const std::string file = vnwrap::read_string(request, "file name");
    return VNPlaySwitchRecordFile(play, file.c_str(), 0) == 0 ? 0 : -1;
}

int vn_capture_picture(void* session, const char* json)
{
    VN_PLAY_OR(session, -1);
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const std::string path = vnwrap::read_string(request, "picture name");
    return VNPlayCapturePicture(play, path.c_str()) == 0 ? 0 : -1;
}

int vn_capture_picture_to_buf(void* session, const capture_picture_buf_param* param)
{
    VN_PLAY_OR(session, -1);
    if (param == nullptr) return -1;
    // The cast turns off the compiler's check of the signature, so the callback type in
    // capture_picture_buf_param has to stay compatible with VNPlayCaptureBufCallback.
    auto callback = reinterpret_cast<VNPlayCaptureBufCallback>(param->callback);
    return VNPlayCapturePictureToBuf(play, callback, param->user, param->value) == 0 ? 0 : -1;
}

int vn_get_current_time(void* session, char* buffer, int size)
{
    VN_PLAY_OR(session, -1);
    return vnwrap::played_time_answer(play, buffer, size);
}

uint64_t vn_get_current_time_millisecond(void* session)
{
    // The macro is not used here because its -5 would turn into 18446744073709551611 in the
    // unsigned return type. An unknown session, a missing play instance and time 0 all answer 0.
    bool found = false;
    handle_registry::session_lease lease;
    void* play = play_of(session, found, lease);
    if (play == nullptr) return 0;
    const uint64_t t = VNPlayGetCurPlayedTime(play);
    return t == 0 ? 0 : milliseconds(t);
}

int vn_set_video_proportion(void* session, const char* json)
{
    VN_PLAY_OR(session, -1);
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    // An unknown proportion falls back to 0, "full window", rather than failing as the fisheye
    // operations do with an unknown word.
    VNPlayRenderActualProportion(play, lookup(kProportions, vnwrap::read_string(request, "proportion"), 0));
    return 0;
}

int vn_set_fishsye_mode(void* session, int mode)
{
    VN_PLAY_OR(session, -1);
    VNPlayFishSetMode(play, mode);
    return 0;
}

int vn_fisheye_mouse_control(void* session, const char* json)
{
    VN_PLAY_OR(session, -1);
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const int code = lookup(kMouseFlags, vnwrap::read_string(request, "mouse flag"), -1);
    // Tested before the conversion to uint32_t below, where -1 would become a huge action number.
    if (code < 0) return -3;
    _FISH_CONTROL_REQ_S_ req;
    // Clears the whole request, so fields and data bytes not set below reach the player as 0.
    std::memset(&req, 0, sizeof req);
    req.kind = VNPLAY_FISH_REQUEST_MOUSE;
    req.action = uint32_t(code);
    req.x = vnwrap::read_float(request, "mouse x");
    req.y = vnwrap::read_float(request, "mouse y");
    const float delta = vnwrap::read_float(request, "mouse delta");
    // The wheel delta has no field of its own: its float bytes go to the start of the data area.
    // The PTZ request uses the first byte of the same area for its start flag, so the meaning of
    // data depends on kind.
    std::memcpy(req.data, &delta, sizeof delta);
    VNPlayFishControl(play, &req);
    return 0;
}

int vn_fisheye_ptz_control(void* session, const char* json)
{
    VN_PLAY_OR(session, -1);
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const int32_t speed = vnwrap::read_int(request, "speed");
    const std::string operation = vnwrap::read_string(request, "operation");
    const int code = lookup(kPtzOperations, operation, -1);
    if (code < 0) return -3;
    _FISH_CONTROL_REQ_S_ req;
    std::memset(&req, 0, sizeof req);
    req.kind = VNPLAY_FISH_REQUEST_PTZ;
    req.action = uint32_t(code);
    // The conversion to float comes before the division, which keeps the fraction: speed 25 gives
    // 2.5, where integer division would give 2.
    req.x = float(speed) / kSpeedScale;
    // Carries the zoom direction, 1 for in and -1 for out; an operation such as "left" leaves it
    // 0.
    req.y = operation == "zoom in" ? 1.0f : operation == "zoom out" ? -1.0f : 0.0f;
    // Only the exact word "start" gives 1; any other flag gives 0.
    req.data[0] = vnwrap::read_string(request, "flag") == "start" ? 1 : 0;
    VNPlayFishControl(play, &req);
    return 0;
}

int vn_window_in_zoom_status(void* session)
{
    // Answers 0 for an unknown session as well, so that no error code can be taken for a zoom
    // status.
    bool found = false;
    handle_registry::session_lease lease;
    void* play = play_of(session, found, lease);
    return play == nullptr ? 0 : VNPlayWindowInZoomStatus(play);
}

int vn_set_color(void* session, const vn_color* color)
{
    // Drawing without a play instance counts as done and answers 0, unlike the sound and record
    // operations, which answer -1. An unknown session is still -5. The drawing calls below follow
    // the same rule.
    VN_PLAY_OR(session, 0);
    VNPlaySetColor(play, color);
    return 0;
}

int vn_draw_line(void* session, const vn_rect* rects, int count)
{
    VN_PLAY_OR(session, 0);
    VNPlayDrawLine(play, rects, count);
    return 0;
}

int vn_draw_rect(void* session, const vn_rect* rects, int count)
{
    VN_PLAY_OR(session, 0);
    VNPlayDrawRect(play, rects, count);
    return 0;
}

int vn_draw_solid_rect(void* session, const vn_rect* rects, int count, float alpha)
{
    VN_PLAY_OR(session, 0);
    VNPlayDrawSolidRect(play, rects, count, alpha);
    return 0;
}

int vn_draw_hollow_circle(void* session, const vn_rect* rects, int count)
{
    VN_PLAY_OR(session, 0);
    VNPlayDrawHollowCircle(play, rects, count);
    return 0;
}

int vn_draw_text(void* session, const char* text, const vn_rect* rect)
{
    VN_PLAY_OR(session, 0);
    VNPlayDrawText(play, text, rect);
    return 0;
}

int vn_upload_picture_from_memory(void* session, const char* png, int length)
{
    bool found = false;
    handle_registry::session_lease lease;
    void* play = play_of(session, found, lease);
    if (play == nullptr) return 0;
    const int id = VNPlayUploadPictureFromMemory(play, png, length);
    // Only positive ids count as uploaded pictures; 0 stands for every failure, including an
    // unknown session and a negative answer from the player. The id is meant for vn_delete_picture
    // and vn_draw_picture on the same session.
    return id > 0 ? id : 0;
}

int vn_delete_picture(void* session, int id)
{
    VN_PLAY_OR(session, 0);
    VNPlayDeletePicture(play, id);
    return 0;
}

int vn_draw_picture(void* session, int id, const vn_rect* rect, float alpha)
{
    VN_PLAY_OR(session, 0);
    VNPlayDrawPicture(play, id, rect, alpha);
    return 0;
}

int vn_get_frame_width_and_height(void* session, int* width, int* height)
{
    // Without a play instance this answers 0 and leaves width and height unwritten, so a caller
    // should set them beforehand to recognise that case.
    VN_PLAY_OR(session, 0);
    VNPlayGetPlayPicSize(play, width, height);
    return 0;
}

int vn_adjust_render_frame_rect(void* session, const vn_rect* rect)
{
    VN_PLAY_OR(session, 0);
    // Also answers 0 when the rectangle is null or the picture size is not known yet, although the
    // view was not changed.
    vnwrap::adjust_view_area(play, rect);
    return 0;
}

int vn_repair_record_file(const char* file)
{
    // Works on a file without any session, so no lease is taken, and the player's answer is
    // returned untranslated.
    return VNPlayRepairRecordFile(file);
}

// Opens the file in a play instance of its own, which must be destroyed on every path once
// created. A successful open needs the close first; a failed one goes straight to the destroy.
int vn_get_file_time(const char* file, char* buffer, int size)
{
    void* instance = VNPlayCreatePlayInstance(VNPLAY_KIND_LOCAL_FILE);
    if (instance == nullptr) return -1;
    const int opened = VNPlayOpenPlayFile(instance, file);
    if (opened != 0) {
        VNPlayDestroyPlayInstance(instance);
        switch (opened) {
        case -2: return -8;
        case -3: return -9;
        case -4: return -10;
        case -5: return -15;
        case -6: return -16;
        default: return -2;
        }
    }
    unsigned long long begin = 0, end = 0;
    VNPlayGetPlayFileTimeRange(instance, &begin, &end);
    VNPlayClosePlayFile(instance);
    VNPlayDestroyPlayInstance(instance);
    // The text is rounded to seconds while the millisecond fields keep the finer value: 1600000
    // microseconds give "1970-01-01 00:00:02" and 1600.
    Json::Value answer(Json::objectValue);
    answer["begin time"] = time_text(begin);
    answer["end time"] = time_text(end);
    answer["begin time millisecond"] = Json::UInt64(milliseconds(begin));
    answer["end time millisecond"] = Json::UInt64(milliseconds(end));
    return vnwrap::copy_answer(vnwrap::write_json(answer), buffer, size);
}

// Answers 0 when no instance could be made or the file did not open, the same as for a file in
// which the player counts no key frames.
int vn_get_file_key_frame_count(const char* file)
{
    void* instance = VNPlayCreatePlayInstance(VNPLAY_KIND_LOCAL_FILE);
    if (instance == nullptr) return 0;
    int count = 0;
    if (VNPlayOpenPlayFile(instance, file) == 0) {
        count = VNPlayGetKeyFrameCount(instance);
        VNPlayClosePlayFile(instance);
    }
    VNPlayDestroyPlayInstance(instance);
    return count;
}

}  // extern "C"
