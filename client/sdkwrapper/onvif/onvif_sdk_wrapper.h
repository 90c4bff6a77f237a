#ifndef VN_ONVIF_SDK_WRAPPER_H
#define VN_ONVIF_SDK_WRAPPER_H

/*
 * The ONVIF device wrapper: the flat interface through which the vendor dispatch drives ONVIF
 * cameras with the same records and JSON texts as the maker's devices. Every device operation
 * goes to the ONVIF SDK through the handle its login returns.
 *
 * A device handle is the address of the wrapper's device object, a session handle the address
 * of the session object; handles are used as given, a null handle is the only one refused.
 * All entry functions are called on the GUI thread; the login's status and alarm callbacks
 * come on the ONVIF SDK's thread and must not log in or out an ONVIF device.
 *
 * Results: 0 success; -1 failure; -3 the JSON text does not parse; -4 null device handle;
 * -5 null session handle or a session without owner; -6 login response empty or longer than
 * the caller's buffer; -12 PTZ request refused; -13 snapshot requested before login.
 */

#include "vn_sdk_wrapper.h"

#ifdef __cplusplus
extern "C" {
#endif

int onvif_search_device_start(const char* json, vn_json_callback callback, void* user);
int onvif_search_device_stop(void);

void* onvif_create_device(void);
int onvif_destroy_device(void* device);
int onvif_device_login(const device_login_param* param);
int onvif_device_logout(void* device);
int onvif_get_login_rsp(void* device, char* buffer, int size);
int onvif_get_device_type(void* device);
int onvif_get_channel_number(void* device);
int onvif_get_analogy_channel_number(void* device);
int onvif_capture_picture_from_device(void* device, const char* json);
int onvif_ptz_control(void* device, const char* json);

void* onvif_start_preview(const _preview_param_* param);
int onvif_stop_preview(void* session);
int onvif_open_sound(void* session);
int onvif_close_sound(void* session);
int onvif_set_volume(void* session, int volume);
int onvif_start_record(void* session, const char* json);
int onvif_stop_record(void* session, record_ex_param* param);
int onvif_capture_picture(void* session, const char* json);
int onvif_switch_stream_type(void* session, const char* json);
int onvif_adjust_render_frame_rect(void* session, const vn_rect* rect);
int onvif_set_color(void* session, const vn_color* color);
int onvif_draw_rect(void* session, const vn_rect* rects, int count);
/* The played time of a preview's picture as "YYYY-MM-DD hh:mm:ss": 0; -1 nothing played or
 * no play instance; -5 null session; -6 buffer too small. */
int onvif_get_current_time(void* session, char* buffer, int size);

/* Cleared by the start-up code just before it initialises the ONVIF SDK; set once the SDK
 * is released. At process exit the wrapper releases the SDK unless it is already set. */
extern bool s_global_onvif_init_lib;

#ifdef __cplusplus
}
#endif

#endif
