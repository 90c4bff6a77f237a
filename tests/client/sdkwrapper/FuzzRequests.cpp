// Fuzz entry of the request readers: any text given to the functions that read requests
// of a device or of no handle (playback requests included) answers a code and never throws
// or reads past the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "json_read.h"
#include "remote_playback.h"
#include "search_record.h"
#include "talk.h"
#include "vn_sdk_wrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static void* device = vn_create_device();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value request;
    if (vnwrap::parse_object(text.c_str(), request)) {
        for (const char* key : {"term", "channel", "p2p id", "time out", "media port", "stream type", "first frame time"}) {
            (void)vnwrap::read_string(request, key);
            (void)vnwrap::read_int(request, key);
            (void)vnwrap::read_uint(request, key);
            (void)vnwrap::read_uint64(request, key);
            (void)vnwrap::read_bool(request, key);
            (void)vnwrap::read_float(request, key);
        }
        (void)talk::audio_config(request);
        DateTime t{};
        (void)search_record::read_date_time(request, "begin time", t);
    }
    // The playback requests of a device that is not logged in: read, then refused.
    const auto ignore = [](const char*, void*) {};
    (void)vn_search_record_by_month(device, text.c_str(), ignore, nullptr);
    (void)vn_search_record_by_day(device, text.c_str(), ignore, nullptr);
    (void)vn_start_download_by_file(device, text.c_str(), ignore, nullptr);
    (void)vn_start_download_by_time(device, text.c_str(), ignore, nullptr);
    remote_playback_param remote{};
    remote.device = device;
    remote.json = text.c_str();
    (void)vn_start_remote_playback(&remote);
    DateTime t{};
    (void)remote_playback::parse_time_text(text, t);
    (void)vn_has_authority(device, text.c_str());
    (void)vn_has_ability(device, text.c_str());
    (void)vn_check_p2p_status(text.c_str(), [](const char*, void*) {}, nullptr);
    (void)vn_query_param(device, text.c_str(), nullptr, 0);
    (void)vn_start_talk_to_device(device, text.c_str(), nullptr, nullptr);
    char buffer[64];
    (void)vn_get_login_rsp(device, buffer, sizeof buffer);
    return 0;
}
