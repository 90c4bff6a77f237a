// The onvif_* entry functions: each looks its handle up among the live objects of the
// handle registry and refuses one that was never handed out or whose object is gone.

#include "onvif_sdk_wrapper.h"

#include <cstdlib>

#include "CONVIFDevice.h"
#include "VNOnvif.h"
#include "handle_registry.h"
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

// The device stays alive until the lease goes out of scope at the end of the call.
handle_registry::onvif_device_lease device_of(void* handle)
{
    return handle_registry::instance().lease_onvif_device(handle);
}

// The session stays alive until the lease goes out of scope at the end of the call.
handle_registry::onvif_session_lease session_of(void* handle)
{
    return handle_registry::instance().lease_onvif_session(handle);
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
    {
        // Logged out on the caller's thread, so that the camera's sessions and connection
        // end now; calls still holding the device finish its deletion.
        const handle_registry::onvif_device_lease d = device_of(device);
        if (!d) return 0;
        d->logout();
    }
    handle_registry::instance().retire_later(handle_registry::kind::onvif_device, device,
                                             [](void* object) { delete static_cast<CONVIFDevice*>(object); });
    return 0;
}

int onvif_device_login(const device_login_param* param)
{
    if (param == nullptr) return kNullDevice;
    const handle_registry::onvif_device_lease d = device_of(param->device);
    return !d ? kNullDevice : d->login(param);
}

int onvif_device_logout(void* device)
{
    const handle_registry::onvif_device_lease d = device_of(device);
    return !d ? kNullDevice : d->logout();
}

int onvif_get_login_rsp(void* device, char* buffer, int size)
{
    const handle_registry::onvif_device_lease d = device_of(device);
    return !d ? kNullDevice : vnwrap::copy_answer(d->get_login_rsp(), buffer, size);
}

int onvif_get_device_type(void* device)
{
    const handle_registry::onvif_device_lease d = device_of(device);
    return !d ? kFailed : d->get_device_type();
}

int onvif_get_channel_number(void* device)
{
    return !device_of(device) ? kFailed : kOneChannel;
}

int onvif_get_analogy_channel_number(void*)
{
    return kNoAnalogueChannels;
}

int onvif_capture_picture_from_device(void* device, const char* json)
{
    const handle_registry::onvif_device_lease d = device_of(device);
    return !d ? kNullDevice : d->capture_picture_from_device(json);
}

int onvif_ptz_control(void* device, const char* json)
{
    const handle_registry::onvif_device_lease d = device_of(device);
    return !d ? kNullDevice : d->ptz_operation(json);
}

void* onvif_start_preview(const _preview_param_* param)
{
    if (param == nullptr) return nullptr;
    const handle_registry::onvif_device_lease d = device_of(param->device);
    return !d ? nullptr : d->start_preview(param);
}

int onvif_stop_preview(void* session)
{
    handle_registry::onvif_device_lease owner;
    {
        // Let go of the session before the stop, which waits for the calls that hold it.
        const handle_registry::onvif_session_lease s = session_of(session);
        if (!s || s->owner() == nullptr) return kNullSession;
        owner = device_of(s->owner()->handle());
    }
    // A device being destroyed stops its sessions itself.
    if (owner) owner->stop_preview(session);
    return 0;
}

// Each session operation: -5 for a handle that is not a live session.
#define VN_ONVIF_SESSION_CALL(session, call)                      \
    const handle_registry::onvif_session_lease s = session_of(session); \
    return !s ? kNullSession : s->call;

int onvif_open_sound(void* session) { VN_ONVIF_SESSION_CALL(session, open_sound()) }
int onvif_close_sound(void* session) { VN_ONVIF_SESSION_CALL(session, close_sound()) }
int onvif_set_volume(void* session, int volume) { VN_ONVIF_SESSION_CALL(session, set_volume(volume)) }
int onvif_start_record(void* session, const char* json) { VN_ONVIF_SESSION_CALL(session, start_record(json)) }
int onvif_stop_record(void* session, record_ex_param* param) { VN_ONVIF_SESSION_CALL(session, stop_record(param)) }
int onvif_capture_picture(void* session, const char* json) { VN_ONVIF_SESSION_CALL(session, capture_picture(json)) }
int onvif_switch_stream_type(void* session, const char* json)
{
    VN_ONVIF_SESSION_CALL(session, switch_stream_type(json))
}
int onvif_adjust_render_frame_rect(void* session, const vn_rect* rect)
{
    VN_ONVIF_SESSION_CALL(session, adjust_render_frame_rect(rect))
}
int onvif_set_color(void* session, const vn_color* color) { VN_ONVIF_SESSION_CALL(session, set_color(color)) }
int onvif_draw_rect(void* session, const vn_rect* rects, int count)
{
    VN_ONVIF_SESSION_CALL(session, draw_rect(rects, count))
}

int onvif_get_current_time(void* session, char* buffer, int size)
{
    const handle_registry::onvif_session_lease s = session_of(session);
    if (!s) return kNullSession;
    const auto* preview = dynamic_cast<onvif_preview*>(s.get());
    void* play = preview != nullptr ? preview->play_instance() : nullptr;
    return play != nullptr ? vnwrap::played_time_answer(play, buffer, size) : kFailed;
}
