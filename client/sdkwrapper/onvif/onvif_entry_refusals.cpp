// Until the ONVIF device object exists every entry refuses.
#include "onvif_sdk_wrapper.h"

// Defined here because the header only declares it extern; nothing in this file reads or changes
// the value.
bool s_global_onvif_init_lib = false;

int onvif_search_device_start(const char*, vn_json_callback, void*) { return -1; }
// Reports success, since the start above always fails and so leaves no search to stop.
int onvif_search_device_stop(void) { return 0; }
// The null handle is how creation reports failure; the device calls below answer -4, the header's
// code for a null device, whatever handle they get.
void* onvif_create_device(void) { return nullptr; }
int onvif_destroy_device(void*) { return 0; }
int onvif_device_login(const device_login_param*) { return -4; }
int onvif_device_logout(void*) { return -4; }
int onvif_get_login_rsp(void*, char*, int) { return -4; }
int onvif_get_device_type(void*) { return -1; }
int onvif_get_channel_number(void*) { return -1; }
// Zero is a channel count here, not an error code.
int onvif_get_analogy_channel_number(void*) { return 0; }
int onvif_capture_picture_from_device(void*, const char*) { return -4; }
int onvif_ptz_control(void*, const char*) { return -4; }
void* onvif_start_preview(const _preview_param_*) { return nullptr; }
// Session calls answer -5 rather than -4, matching a preview start that only returns null.
int onvif_stop_preview(void*) { return -5; }
int onvif_open_sound(void*) { return -5; }
int onvif_close_sound(void*) { return -5; }
int onvif_set_volume(void*, int) { return -5; }
int onvif_start_record(void*, const char*) { return -5; }
int onvif_stop_record(void*, record_ex_param*) { return -5; }
int onvif_capture_picture(void*, const char*) { return -5; }
int onvif_switch_stream_type(void*, const char*) { return -5; }
int onvif_adjust_render_frame_rect(void*, const vn_rect*) { return -5; }
int onvif_set_color(void*, const vn_color*) { return -5; }
int onvif_draw_rect(void*, const vn_rect*, int) { return -5; }
