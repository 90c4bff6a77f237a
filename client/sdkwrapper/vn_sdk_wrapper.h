#ifndef VN_SDK_WRAPPER_H
#define VN_SDK_WRAPPER_H

/*
 * The SDK wrapper of the maker's own devices: one flat interface of free functions. Callers
 * pass requests as JSON texts and get integer codes, handles, JSON texts copied into their
 * buffers, or JSON texts delivered to their callbacks.
 *
 * Results: 0 success; -1 refused or failed; -2 unknown player failure; -3 the request is
 * not a JSON object; -4 unknown device handle; -5 unknown session handle; -6 answer empty or
 * longer than the caller's buffer; -11 no parameter page; -13 not logged in; -14 incomplete
 * P2P status request; -18 the account lacks the right. Start functions return the session
 * handle or null; yes-or-no questions answer 1 or 0.
 *
 * Handles: a device handle lives from vn_create_device to vn_destroy_device, a session
 * handle from its start function to its stop function or its device's logout. Handles are
 * looked up on every call, so a handle that is no longer alive answers -4 or -5.
 *
 * Threads: the status and alarm callbacks of a login come on the device's connection
 * thread; the preview's callbacks on the network and player threads; the P2P status
 * callback on the calling thread. A callback must not log out, destroy its device or stop
 * the session that called it. Device and session calls may come from any thread: a logout
 * returns once the calls using the device's connection have returned, a destroy or a stop
 * once every call on the handle has returned; calls made after that answer -4 or -5.
 */

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#include "VNPlay.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------------------
 * Callbacks and records
 * ------------------------------------------------------------------------------------- */

typedef void (*vn_json_callback)(const char* json, void* user);
/* Several texts in one call, in the order a vn_json_callback would get them one at a time; a
 * null entry stands where that callback would get its null text. The texts live until the
 * call returns. */
typedef void (*vn_json_batch_callback)(const char* const* texts, uint32_t count, void* user);
typedef void (*vn_alarm_json_callback)(const char* kind, const char* json, void* user);
typedef void (*vn_alarm_raw_callback)(uint16_t type, void* data, uint32_t size, void* user);
typedef void (*vn_log_sink)(const char* line, int reserved);
typedef void (*vn_web_callback)(uint32_t message, const char* json, void* user);
typedef void (*vn_upgrade_callback)(const char* json, void* reserved, void* user);
typedef void (*vn_thumbnail_callback)(uint8_t* picture, uint32_t size, const char* json, void* user);
typedef void (*vn_capture_buf_callback)(uint8_t* data, uint32_t size, int32_t value, void* user);

/* Login request of vn_device_login_ex; either alarm callback may be null. */
typedef struct device_login_param {
    void* device;
    const char* json;
    vn_json_callback status_callback;
    vn_alarm_json_callback alarm_json_callback;
    vn_alarm_raw_callback alarm_callback;
    void* user;
    uint8_t reserved[32];
} device_login_param;

/* Request of vn_start_preview; every field but the device and the text may be zero. */
typedef struct _preview_param_ {
    void* device;
    const char* json;
    void* window;
    vn_json_callback result_callback;
    void* user;
    VNPlayWrapperDrawCallback draw_callback;
    VNPlayPictureCallback picture_callback;
    const unsigned char* picture;
    uint32_t picture_size;
    vn_json_callback zoom_callback;
} _preview_param_;
typedef _preview_param_ preview_param;

typedef struct init_log_ex_param {
    const char* json;
    vn_log_sink sink;
} init_log_ex_param;

typedef struct simple_command_param {
    uint32_t msg_type;
    uint32_t sub_type;
    uint64_t value;
    uint32_t value2;
} simple_command_param;

typedef struct async_query_json_param {
    uint32_t msg_type;
    const char* json;
    uint32_t value;
    void (*callback)(const char* json, uint32_t size, void* user);
    void* user;
    uint8_t flag;
} async_query_json_param;

typedef struct async_set_json_param {
    uint32_t msg_type;
    const char* json;
    uint32_t value;
    /* ok: the device accepted the set; json and size: its answer */
    void (*callback)(int ok, const char* json, uint32_t size, void* user);
    void* user;
    uint8_t flag;
} async_set_json_param;

typedef struct cms_register_callback_param {
    vn_web_callback callback;
    void* user;
} cms_register_callback_param;

/* Start and end of a local recording, as the player reports them when it stops. */
typedef struct record_ex_param {
    uint64_t start_time;
    uint64_t end_time;
} record_ex_param;

typedef struct capture_picture_buf_param {
    int32_t value;
    vn_capture_buf_callback callback;
    void* user;
} capture_picture_buf_param;

/* Requests of the playback and face sessions. The facade fills them; the wrapper's starts
 * of the kinds this build does not offer yet refuse them. */
typedef struct remote_playback_param {
    void* device;
    const char* json;
    void* window;
    vn_json_callback status_callback;
    void* user;
    VNPlayWrapperDrawCallback draw_callback;
    vn_json_callback zoom_callback;
} remote_playback_param;

typedef struct _local_playback_param_ {
    const char* json;
    void* window;
    vn_json_callback status_callback;
    void* user;
    VNPlayWrapperDrawCallback draw_callback;
    vn_json_callback zoom_callback;
} _local_playback_param_;
typedef _local_playback_param_ local_playback_param;

typedef struct sync_playback_param {
    void** sessions;
    int32_t count;
    vn_json_callback status_callback;
    void* user;
} sync_playback_param;

typedef void (*vn_face_report_data_callback)(const char* data, int size, const char* head, void* user);
typedef void (*vn_face_param_data_callback)(const char* data, int size, void* user);

typedef struct human_face_alarm_report_param {
    void* device;
    vn_face_report_data_callback data_callback;
    vn_json_callback status_callback;
    void* user;
} human_face_alarm_report_param;

typedef struct human_face_param {
    void* device;
    vn_face_param_data_callback data_callback;
    vn_json_callback status_callback;
    void* user;
} human_face_param;

/* Cleared by the start-up code when it initialises the SDKs; set by whoever takes their
 * release (vnwrap::take_release), so they are released once. At process exit the wrapper
 * releases both SDKs unless it is already set. */
extern bool s_global_init_lib;

/* ---------------------------------------------------------------------------------------
 * Library and P2P
 * ------------------------------------------------------------------------------------- */
int vn_sdk_wrapper_init(const char* json);
int vn_sdk_wrapper_uninit(const char* json);
int vn_init_log(const char* json);
int vn_init_log_ex(const init_log_ex_param* param);
int vn_check_p2p_status(const char* json, vn_json_callback callback, void* user);
int vn_register_p2p_process_callback(vn_json_callback callback, void* user);
int vn_destroy_p2p_resource_enter_background(void);
int vn_search_device(const char* json, vn_json_callback callback, void* user);
int vn_modify_device(const char* json);

/* ---------------------------------------------------------------------------------------
 * Devices
 * ------------------------------------------------------------------------------------- */
void* vn_create_device(void);
int vn_destroy_device(void* device);
int vn_device_login(void* device, const char* json, vn_json_callback status_callback,
                    vn_alarm_json_callback alarm_callback, void* user);
int vn_device_login_ex(const device_login_param* param);
int vn_device_logout(void* device);
int vn_get_login_rsp(void* device, char* buffer, int size);
int vn_get_device_type(void* device);
int vn_get_channel_number(void* device);
int vn_get_analogy_channel_number(void* device);
int vn_has_authority(void* device, const char* json);
int vn_has_ability(void* device, const char* json);
int vn_query_param(void* device, const char* json, char* buffer, int size);
int vn_set_param(void* device, const char* json, const char* data);
/* The key of the value that this thread's last vn_set_param refused (a number outside its
 * field), copied with its NUL: 0, or -6 when no value was refused or the key does not fit. */
int vn_param_refused_key(char* buffer, int size);
int vn_ptz_control(void* device, const char* json);
int vn_new_ptz_control(void* device, const char* json);
int vn_capture_picture_from_device(void* device, const char* json);
int vn_remote_test(void* device, uint32_t kind, const char* json, vn_web_callback callback, void* user);
int vn_reset_connection(void* device);
int vn_send_simple_command(void* device, const simple_command_param* param);
int vn_start_async_query_json(void* device, async_query_json_param* param);
int vn_start_async_set_json(void* device, async_set_json_param* param);
int vn_stop_async_json(void* device, int id);
int vn_cms_register_callback(void* device, const cms_register_callback_param* param);

/* ---------------------------------------------------------------------------------------
 * Sessions
 * ------------------------------------------------------------------------------------- */
void* vn_start_preview(const _preview_param_* param);
void* vn_search_record_by_month(void* device, const char* json, vn_json_callback callback, void* user);
void* vn_search_record_by_day(void* device, const char* json, vn_json_callback callback, void* user);
/* The same day search, its answers one call per device reply: the reply's records, then the
 * null that ends them. */
void* vn_search_record_by_day_batch(void* device, const char* json, vn_json_batch_callback callback, void* user);
void* vn_start_download_by_file(void* device, const char* json, vn_json_callback callback, void* user);
void* vn_start_download_by_time(void* device, const char* json, vn_json_callback callback, void* user);
void* vn_start_remote_playback(const remote_playback_param* param);
void* vn_start_local_playback(const local_playback_param* param);
void* vn_start_sync_playback(const sync_playback_param* param);
void* vn_start_talk_to_device(void* device, const char* json, vn_json_callback callback, void* user);
void* vn_start_talk_to_channel(void* device, const char* json, vn_json_callback callback, void* user);
void* vn_start_convert_file(const char* json, vn_json_callback callback, void* user);
void* vn_start_playback_thumbnails(void* device, const char* json, vn_json_callback callback, void* user);
void* vn_start_local_playback_thumbnails(const char* json, vn_thumbnail_callback callback, void* user);
void* vn_start_human_face_alarm_report(const human_face_alarm_report_param* param);
void* vn_start_human_face_param(const human_face_param* param);
void* vn_start_upgrade(void* device, const char* json, vn_upgrade_callback callback, void* user);

int vn_stop_preview(void* session);
int vn_stop_search_record(void* session);
int vn_stop_download(void* session);
int vn_stop_talk(void* session);
int vn_stop_playback_thumbnails(void* session);
int vn_stop_human_face_alarm_report(void* session);
int vn_stop_human_face_param(void* session);
int vn_stop_upgrade(void* session);
int vn_stop_playback(void* session);
int vn_stop_convert_file(void* session);
int vn_input_local_playback_time(void* session, uint64_t time);
int vn_stop_local_playback_thumbnails(void* session);
int vn_sync_playback_add_session(void* sync, void* session);
int vn_sync_playback_del_session(void* sync, void* session);
void* vn_get_decoded_frame(void* session, bool* valid);
int vn_seek_by_time(void* session, const char* time);
int vn_seek_by_key_frame_index(void* session, int index);
int vn_switch_stream_type(void* session, const char* json);
int vn_set_play_mode(void* session, const char* json);
int vn_send_human_face_param(void* session, const char* json, int length);

/* ---------------------------------------------------------------------------------------
 * The session's play instance, and record files
 * ------------------------------------------------------------------------------------- */
int vn_open_sound(void* session);
int vn_close_sound(void* session);
int vn_set_volume(void* session, int volume);
int vn_get_volume(void* session);
int vn_set_mute_on(void* session);
int vn_set_mute_off(void* session);
int vn_start_record(void* session, const char* json);
int vn_stop_record(void* session);
int vn_stop_record_ex(void* session, record_ex_param* param);
int vn_manual_switch_record(void* session, const char* json);
int vn_capture_picture(void* session, const char* json);
int vn_capture_picture_to_buf(void* session, const capture_picture_buf_param* param);
int vn_get_current_time(void* session, char* buffer, int size);
uint64_t vn_get_current_time_millisecond(void* session);
int vn_set_video_proportion(void* session, const char* json);
int vn_set_fishsye_mode(void* session, int mode);
int vn_fisheye_mouse_control(void* session, const char* json);
int vn_fisheye_ptz_control(void* session, const char* json);
int vn_window_in_zoom_status(void* session);
int vn_set_color(void* session, const vn_color* color);
int vn_draw_line(void* session, const vn_rect* rects, int count);
int vn_draw_rect(void* session, const vn_rect* rects, int count);
int vn_draw_solid_rect(void* session, const vn_rect* rects, int count, float alpha);
int vn_draw_hollow_circle(void* session, const vn_rect* rects, int count);
int vn_draw_text(void* session, const char* text, const vn_rect* rect);
int vn_upload_picture_from_memory(void* session, const char* png, int length);
int vn_delete_picture(void* session, int id);
int vn_draw_picture(void* session, int id, const vn_rect* rect, float alpha);
int vn_get_frame_width_and_height(void* session, int* width, int* height);
int vn_adjust_render_frame_rect(void* session, const vn_rect* rect);
int vn_get_file_time(const char* file, char* buffer, int size);
// Finishes in place a record file whose writer was cut off; 0, or -1 with the file unchanged.
int vn_repair_record_file(const char* file);
int vn_get_file_key_frame_count(const char* file);

#ifdef __cplusplus
}
#endif

#endif
