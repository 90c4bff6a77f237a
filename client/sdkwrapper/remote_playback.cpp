/*
 * Plays a device's recordings by feeding a network record stream into a player instance, and
 * reports stream states and player messages as JSON. Starting creates the player before the
 * stream, because frames go straight into it; stopping closes the stream first, then the player,
 * then the connection use. Seeks, stream switches and some mode changes close the stream and
 * reopen it from a stored request. `net_mutex_` guards the stream handle and the released mark,
 * `mutex_` joins each callback to its running test, and frames pass through atomics without a
 * lock. A synchronised session leaves opening the stream to start_net.
 */
#include "remote_playback.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <json/json.h>

#include "CVNDevice.h"
#include "json_read.h"
#include "play_helpers.h"
#include "search_record.h"
#include "preview.h"
#include "wrapper_log.h"

namespace {

constexpr uint32_t kNormal = 1;
constexpr uint32_t kPause = 3;
constexpr uint32_t kPlayerReverse = 50;
constexpr uint32_t kPlayerForward = 2;
constexpr uint32_t kReverseAbility = 2;  // bit of the login reply's second control word

// `code` is the mode as this class stores and compares it, `player` the number handed to the
// player. They differ for reverse rows, which reuse forward speed numbers: code 52 is sent as 17
// after the direction has been turned.
struct mode_row {
    const char* text;
    uint32_t code;
    char group;  // 'N' normal stream, 'F' key frames only, 'R' reverse, 0 none
    uint32_t player;
};

const mode_row kModes[] = {
    {"normal", 1, 'N', 1},          {"pause", 3, 0, 3},
    {"single frame", 48, 0, 48},    {"16 times slower", 7, 'N', 7},
    {"8 times slower", 6, 'N', 6},  {"4 times slower", 5, 'N', 5},
    {"2 times slower", 4, 'N', 4},  {"2 times faster", 16, 'N', 16},
    {"4 times faster", 17, 'F', 17}, {"8 times faster", 18, 'F', 18},
    {"16 times faster", 19, 'F', 19}, {"1 times reverse", 50, 'R', 1},
    {"2 times reverse", 51, 'R', 16}, {"4 times reverse", 52, 'R', 17},
    {"8 times reverse", 53, 'R', 18}, {"16 times reverse", 54, 'R', 19},
};

const mode_row* row_of(uint32_t code)
{
    for (const auto& row : kModes) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

// Unknown codes get 0 like pause and single frame, and group 0 on either side means no stream
// restart.
char group_of(uint32_t code)
{
    const mode_row* row = row_of(code);
    return row != nullptr ? row->group : 0;
}

// The decimal number at the start of `text` as C's atoi reads it, with its range checked.
bool read_number(const char* text, long min, long max, int& out)
{
    while (*text == ' ' || *text == '\t') ++text;
    // Digits end at the first other character, so a field can be read in place up to its
    // separator. Text without digits counts as 0, which passes for an hour but fails for a month,
    // whose minimum is 1.
    long value = 0;
    bool digits = false;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    for (; std::isdigit(static_cast<unsigned char>(*text)) != 0; ++text) {
        digits = true;
        value = value * 10 + (*text - '0');
        // Stopping here keeps the value near a million at most, so `long` cannot overflow however
        // many digits follow.
        if (value > 100000) return false;
    }
    if (negative) value = -value;
    if (!digits) value = 0;
    if (value < min || value > max) return false;
    out = int(value);
    return true;
}

DateTime utc_of_us(unsigned long long us)
{
    // Rounds to the nearest second: 1499999 us gives 1, 1500000 us gives 2.
    const std::time_t seconds = std::time_t((us + 500000ull) / 1000000ull);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return search_record::make_time(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                                    utc.tm_sec);
}

}  // namespace

// `login_handle_` is read from `use_`, not from the moved-from argument, so `use_` has to be
// declared before it in the class. A null use leaves a null login handle.
remote_playback::remote_playback(CVNDevice* device, std::unique_ptr<connection::handle_use> use)
    : base_instance(device, kRemotePlayback, "remote_playback", device->tag()), use_(std::move(use)),
      login_handle_(use_ != nullptr ? use_->get() : nullptr)
{
}

remote_playback::~remote_playback()
{
    stop();
}

// Expects the shape "2024-05-06 07:08:09". `out` is written only when every field passes; the day
// is checked against 31 whatever the month.
bool remote_playback::parse_time_text(const std::string& text, DateTime& out)
{
    const std::size_t dash1 = text.find('-');
    // A missing separator passes npos on to all later positions, so one test of the last colon
    // covers the five searches.
    const std::size_t dash2 = dash1 == std::string::npos ? dash1 : text.find('-', dash1 + 1);
    const std::size_t space = dash2 == std::string::npos ? dash2 : text.find(' ', dash2 + 1);
    const std::size_t colon1 = space == std::string::npos ? space : text.find(':', space + 1);
    const std::size_t colon2 = colon1 == std::string::npos ? colon1 : text.find(':', colon1 + 1);
    if (colon2 == std::string::npos) return false;
    const char* s = text.c_str();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!read_number(s, 0, 65535, year) || !read_number(s + dash1 + 1, 1, 12, month) ||
        !read_number(s + dash2 + 1, 1, 31, day) || !read_number(s + space + 1, 0, 23, hour) ||
        !read_number(s + colon1 + 1, 0, 59, minute) || !read_number(s + colon2 + 1, 0, 59, second)) {
        return false;
    }
    out = search_record::make_time(year, month, day, hour, minute, second);
    return true;
}

// 0 is no code in the table, so it can stand for an unknown text.
uint32_t remote_playback::mode_code(const std::string& text)
{
    for (const auto& row : kModes) {
        if (text == row.text) return row.code;
    }
    return 0;
}

// Picks the control value for a reopened stream. With capability 1 the modes 17 to 19 share value
// 1, leaving their speeds to the player; with capability 2 each has its own, and 50 and 51 share
// 20. Mode 18 thus gives 1 or 4.
uint8_t remote_playback::control_code(uint32_t mode, uint8_t capability)
{
    if (capability == 1) return mode >= 17 && mode <= 19 ? 1 : 0;
    if (capability != 2) return 0;
    switch (mode) {
    case 17: return 2;
    case 18: return 4;
    case 19: return 5;
    case 50:
    case 51: return 20;
    case 52: return 21;
    case 53: return 22;
    case 54: return 23;
    default: return 0;
    }
}

// Tells whether a mode change needs a different stream or just a different player speed. From 1 to
// 17 the group goes from N to F, so capabilities 1 and 2 both restart. From 17 to 18 the group
// stays F: capability 1 keeps the stream, capability 2 restarts because the control value goes
// from 2 to 4.
bool remote_playback::need_restart_net(uint32_t from, uint32_t to, uint8_t capability)
{
    if (from == to) return false;
    // Both modes use control value 20, so the running stream already fits.
    if ((from == 50 && to == 51) || (from == 51 && to == 50)) return false;
    if (capability == 0) return false;
    const char a = group_of(from);
    const char b = group_of(to);
    if (a == 0 || b == 0) return false;
    if (a != b) return true;
    return capability == 2 && (a == 'F' || a == 'R');
}

// Null marks a state that deliver drops silently. The other texts reach the callback verbatim as
// "status", so changing one changes what receivers must match.
const char* remote_playback::status_text(uint32_t status)
{
    switch (status) {
    case 300: return "preivew closed";
    case 301: return "record no data";
    case 302: return nullptr;
    case 303: return "start open stream";
    case 304: return "open stream success";
    case 305: return "open stream failed";
    case 306: return "device playback";
    case 307: return "hdd format";
    case 308: return "not enough bandwidth";
    case 309: return "record I frame end";
    case 310: return "no authority";
    case 311: return "modify hdd";
    case 323: return "preview active failed";
    case 324: return "network frame arrieved";
    default: return "unknown error";
    }
}

const char* remote_playback::message_text(unsigned int message)
{
    switch (message) {
    case VNPLAY_MSG_NET_FILE_RESUME:
    case VNPLAY_MSG_SYNC_REMOVED: return nullptr;
    case VNPLAY_MSG_PLAY_END: return "file play end";
    case VNPLAY_MSG_LACK_RESOURCE: return "create decoder failed";
    case VNPLAY_MSG_FILE_CREATE_FAILED: return "file create failed";
    case VNPLAY_MSG_FILE_WRITE_FAILED: return "file write failed";
    case VNPLAY_MSG_FISHEYE_FRAME: return "fisheye frame";
    case VNPLAY_MSG_NORMAL_FRAME: return "normal frame";
    default: return "unknown error";
    }
}

// After deactivate the device is null, and 0 then keeps mode changes from asking for a stream
// restart.
uint8_t remote_playback::capability() const
{
    return device_ != nullptr ? device_->get_device_playback_capability() : 0;
}

bool remote_playback::can_reverse() const
{
    return device_ != nullptr && (device_->login_reply().ControlBit2 & kReverseAbility) != 0;
}

int remote_playback::start(const remote_playback_param* param)
{
    // On a fresh instance this returns early and so keeps the connection use that the constructor
    // took; a full stop would give it up.
    stop();
    Json::Value request;
    if (param == nullptr || !vnwrap::parse_object(param->json, request)) {
        vnwrap::log_line("[%s] call <remote_playback start> error:vn_parse_json_error\n", tag_.c_str());
        return -3;
    }
    cache_decoded_ = vnwrap::read_int(request, "cached decoded frame");
    sync_play_ = vnwrap::read_bool(request, "sync play");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_cb_ = param->status_callback;
        user_ = param->user;
    }
    // The times are checked before anything is opened.
    const std::string beginText = vnwrap::read_string(request, "begin time");
    const std::string endText = vnwrap::read_string(request, "end time");
    DateTime begin{}, end{};
    // With either text empty neither is parsed, and both times stay zero.
    if (!beginText.empty() && !endText.empty() &&
        (!parse_time_text(beginText, begin) || !parse_time_text(endText, end))) {
        vnwrap::log_line("[%s] call <remote_playback start> error:vn_parse_time_error\n", tag_.c_str());
        return -1;
    }
    player_ = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_FILE);
    // The frame callback reads this atomic copy, so it must be set before a stream can deliver.
    play_handle_.store(player_);
    if (player_ == nullptr) return -1;
    channel_ = vnwrap::read_uint(request, "channel");
    VNPlaySetCallbackMessageEx(player_, &remote_playback::PLAY_FUN_CALLBACK_FUN, this);
    VNPlaySetPlayWnd(player_, param->window);
    if (param->draw_callback != nullptr) VNPlayRegisterSdkwrapperDrawCallback(player_, param->draw_callback, param->user);
    if (param->zoom_callback != nullptr) {
        zoom_cb_ = param->zoom_callback;
        VNPlayZoomCallbackParam zoom{};
        zoom.callback = &remote_playback::VNPLAY_ZOOM_CALLBACK_fun;
        zoom.user = this;
        VNPlaySetZoomCallback(player_, &zoom);
    }
    if (!sync_play_) VNPlayStartPlay(player_);

    std::memset(&record_play_param_, 0, sizeof record_play_param_);
    record_play_param_.channel = channel_;
    record_play_param_.recordType = vnwrap::read_uint(request, "record type");
    record_play_param_.begin = begin;
    record_play_param_.end = end;
    record_play_param_.dataCallback = &remote_playback::VNNetRecordPlayDataCallbackFun;
    record_play_param_.statusCallback = &remote_playback::VNNetRecordStatusCallbackFun;
    record_play_param_.userData = this;
    record_play_param_.streamType = preview::stream_code(vnwrap::read_string(request, "stream type"));
    // The player is not started and no stream is opened here; the request is complete, ready for
    // start_net.
    if (sync_play_) {
        running_.store(true);
        vnwrap::log_line("[%s ch:%d] call <remote_playback start> result:success\n", tag_.c_str(), int(channel_));
        return 0;
    }
    // Set before the stream opens: its first status may arrive before the start returns.
    running_.store(true);
    {
        // Held across the open, so a data request from a player thread waits until the handle is
        // stored.
        std::lock_guard<std::mutex> lock(net_mutex_);
        net_handle_ = VNNetStartRecordPlayEx(login_handle_, &record_play_param_);
        // A failed open leaves the player in place; stop still frees it, because it tests
        // `player_` as well as the running flag.
        running_.store(net_handle_ != nullptr);
    }
    vnwrap::log_line("[%s ch:%d] call <remote_playback start> result:%s\n", tag_.c_str(), int(channel_),
                     running_.load() ? "success" : "fail");
    return running_.load() ? 0 : -1;
}

int remote_playback::stop()
{
    if (!running_.load() && player_ == nullptr && net_handle_ == nullptr) return 0;
    {
        // Taking the lock waits for a delivery in progress, and later ones see the flag cleared. A
        // callback must not call stop from within itself: its delivery holds this non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        running_.store(false);
    }
    void* player = nullptr;
    {
        std::lock_guard<std::mutex> lock(net_mutex_);
        if (net_handle_ != nullptr) VNNetStopRecordPlay(&net_handle_);
        net_handle_ = nullptr;
        released_ = false;
        player = player_;
        player_ = nullptr;
    }
    // Destroyed outside the stream's lock: the destruction waits for the player's messages,
    // whose data requests take that lock.
    if (player != nullptr) {
        // Cleared before the player is destroyed, so that a frame callback starting after this
        // finds null and drops its frame.
        play_handle_.store(nullptr);
        VNPlayStopPlay(player);
        VNPlayDestroyPlayInstance(player);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_cb_ = nullptr;
        zoom_cb_ = nullptr;
        user_ = nullptr;
    }
    play_mode_ = kNormal;
    sync_play_ = false;
    reverse_ = false;
    cache_decoded_ = 0;
    // The stream is closed: the connection may go now.
    use_.reset();
    login_handle_ = nullptr;
    vnwrap::log_line("[%s ch:%d] call <remote_playback stop> result:success\n", tag_.c_str(), int(channel_));
    return 0;
}

// Opens the stream of a synchronised session from the stored request. An already open stream
// counts as success, while a released member stays closed.
int remote_playback::start_net()
{
    std::lock_guard<std::mutex> lock(net_mutex_);
    if (!sync_play_ || released_ || player_ == nullptr) return -1;
    if (net_handle_ != nullptr) return 0;
    net_handle_ = VNNetStartRecordPlayEx(login_handle_, &record_play_param_);
    return net_handle_ != nullptr ? 0 : -1;
}

// Unlike a release, this leaves the session able to open its stream again. It takes `net_mutex_`
// itself, so callers must not hold it.
int remote_playback::stop_net()
{
    std::lock_guard<std::mutex> lock(net_mutex_);
    if (net_handle_ != nullptr) VNNetStopRecordPlay(&net_handle_);
    net_handle_ = nullptr;
    return 0;
}

void remote_playback::detach_from_device()
{
    if (device_ != nullptr) device_->remote_self_from_device_list(this);
}

// The player is left alone here; stop still finds `player_` set and destroys it later.
int remote_playback::deactivate()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_.store(false);
    }
    // Its device logs out and may go: the member's stream closes for good, its use of the
    // connection ends and it no longer knows the device. Its group still deletes it.
    {
        std::lock_guard<std::mutex> lock(net_mutex_);
        if (net_handle_ != nullptr) VNNetStopRecordPlay(&net_handle_);
        net_handle_ = nullptr;
        released_ = true;
    }
    use_.reset();
    login_handle_ = nullptr;
    device_ = nullptr;
    return 0;
}

// Returns the speed number to send, but may first send the player a change of direction. From
// normal play, mode 52 sends 50, then returns 17; going back to mode 1 sends 2, then returns 1.
// `reverse_` remembers the direction, so it is sent only when it changes.
uint32_t remote_playback::to_player_mode(uint32_t mode)
{
    const mode_row* row = row_of(mode);
    if (mode >= 50 && mode <= 54) {
        if (!reverse_) {
            VNPlaySetPlayMode(player_, int(kPlayerReverse), 0);
            reverse_ = true;
        }
        return row->player;
    }
    // Pause leaves the direction alone, so a paused reverse playback is still in reverse.
    if (mode == kPause) return kPause;
    if (reverse_) {
        VNPlaySetPlayMode(player_, int(kPlayerForward), 0);
        reverse_ = false;
    }
    return mode;
}

// Changes speed or direction, reopening the stream at the played position when the device must
// send different frames. Going from 1 to 17 with capability 2 closes the stream, sets the player
// to 17 and reopens with control value 2.
int remote_playback::set_play_mode(const char* json)
{
    if (player_ == nullptr) return -1;
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const uint32_t mode = mode_code(vnwrap::read_string(request, "operation type"));
    if (mode == 0) return -1;
    if (mode >= 50 && mode <= 54 && !can_reverse()) return -19;
    const uint8_t cap = capability();
    const bool restart = need_restart_net(play_mode_, mode, cap);
    // Pause is not recorded, so the next mode is compared with the one the open stream was made
    // for.
    if (mode != kPause) play_mode_ = mode;
    if (!restart) {
        VNPlaySetPlayMode(player_, int(to_player_mode(mode)), 0);
        return 0;
    }
    stop_net();
    VNPlayClearFrameBuffer(player_);
    const unsigned long long played = VNPlayGetCurPlayedTime(player_);
    VNPlaySetPlayMode(player_, int(to_player_mode(mode)), 0);
    // Taken only now because stop_net locks the same mutex. In the gap the member may have been
    // released, hence the new test.
    std::lock_guard<std::mutex> lock(net_mutex_);
    // A member the group let go meanwhile keeps its stream closed.
    if (released_) return -1;
    // The start mark and control value go into a copy and apply to this open alone; just the new
    // begin time is kept for later ones.
    VNNetRecordPlayParam request_now = record_play_param_;
    request_now.begin = utc_of_us(played);
    request_now.startMark0 = 1;
    request_now.control = control_code(mode, cap);
    record_play_param_.begin = request_now.begin;
    net_handle_ = VNNetStartRecordPlayEx(login_handle_, &request_now);
    return net_handle_ != nullptr ? 0 : -1;
}

// Jumps to a time by reopening the stream there; without an open stream it fails. The text is
// parsed before anything is closed, so a bad time leaves playback running.
int remote_playback::seek_by_time(const char* time)
{
    DateTime at{};
    {
        std::lock_guard<std::mutex> lock(net_mutex_);
        if (net_handle_ == nullptr || player_ == nullptr) return -1;
    }
    if (time == nullptr || !parse_time_text(time, at)) return -1;
    stop_net();
    VNPlayClearFrameBuffer(player_);
    // Drops the old position as well, since the next frames belong to another time.
    VNPlayClearTime(player_);
    std::lock_guard<std::mutex> lock(net_mutex_);
    if (released_) return -1;
    record_play_param_.begin = at;
    // Only the time of day moves: an end of 12:00:00 becomes 23:59:59 on the same date.
    record_play_param_.end.hour = 23;
    record_play_param_.end.minute = 59;
    record_play_param_.end.second = 59;
    record_play_param_.control = control_code(play_mode_, capability());
    net_handle_ = VNNetStartRecordPlayEx(login_handle_, &record_play_param_);
    return net_handle_ != nullptr ? 0 : -1;
}

int remote_playback::switch_stream_type(const char* json)
{
    {
        std::lock_guard<std::mutex> lock(net_mutex_);
        if (net_handle_ == nullptr || player_ == nullptr) return -1;
    }
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const uint8_t code = preview::stream_code(vnwrap::read_string(request, "stream type"));
    // Unknown names map to 0, the main stream, so they too end here when that is already playing.
    if (code == record_play_param_.streamType) return 0;
    record_play_param_.streamType = code;
    stop_net();
    VNPlayClearFrameBuffer(player_);
    const unsigned long long played = VNPlayGetCurPlayedTime(player_);
    std::lock_guard<std::mutex> lock(net_mutex_);
    if (released_) return -1;
    // A played time of 0 would turn into 1970-01-01, so the stored begin time stays instead.
    if (played != 0) record_play_param_.begin = utc_of_us(played);
    net_handle_ = VNNetStartRecordPlayEx(login_handle_, &record_play_param_);
    return net_handle_ != nullptr ? 0 : -1;
}

// Null and empty texts are dropped. The JSON is built before locking, so the lock covers just the
// running test and the callback, which makes a delivery after stop's flag change impossible.
void remote_playback::deliver(const char* text)
{
    if (text == nullptr || *text == '\0') return;
    Json::Value object(Json::objectValue);
    object["channel"] = channel_;
    object["status"] = text;
    const std::string json = vnwrap::write_json(object);
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_.load() && result_cb_ != nullptr) result_cb_(json.c_str(), user_);
}

// Returns 1 when the player took the frame and 0 when it was refused or the session is not
// running.
int remote_playback::VNNetRecordPlayDataCallbackFun(void* frame, uint32_t size, void* user)
{
    auto* self = static_cast<remote_playback*>(user);
    if (self == nullptr || !self->running_.load()) return 0;
    void* player = self->play_handle_.load();
    if (player == nullptr) return 0;
    return VNPlayInputNetFrame(player, frame, int(size)) != -1 ? 1 : 0;
}

void remote_playback::VNNetRecordStatusCallbackFun(uint32_t status, void* user)
{
    auto* self = static_cast<remote_playback*>(user);
    if (self == nullptr || !self->running_.load()) return;
    self->deliver(status_text(status));
}

void remote_playback::PLAY_FUN_CALLBACK_FUN(unsigned int message, void* user)
{
    auto* self = static_cast<remote_playback*>(user);
    if (self == nullptr) return;
    // The player wants more data. The lock keeps the stream from being closed during the request,
    // and a closed stream is skipped.
    if (message == VNPLAY_MSG_NET_FILE_RESUME) {
        std::lock_guard<std::mutex> lock(self->net_mutex_);
        if (self->net_handle_ != nullptr) VNNetReqRecordData(self->net_handle_);
        return;
    }
    if (message == VNPLAY_MSG_SYNC_REMOVED) {
        // The group let the member go: its stream closes for good. The player goes with the
        // session's stop; the group's time line that sends this may not destroy it.
        std::lock_guard<std::mutex> lock(self->net_mutex_);
        if (self->net_handle_ != nullptr) VNNetStopRecordPlay(&self->net_handle_);
        self->net_handle_ = nullptr;
        self->released_ = true;
        return;
    }
    if (!self->running_.load()) return;
    self->deliver(message_text(message));
}

void remote_playback::VNPLAY_ZOOM_CALLBACK_fun(const VNPlayZoomCallbackInfo* info, void* user)
{
    auto* self = static_cast<remote_playback*>(user);
    if (self == nullptr || info == nullptr) return;
    // Written out before locking, so `mutex_` is held no longer than the callback needs.
    const std::string json = vnwrap::zoom_json(*info);
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (self->running_.load() && self->zoom_cb_ != nullptr) self->zoom_cb_(json.c_str(), self->user_);
}
