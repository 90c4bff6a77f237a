/*
 * Gives callers such as vnDev one set of signatures for devices of different vendors. A device
 * handle from qt_create_device is logged in, jobs are started on it, and the opaque session
 * handles they return are what the picture, sound, seek and drawing calls take. Answers come back
 * as return values and through callbacks that carry the caller's own user pointer. A handle does
 * not say which vendor it came from, so the caller has to keep the two together and pass the same
 * vendor again with every use, down to the matching stop or destroy call.
 */
#ifndef VN_VENDOR_DISPATCH_H
#define VN_VENDOR_DISPATCH_H

/*
 * The vendor dispatch: one free function per operation of the wrappers' interface, each
 * taking the device's vendor first and forwarding the remaining arguments unchanged to that
 * vendor's back end, whose result it returns unchanged. A vendor without a back end for the
 * operation gets the operation's refusal value (-1, null, 0) and nothing is called. The layer
 * keeps no state and takes no lock; handles are the back ends' own and are not checked
 * against the vendor.
 */

#include <stdint.h>

#include "vn_sdk_wrapper.h"

// Unscoped with unsigned as its underlying type, so a value converts without a cast to the
// unsigned vendor parameter of the functions below. That parameter also accepts numbers outside
// this list, since the compiler checks nothing there.
enum VendorType : unsigned {
    VENDOR_VN = 0,      // the maker's own devices
    VENDOR_HIK = 1,     // adapter without function
    VENDOR_DH = 2,      // adapter without function
    VENDOR_ONVIF = 3,   // ONVIF cameras
};

// The fisheye display combination: an integer passed through unchanged.
typedef int vnFISHEYE_COMB_TYPE_E;

// The user pointer is the one given to qt_remote_test. A result can arrive before that call has
// returned, so whatever user points to must be ready beforehand.
typedef void (*vn_remote_test_callback)(unsigned kind, const char* json, void* user);

int qt_sdk_wrapper_init(unsigned vendor, const char* json);
int qt_sdk_wrapper_uninit(unsigned vendor, const char* json);
int qt_init_log(unsigned vendor, const char* json);
int qt_init_log_ex(unsigned vendor, const init_log_ex_param* param);
// Returns a status and no session handle, and the stop below takes the vendor alone: a running
// search can be addressed only per vendor, not per caller.
int qt_search_device(unsigned vendor, const char* json, vn_json_callback callback, void* user);
int qt_search_device_stop(unsigned vendor);
int qt_modify_device(unsigned vendor, const char* json);
// The result is the device argument of the later calls. vnDev obtains it in its constructor and
// gives it back through qt_destroy_device in its destructor.
void* qt_create_device(unsigned vendor);
int qt_destroy_device(unsigned vendor, void* device);
// One user pointer serves all three callbacks. The two alarm callbacks may be null: vnDev passes
// only the raw one for VENDOR_VN and only the JSON one for the other vendors.
int qt_device_login(unsigned vendor, void* device, const char* json, vn_json_callback statusCallback,
                    vn_alarm_json_callback jsonAlarmCallback, vn_alarm_raw_callback alarmCallback, void* user);
int qt_device_login_ex(unsigned vendor, const device_login_param* param);
int qt_device_logout(unsigned vendor, void* device);
// 0 means that the buffer holds the reply; vnDev reads the buffer only in that case.
int qt_get_login_rsp(unsigned vendor, void* device, char* buffer, int size);
int qt_get_device_type(unsigned vendor, void* device);
// The count and the refusal share one result, so compare with -1 before using it as a number.
int qt_get_channel_number(unsigned vendor, void* device);
int qt_get_analogy_channel_number(unsigned vendor, void* device);
int qt_has_authority(unsigned vendor, void* device, const char* json);
int qt_has_ability(unsigned vendor, void* device, const char* json);
// Null means that no session exists and there is nothing to stop. The callbacks and the user
// pointer travel inside the parameter block, and reports may come while the start is still
// running.
void* qt_start_preview(unsigned vendor, const _preview_param_* param);
int qt_stop_preview(unsigned vendor, void* session);
void* qt_get_decoded_frame(unsigned vendor, void* session, bool* valid);
void* qt_search_record_by_month(unsigned vendor, void* device, const char* json, vn_json_callback callback, void* user);
void* qt_search_record_by_day(unsigned vendor, void* device, const char* json, vn_json_callback callback, void* user);
void* qt_search_record_by_day_batch(unsigned vendor, void* device, const char* json, vn_json_batch_callback callback,
                                    void* user);
int qt_stop_search_record(unsigned vendor, void* session);
void* qt_start_download_by_file(unsigned vendor, void* device, const char* json, vn_json_callback callback, void* user);
void* qt_start_download_by_time(unsigned vendor, void* device, const char* json, vn_json_callback callback, void* user);
int qt_stop_download(unsigned vendor, void* session);
void* qt_start_local_playback(unsigned vendor, const _local_playback_param_* param);
void* qt_start_remote_playback(unsigned vendor, const remote_playback_param* param);
// Takes handles of sessions that already exist, as an array with its count. The status callback
// and user pointer in the block belong to the group, apart from those each member was started
// with.
void* qt_start_sync_playback(unsigned vendor, const sync_playback_param* param);
int qt_stop_playback(unsigned vendor, void* session);
int qt_open_sound(unsigned vendor, void* session);
int qt_close_sound(unsigned vendor, void* session);
int qt_set_volume(unsigned vendor, void* session, int volume);
int qt_get_volume(unsigned vendor, void* session);
int qt_set_mute_on(unsigned vendor, void* session);
int qt_set_mute_off(unsigned vendor, void* session);
int qt_start_record(unsigned vendor, void* session, const char* json);
// The parameter block receives the start and end time of the recording. It may be null when the
// caller does not want them, as in vnDev::stopRecord.
int qt_stop_record(unsigned vendor, void* session, record_ex_param* param);
int qt_capture_picture_from_device(unsigned vendor, void* device, const char* json);
int qt_capture_picture(unsigned vendor, void* session, const char* json);
int qt_capture_picture_to_buf(unsigned vendor, void* session, const capture_picture_buf_param* param);
int qt_get_file_time(unsigned vendor, const char* file, char* buffer, int size);
int qt_get_current_time(unsigned vendor, void* session, char* buffer, int size);
// The unsigned result leaves no room for -1, so the refusal is 0, which cannot be told from a real
// value of 0.
uint64_t qt_get_current_time_millisecond(unsigned vendor, void* session);
int qt_seek_by_time(unsigned vendor, void* session, const char* json);
int qt_get_file_key_frame_count(unsigned vendor, const char* file);
int qt_seek_by_key_frame_index(unsigned vendor, void* session, int index);
int qt_switch_stream_type(unsigned vendor, void* session, const char* json);
int qt_set_play_mode(unsigned vendor, void* session, const char* json);
int qt_set_video_proportion(unsigned vendor, void* session, const char* json);
int qt_set_fishsye_mode(unsigned vendor, void* session, vnFISHEYE_COMB_TYPE_E mode);
int qt_fisheye_mouse_control(unsigned vendor, void* session, const char* json);
int qt_fisheye_ptz_control(unsigned vendor, void* session, const char* json);
int qt_window_in_zoom_status(unsigned vendor, void* session);
int qt_query_param(unsigned vendor, void* device, const char* json, char* buffer, int size);
int qt_set_param(unsigned vendor, void* device, const char* json, const char* data);
// The key of the value that this thread's last qt_set_param of the vendor refused; -6 when none.
int qt_param_refused_key(unsigned vendor, char* buffer, int size);
int qt_ptz_control(unsigned vendor, void* device, const char* json);
void* qt_start_talk_to_device(unsigned vendor, void* device, const char* json, vn_json_callback callback, void* user);
void* qt_start_talk_to_channel(unsigned vendor, void* device, const char* json, vn_json_callback callback, void* user);
int qt_stop_talk(unsigned vendor, void* session);
void* qt_start_convert_file(unsigned vendor, const char* json, vn_json_callback callback, void* user);
int qt_stop_convert_file(unsigned vendor, void* session);
// Returns a status, 0 when the test was accepted, instead of a session handle. With no handle to
// stop, a caller that loses interest has to recognise and drop late results itself, as vnDev does
// with its table of records.
int qt_remote_test(unsigned vendor, void* device, unsigned kind, const char* json, vn_remote_test_callback callback,
                   void* user);
void* qt_start_playback_thumbnails(unsigned vendor, void* device, const char* json, vn_json_callback callback,
                                   void* user);
int qt_stop_playback_thumbnails(unsigned vendor, void* session);
void* qt_start_local_playback_thumbnails(unsigned vendor, const char* json, vn_thumbnail_callback callback, void* user);
int qt_input_local_playback_time(unsigned vendor, void* session, uint64_t time);
int qt_stop_local_playback_thumbnails(unsigned vendor, void* session);
int qt_destroy_p2p_resource_enter_background(unsigned vendor);
void* qt_start_human_face_alarm_report(unsigned vendor, const human_face_alarm_report_param* param);
int qt_stop_human_face_alarm_report(unsigned vendor, void* session);
void* qt_start_human_face_param(unsigned vendor, const human_face_param* param);
int qt_send_human_face_param(unsigned vendor, void* session, const char* data, int size);
int qt_stop_human_face_param(unsigned vendor, void* session);
int qt_reset_connection(unsigned vendor, void* device);
int qt_send_simple_command(unsigned vendor, void* device, const simple_command_param* param);
// The colour is state of the session, not an argument of the shape and text calls below. Set it
// right before each draw, or the shape takes the colour left by the previous one.
int qt_set_color(unsigned vendor, void* session, const vn_color* color);
int qt_draw_line(unsigned vendor, void* session, const vn_rect* rects, int count);
int qt_draw_rect(unsigned vendor, void* session, const vn_rect* rects, int count);
int qt_draw_solid_rect(unsigned vendor, void* session, const vn_rect* rects, int count, float alpha);
int qt_draw_hollow_circle(unsigned vendor, void* session, const vn_rect* rects, int count);
int qt_draw_text(unsigned vendor, void* session, const char* text, const vn_rect* rect);
// The picture handle carries the player's picture id; 0 is no picture.
void* qt_upload_picture_from_memory(unsigned vendor, void* session, const char* png, int size);
// A picture handle is used together with a session here and in qt_draw_picture, so keep it with
// the session it was uploaded to.
int qt_delete_picture(unsigned vendor, void* session, void* picture);
int qt_draw_picture(unsigned vendor, void* session, void* picture, const vn_rect* rect, float alpha);
int qt_get_frame_width_and_height(unsigned vendor, void* session, int* width, int* height);
int qt_adjust_render_frame_rect(unsigned vendor, void* session, const vn_rect* rect);
// The callback type also hands over the session, between the JSON and the user pointer. A report
// may come before this call has returned, when the caller does not yet know that handle.
void* qt_start_upgrade(unsigned vendor, void* device, const char* json, vn_upgrade_callback callback, void* user);
int qt_stop_upgrade(unsigned vendor, void* session);
// The block is not const here or in the set call below: vnDev writes msg_type into the caller's
// block before forwarding it.
int qt_start_async_query_json(unsigned vendor, void* device, async_query_json_param* param);
int qt_start_async_set_json(unsigned vendor, void* device, async_set_json_param* param);
// A request is named by an int, unlike the sessions with their void* handles. vnDev carries that
// number inside a pointer and converts it back here.
int qt_stop_async_json(unsigned vendor, void* device, int request);
int qt_manual_switch_record(unsigned vendor, void* session, const char* json);
int qt_cms_register_callback(unsigned vendor, void* device, const cms_register_callback_param* param);

#endif
