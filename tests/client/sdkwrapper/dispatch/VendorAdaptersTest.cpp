// The back ends of vendors 1 and 2 refuse everything with fixed values, whatever they are
// given, so a device of either kind fails like a refused device.

#include <gtest/gtest.h>

#include "vendor_adapters.h"

namespace {

// A made-up address with no object behind it, so the adapters have to answer without reading
// through it.
void* const kAny = reinterpret_cast<void*>(0x3000);
// Static storage starts it zeroed, which the last check of the test relies on.
char g_buffer[16];

// Pastes each vendor prefix onto the call, so stop_preview(kAny) checks hik_stop_preview(kAny) and
// dh_stop_preview(kAny). It expands to two statements and needs braces under an if.
#define EXPECT_BOTH(call, expected) \
    EXPECT_EQ(hik_##call, expected); \
    EXPECT_EQ(dh_##call, expected)

TEST(VendorAdapters, AnswerTheirFixedRefusals)
{
    EXPECT_BOTH(search_device_start("{}", nullptr, kAny), -1);
    EXPECT_BOTH(search_device_stop(), -1);
    EXPECT_BOTH(destroy_device(kAny), -1);
    EXPECT_BOTH(device_login(nullptr), -1);
    EXPECT_BOTH(device_logout(kAny), -1);
    EXPECT_BOTH(get_login_rsp(kAny, g_buffer, 16), -1);
    EXPECT_BOTH(get_device_type(kAny), -1);
    EXPECT_BOTH(get_channel_number(kAny), -1);
    EXPECT_BOTH(get_analogy_channel_number(kAny), -1);
    EXPECT_BOTH(stop_preview(kAny), -1);
    EXPECT_BOTH(stop_search_record(kAny), -1);
    EXPECT_BOTH(stop_download(kAny), -1);
    EXPECT_BOTH(stop_playback(kAny), -1);
    EXPECT_BOTH(open_sound(kAny), -1);
    EXPECT_BOTH(close_sound(kAny), -1);
    EXPECT_BOTH(set_volume(kAny, 3), -1);
    EXPECT_BOTH(get_volume(kAny), -1);
    EXPECT_BOTH(start_record(kAny, "{}"), -1);
    EXPECT_BOTH(stop_record(kAny), -1);
    EXPECT_BOTH(capture_picture(kAny, "{}"), -1);
    EXPECT_BOTH(get_file_time("f", g_buffer, 16), -1);
    EXPECT_BOTH(get_current_time(kAny, g_buffer, 16), -1);
    EXPECT_BOTH(seek_by_time(kAny, "{}"), -1);
    EXPECT_BOTH(switch_stream_type(kAny, "{}"), -1);
    EXPECT_BOTH(set_play_mode(kAny, "{}"), -1);
    EXPECT_BOTH(ptz_control(kAny, "{}"), -1);
    // Checked for vendor 1 alone, as the dispatch table names no vendor 2 back end for this
    // member.
    EXPECT_EQ(hik_send_simple_command(kAny, nullptr), -1);

    // Members that return a handle refuse with null, since -1 cast to a pointer would look like a
    // live handle.
    EXPECT_BOTH(create_device(), nullptr);
    EXPECT_BOTH(start_preview(nullptr), nullptr);
    EXPECT_BOTH(search_record_by_month(kAny, "{}", nullptr, kAny), nullptr);
    EXPECT_BOTH(search_record_by_day(kAny, "{}", nullptr, kAny), nullptr);
    EXPECT_BOTH(search_record_by_day_batch(kAny, "{}", nullptr, kAny), nullptr);
    EXPECT_BOTH(start_download_by_file(kAny, "{}", nullptr, kAny), nullptr);
    EXPECT_BOTH(start_download_by_time(kAny, "{}", nullptr, kAny), nullptr);
    EXPECT_BOTH(start_local_playback(nullptr), nullptr);
    EXPECT_BOTH(start_remote_playback(nullptr), nullptr);

    // Zero is the refusal here, unlike the other int members above.
    EXPECT_BOTH(localplay_nextfile(kAny), 0);
    EXPECT_EQ(dh_get_current_time_millisecond(kAny), 0u);
    // Has to stay after the calls that receive g_buffer: the login response, the file time and the
    // current time. An adapter that wrote text there would leave a non-zero first byte.
    EXPECT_EQ(g_buffer[0], 0) << "an adapter wrote into the caller's buffer";
}

}  // namespace
