// The vendor dispatch routes each member to the back end of the device's vendor, hands
// the arguments and the result through unchanged, and answers the member's refusal value
// for a vendor without a back end, without calling anything.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DispatchFakes.h"
#include "vendor_dispatch.h"

namespace {

using DispatchFakes::calls;

// Made-up addresses that point to no object, so nothing on the way may read through them. The two
// values differ, which lets a check tell a device from a session.
void* const kDevice = reinterpret_cast<void*>(0x1000);
void* const kSession = reinterpret_cast<void*>(0x2000);
const char* const kJson = "{}";
// Shared by the rows that need an output buffer; they pass 64 as its size, so the two have to
// change together.
char g_buffer[64];
vn_rect g_rect{};
vn_color g_color{};

long long result(int value) { return value; }
long long result(uint64_t value) { return static_cast<long long>(value); }
// A null handle becomes 0, which is why the rows of handle members give 0 as their refusal.
long long result(void* value) { return static_cast<long long>(reinterpret_cast<intptr_t>(value)); }

struct Row {
    const char* member;
    std::function<long long(unsigned vendor)> call;
    const char* backEnd[4];  // by vendor 0..3; null: the vendor has none
    // Kept in the form the result overloads produce: 0 stands for a null handle as well as for a
    // plain zero, and negative codes stay as they are.
    long long refusal;
};

// The argument list is passed in its own parentheses, so its commas don't split it into several
// macro arguments, and it lands right behind the member name: qt_stop_talk with (v, kSession)
// becomes result(qt_stop_talk(v, kSession)). Each list has to name the vendor v, the lambda's
// parameter. The lambda captures nothing, so other arguments have to be constants or objects at
// namespace scope. The four names follow the order of vendors 0 to 3.
#define ROW(member, call, vn, hik, dh, onvif, refusal) \
    Row{#member, [](unsigned v) { return result(member call); }, {vn, hik, dh, onvif}, refusal}

// Expected routing, one row per member. A new member of the dispatch is covered only once it has a
// row here. The plain login and the picture members are left to their own tests below, because a
// row compares just the name and the answer, while those also need the record or the id that
// arrived.
const std::vector<Row>& rows()
{
    // Some rows don't follow the name pattern and are easy to "correct" by mistake. Stopping a
    // record goes to vn_stop_record_ex for vendor 0, the file time of vendor 3 comes from
    // vn_get_file_time, the extended login reaches the plain device_login of vendors 1 to 3, and
    // stopping a device search has no back end for vendor 0. The refused key member refuses with
    // -6 where the other int members use -1 or 0.
    static const std::vector<Row> table = {
        ROW(qt_sdk_wrapper_init, (v, kJson), "vn_sdk_wrapper_init", nullptr, nullptr, nullptr, -1),
        ROW(qt_sdk_wrapper_uninit, (v, kJson), "vn_sdk_wrapper_uninit", nullptr, nullptr, nullptr, -1),
        ROW(qt_init_log, (v, kJson), "vn_init_log", nullptr, nullptr, nullptr, -1),
        ROW(qt_init_log_ex, (v, nullptr), "vn_init_log_ex", nullptr, nullptr, nullptr, -1),
        ROW(qt_search_device, (v, kJson, nullptr, nullptr), "vn_search_device", "hik_search_device_start",
            "dh_search_device_start", "onvif_search_device_start", -1),
        ROW(qt_search_device_stop, (v), nullptr, "hik_search_device_stop", "dh_search_device_stop",
            "onvif_search_device_stop", -1),
        ROW(qt_modify_device, (v, kJson), "vn_modify_device", nullptr, nullptr, nullptr, -1),
        ROW(qt_create_device, (v), "vn_create_device", "hik_create_device", "dh_create_device",
            "onvif_create_device", 0),
        ROW(qt_destroy_device, (v, kDevice), "vn_destroy_device", "hik_destroy_device", "dh_destroy_device",
            "onvif_destroy_device", -1),
        ROW(qt_device_login_ex, (v, nullptr), "vn_device_login_ex", "hik_device_login", "dh_device_login",
            "onvif_device_login", -1),
        ROW(qt_device_logout, (v, kDevice), "vn_device_logout", "hik_device_logout", "dh_device_logout",
            "onvif_device_logout", -1),
        ROW(qt_get_login_rsp, (v, kDevice, g_buffer, 64), "vn_get_login_rsp", "hik_get_login_rsp",
            "dh_get_login_rsp", "onvif_get_login_rsp", -1),
        ROW(qt_get_device_type, (v, kDevice), "vn_get_device_type", "hik_get_device_type", "dh_get_device_type",
            "onvif_get_device_type", -1),
        ROW(qt_get_channel_number, (v, kDevice), "vn_get_channel_number", "hik_get_channel_number",
            "dh_get_channel_number", "onvif_get_channel_number", -1),
        ROW(qt_get_analogy_channel_number, (v, kDevice), "vn_get_analogy_channel_number",
            "hik_get_analogy_channel_number", "dh_get_analogy_channel_number", "onvif_get_analogy_channel_number", -1),
        ROW(qt_has_authority, (v, kDevice, kJson), "vn_has_authority", nullptr, nullptr, nullptr, 0),
        ROW(qt_has_ability, (v, kDevice, kJson), "vn_has_ability", nullptr, nullptr, nullptr, 0),
        ROW(qt_start_preview, (v, nullptr), "vn_start_preview", "hik_start_preview", "dh_start_preview",
            "onvif_start_preview", 0),
        ROW(qt_stop_preview, (v, kSession), "vn_stop_preview", "hik_stop_preview", "dh_stop_preview",
            "onvif_stop_preview", -1),
        ROW(qt_get_decoded_frame, (v, kSession, nullptr), "vn_get_decoded_frame", nullptr, nullptr, nullptr, 0),
        ROW(qt_search_record_by_month, (v, kDevice, kJson, nullptr, nullptr), "vn_search_record_by_month",
            "hik_search_record_by_month", "dh_search_record_by_month", nullptr, 0),
        ROW(qt_search_record_by_day, (v, kDevice, kJson, nullptr, nullptr), "vn_search_record_by_day",
            "hik_search_record_by_day", "dh_search_record_by_day", nullptr, 0),
        ROW(qt_search_record_by_day_batch, (v, kDevice, kJson, nullptr, nullptr), "vn_search_record_by_day_batch",
            "hik_search_record_by_day_batch", "dh_search_record_by_day_batch", nullptr, 0),
        ROW(qt_stop_search_record, (v, kSession), "vn_stop_search_record", "hik_stop_search_record",
            "dh_stop_search_record", nullptr, -1),
        ROW(qt_start_download_by_file, (v, kDevice, kJson, nullptr, nullptr), "vn_start_download_by_file",
            "hik_start_download_by_file", "dh_start_download_by_file", nullptr, 0),
        ROW(qt_start_download_by_time, (v, kDevice, kJson, nullptr, nullptr), "vn_start_download_by_time",
            "hik_start_download_by_time", "dh_start_download_by_time", nullptr, 0),
        ROW(qt_stop_download, (v, kSession), "vn_stop_download", "hik_stop_download", "dh_stop_download", nullptr, -1),
        ROW(qt_start_local_playback, (v, nullptr), "vn_start_local_playback", "hik_start_local_playback",
            "dh_start_local_playback", nullptr, 0),
        ROW(qt_start_remote_playback, (v, nullptr), "vn_start_remote_playback", "hik_start_remote_playback",
            "dh_start_remote_playback", nullptr, 0),
        ROW(qt_start_sync_playback, (v, nullptr), "vn_start_sync_playback", nullptr, nullptr, nullptr, 0),
        ROW(qt_stop_playback, (v, kSession), "vn_stop_playback", "hik_stop_playback", "dh_stop_playback", nullptr, -1),
        ROW(qt_open_sound, (v, kSession), "vn_open_sound", "hik_open_sound", "dh_open_sound", "onvif_open_sound", -1),
        ROW(qt_close_sound, (v, kSession), "vn_close_sound", "hik_close_sound", "dh_close_sound",
            "onvif_close_sound", -1),
        ROW(qt_set_volume, (v, kSession, 50), "vn_set_volume", "hik_set_volume", "dh_set_volume",
            "onvif_set_volume", -1),
        ROW(qt_get_volume, (v, kSession), "vn_get_volume", "hik_get_volume", "dh_get_volume", nullptr, -1),
        ROW(qt_set_mute_on, (v, kSession), "vn_set_mute_on", nullptr, nullptr, nullptr, -1),
        ROW(qt_set_mute_off, (v, kSession), "vn_set_mute_off", nullptr, nullptr, nullptr, -1),
        ROW(qt_start_record, (v, kSession, kJson), "vn_start_record", "hik_start_record", "dh_start_record",
            "onvif_start_record", -1),
        ROW(qt_stop_record, (v, kSession, nullptr), "vn_stop_record_ex", "hik_stop_record", "dh_stop_record",
            "onvif_stop_record", -1),
        ROW(qt_capture_picture_from_device, (v, kDevice, kJson), "vn_capture_picture_from_device", nullptr, nullptr,
            "onvif_capture_picture_from_device", -1),
        ROW(qt_capture_picture, (v, kSession, kJson), "vn_capture_picture", "hik_capture_picture",
            "dh_capture_picture", "onvif_capture_picture", -1),
        ROW(qt_capture_picture_to_buf, (v, kSession, nullptr), "vn_capture_picture_to_buf", nullptr, nullptr,
            nullptr, -1),
        ROW(qt_get_file_time, (v, "a.vn", g_buffer, 64), "vn_get_file_time", "hik_get_file_time",
            "dh_get_file_time", "vn_get_file_time", -1),
        ROW(qt_get_current_time, (v, kSession, g_buffer, 64), "vn_get_current_time", "hik_get_current_time",
            "dh_get_current_time", "onvif_get_current_time", -1),
        ROW(qt_get_current_time_millisecond, (v, kSession), "vn_get_current_time_millisecond", nullptr,
            "dh_get_current_time_millisecond", nullptr, 0),
        ROW(qt_seek_by_time, (v, kSession, kJson), "vn_seek_by_time", "hik_seek_by_time", "dh_seek_by_time",
            nullptr, -1),
        ROW(qt_get_file_key_frame_count, (v, "a.vn"), "vn_get_file_key_frame_count", nullptr, nullptr, nullptr, -1),
        ROW(qt_seek_by_key_frame_index, (v, kSession, 3), "vn_seek_by_key_frame_index", nullptr, nullptr, nullptr, -1),
        ROW(qt_switch_stream_type, (v, kSession, kJson), "vn_switch_stream_type", "hik_switch_stream_type",
            "dh_switch_stream_type", "onvif_switch_stream_type", -1),
        ROW(qt_set_play_mode, (v, kSession, kJson), "vn_set_play_mode", "hik_set_play_mode", "dh_set_play_mode",
            nullptr, -1),
        ROW(qt_set_video_proportion, (v, kSession, kJson), "vn_set_video_proportion", nullptr, nullptr, nullptr, -1),
        ROW(qt_set_fishsye_mode, (v, kSession, 2), "vn_set_fishsye_mode", nullptr, nullptr, nullptr, -1),
        ROW(qt_fisheye_mouse_control, (v, kSession, kJson), "vn_fisheye_mouse_control", nullptr, nullptr, nullptr, -1),
        ROW(qt_fisheye_ptz_control, (v, kSession, kJson), "vn_fisheye_ptz_control", nullptr, nullptr, nullptr, -1),
        ROW(qt_window_in_zoom_status, (v, kSession), "vn_window_in_zoom_status", nullptr, nullptr, nullptr, 0),
        ROW(qt_query_param, (v, kDevice, kJson, g_buffer, 64), "vn_query_param", nullptr, nullptr, nullptr, -1),
        ROW(qt_set_param, (v, kDevice, kJson, kJson), "vn_set_param", nullptr, nullptr, nullptr, -1),
        ROW(qt_param_refused_key, (v, g_buffer, 64), "vn_param_refused_key", nullptr, nullptr, nullptr, -6),
        ROW(qt_ptz_control, (v, kDevice, kJson), "vn_ptz_control", "hik_ptz_control", "dh_ptz_control",
            "onvif_ptz_control", -1),
        ROW(qt_start_talk_to_device, (v, kDevice, kJson, nullptr, nullptr), "vn_start_talk_to_device", nullptr,
            nullptr, nullptr, 0),
        ROW(qt_start_talk_to_channel, (v, kDevice, kJson, nullptr, nullptr), "vn_start_talk_to_channel", nullptr,
            nullptr, nullptr, 0),
        ROW(qt_stop_talk, (v, kSession), "vn_stop_talk", nullptr, nullptr, nullptr, -1),
        ROW(qt_start_convert_file, (v, kJson, nullptr, nullptr), "vn_start_convert_file", nullptr, nullptr, nullptr, 0),
        ROW(qt_stop_convert_file, (v, kSession), "vn_stop_convert_file", nullptr, nullptr, nullptr, -1),
        ROW(qt_remote_test, (v, kDevice, 7u, kJson, nullptr, nullptr), "vn_remote_test", nullptr, nullptr, nullptr, -1),
        ROW(qt_start_playback_thumbnails, (v, kDevice, kJson, nullptr, nullptr), "vn_start_playback_thumbnails",
            nullptr, nullptr, nullptr, 0),
        ROW(qt_stop_playback_thumbnails, (v, kSession), "vn_stop_playback_thumbnails", nullptr, nullptr, nullptr, -1),
        ROW(qt_start_local_playback_thumbnails, (v, kJson, nullptr, nullptr), "vn_start_local_playback_thumbnails",
            nullptr, nullptr, nullptr, 0),
        ROW(qt_input_local_playback_time, (v, kSession, uint64_t(5)), "vn_input_local_playback_time", nullptr,
            nullptr, nullptr, -1),
        ROW(qt_stop_local_playback_thumbnails, (v, kSession), "vn_stop_local_playback_thumbnails", nullptr, nullptr,
            nullptr, -1),
        ROW(qt_destroy_p2p_resource_enter_background, (v), "vn_destroy_p2p_resource_enter_background", nullptr,
            nullptr, nullptr, -1),
        ROW(qt_start_human_face_alarm_report, (v, nullptr), "vn_start_human_face_alarm_report", nullptr, nullptr,
            nullptr, 0),
        ROW(qt_stop_human_face_alarm_report, (v, kSession), "vn_stop_human_face_alarm_report", nullptr, nullptr,
            nullptr, -1),
        ROW(qt_start_human_face_param, (v, nullptr), "vn_start_human_face_param", nullptr, nullptr, nullptr, 0),
        ROW(qt_send_human_face_param, (v, kSession, kJson, 2), "vn_send_human_face_param", nullptr, nullptr, nullptr,
            -1),
        ROW(qt_stop_human_face_param, (v, kSession), "vn_stop_human_face_param", nullptr, nullptr, nullptr, -1),
        ROW(qt_reset_connection, (v, kDevice), "vn_reset_connection", nullptr, nullptr, nullptr, -1),
        ROW(qt_send_simple_command, (v, kDevice, nullptr), "vn_send_simple_command", "hik_send_simple_command",
            nullptr, nullptr, -1),
        ROW(qt_set_color, (v, kSession, &g_color), "vn_set_color", nullptr, nullptr, "onvif_set_color", -1),
        ROW(qt_draw_line, (v, kSession, &g_rect, 1), "vn_draw_line", nullptr, nullptr, nullptr, -1),
        ROW(qt_draw_rect, (v, kSession, &g_rect, 1), "vn_draw_rect", nullptr, nullptr, "onvif_draw_rect", -1),
        ROW(qt_draw_solid_rect, (v, kSession, &g_rect, 1, 0.5f), "vn_draw_solid_rect", nullptr, nullptr, nullptr, -1),
        ROW(qt_draw_hollow_circle, (v, kSession, &g_rect, 1), "vn_draw_hollow_circle", nullptr, nullptr, nullptr, -1),
        ROW(qt_draw_text, (v, kSession, "t", &g_rect), "vn_draw_text", nullptr, nullptr, nullptr, -1),
        ROW(qt_get_frame_width_and_height, (v, kSession, nullptr, nullptr), "vn_get_frame_width_and_height", nullptr,
            nullptr, nullptr, -1),
        ROW(qt_adjust_render_frame_rect, (v, kSession, &g_rect), "vn_adjust_render_frame_rect", nullptr, nullptr,
            "onvif_adjust_render_frame_rect", -1),
        ROW(qt_start_upgrade, (v, kDevice, kJson, nullptr, nullptr), "vn_start_upgrade", nullptr, nullptr, nullptr, 0),
        ROW(qt_stop_upgrade, (v, kSession), "vn_stop_upgrade", nullptr, nullptr, nullptr, -1),
        ROW(qt_start_async_query_json, (v, kDevice, nullptr), "vn_start_async_query_json", nullptr, nullptr, nullptr, 0),
        ROW(qt_start_async_set_json, (v, kDevice, nullptr), "vn_start_async_set_json", nullptr, nullptr, nullptr, 0),
        ROW(qt_stop_async_json, (v, kDevice, 9), "vn_stop_async_json", nullptr, nullptr, nullptr, -1),
        ROW(qt_manual_switch_record, (v, kSession, kJson), "vn_manual_switch_record", nullptr, nullptr, nullptr, -1),
        ROW(qt_cms_register_callback, (v, kDevice, nullptr), "vn_cms_register_callback", nullptr, nullptr, nullptr,
            -1),
    };
    // The reference stays valid for the whole run, since the static table is built once, on the
    // first call.
    return table;
}

TEST(VendorDispatch, EveryMemberReachesItsVendorsBackEndOrRefuses)
{
    for (const Row& row : rows()) {
        // Goes two past the last vendor with a back end, so 4 and 5 exercise the refusal of
        // unknown vendors for each member.
        for (unsigned vendor = 0; vendor <= 5; ++vendor) {
            // All rows share the same expectations, so a failure could not be placed without the
            // member and vendor in its message.
            SCOPED_TRACE(std::string(row.member) + " vendor " + std::to_string(vendor));
            // The list is shared and keeps growing, so without this the comparison below would
            // also see the calls of earlier rows.
            calls().clear();
            const long long answer = row.call(vendor);
            // The array has four entries, so the bound has to be tested before indexing. Vendors 4
            // and 5 then count as having no back end, the same as a null entry.
            const char* backEnd = vendor < 4 ? row.backEnd[vendor] : nullptr;
            if (backEnd != nullptr) {
                // Comparing the whole list, not just its last entry, also fails a dispatch that
                // calls a second back end or calls the right one twice.
                EXPECT_EQ(calls(), std::vector<std::string>{backEnd});
                EXPECT_EQ(answer, DispatchFakes::valueOf(backEnd));
            } else {
                EXPECT_TRUE(calls().empty());
                EXPECT_EQ(answer, row.refusal);
            }
        }
    }
}

// The plain login takes loose arguments, while the back ends take one record, so the dispatch has
// to fill that record itself. Several fields are pointers that could be swapped unnoticed, so each
// is compared with the value passed in. Vendor 4 shows that a refused login reaches no back end.
TEST(VendorDispatch, LoginBuildsTheRequestRecordInOrder)
{
    // Empty lambdas without captures, which convert to plain function pointers. They are there to
    // be recognised by address, not to be run.
    auto status = [](const char*, void*) {};
    auto json = [](const char*, const char*, void*) {};
    auto raw = [](uint16_t, void*, uint32_t, void*) {};
    // Only its address matters, as the user pointer that has to arrive in the record.
    int user = 0;
    // Indexed by vendor and has four entries, so vendor 4 must leave the loop body before the
    // lookups below.
    const char* expected[] = {"vn_device_login_ex", "hik_device_login", "dh_device_login", "onvif_device_login"};
    for (unsigned vendor = 0; vendor <= 4; ++vendor) {
        SCOPED_TRACE(vendor);
        calls().clear();
        // Blanks the record left by the previous vendor. All vendors get the same arguments, so a
        // login that stored nothing would otherwise pass on the old values.
        DispatchFakes::lastLogin() = device_login_param{};
        const int answer = qt_device_login(vendor, kDevice, kJson, status, json, raw, &user);
        if (vendor == 4) {
            EXPECT_EQ(answer, -1);
            EXPECT_TRUE(calls().empty());
            // Skips the lookups in expected, where index 4 would be past the end, and the record
            // checks, which would find the blank record set above.
            continue;
        }
        EXPECT_EQ(calls(), std::vector<std::string>{expected[vendor]});
        EXPECT_EQ(answer, DispatchFakes::valueOf(expected[vendor]));
        const device_login_param& seen = DispatchFakes::lastLogin();
        EXPECT_EQ(seen.device, kDevice);
        EXPECT_EQ(seen.json, kJson);
        // The cast turns the lambda into a function pointer of the record's own callback type, so
        // the comparison is between two addresses.
        EXPECT_EQ(seen.status_callback, vn_json_callback(status));
        EXPECT_EQ(seen.alarm_json_callback, vn_alarm_json_callback(json));
        EXPECT_EQ(seen.alarm_callback, vn_alarm_raw_callback(raw));
        EXPECT_EQ(seen.user, &user);
    }
    // Either alarm callback may be missing.
    qt_device_login(0, kDevice, kJson, status, nullptr, raw, &user);
    // Here the JSON alarm callback is the one left out while the raw one is given; the null has to
    // arrive as null.
    EXPECT_EQ(DispatchFakes::lastLogin().alarm_json_callback, nullptr);
}

// The back end counts pictures by int id, while the dispatch hands out pointers, so the id itself
// is carried in the pointer value. The test follows it both ways: from id to handle on upload, and
// from handle to id on delete and draw.
TEST(VendorDispatch, PictureIdsTravelAsHandles)
{
    struct Case {
        int id;
        void* handle;
    };
    // An id of 7 becomes the pointer value 7. Both 0 and -1 have to become null: cast directly, -1
    // would give a non-null pointer that a caller would take for a picture.
    for (const Case& c : {Case{7, reinterpret_cast<void*>(7)}, Case{0, nullptr}, Case{-1, nullptr}}) {
        SCOPED_TRACE(c.id);
        DispatchFakes::pictureId() = c.id;
        EXPECT_EQ(qt_upload_picture_from_memory(0, kSession, "png", 3), c.handle);
    }
    // The handle value 42 has to reach the back end as the int 42. A result of 0 is success here,
    // not a value derived from the name as in the table.
    EXPECT_EQ(qt_delete_picture(0, kSession, reinterpret_cast<void*>(42)), 0);
    EXPECT_EQ(DispatchFakes::lastPictureId(), 42);
    // Uses 43 rather than 42, so the id remembered from the delete can't satisfy the check that
    // follows.
    EXPECT_EQ(qt_draw_picture(0, kSession, reinterpret_cast<void*>(43), &g_rect, 1.0f), 0);
    EXPECT_EQ(DispatchFakes::lastPictureId(), 43);
    // Drops whatever the vendor 0 calls left in the list, so the final check speaks only for the
    // vendors that refuse.
    calls().clear();
    // Vendors 1 to 3 have back ends for other members but none for pictures, so they have to
    // refuse just like the unknown vendor 4: null for the upload, -1 for delete and draw.
    for (unsigned vendor : {1u, 2u, 3u, 4u}) {
        EXPECT_EQ(qt_upload_picture_from_memory(vendor, kSession, "png", 3), nullptr);
        EXPECT_EQ(qt_delete_picture(vendor, kSession, reinterpret_cast<void*>(1)), -1);
        EXPECT_EQ(qt_draw_picture(vendor, kSession, reinterpret_cast<void*>(1), &g_rect, 1.0f), -1);
    }
    // Checked once after the loop, which is enough because nothing clears the list in between.
    EXPECT_TRUE(calls().empty());
}

}  // namespace
