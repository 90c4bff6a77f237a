/*
 * Plays a camera's live stream in a window. A start parses the JSON request, sets up a play
 * instance and asks the SDK for the stream; the data callback then feeds its frames to that
 * instance, and the status callback turns its codes into JSON for the caller. The flag active_
 * gates both callbacks: it goes up before the stream is requested and down before it is stopped.
 * Stopping and switching share one teardown, which ends the stream before the play instance it
 * feeds. The request is kept as a member so that a switch can send it again with another stream
 * type.
 */
#include "onvif_preview.h"

#include <cstring>
#include <string>

#include <json/json.h>

#include "VNOnvif.h"
#include "json_read.h"
#include "play_helpers.h"
#include "preview.h"
#include "wrapper_log.h"

namespace {

constexpr signed char kCushionOn = 1;
constexpr int kCushionRangeMs = 200;

}  // namespace

onvif_preview::onvif_preview(CONVIFDevice* owner, void* sdk_handle) : onvif_base_instance(owner, sdk_handle) {}

onvif_preview::~onvif_preview()
{
    // The SDK holds this object as its user pointer, so the stream has to end before the members
    // go away.
    stop();
}

int onvif_preview::start(const _preview_param_* param)
{
    // Runs before the request is even checked, so a start that returns -3 has still ended the
    // preview that was running.
    stop();
    Json::Value request;
    if (param == nullptr || !vnwrap::parse_object(param->json, request)) return -3;
    window_ = param->window;
    play_ = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
    // Without a window or a play instance the callbacks stay null, as stop() left them, and
    // statuses are dropped; the stream is requested all the same.
    if (play_ != nullptr && window_ != nullptr) {
        // Statuses are for a caller that is shown the picture.
        status_cb_ = param->result_callback;
        status_user_ = param->user;
        draw_cb_ = param->draw_callback;
        open_player();
    }

    std::memset(&request_, 0, sizeof request_);
    request_.channel = vnwrap::read_uint(request, "channel");
    request_.streamType = preview::stream_code(vnwrap::read_string(request, "stream type"));
    request_.protocol = 0;
    request_.autoReconnect = vnwrap::read_bool(request, "auto connect") ? 1 : 0;
    request_.dataCallback = &onvif_preview::preview_data_callback_fun;
    // Comes back as the user argument of both static callbacks, which cast it to reach this
    // object.
    request_.userData = this;
    request_.reserved = window_;
    request_.reserved1 = 0;
    request_.statusCallback = &onvif_preview::preview_status_callback_fun;
    return request_stream();
}

void onvif_preview::open_player()
{
    VNPlaySetPlayWnd(play_, window_);
    VNPlaySetCushionRange(play_, kCushionOn, kCushionRangeMs);
    // The draw callback shares the user pointer of the status callback, and is registered before
    // playing starts.
    if (draw_cb_ != nullptr) VNPlayRegisterSdkwrapperDrawCallback(play_, draw_cb_, status_user_);
    VNPlayStartPlay(play_);
}

int onvif_preview::request_stream()
{
    // Active before the request: the stream's first status may come before it returns.
    active_.store(true);
    const int32_t id = RORirurUtartPreview(sdk_handle_, &request_);
    // Only a positive id is a stream, which leaves 0 free to mean "no stream" in stream_id_.
    if (id > 0) {
        stream_id_ = id;
        return 0;
    }
    active_.store(false);
    stream_id_ = 0;
    return -1;
}

void onvif_preview::release(bool keep)
{
    // Lowered first, so that callbacks arriving while the stream is being stopped return at once.
    active_.store(false);
    if (stream_id_ != 0) {
        // Returns only when no callback of the stream runs or can start.
        RORirurUtopPreview(sdk_handle_, stream_id_);
        stream_id_ = 0;
    }
    // Must follow the stream's stop: the data callback uses play_ without a lock, and destroying
    // it earlier could pull it from under a frame being delivered.
    if (play_ != nullptr) {
        VNPlayStopPlay(play_);
        VNPlayDestroyPlayInstance(play_);
        play_ = nullptr;
    }
    // A recording and open sound end with the play instance that held them.
    recording_ = false;
    sound_open_ = false;
    // A stream switch keeps these, because open_player() and the status callback need them again;
    // a full stop forgets the caller.
    if (!keep) {
        status_cb_ = nullptr;
        status_user_ = nullptr;
        draw_cb_ = nullptr;
    }
}

int onvif_preview::stop()
{
    release(false);
    return 0;
}

int onvif_preview::switch_stream_type(const char* json)
{
    if (play_ == nullptr) return -1;
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const uint8_t code = preview::stream_code(vnwrap::read_string(request, "stream type"));
    // Asking for the current type leaves the picture, a recording and the sound undisturbed. A
    // real switch goes through release(), which ends recording and sound, and the caller has to
    // start them again.
    if (code == request_.streamType) return 0;
    // release() does not touch request_, so the window, channel and callbacks set by start() are
    // reused with only the type changed.
    request_.streamType = code;
    // The caller's status and draw callbacks carry over to the new stream.
    release(true);
    play_ = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
    if (play_ == nullptr || window_ == nullptr) return -1;
    open_player();
    return request_stream();
}

int onvif_preview::capture_picture(const char* json)
{
    if (play_ == nullptr) return -1;
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const std::string path = vnwrap::read_string(request, "picture name");
    return VNPlayCapturePicture(play_, path.c_str()) == 0 ? 0 : -1;
}

int onvif_preview::start_record(const char* json)
{
    if (recording_ || play_ == nullptr) return -1;
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const std::string file = vnwrap::read_string(request, "file name");
    const std::string picture = vnwrap::read_string(request, "picture name");
    const int32_t size = vnwrap::read_int(request, "max single file size");
    VNFILE_INFO_EX info{};
    // The record only borrows these pointers; both strings are locals that live until the function
    // returns.
    info.path = file.c_str();
    info.coverPath = picture.c_str();
    info.sizeLimitMiB = size;
    info.firstFrameTime = vnwrap::read_uint64(request, "first frame time");
    vnwrap::log_line("onvif rec file:%s pic:%s size:%d\n", file.c_str(), picture.c_str(), int(size));
    if (VNPlayStartlocalrecordFileEx(play_, &info) != 0) return -1;
    recording_ = true;
    return 0;
}

int onvif_preview::stop_record(record_ex_param* param)
{
    if (!recording_ || play_ == nullptr) return -1;
    // Cleared before the result is known, so after a failed stop a new recording can be started.
    recording_ = false;
    unsigned long long begin = 0, end = 0;
    if (VNPlayStoplocalrecord(play_, &begin, &end) != 0) return -1;
    // The times are written only after a successful stop; on -1 the caller's record is left as it
    // was.
    if (param != nullptr) {
        param->start_time = begin;
        param->end_time = end;
    }
    return 0;
}

int onvif_preview::open_sound()
{
    // A play instance may outlive a refused stream request, so the flag is tested as well as the
    // pointer.
    if (!active_.load() || play_ == nullptr) return -1;
    if (sound_open_) return 0;
    if (VNPlayOpenSound(play_) != 0) return -1;
    sound_open_ = true;
    return 0;
}

int onvif_preview::close_sound()
{
    if (!active_.load() || play_ == nullptr) return -1;
    if (!sound_open_) return 0;
    if (VNPlayCloseSound(play_) != 0) return -1;
    sound_open_ = false;
    return 0;
}

int onvif_preview::adjust_render_frame_rect(const vn_rect* rect)
{
    // The same view area as the maker's sessions get for the same fractions.
    if (play_ != nullptr) vnwrap::adjust_view_area(play_, rect);
    return 0;
}

int onvif_preview::set_color(const vn_color* color)
{
    // Without a running stream the colour is dropped, not remembered, and the call still returns
    // 0.
    if (active_.load() && play_ != nullptr) VNPlaySetColor(play_, color);
    return 0;
}

int onvif_preview::draw_rect(const vn_rect* rects, int count)
{
    if (active_.load() && play_ != nullptr) VNPlayDrawRect(play_, rects, count);
    return 0;
}

void onvif_preview::preview_data_callback_fun(void* frame, uint32_t size, void* user)
{
    auto* self = static_cast<onvif_preview*>(user);
    // Frames are dropped unless the preview is active and has an instance to take them.
    if (self == nullptr || !self->active_.load() || self->play_ == nullptr) return;
    VNPlayInputNetFrame(self->play_, frame, int(size));
}

void onvif_preview::preview_status_callback_fun(void* status, void* user)
{
    auto* self = static_cast<onvif_preview*>(user);
    if (self == nullptr || !self->active_.load() || self->status_cb_ == nullptr) return;
    // The SDK passes the code in the pointer value itself; it is converted to a number and never
    // dereferenced.
    const char* text = preview::status_text(reinterpret_cast<uintptr_t>(status));
    // A code without a text is not reported to the caller.
    if (text == nullptr) return;
    Json::Value object(Json::objectValue);
    object["status"] = text;
    // The JSON text is a temporary that dies when this statement ends, so a callback that wants it
    // later must copy it.
    self->status_cb_(vnwrap::write_json(object).c_str(), self->status_user_);
}
