/*
 * Opens one record file in a thumbnail play instance and passes the pictures it encodes to the
 * caller's callback. Start reads the request, creates the player, opens the file as a list of one
 * entry and registers the static callbacks with the object as their user pointer. Each time input
 * then only moves the play position; the picture arrives separately through the capture callback.
 * The callback and its user pointer are shared between the threads under mutex_, while running_
 * decides whether a picture is still delivered.
 */
#include "local_playback_thumbnails.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <json/json.h>

#include "VNPlay.h"
#include "json_read.h"
#include "play_helpers.h"
#include "wrapper_log.h"

namespace {

constexpr int kPngFormat = 1;
constexpr int kJpegFormat = 2;

}  // namespace

local_playback_thumbnails::local_playback_thumbnails()
    : base_instance(nullptr, kLocalPlaybackThumbnails, "local_playback_thumbnails", std::string())
{
}

local_playback_thumbnails::~local_playback_thumbnails()
{
    stop();
}

int local_playback_thumbnails::start(const char* json, vn_thumbnail_callback callback, void* user)
{
    stop();
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) {
        vnwrap::log_line("[:] call <local_playback_thumbnails start> error:vn_parse_json_error\n");
        return -3;
    }
    // Only the exact text "png" selects PNG; every other text gives JPEG.
    const int format = vnwrap::read_string(request, "picture type") == "png" ? kPngFormat : kJpegFormat;
    player_ = VNPlayCreatePlayInstance(VNPLAY_KIND_THUMBNAIL);
    play_handle_.store(player_);
    if (player_ == nullptr) {
        vnwrap::log_line("[:] call <local_playback_thumbnails start> result:fail\n");
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        picture_cb_ = callback;
        user_ = user;
    }
    VNPlayFileListEntry entry;
    std::memset(&entry, 0, sizeof entry);
    const std::string path = vnwrap::read_string(request, "file name");
    const std::string password = vnwrap::read_string(request, "password");
    std::memcpy(entry.path, path.data(), std::min(path.size(), sizeof entry.path - 1));
    std::memcpy(entry.password, password.data(), std::min(password.size(), sizeof entry.password - 1));
    VNPlayNewOpenPlayFileListExParam list;
    std::memset(&list, 0, sizeof list);
    list.entries = &entry;
    list.count = 1;
    const vnwrap::open_result opened = vnwrap::open_result_of(VNPlayNewOpenPlayFileListEx(player_, &list));
    vnwrap::log_line("[:] call <local_playback_thumbnails start> %s\n", opened.text);
    if (opened.code != 0) {
        // A file that did not open keeps no play instance.
        stop();
        return opened.code;
    }
    VNPlaySetCapturePictureCallback(player_, format, &local_playback_thumbnails::CAPTURE_PICTURE_CALLBACK_FUN, this);
    VNPlaySetCallbackMessageEx(player_, &local_playback_thumbnails::THUMBNAILS_PLAY_FUN_CALLBACK_FUN, this);
    // Set before play starts, because the capture callback drops pictures while running_ is false.
    running_.store(true);
    VNPlayStartPlay(player_);
    return 0;
}

int local_playback_thumbnails::stop()
{
    // Both tests are needed: after a failed open running_ is still false, but player_ is set and
    // has to be ended.
    if (!running_.load() && player_ == nullptr) return 0;
    // Called before mutex_ is taken: the picture callback locks the same mutex, so waiting for it
    // with the mutex held would not end.
    end_player(player_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        picture_cb_ = nullptr;
        user_ = nullptr;
    }
    vnwrap::log_line("[:] call <local_playback_thumbnails stop> result:success\n");
    return 0;
}

int local_playback_thumbnails::input_local_playback_time(uint64_t milliseconds)
{
    if (!running_.load() || player_ == nullptr) return -1;
    // The player counts in microseconds: 1500 ms becomes 1500000.
    return VNPlaySetCurPlayedTime(player_, milliseconds * 1000) == 0 ? 0 : -1;
}

void local_playback_thumbnails::CAPTURE_PICTURE_CALLBACK_FUN(void* picture, int size, unsigned long long, void* user)
{
    auto* self = static_cast<local_playback_thumbnails*>(user);
    if (self == nullptr || picture == nullptr || size <= 0 || !self->running_.load()) return;
    std::lock_guard<std::mutex> lock(self->mutex_);
    // Tested again under the mutex, since a stop may have come after the first test. The caller's
    // callback runs with mutex_ held, so it must not call start or stop on this object.
    if (self->running_.load() && self->picture_cb_ != nullptr) {
        self->picture_cb_(static_cast<uint8_t*>(picture), uint32_t(size), nullptr, self->user_);
    }
}

void local_playback_thumbnails::THUMBNAILS_PLAY_FUN_CALLBACK_FUN(unsigned int, void*)
{
    // The player's messages are not passed on.
}
