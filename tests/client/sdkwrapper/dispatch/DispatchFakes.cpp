// Recording stand-ins for every back-end function, so that the routing of the vendor
// dispatch can be checked without devices: each records its name and answers a value that
// names it. Generated once from the back ends' headers.

#include "DispatchFakes.h"

#include <string>

#include "onvif/onvif_sdk_wrapper.h"
#include "vendor_adapters.h"
#include "vn_sdk_wrapper.h"

// Gives the vendor dispatch something to link against in place of the vn, onvif, hik and dh back
// ends. Most fakes drop their arguments and hand their own name to DispatchFakes::answer, which is
// what a test then compares. Some vn start functions first report a status through the caller's
// callback, the logins pass on their request record, and the picture functions pass ids through.
// The switches and records they share live in DispatchFakes, not here, so a test sets those before
// the call and reads the results after it.
bool s_global_init_lib = false;
// Both flags start false and no fake here changes them, the init fakes included. Code that sets
// one leaves it set for whatever runs next in the same process.
bool s_global_onvif_init_lib = false;

// The string must repeat the function's own name letter for letter, and the compiler does not
// check it. If vn_sdk_wrapper_uninit passed "vn_sdk_wrapper_init", a call routed to the wrong one
// of the two would look right.
int vn_sdk_wrapper_init(const char*) { return DispatchFakes::answer<int>("vn_sdk_wrapper_init"); }
int vn_sdk_wrapper_uninit(const char*) { return DispatchFakes::answer<int>("vn_sdk_wrapper_uninit"); }
int vn_init_log(const char*) { return DispatchFakes::answer<int>("vn_init_log"); }
int vn_init_log_ex(const init_log_ex_param*) { return DispatchFakes::answer<int>("vn_init_log_ex"); }
// The callback and the user pointer are dropped, so nothing is ever reported through them; a test
// that waits for a p2p status from this fake waits in vain.
int vn_check_p2p_status(const char*, vn_json_callback, void*) { return DispatchFakes::answer<int>("vn_check_p2p_status"); }
int vn_register_p2p_process_callback(vn_json_callback, void*) { return DispatchFakes::answer<int>("vn_register_p2p_process_callback"); }
int vn_destroy_p2p_resource_enter_background(void) { return DispatchFakes::answer<int>("vn_destroy_p2p_resource_enter_background"); }
// No device is ever found here: the callback is not called, and only the return value shows that
// the search was asked for.
int vn_search_device(const char*, vn_json_callback, void*) { return DispatchFakes::answer<int>("vn_search_device"); }
int vn_modify_device(const char*) { return DispatchFakes::answer<int>("vn_modify_device"); }
// The type given to answer follows the return type: void* where a handle is handed out, int for a
// result code. Such a handle is a token to compare; no fake in these lists reads through one.
void* vn_create_device(void) { return DispatchFakes::answer<void*>("vn_create_device"); }
// The handle is not touched, so a test may still compare it after the device was destroyed.
int vn_destroy_device(void*) { return DispatchFakes::answer<int>("vn_destroy_device"); }
// This login takes its parts one by one and drops them all, so a test cannot see the request text
// here. vn_device_login_ex near the end hands its record to DispatchFakes::login instead.
int vn_device_login(void*, const char*, vn_json_callback, vn_alarm_json_callback, void*) { return DispatchFakes::answer<int>("vn_device_login"); }
int vn_device_logout(void*) { return DispatchFakes::answer<int>("vn_device_logout"); }
// The buffer stays as the caller filled it, and the int is the fake's answer, not a length. The
// same goes for vn_query_param, vn_param_refused_key and the other fakes that take a char* and a
// size.
int vn_get_login_rsp(void*, char*, int) { return DispatchFakes::answer<int>("vn_get_login_rsp"); }
int vn_get_device_type(void*) { return DispatchFakes::answer<int>("vn_get_device_type"); }
int vn_get_channel_number(void*) { return DispatchFakes::answer<int>("vn_get_channel_number"); }
int vn_get_analogy_channel_number(void*) { return DispatchFakes::answer<int>("vn_get_analogy_channel_number"); }
// The text that names the right is not looked at, so the answer cannot depend on which right was
// asked for.
int vn_has_authority(void*, const char*) { return DispatchFakes::answer<int>("vn_has_authority"); }
int vn_has_ability(void*, const char*) { return DispatchFakes::answer<int>("vn_has_ability"); }
int vn_query_param(void*, const char*, char*, int) { return DispatchFakes::answer<int>("vn_query_param"); }
int vn_set_param(void*, const char*, const char*) { return DispatchFakes::answer<int>("vn_set_param"); }
int vn_param_refused_key(char*, int) { return DispatchFakes::answer<int>("vn_param_refused_key"); }
int vn_ptz_control(void*, const char*) { return DispatchFakes::answer<int>("vn_ptz_control"); }
int vn_new_ptz_control(void*, const char*) { return DispatchFakes::answer<int>("vn_new_ptz_control"); }
int vn_capture_picture_from_device(void*, const char*) { return DispatchFakes::answer<int>("vn_capture_picture_from_device"); }
// Takes a vn_web_callback where the neighbours with callbacks take a vn_json_callback; it is
// dropped too.
int vn_remote_test(void*, uint32_t, const char*, vn_web_callback, void*) { return DispatchFakes::answer<int>("vn_remote_test"); }
int vn_reset_connection(void*) { return DispatchFakes::answer<int>("vn_reset_connection"); }
int vn_send_simple_command(void*, const simple_command_param*) { return DispatchFakes::answer<int>("vn_send_simple_command"); }
// The record is not const, but this fake writes nothing back into it, so its fields are the
// caller's own after the call. The same holds for vn_start_async_set_json.
int vn_start_async_query_json(void*, async_query_json_param*) { return DispatchFakes::answer<int>("vn_start_async_query_json"); }
int vn_start_async_set_json(void*, async_set_json_param*) { return DispatchFakes::answer<int>("vn_start_async_set_json"); }
// The int is dropped, so a test learns that a stop was routed here but not which request it was
// for.
int vn_stop_async_json(void*, int) { return DispatchFakes::answer<int>("vn_stop_async_json"); }
int vn_cms_register_callback(void*, const cms_register_callback_param*) { return DispatchFakes::answer<int>("vn_cms_register_callback"); }
namespace {
// Plays the part of a session that reports as soon as it starts. The call is made on the caller's
// thread, before the start function returns, so the callback runs while the caller does not have
// its handle yet.
void reportStart(vn_json_callback callback, void* user)
{
    const char* status = DispatchFakes::startStatus();
    // A null status from DispatchFakes means the start stays silent, which lets one fake serve
    // both kinds of test.
    if (callback == nullptr || status == nullptr) return;
    // With the status "success" the text is {"status": "success"}. The status is put in without
    // escaping, so it must hold no quotes or backslashes.
    const std::string json = std::string("{\"status\": \"") + status + "\"}";
    // The text lives only until this function returns, so a callback that wants to keep it must
    // copy it.
    callback(json.c_str(), user);
}
}  // namespace

// Reports before it records its name, so whatever the callback itself routes to other fakes is
// recorded ahead of this start.
void* vn_start_human_face_param(const human_face_param* p)
{
    // A null record skips the report but is still recorded and answered like any other call.
    if (p != nullptr) reportStart(p->status_callback, p->user);
    return DispatchFakes::answer<void*>("vn_start_human_face_param");
}
// The preview's record calls its callback result_callback, while the face and playback records use
// status_callback; the text sent is the same.
void* vn_start_preview(const _preview_param_* p)
{
    if (p != nullptr) reportStart(p->result_callback, p->user);
    return DispatchFakes::answer<void*>("vn_start_preview");
}
// The search fakes return a handle but deliver no results, so the callback stays unused. The batch
// search below differs in its callback type, vn_json_batch_callback.
void* vn_search_record_by_month(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("vn_search_record_by_month"); }
void* vn_search_record_by_day(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("vn_search_record_by_day"); }
void* vn_search_record_by_day_batch(void*, const char*, vn_json_batch_callback, void*) { return DispatchFakes::answer<void*>("vn_search_record_by_day_batch"); }
void* vn_start_download_by_file(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("vn_start_download_by_file"); }
void* vn_start_download_by_time(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("vn_start_download_by_time"); }
// Can report a start status but cannot be refused: refuseLocalStart is read only by the local
// playback fake below.
void* vn_start_remote_playback(const remote_playback_param* p)
{
    if (p != nullptr) reportStart(p->status_callback, p->user);
    return DispatchFakes::answer<void*>("vn_start_remote_playback");
}
// Can report a status and still return null: with a start status set and refuseLocalStart on, the
// callback hears the status first and the caller then gets no handle. That lets a test follow a
// start that fails after it has already spoken.
void* vn_start_local_playback(const local_playback_param* p)
{
    if (p != nullptr) reportStart(p->status_callback, p->user);
    // Answered before the refusal is looked at, so a refused start is recorded as well.
    void* handle = DispatchFakes::answer<void*>("vn_start_local_playback");
    return DispatchFakes::refuseLocalStart() ? nullptr : handle;
}
// The record is not read, so a start status set by the test is not reported here.
void* vn_start_sync_playback(const sync_playback_param*) { return DispatchFakes::answer<void*>("vn_start_sync_playback"); }
// The device and channel talks have the same parameters, so a call sent to the wrong one compiles
// and only the name tells them apart.
void* vn_start_talk_to_device(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("vn_start_talk_to_device"); }
void* vn_start_talk_to_channel(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("vn_start_talk_to_channel"); }
void* vn_start_convert_file(const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("vn_start_convert_file"); }
void* vn_start_playback_thumbnails(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("vn_start_playback_thumbnails"); }
// Takes no device handle, and its callback is a vn_thumbnail_callback, unlike the thumbnails of a
// device above.
void* vn_start_local_playback_thumbnails(const char*, vn_thumbnail_callback, void*) { return DispatchFakes::answer<void*>("vn_start_local_playback_thumbnails"); }
void* vn_start_human_face_alarm_report(const human_face_alarm_report_param*) { return DispatchFakes::answer<void*>("vn_start_human_face_alarm_report"); }
// Does the work of reportStart itself, because an upgrade callback takes one more pointer between
// the text and the user pointer.
void* vn_start_upgrade(void*, const char*, vn_upgrade_callback callback, void* user)
{
    const char* status = DispatchFakes::startStatus();
    if (callback != nullptr && status != nullptr) {
        const std::string json = std::string("{\"status\": \"") + status + "\"}";
        // The middle pointer is null, so a callback used with this fake must not read through it.
        callback(json.c_str(), nullptr, user);
    }
    return DispatchFakes::answer<void*>("vn_start_upgrade");
}
// The stop fakes below share one shape, a single void*, so the compiler accepts any handle for any
// of them. A preview handle sent to vn_stop_download shows only in the recorded name.
int vn_stop_preview(void*) { return DispatchFakes::answer<int>("vn_stop_preview"); }
int vn_stop_search_record(void*) { return DispatchFakes::answer<int>("vn_stop_search_record"); }
int vn_stop_download(void*) { return DispatchFakes::answer<int>("vn_stop_download"); }
int vn_stop_talk(void*) { return DispatchFakes::answer<int>("vn_stop_talk"); }
int vn_stop_playback_thumbnails(void*) { return DispatchFakes::answer<int>("vn_stop_playback_thumbnails"); }
int vn_stop_human_face_alarm_report(void*) { return DispatchFakes::answer<int>("vn_stop_human_face_alarm_report"); }
int vn_stop_human_face_param(void*) { return DispatchFakes::answer<int>("vn_stop_human_face_param"); }
int vn_stop_upgrade(void*) { return DispatchFakes::answer<int>("vn_stop_upgrade"); }
int vn_stop_playback(void*) { return DispatchFakes::answer<int>("vn_stop_playback"); }
int vn_stop_convert_file(void*) { return DispatchFakes::answer<int>("vn_stop_convert_file"); }
int vn_input_local_playback_time(void*, uint64_t) { return DispatchFakes::answer<int>("vn_input_local_playback_time"); }
int vn_stop_local_playback_thumbnails(void*) { return DispatchFakes::answer<int>("vn_stop_local_playback_thumbnails"); }
// Both arguments are void* and neither is kept, so swapping the playback and the session would go
// unseen here.
int vn_sync_playback_add_session(void*, void*) { return DispatchFakes::answer<int>("vn_sync_playback_add_session"); }
int vn_sync_playback_del_session(void*, void*) { return DispatchFakes::answer<int>("vn_sync_playback_del_session"); }
// The bool is not written, so the caller must set it before the call. The pointer returned is no
// frame and must not be read.
void* vn_get_decoded_frame(void*, bool*) { return DispatchFakes::answer<void*>("vn_get_decoded_frame"); }
int vn_seek_by_time(void*, const char*) { return DispatchFakes::answer<int>("vn_seek_by_time"); }
int vn_seek_by_key_frame_index(void*, int) { return DispatchFakes::answer<int>("vn_seek_by_key_frame_index"); }
int vn_switch_stream_type(void*, const char*) { return DispatchFakes::answer<int>("vn_switch_stream_type"); }
int vn_set_play_mode(void*, const char*) { return DispatchFakes::answer<int>("vn_set_play_mode"); }
int vn_send_human_face_param(void*, const char*, int) { return DispatchFakes::answer<int>("vn_send_human_face_param"); }
int vn_open_sound(void*) { return DispatchFakes::answer<int>("vn_open_sound"); }
int vn_close_sound(void*) { return DispatchFakes::answer<int>("vn_close_sound"); }
int vn_set_volume(void*, int) { return DispatchFakes::answer<int>("vn_set_volume"); }
// Does not give back what vn_set_volume was given; the fakes keep no volume, so the two calls are
// independent.
int vn_get_volume(void*) { return DispatchFakes::answer<int>("vn_get_volume"); }
int vn_set_mute_on(void*) { return DispatchFakes::answer<int>("vn_set_mute_on"); }
int vn_set_mute_off(void*) { return DispatchFakes::answer<int>("vn_set_mute_off"); }
int vn_start_record(void*, const char*) { return DispatchFakes::answer<int>("vn_start_record"); }
int vn_stop_record(void*) { return DispatchFakes::answer<int>("vn_stop_record"); }
// Differs from vn_stop_record by the extra record, which is left as it was. The two names let a
// test see which kind of stop the dispatch chose.
int vn_stop_record_ex(void*, record_ex_param*) { return DispatchFakes::answer<int>("vn_stop_record_ex"); }
int vn_manual_switch_record(void*, const char*) { return DispatchFakes::answer<int>("vn_manual_switch_record"); }
int vn_capture_picture(void*, const char*) { return DispatchFakes::answer<int>("vn_capture_picture"); }
int vn_capture_picture_to_buf(void*, const capture_picture_buf_param*) { return DispatchFakes::answer<int>("vn_capture_picture_to_buf"); }
int vn_get_current_time(void*, char*, int) { return DispatchFakes::answer<int>("vn_get_current_time"); }
// Answers as uint64_t; read as an int, the value could be cut short.
uint64_t vn_get_current_time_millisecond(void*) { return DispatchFakes::answer<uint64_t>("vn_get_current_time_millisecond"); }
int vn_set_video_proportion(void*, const char*) { return DispatchFakes::answer<int>("vn_set_video_proportion"); }
// The odd spelling is the function's real name. A change must cover the header, the callers, this
// definition and the string together.
int vn_set_fishsye_mode(void*, int) { return DispatchFakes::answer<int>("vn_set_fishsye_mode"); }
int vn_fisheye_mouse_control(void*, const char*) { return DispatchFakes::answer<int>("vn_fisheye_mouse_control"); }
int vn_fisheye_ptz_control(void*, const char*) { return DispatchFakes::answer<int>("vn_fisheye_ptz_control"); }
int vn_window_in_zoom_status(void*) { return DispatchFakes::answer<int>("vn_window_in_zoom_status"); }
int vn_set_color(void*, const vn_color*) { return DispatchFakes::answer<int>("vn_set_color"); }
// vn_draw_line, vn_draw_rect and vn_draw_hollow_circle take the same arguments, so only the name
// shows which shape was asked for. Nothing is drawn, and the rectangle is not read.
int vn_draw_line(void*, const vn_rect*, int) { return DispatchFakes::answer<int>("vn_draw_line"); }
int vn_draw_rect(void*, const vn_rect*, int) { return DispatchFakes::answer<int>("vn_draw_rect"); }
int vn_draw_solid_rect(void*, const vn_rect*, int, float) { return DispatchFakes::answer<int>("vn_draw_solid_rect"); }
int vn_draw_hollow_circle(void*, const vn_rect*, int) { return DispatchFakes::answer<int>("vn_draw_hollow_circle"); }
int vn_draw_text(void*, const char*, const vn_rect*) { return DispatchFakes::answer<int>("vn_draw_text"); }
// The two sizes are not written, so the caller's own starting values are what it sees afterwards.
int vn_get_frame_width_and_height(void*, int*, int*) { return DispatchFakes::answer<int>("vn_get_frame_width_and_height"); }
int vn_adjust_render_frame_rect(void*, const vn_rect*) { return DispatchFakes::answer<int>("vn_adjust_render_frame_rect"); }
// Takes a path instead of a handle and does not open it, so a test may name a file that does not
// exist.
int vn_get_file_time(const char*, char*, int) { return DispatchFakes::answer<int>("vn_get_file_time"); }
int vn_get_file_key_frame_count(const char*) { return DispatchFakes::answer<int>("vn_get_file_key_frame_count"); }
// The onvif search is started and stopped by two functions that return plain codes, and the stop
// takes no argument; there is no handle to carry between them.
int onvif_search_device_start(const char*, vn_json_callback, void*) { return DispatchFakes::answer<int>("onvif_search_device_start"); }
int onvif_search_device_stop(void) { return DispatchFakes::answer<int>("onvif_search_device_stop"); }
void* onvif_create_device(void) { return DispatchFakes::answer<void*>("onvif_create_device"); }
int onvif_destroy_device(void*) { return DispatchFakes::answer<int>("onvif_destroy_device"); }
int onvif_device_logout(void*) { return DispatchFakes::answer<int>("onvif_device_logout"); }
int onvif_get_login_rsp(void*, char*, int) { return DispatchFakes::answer<int>("onvif_get_login_rsp"); }
int onvif_get_device_type(void*) { return DispatchFakes::answer<int>("onvif_get_device_type"); }
int onvif_get_channel_number(void*) { return DispatchFakes::answer<int>("onvif_get_channel_number"); }
int onvif_get_analogy_channel_number(void*) { return DispatchFakes::answer<int>("onvif_get_analogy_channel_number"); }
int onvif_capture_picture_from_device(void*, const char*) { return DispatchFakes::answer<int>("onvif_capture_picture_from_device"); }
int onvif_ptz_control(void*, const char*) { return DispatchFakes::answer<int>("onvif_ptz_control"); }
// Unlike vn_start_preview this ignores the start status, so a callback in the record hears
// nothing. The hik and dh previews behave the same way.
void* onvif_start_preview(const _preview_param_*) { return DispatchFakes::answer<void*>("onvif_start_preview"); }
int onvif_get_current_time(void*, char*, int) { return DispatchFakes::answer<int>("onvif_get_current_time"); }
int onvif_stop_preview(void*) { return DispatchFakes::answer<int>("onvif_stop_preview"); }
int onvif_open_sound(void*) { return DispatchFakes::answer<int>("onvif_open_sound"); }
int onvif_close_sound(void*) { return DispatchFakes::answer<int>("onvif_close_sound"); }
int onvif_set_volume(void*, int) { return DispatchFakes::answer<int>("onvif_set_volume"); }
int onvif_start_record(void*, const char*) { return DispatchFakes::answer<int>("onvif_start_record"); }
// Takes the record that vn_stop_record_ex takes, while the hik and dh stops take only the handle.
// As it is dropped here, a test cannot tell whether the dispatch passed a record or null.
int onvif_stop_record(void*, record_ex_param*) { return DispatchFakes::answer<int>("onvif_stop_record"); }
int onvif_capture_picture(void*, const char*) { return DispatchFakes::answer<int>("onvif_capture_picture"); }
int onvif_switch_stream_type(void*, const char*) { return DispatchFakes::answer<int>("onvif_switch_stream_type"); }
int onvif_adjust_render_frame_rect(void*, const vn_rect*) { return DispatchFakes::answer<int>("onvif_adjust_render_frame_rect"); }
int onvif_set_color(void*, const vn_color*) { return DispatchFakes::answer<int>("onvif_set_color"); }
int onvif_draw_rect(void*, const vn_rect*, int) { return DispatchFakes::answer<int>("onvif_draw_rect"); }
int hik_search_device_start(const char*, vn_json_callback, void*) { return DispatchFakes::answer<int>("hik_search_device_start"); }
int hik_search_device_stop(void) { return DispatchFakes::answer<int>("hik_search_device_stop"); }
void* hik_create_device(void) { return DispatchFakes::answer<void*>("hik_create_device"); }
int hik_destroy_device(void*) { return DispatchFakes::answer<int>("hik_destroy_device"); }
int hik_device_logout(void*) { return DispatchFakes::answer<int>("hik_device_logout"); }
int hik_get_login_rsp(void*, char*, int) { return DispatchFakes::answer<int>("hik_get_login_rsp"); }
int hik_get_device_type(void*) { return DispatchFakes::answer<int>("hik_get_device_type"); }
int hik_get_channel_number(void*) { return DispatchFakes::answer<int>("hik_get_channel_number"); }
int hik_get_analogy_channel_number(void*) { return DispatchFakes::answer<int>("hik_get_analogy_channel_number"); }
void* hik_start_preview(const _preview_param_*) { return DispatchFakes::answer<void*>("hik_start_preview"); }
int hik_stop_preview(void*) { return DispatchFakes::answer<int>("hik_stop_preview"); }
void* hik_search_record_by_month(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("hik_search_record_by_month"); }
void* hik_search_record_by_day(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("hik_search_record_by_day"); }
void* hik_search_record_by_day_batch(void*, const char*, vn_json_batch_callback, void*) { return DispatchFakes::answer<void*>("hik_search_record_by_day_batch"); }
int hik_stop_search_record(void*) { return DispatchFakes::answer<int>("hik_stop_search_record"); }
void* hik_start_download_by_file(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("hik_start_download_by_file"); }
void* hik_start_download_by_time(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("hik_start_download_by_time"); }
int hik_stop_download(void*) { return DispatchFakes::answer<int>("hik_stop_download"); }
// Reads neither startStatus nor refuseLocalStart, so a test that refuses local starts still gets a
// handle from here and from the dh one.
void* hik_start_local_playback(const _local_playback_param_*) { return DispatchFakes::answer<void*>("hik_start_local_playback"); }
void* hik_start_remote_playback(const remote_playback_param*) { return DispatchFakes::answer<void*>("hik_start_remote_playback"); }
int hik_stop_playback(void*) { return DispatchFakes::answer<int>("hik_stop_playback"); }
int hik_open_sound(void*) { return DispatchFakes::answer<int>("hik_open_sound"); }
int hik_close_sound(void*) { return DispatchFakes::answer<int>("hik_close_sound"); }
int hik_set_volume(void*, int) { return DispatchFakes::answer<int>("hik_set_volume"); }
int hik_get_volume(void*) { return DispatchFakes::answer<int>("hik_get_volume"); }
int hik_start_record(void*, const char*) { return DispatchFakes::answer<int>("hik_start_record"); }
int hik_stop_record(void*) { return DispatchFakes::answer<int>("hik_stop_record"); }
int hik_capture_picture(void*, const char*) { return DispatchFakes::answer<int>("hik_capture_picture"); }
int hik_get_file_time(const char*, char*, int) { return DispatchFakes::answer<int>("hik_get_file_time"); }
int hik_get_current_time(void*, char*, int) { return DispatchFakes::answer<int>("hik_get_current_time"); }
int hik_seek_by_time(void*, const char*) { return DispatchFakes::answer<int>("hik_seek_by_time"); }
int hik_switch_stream_type(void*, const char*) { return DispatchFakes::answer<int>("hik_switch_stream_type"); }
int hik_set_play_mode(void*, const char*) { return DispatchFakes::answer<int>("hik_set_play_mode"); }
int hik_ptz_control(void*, const char*) { return DispatchFakes::answer<int>("hik_ptz_control"); }
int hik_localplay_nextfile(void*) { return DispatchFakes::answer<int>("hik_localplay_nextfile"); }
// From here to dh_localplay_nextfile the dh fakes repeat the hik ones above in the same order and
// with the same parameters. A dh call routed to hik would compile, so each string must carry the
// right prefix; one left as hik_ after a copy would hide such a mistake.
int dh_search_device_start(const char*, vn_json_callback, void*) { return DispatchFakes::answer<int>("dh_search_device_start"); }
int dh_search_device_stop(void) { return DispatchFakes::answer<int>("dh_search_device_stop"); }
void* dh_create_device(void) { return DispatchFakes::answer<void*>("dh_create_device"); }
int dh_destroy_device(void*) { return DispatchFakes::answer<int>("dh_destroy_device"); }
int dh_device_logout(void*) { return DispatchFakes::answer<int>("dh_device_logout"); }
int dh_get_login_rsp(void*, char*, int) { return DispatchFakes::answer<int>("dh_get_login_rsp"); }
int dh_get_device_type(void*) { return DispatchFakes::answer<int>("dh_get_device_type"); }
int dh_get_channel_number(void*) { return DispatchFakes::answer<int>("dh_get_channel_number"); }
int dh_get_analogy_channel_number(void*) { return DispatchFakes::answer<int>("dh_get_analogy_channel_number"); }
void* dh_start_preview(const _preview_param_*) { return DispatchFakes::answer<void*>("dh_start_preview"); }
int dh_stop_preview(void*) { return DispatchFakes::answer<int>("dh_stop_preview"); }
void* dh_search_record_by_month(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("dh_search_record_by_month"); }
void* dh_search_record_by_day(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("dh_search_record_by_day"); }
void* dh_search_record_by_day_batch(void*, const char*, vn_json_batch_callback, void*) { return DispatchFakes::answer<void*>("dh_search_record_by_day_batch"); }
int dh_stop_search_record(void*) { return DispatchFakes::answer<int>("dh_stop_search_record"); }
void* dh_start_download_by_file(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("dh_start_download_by_file"); }
void* dh_start_download_by_time(void*, const char*, vn_json_callback, void*) { return DispatchFakes::answer<void*>("dh_start_download_by_time"); }
int dh_stop_download(void*) { return DispatchFakes::answer<int>("dh_stop_download"); }
void* dh_start_local_playback(const _local_playback_param_*) { return DispatchFakes::answer<void*>("dh_start_local_playback"); }
void* dh_start_remote_playback(const remote_playback_param*) { return DispatchFakes::answer<void*>("dh_start_remote_playback"); }
int dh_stop_playback(void*) { return DispatchFakes::answer<int>("dh_stop_playback"); }
int dh_open_sound(void*) { return DispatchFakes::answer<int>("dh_open_sound"); }
int dh_close_sound(void*) { return DispatchFakes::answer<int>("dh_close_sound"); }
int dh_set_volume(void*, int) { return DispatchFakes::answer<int>("dh_set_volume"); }
int dh_get_volume(void*) { return DispatchFakes::answer<int>("dh_get_volume"); }
int dh_start_record(void*, const char*) { return DispatchFakes::answer<int>("dh_start_record"); }
int dh_stop_record(void*) { return DispatchFakes::answer<int>("dh_stop_record"); }
int dh_capture_picture(void*, const char*) { return DispatchFakes::answer<int>("dh_capture_picture"); }
int dh_get_file_time(const char*, char*, int) { return DispatchFakes::answer<int>("dh_get_file_time"); }
int dh_get_current_time(void*, char*, int) { return DispatchFakes::answer<int>("dh_get_current_time"); }
int dh_seek_by_time(void*, const char*) { return DispatchFakes::answer<int>("dh_seek_by_time"); }
int dh_switch_stream_type(void*, const char*) { return DispatchFakes::answer<int>("dh_switch_stream_type"); }
int dh_set_play_mode(void*, const char*) { return DispatchFakes::answer<int>("dh_set_play_mode"); }
int dh_ptz_control(void*, const char*) { return DispatchFakes::answer<int>("dh_ptz_control"); }
int dh_localplay_nextfile(void*) { return DispatchFakes::answer<int>("dh_localplay_nextfile"); }
// Has the same parameters as vn_send_simple_command, and the command record is not read, so the
// test sees the route but not the command.
int hik_send_simple_command(void*, const simple_command_param*) { return DispatchFakes::answer<int>("hik_send_simple_command"); }
uint64_t dh_get_current_time_millisecond(void*) { return DispatchFakes::answer<uint64_t>("dh_get_current_time_millisecond"); }


// The login members build the request record: keep a copy so the test can read it.
int vn_device_login_ex(const device_login_param* param) { return DispatchFakes::login("vn_device_login_ex", param); }
// Goes through DispatchFakes::login rather than answer, because for a login the fields the
// dispatch filled in matter as much as the route. The name still goes along, so the two can be
// checked together.
int onvif_device_login(const device_login_param* param) { return DispatchFakes::login("onvif_device_login", param); }
int hik_device_login(const device_login_param* param) { return DispatchFakes::login("hik_device_login", param); }
int dh_device_login(const device_login_param* param) { return DispatchFakes::login("dh_device_login", param); }

// Picture ids travel as handles: keep the id the dispatch hands on.
int vn_upload_picture_from_memory(void*, const char*, int) { DispatchFakes::record("vn_upload_picture_from_memory"); return DispatchFakes::nextPictureId(); }
// Returns a plain 0 instead of an answer that names it, so the name is recorded by a call of its
// own. If the upload gave out id 7 and the dispatch turned it into a handle and back,
// lastPictureId must read 7 after the delete.
int vn_delete_picture(void*, int id) { DispatchFakes::record("vn_delete_picture"); DispatchFakes::lastPictureId() = id; return 0; }
// Writes the same lastPictureId as the delete, so a test that does both must read the id after
// each call. The rectangle and the float are dropped.
int vn_draw_picture(void*, int id, const vn_rect*, float) { DispatchFakes::record("vn_draw_picture"); DispatchFakes::lastPictureId() = id; return 0; }
