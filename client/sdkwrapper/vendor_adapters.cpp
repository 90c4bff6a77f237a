/*
 * Answers calls for two vendors with constant refusals, without touching a device, a file or the
 * arguments. One macro holds the common set of functions and is expanded once for each prefix, so
 * both vendors behave alike. Two further functions stand outside it because each exists for one
 * prefix only. Nothing is stored between calls, so the order of calls does not matter.
 */
#include "vendor_adapters.h"

// `prefix##` glues the prefix to the name, so `hik_` yields hik_create_device. Functions returning
// int give -1 and those returning a pointer give null, except localplay_nextfile, which gives 0.
// Output buffers are left as they were, and callbacks are not called. Parameter types must match
// the declarations in the header: a different list would define an overload and leave the declared
// function without a body. A `//` comment inside the macro would swallow the lines joined to it.
#define VN_ADAPTER_DEFINE(prefix)                                                                   \
    int prefix##search_device_start(const char*, vn_json_callback, void*) { return -1; }           \
    int prefix##search_device_stop(void) { return -1; }                                             \
    void* prefix##create_device(void) { return nullptr; }                                           \
    int prefix##destroy_device(void*) { return -1; }                                                \
    int prefix##device_login(const device_login_param*) { return -1; }                              \
    int prefix##device_logout(void*) { return -1; }                                                 \
    int prefix##get_login_rsp(void*, char*, int) { return -1; }                                     \
    int prefix##get_device_type(void*) { return -1; }                                               \
    int prefix##get_channel_number(void*) { return -1; }                                            \
    int prefix##get_analogy_channel_number(void*) { return -1; }                                    \
    void* prefix##start_preview(const _preview_param_*) { return nullptr; }                         \
    int prefix##stop_preview(void*) { return -1; }                                                  \
    void* prefix##search_record_by_month(void*, const char*, vn_json_callback, void*) { return nullptr; } \
    void* prefix##search_record_by_day(void*, const char*, vn_json_callback, void*) { return nullptr; }   \
    void* prefix##search_record_by_day_batch(void*, const char*, vn_json_batch_callback, void*) { return nullptr; } \
    int prefix##stop_search_record(void*) { return -1; }                                            \
    void* prefix##start_download_by_file(void*, const char*, vn_json_callback, void*) { return nullptr; } \
    void* prefix##start_download_by_time(void*, const char*, vn_json_callback, void*) { return nullptr; } \
    int prefix##stop_download(void*) { return -1; }                                                \
    void* prefix##start_local_playback(const _local_playback_param_*) { return nullptr; }           \
    void* prefix##start_remote_playback(const remote_playback_param*) { return nullptr; }           \
    int prefix##stop_playback(void*) { return -1; }                                                 \
    int prefix##open_sound(void*) { return -1; }                                                    \
    int prefix##close_sound(void*) { return -1; }                                                   \
    int prefix##set_volume(void*, int) { return -1; }                                               \
    int prefix##get_volume(void*) { return -1; }                                                    \
    int prefix##start_record(void*, const char*) { return -1; }                                     \
    int prefix##stop_record(void*) { return -1; }                                                   \
    int prefix##capture_picture(void*, const char*) { return -1; }                                  \
    int prefix##get_file_time(const char*, char*, int) { return -1; }                               \
    int prefix##get_current_time(void*, char*, int) { return -1; }                                 \
    int prefix##seek_by_time(void*, const char*) { return -1; }                                     \
    int prefix##switch_stream_type(void*, const char*) { return -1; }                               \
    int prefix##set_play_mode(void*, const char*) { return -1; }                                    \
    int prefix##ptz_control(void*, const char*) { return -1; }                                      \
    int prefix##localplay_nextfile(void*) { return 0; }

// A real back end for one prefix has to replace its whole expansion, because a function defined
// beside it would be a second definition.
VN_ADAPTER_DEFINE(hik_)
VN_ADAPTER_DEFINE(dh_)

int hik_send_simple_command(void*, const simple_command_param*) { return -1; }
// The return type is unsigned, so there is no -1 to refuse with; 0 is also what
// qt_get_current_time_millisecond gives for a vendor without a case.
uint64_t dh_get_current_time_millisecond(void*) { return 0; }
