// The onvif_* entry functions: handles are converted back to the wrapper's objects without
// lookup; a null handle is the only one refused.

#include "onvif_sdk_wrapper.h"

#include <cstdlib>

#include "CONVIFDevice.h"
#include "VNOnvif.h"
#include "json_read.h"
#include "onvif_base_instance.h"
#include "onvif_preview.h"
#include "play_helpers.h"
#include "sdk_release.h"

// Set until the start-up initialises the SDK: a process that never initialised it (a second
// copy of the client) releases nothing at exit.
bool s_global_onvif_init_lib = true;

namespace {

constexpr int kFailed = -1;
constexpr int kNullDevice = -4;
constexpr int kNullSession = -5;
constexpr int kOneChannel = 1;
constexpr int kNoAnalogueChannels = 0;

// Releases the ONVIF SDK at process exit unless the main window has done so already.
void release_onvif_sdk_at_exit()
{
    if (vnwrap::take_release(s_global_onvif_init_lib)) VNOnvifRelease();
}

// Registered while the program's statics are initialised.
const int s_onvif_release_registered = std::atexit(&release_onvif_sdk_at_exit);

CONVIFDevice* device_of(void* handle)
{
    return CONVIFDevice::get_device(handle, false);
}

onvif_base_instance* session_of(void* handle)
{
    return static_cast<onvif_base_instance*>(handle);
}

}  // namespace

int onvif_search_device_start(const char* json, vn_json_callback callback, void* user)
{
    if (callback == nullptr || user == nullptr) return kFailed;
    return CONVIFDevice::search_device_start(json, callback, user);
}

int onvif_search_device_stop(void)
{
    return CONVIFDevice::search_device_stop();
}

void* onvif_create_device(void)
{
    return CONVIFDevice::add_device(new CONVIFDevice);
}

int onvif_destroy_device(void* device)
{
    delete device_of(device);
    return 0;
}

int onvif_device_login(const device_login_param* param)
{
    if (param == nullptr || param->device == nullptr) return kNullDevice;
    return device_of(param->device)->login(param);
}

int onvif_device_logout(void* device)
{
    if (device == nullptr) return kNullDevice;
    return device_of(device)->logout();
}

int onvif_get_login_rsp(void* device, char* buffer, int size)
{
    if (device == nullptr) return kNullDevice;
    return vnwrap::copy_answer(device_of(device)->get_login_rsp(), buffer, size);
}

int onvif_get_device_type(void* device)
{
    if (device == nullptr) return kFailed;
    return device_of(device)->get_device_type();
}

int onvif_get_channel_number(void* device)
{
    return device == nullptr ? kFailed : kOneChannel;
}

int onvif_get_analogy_channel_number(void*)
{
    return kNoAnalogueChannels;
}

int onvif_capture_picture_from_device(void* device, const char* json)
{
    if (device == nullptr) return kNullDevice;
    return device_of(device)->capture_picture_from_device(json);
}

int onvif_ptz_control(void* device, const char* json)
{
    if (device == nullptr) return kNullDevice;
    return device_of(device)->ptz_operation(json);
}

void* onvif_start_preview(const _preview_param_* param)
{
    if (param == nullptr || param->device == nullptr) return nullptr;
    return device_of(param->device)->start_preview(param);
}

int onvif_stop_preview(void* session)
{
    if (session == nullptr || session_of(session)->owner() == nullptr) return kNullSession;
    return session_of(session)->owner()->stop_preview(session);
}

int onvif_open_sound(void* session)
{
    return session == nullptr ? kNullSession : session_of(session)->open_sound();
}

int onvif_close_sound(void* session)
{
    return session == nullptr ? kNullSession : session_of(session)->close_sound();
}

int onvif_set_volume(void* session, int volume)
{
    return session == nullptr ? kNullSession : session_of(session)->set_volume(volume);
}

int onvif_start_record(void* session, const char* json)
{
    return session == nullptr ? kNullSession : session_of(session)->start_record(json);
}

int onvif_stop_record(void* session, record_ex_param* param)
{
    return session == nullptr ? kNullSession : session_of(session)->stop_record(param);
}

int onvif_capture_picture(void* session, const char* json)
{
    return session == nullptr ? kNullSession : session_of(session)->capture_picture(json);
}

int onvif_switch_stream_type(void* session, const char* json)
{
    return session == nullptr ? kNullSession : session_of(session)->switch_stream_type(json);
}

int onvif_adjust_render_frame_rect(void* session, const vn_rect* rect)
{
    return session == nullptr ? kNullSession : session_of(session)->adjust_render_frame_rect(rect);
}

int onvif_set_color(void* session, const vn_color* color)
{
    return session == nullptr ? kNullSession : session_of(session)->set_color(color);
}

int onvif_draw_rect(void* session, const vn_rect* rects, int count)
{
    return session == nullptr ? kNullSession : session_of(session)->draw_rect(rects, count);
}

int onvif_get_current_time(void* session, char* buffer, int size)
{
    if (session == nullptr) return kNullSession;
    const auto* preview = dynamic_cast<onvif_preview*>(session_of(session));
    void* play = preview != nullptr ? preview->play_instance() : nullptr;
    return play != nullptr ? vnwrap::played_time_answer(play, buffer, size) : kFailed;
}
