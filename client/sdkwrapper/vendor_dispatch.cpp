/*
 * Routes each `qt_` call to the back end of the vendor number it is given: 0 to the `vn_`
 * functions, 1 to `hik_`, 2 to `dh_` and 3 to `onvif_`. No state is kept here and a handle is not
 * checked against the vendor, so a caller must pass the same number with a device or session that
 * it used to create it. Arguments and results mostly pass through unchanged. Pointers are not
 * tested for null on the way, so that is left to the back ends. The usual refusal is -1, or null
 * where a handle is returned, but a few functions refuse with 0 or -6.
 */
#include "vendor_dispatch.h"

#include "onvif/onvif_sdk_wrapper.h"
#include "vendor_adapters.h"

// Each member picks the back end by vendor; a vendor without one falls through to the
// member's refusal value.
#define VN_ON(v, call) \
    case v:            \
        return call;

int qt_sdk_wrapper_init(unsigned vendor, const char* json)
{
    // Expands to `case 0: return vn_sdk_wrapper_init(json);`, so the line after the switch is
    // reached only by other vendors. The macro brings its own semicolon.
    switch (vendor) { VN_ON(0, vn_sdk_wrapper_init(json)) }
    return -1;
}

int qt_sdk_wrapper_uninit(unsigned vendor, const char* json)
{
    switch (vendor) { VN_ON(0, vn_sdk_wrapper_uninit(json)) }
    return -1;
}

int qt_init_log(unsigned vendor, const char* json)
{
    switch (vendor) { VN_ON(0, vn_init_log(json)) }
    return -1;
}

// Takes a struct where qt_init_log takes JSON text; both exist for vendor 0 alone.
int qt_init_log_ex(unsigned vendor, const init_log_ex_param* param)
{
    switch (vendor) { VN_ON(0, vn_init_log_ex(param)) }
    return -1;
}

// Available for all four vendors, but vendor 0 cannot be stopped through qt_search_device_stop.
int qt_search_device(unsigned vendor, const char* json, vn_json_callback callback, void* user)
{
    switch (vendor) {
        VN_ON(0, vn_search_device(json, callback, user))
        VN_ON(1, hik_search_device_start(json, callback, user))
        VN_ON(2, dh_search_device_start(json, callback, user))
        VN_ON(3, onvif_search_device_start(json, callback, user))
    }
    return -1;
}

int qt_search_device_stop(unsigned vendor)
{
    // The maker's LAN search has no stop: its later results are dropped by the caller.
    switch (vendor) {
        // Vendor 0 has no case here, so it gets -1 even after a search that started well; that
        // answer does not mean the search had failed.
        VN_ON(1, hik_search_device_stop())
        VN_ON(2, dh_search_device_stop())
        VN_ON(3, onvif_search_device_stop())
    }
    return -1;
}

int qt_modify_device(unsigned vendor, const char* json)
{
    switch (vendor) { VN_ON(0, vn_modify_device(json)) }
    return -1;
}

// The handle is opaque and belongs to the back end that made it. It goes back through
// qt_destroy_device with the same vendor number.
void* qt_create_device(unsigned vendor)
{
    switch (vendor) {
        VN_ON(0, vn_create_device())
        VN_ON(1, hik_create_device())
        VN_ON(2, dh_create_device())
        VN_ON(3, onvif_create_device())
    }
    return nullptr;
}

int qt_destroy_device(unsigned vendor, void* device)
{
    switch (vendor) {
        VN_ON(0, vn_destroy_device(device))
        VN_ON(1, hik_destroy_device(device))
        VN_ON(2, dh_destroy_device(device))
        VN_ON(3, onvif_destroy_device(device))
    }
    return -1;
}

// Packs the separate arguments into the struct that qt_device_login_ex takes, so the choice of
// back end is made in one place.
int qt_device_login(unsigned vendor, void* device, const char* json, vn_json_callback statusCallback,
                    vn_alarm_json_callback jsonAlarmCallback, vn_alarm_raw_callback alarmCallback, void* user)
{
    // The empty braces zero the whole struct, so a member not set below reaches the back end as
    // zero or null.
    device_login_param param{};
    param.device = device;
    param.json = json;
    param.status_callback = statusCallback;
    param.alarm_json_callback = jsonAlarmCallback;
    param.alarm_callback = alarmCallback;
    param.user = user;
    // `param` is a local: a back end that needs its contents after the login call returns has to
    // copy them.
    return qt_device_login_ex(vendor, &param);
}

int qt_device_login_ex(unsigned vendor, const device_login_param* param)
{
    switch (vendor) {
        VN_ON(0, vn_device_login_ex(param))
        VN_ON(1, hik_device_login(param))
        VN_ON(2, dh_device_login(param))
        VN_ON(3, onvif_device_login(param))
    }
    return -1;
}

int qt_device_logout(unsigned vendor, void* device)
{
    switch (vendor) {
        VN_ON(0, vn_device_logout(device))
        VN_ON(1, hik_device_logout(device))
        VN_ON(2, dh_device_logout(device))
        VN_ON(3, onvif_device_logout(device))
    }
    return -1;
}

// A vendor without a case leaves `buffer` untouched, so its contents mean something only after the
// result has been checked.
int qt_get_login_rsp(unsigned vendor, void* device, char* buffer, int size)
{
    switch (vendor) {
        VN_ON(0, vn_get_login_rsp(device, buffer, size))
        VN_ON(1, hik_get_login_rsp(device, buffer, size))
        VN_ON(2, dh_get_login_rsp(device, buffer, size))
        VN_ON(3, onvif_get_login_rsp(device, buffer, size))
    }
    return -1;
}

int qt_get_device_type(unsigned vendor, void* device)
{
    switch (vendor) {
        VN_ON(0, vn_get_device_type(device))
        VN_ON(1, hik_get_device_type(device))
        VN_ON(2, dh_get_device_type(device))
        VN_ON(3, onvif_get_device_type(device))
    }
    return -1;
}

// A refusal is -1, not 0 channels; rule out a negative result before using it as a loop bound or a
// size.
int qt_get_channel_number(unsigned vendor, void* device)
{
    switch (vendor) {
        VN_ON(0, vn_get_channel_number(device))
        VN_ON(1, hik_get_channel_number(device))
        VN_ON(2, dh_get_channel_number(device))
        VN_ON(3, onvif_get_channel_number(device))
    }
    return -1;
}

// Refuses with -1 like qt_get_channel_number, so the two results must be checked before one is
// subtracted from the other.
int qt_get_analogy_channel_number(unsigned vendor, void* device)
{
    switch (vendor) {
        VN_ON(0, vn_get_analogy_channel_number(device))
        VN_ON(1, hik_get_analogy_channel_number(device))
        VN_ON(2, dh_get_analogy_channel_number(device))
        VN_ON(3, onvif_get_analogy_channel_number(device))
    }
    return -1;
}

// Refuses with 0, because a plain truth test would take -1 for a yes. Vendors 1 to 3 therefore
// answer no for any authority asked about.
int qt_has_authority(unsigned vendor, void* device, const char* json)
{
    switch (vendor) { VN_ON(0, vn_has_authority(device, json)) }
    return 0;
}

// As with qt_has_authority, 0 is the refusal, so vendors 1 to 3 report no ability at all.
int qt_has_ability(unsigned vendor, void* device, const char* json)
{
    switch (vendor) { VN_ON(0, vn_has_ability(device, json)) }
    return 0;
}

// There is no error code to read: null is the refusal, and the session that comes back otherwise
// ends in qt_stop_preview.
void* qt_start_preview(unsigned vendor, const _preview_param_* param)
{
    switch (vendor) {
        VN_ON(0, vn_start_preview(param))
        VN_ON(1, hik_start_preview(param))
        VN_ON(2, dh_start_preview(param))
        VN_ON(3, onvif_start_preview(param))
    }
    return nullptr;
}

int qt_stop_preview(unsigned vendor, void* session)
{
    switch (vendor) {
        VN_ON(0, vn_stop_preview(session))
        VN_ON(1, hik_stop_preview(session))
        VN_ON(2, dh_stop_preview(session))
        VN_ON(3, onvif_stop_preview(session))
    }
    return -1;
}

// For vendors 1 to 3 `*valid` is not written. Set it beforehand or test the returned pointer
// first.
void* qt_get_decoded_frame(unsigned vendor, void* session, bool* valid)
{
    switch (vendor) { VN_ON(0, vn_get_decoded_frame(session, valid)) }
    return nullptr;
}

// Vendor 3 has no case in this or the other record searches and gets null; the callback is then
// not called.
void* qt_search_record_by_month(unsigned vendor, void* device, const char* json, vn_json_callback callback, void* user)
{
    switch (vendor) {
        VN_ON(0, vn_search_record_by_month(device, json, callback, user))
        VN_ON(1, hik_search_record_by_month(device, json, callback, user))
        VN_ON(2, dh_search_record_by_month(device, json, callback, user))
    }
    return nullptr;
}

void* qt_search_record_by_day(unsigned vendor, void* device, const char* json, vn_json_callback callback, void* user)
{
    switch (vendor) {
        VN_ON(0, vn_search_record_by_day(device, json, callback, user))
        VN_ON(1, hik_search_record_by_day(device, json, callback, user))
        VN_ON(2, dh_search_record_by_day(device, json, callback, user))
    }
    return nullptr;
}

// Differs from the search by day in its callback type, vn_json_batch_callback, so the same
// receiver cannot serve both.
void* qt_search_record_by_day_batch(unsigned vendor, void* device, const char* json, vn_json_batch_callback callback,
                                    void* user)
{
    switch (vendor) {
        VN_ON(0, vn_search_record_by_day_batch(device, json, callback, user))
        VN_ON(1, hik_search_record_by_day_batch(device, json, callback, user))
        VN_ON(2, dh_search_record_by_day_batch(device, json, callback, user))
    }
    return nullptr;
}

// The one stop for the searches by month, by day and by batch; it takes the search session, not
// the device.
int qt_stop_search_record(unsigned vendor, void* session)
{
    switch (vendor) {
        VN_ON(0, vn_stop_search_record(session))
        VN_ON(1, hik_stop_search_record(session))
        VN_ON(2, dh_stop_search_record(session))
    }
    return -1;
}

// Downloads by file and by time have separate starts but share qt_stop_download.
void* qt_start_download_by_file(unsigned vendor, void* device, const char* json, vn_json_callback callback, void* user)
{
    switch (vendor) {
        VN_ON(0, vn_start_download_by_file(device, json, callback, user))
        VN_ON(1, hik_start_download_by_file(device, json, callback, user))
        VN_ON(2, dh_start_download_by_file(device, json, callback, user))
    }
    return nullptr;
}

void* qt_start_download_by_time(unsigned vendor, void* device, const char* json, vn_json_callback callback, void* user)
{
    switch (vendor) {
        VN_ON(0, vn_start_download_by_time(device, json, callback, user))
        VN_ON(1, hik_start_download_by_time(device, json, callback, user))
        VN_ON(2, dh_start_download_by_time(device, json, callback, user))
    }
    return nullptr;
}

int qt_stop_download(unsigned vendor, void* session)
{
    switch (vendor) {
        VN_ON(0, vn_stop_download(session))
        VN_ON(1, hik_stop_download(session))
        VN_ON(2, dh_stop_download(session))
    }
    return -1;
}

// Vendor 3 is refused here. Recordings of its cameras are in the formats of vendor 0 and are
// played as sessions of that vendor.
void* qt_start_local_playback(unsigned vendor, const _local_playback_param_* param)
{
    switch (vendor) {
        VN_ON(0, vn_start_local_playback(param))
        VN_ON(1, hik_start_local_playback(param))
        VN_ON(2, dh_start_local_playback(param))
    }
    return nullptr;
}

void* qt_start_remote_playback(unsigned vendor, const remote_playback_param* param)
{
    switch (vendor) {
        VN_ON(0, vn_start_remote_playback(param))
        VN_ON(1, hik_start_remote_playback(param))
        VN_ON(2, dh_start_remote_playback(param))
    }
    return nullptr;
}

void* qt_start_sync_playback(unsigned vendor, const sync_playback_param* param)
{
    switch (vendor) { VN_ON(0, vn_start_sync_playback(param)) }
    return nullptr;
}

// Vendor 3 has no case, so a local play of an ONVIF camera's recording has to be stopped under
// vendor 0, where it was started.
int qt_stop_playback(unsigned vendor, void* session)
{
    switch (vendor) {
        VN_ON(0, vn_stop_playback(session))
        VN_ON(1, hik_stop_playback(session))
        VN_ON(2, dh_stop_playback(session))
    }
    return -1;
}

// Unlike the playback starts, the sound calls have a case for vendor 3, whose previews are
// sessions of its own.
int qt_open_sound(unsigned vendor, void* session)
{
    switch (vendor) {
        VN_ON(0, vn_open_sound(session))
        VN_ON(1, hik_open_sound(session))
        VN_ON(2, dh_open_sound(session))
        VN_ON(3, onvif_open_sound(session))
    }
    return -1;
}

int qt_close_sound(unsigned vendor, void* session)
{
    switch (vendor) {
        VN_ON(0, vn_close_sound(session))
        VN_ON(1, hik_close_sound(session))
        VN_ON(2, dh_close_sound(session))
        VN_ON(3, onvif_close_sound(session))
    }
    return -1;
}

int qt_set_volume(unsigned vendor, void* session, int volume)
{
    switch (vendor) {
        VN_ON(0, vn_set_volume(session, volume))
        VN_ON(1, hik_set_volume(session, volume))
        VN_ON(2, dh_set_volume(session, volume))
        VN_ON(3, onvif_set_volume(session, volume))
    }
    return -1;
}

// Vendor 3 accepts qt_set_volume but has no case here, so it answers -1. That is a refusal and not
// a sound level.
int qt_get_volume(unsigned vendor, void* session)
{
    switch (vendor) {
        VN_ON(0, vn_get_volume(session))
        VN_ON(1, hik_get_volume(session))
        VN_ON(2, dh_get_volume(session))
    }
    return -1;
}

// Mute is a call of its own, offered for vendor 0 only; the other vendors answer -1 to it, though
// they have cases for opening and closing the sound.
int qt_set_mute_on(unsigned vendor, void* session)
{
    switch (vendor) { VN_ON(0, vn_set_mute_on(session)) }
    return -1;
}

int qt_set_mute_off(unsigned vendor, void* session)
{
    switch (vendor) { VN_ON(0, vn_set_mute_off(session)) }
    return -1;
}

int qt_start_record(unsigned vendor, void* session, const char* json)
{
    switch (vendor) {
        VN_ON(0, vn_start_record(session, json))
        VN_ON(1, hik_start_record(session, json))
        VN_ON(2, dh_start_record(session, json))
        VN_ON(3, onvif_start_record(session, json))
    }
    return -1;
}

// `param` reaches vendors 0 and 3 only. For 1 and 2 it is dropped, so whatever the caller put in
// it stays as it was.
int qt_stop_record(unsigned vendor, void* session, record_ex_param* param)
{
    switch (vendor) {
        VN_ON(0, vn_stop_record_ex(session, param))
        VN_ON(1, hik_stop_record(session))
        VN_ON(2, dh_stop_record(session))
        VN_ON(3, onvif_stop_record(session, param))
    }
    return -1;
}

// Takes a device handle, while qt_capture_picture takes a session. Both are `void*`, so a mix-up
// compiles.
int qt_capture_picture_from_device(unsigned vendor, void* device, const char* json)
{
    switch (vendor) {
        VN_ON(0, vn_capture_picture_from_device(device, json))
        VN_ON(3, onvif_capture_picture_from_device(device, json))
    }
    return -1;
}

int qt_capture_picture(unsigned vendor, void* session, const char* json)
{
    switch (vendor) {
        VN_ON(0, vn_capture_picture(session, json))
        VN_ON(1, hik_capture_picture(session, json))
        VN_ON(2, dh_capture_picture(session, json))
        VN_ON(3, onvif_capture_picture(session, json))
    }
    return -1;
}

int qt_capture_picture_to_buf(unsigned vendor, void* session, const capture_picture_buf_param* param)
{
    switch (vendor) { VN_ON(0, vn_capture_picture_to_buf(session, param)) }
    return -1;
}

// Works from the file name alone and needs no device or session; the vendor number just chooses
// who reads the file.
int qt_get_file_time(unsigned vendor, const char* file, char* buffer, int size)
{
    // ONVIF recordings are written in the maker's formats.
    switch (vendor) {
        VN_ON(0, vn_get_file_time(file, buffer, size))
        VN_ON(1, hik_get_file_time(file, buffer, size))
        VN_ON(2, dh_get_file_time(file, buffer, size))
        VN_ON(3, vn_get_file_time(file, buffer, size))
    }
    return -1;
}

int qt_get_current_time(unsigned vendor, void* session, char* buffer, int size)
{
    // Case 3 is written out because VN_ON can only return a single expression, and here the first
    // answer decides whether a second back end is asked.
    switch (vendor) {
        VN_ON(0, vn_get_current_time(session, buffer, size))
        VN_ON(1, hik_get_current_time(session, buffer, size))
        VN_ON(2, dh_get_current_time(session, buffer, size))
    case 3: {
        // ONVIF cameras' recordings are written in our own formats, so their local plays are
        // our sessions: a handle that is no ONVIF session is asked as one of ours.
        const int result = onvif_get_current_time(session, buffer, size);
        // Only -5 leads to the second question. A result of 0 or -1 is returned as it is, so other
        // ONVIF errors are not hidden by an answer from vendor 0.
        return result == -5 ? vn_get_current_time(session, buffer, size) : result;
    }
    }
    return -1;
}

// The result is unsigned, so the refusal is 0 and cannot be told from a position at zero. Vendors
// 1 and 3 have no case here although qt_get_current_time serves them.
uint64_t qt_get_current_time_millisecond(unsigned vendor, void* session)
{
    switch (vendor) {
        VN_ON(0, vn_get_current_time_millisecond(session))
        VN_ON(2, dh_get_current_time_millisecond(session))
    }
    return 0;
}

// A local play of an ONVIF camera's recording is sought under vendor 0; vendor 3 itself gets -1.
int qt_seek_by_time(unsigned vendor, void* session, const char* json)
{
    switch (vendor) {
        VN_ON(0, vn_seek_by_time(session, json))
        VN_ON(1, hik_seek_by_time(session, json))
        VN_ON(2, dh_seek_by_time(session, json))
    }
    return -1;
}

// Rule out -1 before the count is used to bound an index for qt_seek_by_key_frame_index.
int qt_get_file_key_frame_count(unsigned vendor, const char* file)
{
    switch (vendor) { VN_ON(0, vn_get_file_key_frame_count(file)) }
    return -1;
}

int qt_seek_by_key_frame_index(unsigned vendor, void* session, int index)
{
    switch (vendor) { VN_ON(0, vn_seek_by_key_frame_index(session, index)) }
    return -1;
}

// Vendor 3 has a case here but none in qt_set_play_mode, so the two cannot be assumed to come
// together.
int qt_switch_stream_type(unsigned vendor, void* session, const char* json)
{
    switch (vendor) {
        VN_ON(0, vn_switch_stream_type(session, json))
        VN_ON(1, hik_switch_stream_type(session, json))
        VN_ON(2, dh_switch_stream_type(session, json))
        VN_ON(3, onvif_switch_stream_type(session, json))
    }
    return -1;
}

int qt_set_play_mode(unsigned vendor, void* session, const char* json)
{
    switch (vendor) {
        VN_ON(0, vn_set_play_mode(session, json))
        VN_ON(1, hik_set_play_mode(session, json))
        VN_ON(2, dh_set_play_mode(session, json))
    }
    return -1;
}

int qt_set_video_proportion(unsigned vendor, void* session, const char* json)
{
    switch (vendor) { VN_ON(0, vn_set_video_proportion(session, json)) }
    return -1;
}

// The mode comes as an enum value, while the other fisheye calls take JSON text.
int qt_set_fishsye_mode(unsigned vendor, void* session, vnFISHEYE_COMB_TYPE_E mode)
{
    switch (vendor) { VN_ON(0, vn_set_fishsye_mode(session, mode)) }
    return -1;
}

int qt_fisheye_mouse_control(unsigned vendor, void* session, const char* json)
{
    switch (vendor) { VN_ON(0, vn_fisheye_mouse_control(session, json)) }
    return -1;
}

// Acts on a session, unlike qt_ptz_control, which takes the device handle.
int qt_fisheye_ptz_control(unsigned vendor, void* session, const char* json)
{
    switch (vendor) { VN_ON(0, vn_fisheye_ptz_control(session, json)) }
    return -1;
}

// Refuses with 0 because the answer is a state: a vendor without a case reads as not zoomed, where
// -1 would test as true.
int qt_window_in_zoom_status(unsigned vendor, void* session)
{
    switch (vendor) { VN_ON(0, vn_window_in_zoom_status(session)) }
    return 0;
}

// The answer is written into the caller's buffer of `size` bytes; vendors 1 to 3 leave that buffer
// untouched and return -1.
int qt_query_param(unsigned vendor, void* device, const char* json, char* buffer, int size)
{
    switch (vendor) { VN_ON(0, vn_query_param(device, json, buffer, size)) }
    return -1;
}

int qt_set_param(unsigned vendor, void* device, const char* json, const char* data)
{
    switch (vendor) { VN_ON(0, vn_set_param(device, json, data)) }
    return -1;
}

// Refuses with -6 and not the usual -1, so a test for -1 alone would miss it. No device goes in,
// so the caller cannot say whose key is meant.
int qt_param_refused_key(unsigned vendor, char* buffer, int size)
{
    switch (vendor) { VN_ON(0, vn_param_refused_key(buffer, size)) }
    return -6;
}

int qt_ptz_control(unsigned vendor, void* device, const char* json)
{
    switch (vendor) {
        VN_ON(0, vn_ptz_control(device, json))
        VN_ON(1, hik_ptz_control(device, json))
        VN_ON(2, dh_ptz_control(device, json))
        VN_ON(3, onvif_ptz_control(device, json))
    }
    return -1;
}

// Talk to a device and talk to a channel start separately but both end in qt_stop_talk. For
// vendors 1 to 3 null comes back and the callback is not called.
void* qt_start_talk_to_device(unsigned vendor, void* device, const char* json, vn_json_callback callback, void* user)
{
    switch (vendor) { VN_ON(0, vn_start_talk_to_device(device, json, callback, user)) }
    return nullptr;
}

void* qt_start_talk_to_channel(unsigned vendor, void* device, const char* json, vn_json_callback callback, void* user)
{
    switch (vendor) { VN_ON(0, vn_start_talk_to_channel(device, json, callback, user)) }
    return nullptr;
}

int qt_stop_talk(unsigned vendor, void* session)
{
    switch (vendor) { VN_ON(0, vn_stop_talk(session)) }
    return -1;
}

// Needs no device. The session it returns has its own stop, qt_stop_convert_file.
void* qt_start_convert_file(unsigned vendor, const char* json, vn_json_callback callback, void* user)
{
    switch (vendor) { VN_ON(0, vn_start_convert_file(json, callback, user)) }
    return nullptr;
}

int qt_stop_convert_file(unsigned vendor, void* session)
{
    switch (vendor) { VN_ON(0, vn_stop_convert_file(session)) }
    return -1;
}

// Returns a plain result and no session, so there is no matching stop call; `kind` is passed on
// unchecked.
int qt_remote_test(unsigned vendor, void* device, unsigned kind, const char* json, vn_remote_test_callback callback,
                   void* user)
{
    switch (vendor) { VN_ON(0, vn_remote_test(device, kind, json, callback, user)) }
    return -1;
}

// Asks a device and reports through a JSON callback. The local variant below takes no device and
// uses vn_thumbnail_callback, and each has its own stop; the two kinds of session must not be
// swapped.
void* qt_start_playback_thumbnails(unsigned vendor, void* device, const char* json, vn_json_callback callback,
                                   void* user)
{
    switch (vendor) { VN_ON(0, vn_start_playback_thumbnails(device, json, callback, user)) }
    return nullptr;
}

int qt_stop_playback_thumbnails(unsigned vendor, void* session)
{
    switch (vendor) { VN_ON(0, vn_stop_playback_thumbnails(session)) }
    return -1;
}

void* qt_start_local_playback_thumbnails(unsigned vendor, const char* json, vn_thumbnail_callback callback, void* user)
{
    switch (vendor) { VN_ON(0, vn_start_local_playback_thumbnails(json, callback, user)) }
    return nullptr;
}

// Meant for a session from qt_start_local_playback_thumbnails, so it is called between that start
// and its stop.
int qt_input_local_playback_time(unsigned vendor, void* session, uint64_t time)
{
    switch (vendor) { VN_ON(0, vn_input_local_playback_time(session, time)) }
    return -1;
}

int qt_stop_local_playback_thumbnails(unsigned vendor, void* session)
{
    switch (vendor) { VN_ON(0, vn_stop_local_playback_thumbnails(session)) }
    return -1;
}

int qt_destroy_p2p_resource_enter_background(unsigned vendor)
{
    switch (vendor) { VN_ON(0, vn_destroy_p2p_resource_enter_background()) }
    return -1;
}

void* qt_start_human_face_alarm_report(unsigned vendor, const human_face_alarm_report_param* param)
{
    switch (vendor) { VN_ON(0, vn_start_human_face_alarm_report(param)) }
    return nullptr;
}

int qt_stop_human_face_alarm_report(unsigned vendor, void* session)
{
    switch (vendor) { VN_ON(0, vn_stop_human_face_alarm_report(session)) }
    return -1;
}

// Opens the session that qt_send_human_face_param writes to, so the order is start, any number of
// sends, stop. The alarm report above is a separate session with its own stop.
void* qt_start_human_face_param(unsigned vendor, const human_face_param* param)
{
    switch (vendor) { VN_ON(0, vn_start_human_face_param(param)) }
    return nullptr;
}

// The length is passed explicitly, so `data` need not end in a zero byte for this call to carry it
// on whole.
int qt_send_human_face_param(unsigned vendor, void* session, const char* data, int size)
{
    switch (vendor) { VN_ON(0, vn_send_human_face_param(session, data, size)) }
    return -1;
}

int qt_stop_human_face_param(unsigned vendor, void* session)
{
    switch (vendor) { VN_ON(0, vn_stop_human_face_param(session)) }
    return -1;
}

int qt_reset_connection(unsigned vendor, void* device)
{
    switch (vendor) { VN_ON(0, vn_reset_connection(device)) }
    return -1;
}

// Vendor 1 has a case and vendor 2 does not, yet both get -1, since hik_send_simple_command is a
// fixed refusal.
int qt_send_simple_command(unsigned vendor, void* device, const simple_command_param* param)
{
    switch (vendor) {
        VN_ON(0, vn_send_simple_command(device, param))
        VN_ON(1, hik_send_simple_command(device, param))
    }
    return -1;
}

// Of the drawing calls, vendor 3 has cases for the colour, qt_draw_rect and
// qt_adjust_render_frame_rect; the others refuse it.
int qt_set_color(unsigned vendor, void* session, const vn_color* color)
{
    switch (vendor) {
        VN_ON(0, vn_set_color(session, color))
        VN_ON(3, onvif_set_color(session, color))
    }
    return -1;
}

// Lines are described by the same vn_rect type as rectangles. `rects` must hold at least `count`
// entries, as neither is checked here.
int qt_draw_line(unsigned vendor, void* session, const vn_rect* rects, int count)
{
    switch (vendor) { VN_ON(0, vn_draw_line(session, rects, count)) }
    return -1;
}

int qt_draw_rect(unsigned vendor, void* session, const vn_rect* rects, int count)
{
    switch (vendor) {
        VN_ON(0, vn_draw_rect(session, rects, count))
        VN_ON(3, onvif_draw_rect(session, rects, count))
    }
    return -1;
}

// `alpha` is handed on as given, with no range check or clamping here.
int qt_draw_solid_rect(unsigned vendor, void* session, const vn_rect* rects, int count, float alpha)
{
    switch (vendor) { VN_ON(0, vn_draw_solid_rect(session, rects, count, alpha)) }
    return -1;
}

int qt_draw_hollow_circle(unsigned vendor, void* session, const vn_rect* rects, int count)
{
    switch (vendor) { VN_ON(0, vn_draw_hollow_circle(session, rects, count)) }
    return -1;
}

int qt_draw_text(unsigned vendor, void* session, const char* text, const vn_rect* rect)
{
    switch (vendor) { VN_ON(0, vn_draw_text(session, text, rect)) }
    return -1;
}

void* qt_upload_picture_from_memory(unsigned vendor, void* session, const char* png, int size)
{
    if (vendor != VENDOR_VN) return nullptr;
    // The id has to be tested before it is returned, which VN_ON cannot express. Id 7 becomes a
    // pointer with the value 7, while 0 or -1 becomes null. The pointer is a number in disguise
    // and must not be dereferenced or freed.
    const int id = vn_upload_picture_from_memory(session, png, size);
    // Only a positive id names a picture; failures come back as no picture.
    return id > 0 ? reinterpret_cast<void*>(intptr_t(id)) : nullptr;
}

int qt_delete_picture(unsigned vendor, void* session, void* picture)
{
    // Undoes the conversion of qt_upload_picture_from_memory: a pointer with the value 7 becomes
    // id 7 again. A null picture is not stopped here and goes on as id 0, which no successful
    // upload returns.
    switch (vendor) { VN_ON(0, vn_delete_picture(session, int(reinterpret_cast<intptr_t>(picture)))) }
    return -1;
}

int qt_draw_picture(unsigned vendor, void* session, void* picture, const vn_rect* rect, float alpha)
{
    // The picture pointer turns back into its id as in qt_delete_picture, so it has to come from
    // an upload under the same vendor.
    switch (vendor) { VN_ON(0, vn_draw_picture(session, int(reinterpret_cast<intptr_t>(picture)), rect, alpha)) }
    return -1;
}

// On refusal `*width` and `*height` are not written, so check the result before reading them.
int qt_get_frame_width_and_height(unsigned vendor, void* session, int* width, int* height)
{
    switch (vendor) { VN_ON(0, vn_get_frame_width_and_height(session, width, height)) }
    return -1;
}

int qt_adjust_render_frame_rect(unsigned vendor, void* session, const vn_rect* rect)
{
    switch (vendor) {
        VN_ON(0, vn_adjust_render_frame_rect(session, rect))
        VN_ON(3, onvif_adjust_render_frame_rect(session, rect))
    }
    return -1;
}

// vn_upgrade_callback has an extra pointer between the text and `user`; the upgrade class passes
// null there. A null result is the refusal and carries no reason.
void* qt_start_upgrade(unsigned vendor, void* device, const char* json, vn_upgrade_callback callback, void* user)
{
    switch (vendor) { VN_ON(0, vn_start_upgrade(device, json, callback, user)) }
    return nullptr;
}

// Takes the session from qt_start_upgrade, not the device that was upgraded.
int qt_stop_upgrade(unsigned vendor, void* session)
{
    switch (vendor) { VN_ON(0, vn_stop_upgrade(session)) }
    return -1;
}

// Refuses with 0 where most int functions here use -1, so a test for a negative result does not
// catch a vendor without a case. `param` is not const, so a back end is free to write to it.
int qt_start_async_query_json(unsigned vendor, void* device, async_query_json_param* param)
{
    switch (vendor) { VN_ON(0, vn_start_async_query_json(device, param)) }
    return 0;
}

// Shares the refusal value 0 with qt_start_async_query_json, so both starts can be checked in the
// same way.
int qt_start_async_set_json(unsigned vendor, void* device, async_set_json_param* param)
{
    switch (vendor) { VN_ON(0, vn_start_async_set_json(device, param)) }
    return 0;
}

// Goes back to -1 as its refusal, unlike the two starts above. It identifies the request by number
// and needs the device as well.
int qt_stop_async_json(unsigned vendor, void* device, int request)
{
    switch (vendor) { VN_ON(0, vn_stop_async_json(device, request)) }
    return -1;
}

int qt_manual_switch_record(unsigned vendor, void* session, const char* json)
{
    switch (vendor) { VN_ON(0, vn_manual_switch_record(session, json)) }
    return -1;
}

// The struct holding the callbacks is passed by pointer and not copied here, so how long it must
// live is up to the back end.
int qt_cms_register_callback(unsigned vendor, void* device, const cms_register_callback_param* param)
{
    switch (vendor) { VN_ON(0, vn_cms_register_callback(device, param)) }
    return -1;
}
