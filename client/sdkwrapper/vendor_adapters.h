/*
 * Declares two parallel sets of functions, alike but for their prefix, for the vendor switch in
 * vendor_dispatch.cpp: `hik_` serves vendor 1 and `dh_` vendor 2. The signatures follow those of
 * the `qt_` functions without the vendor number, so the switch can pass its arguments straight on.
 * Results go back to the caller of the switch unchanged.
 */
#ifndef VN_VENDOR_ADAPTERS_H
#define VN_VENDOR_ADAPTERS_H

// The back ends of vendors 1 and 2: they ignore their arguments and refuse with a fixed
// value, so that a device of either kind fails like any refused device.

#include <stdint.h>

#include "vn_sdk_wrapper.h"

// One list for both prefixes keeps the two sets from drifting apart. A function added here also
// needs a body in VN_ADAPTER_DEFINE and a case in the switch; without the body, a call to it fails
// at link time. Devices and sessions are both plain `void*`, so the compiler does not notice one
// passed for the other, and the parameter names are the guide. stop_record takes no
// record_ex_param, unlike the call it serves.
#define VN_ADAPTER_DECLARE(prefix)                                                             \
    int prefix##search_device_start(const char* json, vn_json_callback callback, void* user);   \
    int prefix##search_device_stop(void);                                                      \
    void* prefix##create_device(void);                                                         \
    int prefix##destroy_device(void* device);                                                  \
    int prefix##device_login(const device_login_param* param);                                 \
    int prefix##device_logout(void* device);                                                   \
    int prefix##get_login_rsp(void* device, char* buffer, int size);                           \
    int prefix##get_device_type(void* device);                                                 \
    int prefix##get_channel_number(void* device);                                              \
    int prefix##get_analogy_channel_number(void* device);                                      \
    void* prefix##start_preview(const _preview_param_* param);                                 \
    int prefix##stop_preview(void* session);                                                   \
    void* prefix##search_record_by_month(void* device, const char* json, vn_json_callback callback, void* user); \
    void* prefix##search_record_by_day(void* device, const char* json, vn_json_callback callback, void* user);   \
    void* prefix##search_record_by_day_batch(void* device, const char* json, vn_json_batch_callback callback, void* user); \
    int prefix##stop_search_record(void* session);                                             \
    void* prefix##start_download_by_file(void* device, const char* json, vn_json_callback callback, void* user); \
    void* prefix##start_download_by_time(void* device, const char* json, vn_json_callback callback, void* user); \
    int prefix##stop_download(void* session);                                                  \
    void* prefix##start_local_playback(const _local_playback_param_* param);                   \
    void* prefix##start_remote_playback(const remote_playback_param* param);                   \
    int prefix##stop_playback(void* session);                                                  \
    int prefix##open_sound(void* session);                                                     \
    int prefix##close_sound(void* session);                                                    \
    int prefix##set_volume(void* session, int volume);                                         \
    int prefix##get_volume(void* session);                                                     \
    int prefix##start_record(void* session, const char* json);                                 \
    int prefix##stop_record(void* session);                                                    \
    int prefix##capture_picture(void* session, const char* json);                              \
    int prefix##get_file_time(const char* file, char* buffer, int size);                       \
    int prefix##get_current_time(void* session, char* buffer, int size);                       \
    int prefix##seek_by_time(void* session, const char* json);                                 \
    int prefix##switch_stream_type(void* session, const char* json);                           \
    int prefix##set_play_mode(void* session, const char* json);                                \
    int prefix##ptz_control(void* device, const char* json);                                   \
    int prefix##localplay_nextfile(void* session);

// Each use declares the full set for its prefix. The macro is undefined right after, so files that
// include this header do not see it.
VN_ADAPTER_DECLARE(hik_)
VN_ADAPTER_DECLARE(dh_)
#undef VN_ADAPTER_DECLARE

int hik_send_simple_command(void* device, const simple_command_param* param);
// Declared for `dh_` alone, as hik_send_simple_command is for `hik_`; the switch has a matching
// case for just that vendor.
uint64_t dh_get_current_time_millisecond(void* session);

#endif
