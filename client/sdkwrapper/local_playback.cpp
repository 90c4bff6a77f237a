/*
 * Plays local record files through one instance of the play library. start parses the JSON
 * request, gathers and checks the file list, creates the player, opens the list, and only then
 * hooks up the callbacks and sets it running. The seek and mode calls act on that player and
 * return -1 without one. Player messages and zoom reports come in through static functions, which
 * turn them into JSON and deliver them under the mutex that also covers the callback pointers.
 * stop ends the player before it clears those pointers.
 */
#include "local_playback.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <json/json.h>

#include "json_read.h"
#include "play_helpers.h"
#include "remote_playback.h"
#include "wrapper_log.h"

namespace {

constexpr uint64_t kUsPerSecond = 1000000;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 9999;
// Play-mode codes from this one on are the reverse modes, which a local file does not play.
constexpr uint32_t kFirstReverseMode = 50;

// object must be a JSON object, since the library's index operator rejects other kinds. A missing
// key, a text or a negative number reads as 0.
uint64_t read_time_value(const Json::Value& object, const char* key)
{
    const Json::Value& value = object[key];
    return value.isUInt64() ? value.asUInt64() : 0;
}

// 2000 and 2024 are leap years; 1900 and 2023 are not.
bool leap_year(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, because it indexes the table unchecked.
int month_days(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

// A decimal number as "%d" reads it: white space, a sign, digits. At most nine digits, so
// that it never overflows; false without a digit.
bool read_time_field(const char*& text, int& out)
{
    while (std::isspace(static_cast<unsigned char>(*text)) != 0) ++text;
    bool negative = false;
    // Either sign is consumed, but only a minus makes the number negative.
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    int digits = 0;
    long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)) != 0; ++text) {
        // Leading zeros count as digits, so a ten-digit 0000000001 is refused.
        if (++digits > 9) return false;
        value = value * 10 + (*text - '0');
    }
    if (digits == 0) return false;
    out = int(negative ? -value : value);
    return true;
}

// The literal separator of the pattern; a space in the pattern matches any white space.
bool read_time_separator(const char*& text, char separator)
{
    if (separator == ' ') {
        while (std::isspace(static_cast<unsigned char>(*text)) != 0) ++text;
        return true;
    }
    // White space before a literal separator does not match, but after it the next field skips it:
    // "2024 -01" fails here and "2024- 01" passes.
    if (*text != separator) return false;
    ++text;
    return true;
}

// The text into a zero-filled field, its last byte left for the terminator (the start has
// refused texts that do not fit).
template <std::size_t N>
void fill_field(char (&field)[N], const std::string& text)
{
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

}  // namespace

// There is no device behind a local file, so the base gets a null device and an empty tag.
local_playback::local_playback() : base_instance(nullptr, kLocalPlayback, "local_playback", std::string()) {}

local_playback::~local_playback()
{
    stop();
}

int local_playback::start(const local_playback_param* param)
{
    // A playback still running is ended before the request is looked at, so even a refused request
    // stops it.
    stop();
    Json::Value request;
    if (param == nullptr || !vnwrap::parse_object(param->json, request)) {
        vnwrap::log_line("[:] call <local_playback start> error:vn_parse_json_error\n");
        return -3;
    }
    cache_decoded_ = vnwrap::read_int(request, "cached decoded frame");
    sync_play_ = vnwrap::read_bool(request, "sync play");

    // The list is read before a player exists: a request it cannot carry fails whole.
    const std::string fileName = vnwrap::read_string(request, "file name");
    const std::string password = vnwrap::read_string(request, "password");
    struct file {
        std::string path;
        uint64_t begin;
        uint64_t end;
    };
    std::vector<file> files;
    // A file name takes precedence: "file list" is read only when the name is missing or empty.
    if (!fileName.empty()) {
        files.push_back({fileName, 0, 0});
    } else {
        const Json::Value& list = request["file list"];
        if (list.isArray()) {
            for (const Json::Value& item : list) {
                // An item that is not an object becomes an empty one, so it keeps its place in the
                // list with an empty path and zero times. read_time_value depends on this, as it
                // needs an object.
                const Json::Value entry = item.isObject() ? item : Json::Value(Json::objectValue);
                files.push_back({vnwrap::read_string(entry, "path"), read_time_value(entry, "begin time"),
                                 read_time_value(entry, "end time")});
            }
        }
    }
    for (const file& f : files) {
        // Without this test fill_field would cut the path short and the player would be asked for
        // a different name.
        if (f.path.size() > kPathMax) {
            vnwrap::log_line("[:] call <local_playback start> error:vn_file_not_found\n");
            // This start has not created a player yet, so the path does not go through stop, and
            // the flag is put back here.
            sync_play_ = false;
            return -8;
        }
    }
    if (password.size() > kPasswordMax) {
        // No record file can be opened with a password that the player's field cannot hold.
        vnwrap::log_line("[:] call <local_playback start> error:vn_need_input_password\n");
        sync_play_ = false;
        return -10;
    }

    player_ = VNPlayCreatePlayInstance(VNPLAY_KIND_LOCAL_FILE);
    play_handle_.store(player_);
    if (player_ == nullptr) {
        vnwrap::log_line("[:] call <local_playback start> result:fail\n");
        stop();
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_cb_ = param->status_callback;
        user_ = param->user;
    }
    VNPlaySetPlayWnd(player_, param->window);
    // A missing, empty or non-array list is refused only here, when the player already exists, so
    // stop has to end it.
    if (files.empty()) {
        vnwrap::log_line("[:] call <local_playback start> result:\"file list\" is empty\n");
        stop();
        return -1;
    }
    // The nothrow form gives null when memory runs out, so the start can end the player and return
    // -1 instead of leaving by an exception.
    std::unique_ptr<VNPlayFileListEntry[]> entries(new (std::nothrow) VNPlayFileListEntry[files.size()]);
    if (entries == nullptr) {
        vnwrap::log_line("[:] call <local_playback start> result:new failed\n");
        stop();
        return -1;
    }
    // fill_field writes no terminator; the zeros set here end the path and the password.
    std::memset(entries.get(), 0, sizeof(VNPlayFileListEntry) * files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        fill_field(entries[i].path, files[i].path);
        entries[i].startTime = files[i].begin;
        entries[i].endTime = files[i].end;
        // The request has one password, and each entry gets a copy of it.
        fill_field(entries[i].password, password);
    }
    VNPlayNewOpenPlayFileListExParam list;
    std::memset(&list, 0, sizeof list);
    // The list only points at the array, so entries must live until the open call has returned.
    list.entries = entries.get();
    list.count = int32_t(files.size());
    const vnwrap::open_result opened = vnwrap::open_result_of(VNPlayNewOpenPlayFileListEx(player_, &list));
    entries.reset();
    if (opened.code != 0) {
        vnwrap::log_line("[:] call <local_playback start> %s\n", opened.text);
        // A failed start keeps no play instance.
        stop();
        return opened.code;
    }
    // The player keeps this object's address as user data, so the player has to be ended before
    // the object goes; the destructor's stop sees to that.
    VNPlaySetCallbackMessageEx(player_, &local_playback::PLAY_FUN_CALLBACK_FUN, this);
    // This callback goes straight to the player with the caller's own user pointer, so neither
    // running_ nor mutex_ guards its calls, unlike those for messages and zoom.
    if (param->draw_callback != nullptr) VNPlayRegisterSdkwrapperDrawCallback(player_, param->draw_callback, param->user);
    if (param->zoom_callback != nullptr) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            zoom_cb_ = param->zoom_callback;
        }
        VNPlayZoomCallbackParam zoom{};
        zoom.callback = &local_playback::VNPLAY_ZOOM_CALLBACK_fun;
        zoom.user = this;
        VNPlaySetZoomCallback(player_, &zoom);
    }
    // Set before the player starts: its first message may come before the start returns.
    running_.store(true);
    // With "sync play" the files are open and the callbacks set, but playing is not started here;
    // the result is still 0.
    if (!sync_play_) VNPlayStartPlay(player_);
    vnwrap::log_line("[:] call <local_playback start> result:success\n");
    return 0;
}

int local_playback::stop()
{
    // Both tests are needed: a start that failed after creating the player has running_ false and
    // still leaves a player to end.
    if (!running_.load() && player_ == nullptr) return 0;
    // Called without mutex_, because a message or zoom callback in progress may be waiting for it.
    end_player(player_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_cb_ = nullptr;
        zoom_cb_ = nullptr;
        user_ = nullptr;
    }
    sync_play_ = false;
    cache_decoded_ = 0;
    vnwrap::log_line("[:] call <local_playback stop> result:success\n");
    return 0;
}

int local_playback::seek_by_time(const char* time)
{
    if (player_ == nullptr) return -1;
    uint64_t us = 0;
    // A text that does not convert and a seek that the player refuses both give -1.
    if (time == nullptr || !convert_utc_to_microsecond(time, us)) return -1;
    return VNPlaySetCurPlayedTimeEX(player_, us) == 0 ? 0 : -1;
}

int local_playback::set_play_mode(const char* json)
{
    if (player_ == nullptr) return -1;
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const uint32_t code = remote_playback::mode_code(vnwrap::read_string(request, "operation type"));
    // Codes 1 to 49 go on to the player. The answer is then 0, whatever the player makes of the
    // mode; a text that is no JSON object has already given -3.
    if (code == 0 || code >= kFirstReverseMode) return -1;
    VNPlaySetPlayMode(player_, int(code), 0);
    return 0;
}

int local_playback::seek_by_key_frame_index(int index)
{
    if (player_ == nullptr) return -1;
    // The index is not checked here; a refusal by the player comes back as -1.
    return VNPlaySeekByKeyFrameIndex(player_, index) == 0 ? 0 : -1;
}

bool local_playback::convert_utc_to_microsecond(const char* text, uint64_t& out)
{
    if (text == nullptr) return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int* const fields[6] = {&year, &month, &day, &hour, &minute, &second};
    const char separators[5] = {'-', '-', ' ', ':', ':'};
    const char* s = text;
    // Separator i - 1 stands before field i, so the year has none. The first mismatch ends the
    // reading with out untouched. Text after the seconds is not looked at, so "2024-03-01
    // 00:00:00.500" converts like the same time without the fraction.
    for (int i = 0; i < 6; ++i) {
        if (i > 0 && !read_time_separator(s, separators[i - 1])) return false;
        if (!read_time_field(s, *fields[i])) return false;
    }
    // The month is tested before month_days uses it as an index, so the order of these tests
    // matters. 2024-02-29 passes and 2023-02-29 is refused, as is a second of 60.
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 ||
        day > month_days(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59) {
        return false;
    }
    int64_t days = 0;
    // For 2024-03-01 the years 1970 to 2023 give 54 * 365 + 13 = 19723 days, January and February
    // add 31 + 29, and the first day of the month adds 0: 19783 days, or 1709251200 seconds at
    // midnight.
    for (int y = kFirstYear; y < year; ++y) days += leap_year(y) ? 366 : 365;
    for (int m = 1; m < month; ++m) days += month_days(year, m);
    days += day - 1;
    const int64_t seconds = days * kSecondsPerDay + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
    // The year limits keep this in range: the seconds are never negative, and the last second of
    // 9999 is 253402300799, whose microseconds fit easily in 64 bits.
    out = uint64_t(seconds) * kUsPerSecond;
    return true;
}

// Returns string literals, so the pointer stays valid and nobody frees it. A message without a
// case of its own reads "unknown error".
const char* local_playback::message_text(unsigned int message)
{
    switch (message) {
    case VNPLAY_MSG_NET_FILE_RESUME: return "net file not enough";
    case VNPLAY_MSG_PLAY_END: return "file play end";
    case VNPLAY_MSG_LACK_RESOURCE: return "create decoder failed";
    case VNPLAY_MSG_FILE_CREATE_FAILED: return "file create failed";
    case VNPLAY_MSG_FILE_WRITE_FAILED: return "file write failed";
    case VNPLAY_MSG_FISHEYE_FRAME: return "fisheye frame";
    case VNPLAY_MSG_NORMAL_FRAME: return "normal frame";
    default: return "unknown error";
    }
}

void local_playback::PLAY_FUN_CALLBACK_FUN(unsigned int message, void* user)
{
    auto* self = static_cast<local_playback*>(user);
    // This early test saves building the JSON for a stopped player; the one under the mutex
    // decides whether to deliver.
    if (self == nullptr || !self->running_.load()) return;
    Json::Value answer(Json::objectValue);
    answer["status"] = message_text(message);
    const std::string json = vnwrap::write_json(answer);
    std::lock_guard<std::mutex> lock(self->mutex_);
    // The text lives only for this call, so a caller that needs it longer must copy it. The
    // callback runs with mutex_ held and must not call start or stop, which lock it too.
    if (self->running_.load() && self->result_cb_ != nullptr) self->result_cb_(json.c_str(), self->user_);
}

void local_playback::VNPLAY_ZOOM_CALLBACK_fun(const VNPlayZoomCallbackInfo* info, void* user)
{
    auto* self = static_cast<local_playback*>(user);
    if (self == nullptr || info == nullptr || !self->running_.load()) return;
    // The text is built before the lock is taken, which keeps the mutex to the delivery itself.
    const std::string json = vnwrap::zoom_json(*info);
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (self->running_.load() && self->zoom_cb_ != nullptr) self->zoom_cb_(json.c_str(), self->user_);
}
