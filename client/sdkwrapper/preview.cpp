/*
 * Runs one live preview by joining a network stream to a player. start sets up the player first
 * and then opens the stream; the data callback feeds frames into the player, while status codes
 * and player messages become small JSON texts for the caller's result callback. running_ gates the
 * static callbacks, mutex_ guards the result callback while it is called or cleared, and
 * frames_mutex_ guards the decoded frames. stop takes things down in the reverse order and gives
 * up the connection last.
 */
#include "preview.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <json/json.h>

#include "CVNDevice.h"
#include "json_read.h"
#include "play_helpers.h"
#include "wrapper_log.h"

namespace {

constexpr signed char kCushionOn = 1;
constexpr int kCushionRangeMs = 200;

}  // namespace

// login_handle_ is borrowed from use_, which keeps the connection in use. It reads the member and
// not the moved-from argument, so use_ has to be declared ahead of it in the class.
preview::preview(CVNDevice* device, std::unique_ptr<connection::handle_use> use)
    : base_instance(device, kPreview, "preview", device->tag()), use_(std::move(use)),
      login_handle_(use_ != nullptr ? use_->get() : nullptr)
{
}

preview::~preview()
{
    // The stream and the player hold `this` as their user pointer, so both must be closed before
    // the object goes.
    stop();
}

// Gives null for a code it does not know, which deliver drops, so the caller hears nothing of such
// codes.
const char* preview::status_text(uintptr_t code)
{
    switch (code) {
    case 201: return "start open stream";
    case 202: return "open stream success";
    case 203: return "open stream failed";
    case 204: return "preivew closed";
    case 208: return "max preivew number";
    case 209: return "network frame arrieved";
    case 306: return "device playback";
    case 308: return "not enough bandwidth";
    case 309: return "no authority";
    case 323: return "preview active failed";
    default: return nullptr;
    }
}

// Unlike status_text this has a text for unknown values, so each player message leads to a
// delivery.
const char* preview::message_text(unsigned int message)
{
    switch (message) {
    case VNPLAY_MSG_NORMAL_FRAME: return "normal frame";
    case VNPLAY_MSG_FISHEYE_FRAME: return "fisheye frame";
    case VNPLAY_MSG_LACK_RESOURCE: return "create decoder failed";
    default: return "unknown error";
    }
}

// Names other than these two, an empty one included, select stream 0.
uint8_t preview::stream_code(const std::string& name)
{
    if (name == "sub stream") return 1;
    if (name == "mobile stream") return 2;
    return 0;
}

// Returns 0 once the stream is open, -3 when the parameters are null or their JSON does not parse,
// and -1 when the player or the stream cannot be created.
int preview::start(const _preview_param_* param)
{
    stop();
    Json::Value request;
    if (param == nullptr || !vnwrap::parse_object(param->json, request)) {
        vnwrap::log_line("[%s] call <preview start> error:vn_parse_json_error\n", tag_.c_str());
        return -3;
    }
    cache_decoded_ = vnwrap::read_int(request, "cached decoded frame");
    player_ = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
    play_handle_.store(player_);
    if (player_ == nullptr) return -1;
    result_cb_ = param->result_callback;
    user_ = param->user;
    VNPlaySetCallbackMessageEx(player_, &preview::PLAY_FUN_CALLBACK_FUN, this);
    // With a picture callback the player gets no window, even if the caller passed one.
    VNPlaySetPlayWnd(player_, param->picture_callback != nullptr ? nullptr : param->window);
    VNPlaySetCushionRange(player_, kCushionOn, kCushionRangeMs);
    if (param->draw_callback != nullptr) VNPlayRegisterSdkwrapperDrawCallback(player_, param->draw_callback, param->user);
    // The player calls the class's own function, which turns the notice into JSON for the caller's
    // callback kept in zoom_cb_.
    if (param->zoom_callback != nullptr) {
        zoom_cb_ = param->zoom_callback;
        VNPlayZoomCallbackParam zoom{};
        zoom.callback = &preview::VNPLAY_ZOOM_CALLBACK_fun;
        zoom.user = this;
        VNPlaySetZoomCallback(player_, &zoom);
    }
    // The placeholder counts only with both a pointer and a size; a callback and a placeholder
    // share one registration, and either may be absent.
    const bool withPicture = param->picture != nullptr && param->picture_size != 0;
    if (param->picture_callback != nullptr || withPicture) {
        PictureCallbackParam picture{};
        if (param->picture_callback != nullptr) {
            picture.callback = param->picture_callback;
            picture.user = param->user;
        }
        if (withPicture) {
            picture.placeholder = param->picture;
            picture.placeholderSize = int(param->picture_size);
        }
        VNPlayRegisterPictureCallback(player_, &picture);
    }
    // The player is started ahead of the stream, so it is ready for the first frame the data
    // callback hands in.
    VNPlayStartPlay(player_);

    // The parameters stay in a member because switch_stream_type opens the stream again with them,
    // changing only the stream type.
    std::memset(&preview_param_, 0, sizeof preview_param_);
    channel_ = vnwrap::read_uint(request, "channel");
    preview_param_.channel = channel_;
    preview_param_.streamType = stream_code(vnwrap::read_string(request, "stream type"));
    preview_param_.protocol = 0;
    preview_param_.autoReconnect = vnwrap::read_bool(request, "auto connect") ? 1 : 0;
    preview_param_.dataCallback = &preview::VNNetPreviewDataCallbackFun;
    preview_param_.userData = this;
    preview_param_.statusCallback = &preview::VNNetPreviewStatusCallbackFun;
    // Set before the stream opens: its first status may arrive before the start returns.
    running_.store(true);
    net_handle_ = VNNetStartPreview(login_handle_, &preview_param_);
    // A failed open closes the gate again. The player stays until the next stop or the destructor,
    // which still sees player_ set.
    running_.store(net_handle_ != nullptr);
    vnwrap::log_line("[%s ch:%d] call <preview start> result:%s\n", tag_.c_str(), int(channel_),
                     net_handle_ != nullptr ? "success" : "fail");
    return net_handle_ != nullptr ? 0 : -1;
}

int preview::stop()
{
    // With nothing open this leaves use_ and login_handle_ untouched, which the first start relies
    // on, since it calls stop before opening.
    if (!running_.load() && net_handle_ == nullptr && player_ == nullptr) return 0;
    // Lowered first, so callbacks that arrive during the teardown return at once.
    running_.store(false);
    // The stream goes before the player, because its data callback feeds player_.
    if (net_handle_ != nullptr) VNNetStopPreview(login_handle_, &net_handle_);
    net_handle_ = nullptr;
    if (player_ != nullptr) {
        VNPlayStopPlay(player_);
        VNPlayDestroyPlayInstance(player_);
        player_ = nullptr;
        play_handle_.store(nullptr);
    }
    {
        // Waits for a delivery under way, as deliver calls the result callback with this mutex
        // held. For the same reason that callback must not call stop or start on this preview: the
        // thread would lock the mutex twice.
        std::lock_guard<std::mutex> lock(mutex_);
        user_ = nullptr;
        zoom_cb_ = nullptr;
        result_cb_ = nullptr;
    }
    // The stream is closed: the connection may go now.
    use_.reset();
    login_handle_ = nullptr;
    std::lock_guard<std::mutex> lock(frames_mutex_);
    // Frames still queued belong to the preview and are released with free, so whatever is queued
    // must come from malloc.
    for (void* frame : frames_) std::free(frame);
    frames_.clear();
    cache_decoded_ = 0;
    vnwrap::log_line("[%s ch:%d] call <preview stop> result:success\n", tag_.c_str(), int(channel_));
    return 0;
}

// Takes the front frame off the queue, or gives null when there is none. The frame is then the
// caller's to free, as stop releases only what is still queued.
void* preview::get_decoded_frame()
{
    std::lock_guard<std::mutex> lock(frames_mutex_);
    if (frames_.empty()) return nullptr;
    void* frame = frames_.front();
    frames_.pop_front();
    return frame;
}

// Reopens the network stream under the same player. Returns -1 when no stream is open, -3 for bad
// JSON, and 0 without touching the stream when the type is already the current one.
int preview::switch_stream_type(const char* json)
{
    if (net_handle_ == nullptr || player_ == nullptr) return -1;
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const uint8_t code = stream_code(vnwrap::read_string(request, "stream type"));
    if (code == preview_param_.streamType) return 0;
    preview_param_.streamType = code;
    VNNetStopPreview(login_handle_, &net_handle_);
    net_handle_ = nullptr;
    // Drops what is left of the old stream, so its frames are not mixed with those of the new one.
    VNPlayClearFrameBuffer(player_);
    net_handle_ = VNNetStartPreview(login_handle_, &preview_param_);
    // After a failed reopening net_handle_ is null, so a further switch answers -1 at the first
    // check.
    return net_handle_ != nullptr ? 0 : -1;
}

// Sends for example {"status":"open stream success"}. The text is built before the lock is taken,
// and the gate and the callback are tested under it, so a callback that stop has cleared is not
// called. The JSON string lives only for the length of the call.
void preview::deliver(const char* text)
{
    if (text == nullptr) return;
    Json::Value object(Json::objectValue);
    object["status"] = text;
    const std::string json = vnwrap::write_json(object);
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_.load() && result_cb_ != nullptr) result_cb_(json.c_str(), user_);
}

void preview::VNNetPreviewDataCallbackFun(void* frame, uint32_t size, void* user)
{
    auto* self = static_cast<preview*>(user);
    if (self == nullptr || !self->running_.load() || self->player_ == nullptr) return;
    VNPlayInputNetFrame(self->player_, frame, int(size));
}

void preview::VNNetPreviewStatusCallbackFun(void* status, void* user)
{
    auto* self = static_cast<preview*>(user);
    if (self == nullptr || !self->running_.load()) return;
    // The code travels in the pointer's own value and is never dereferenced: a status of 202
    // becomes "open stream success".
    self->deliver(status_text(reinterpret_cast<uintptr_t>(status)));
}

void preview::PLAY_FUN_CALLBACK_FUN(unsigned int message, void* user)
{
    auto* self = static_cast<preview*>(user);
    if (self == nullptr || !self->running_.load()) return;
    self->deliver(message_text(message));
}

void preview::VNPLAY_ZOOM_CALLBACK_fun(const VNPlayZoomCallbackInfo* info, void* user)
{
    auto* self = static_cast<preview*>(user);
    if (self == nullptr || info == nullptr || !self->running_.load() || self->zoom_cb_ == nullptr) return;
    // The JSON is a temporary that ends with this statement, so the callback has to copy what it
    // wants to keep.
    self->zoom_cb_(vnwrap::zoom_json(*info).c_str(), self->user_);
}
