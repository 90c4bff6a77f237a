#ifndef VN_SDKWRAPPER_LOCAL_PLAYBACK_H
#define VN_SDKWRAPPER_LOCAL_PLAYBACK_H

// Playback of record files on the local disk: one file, or a list of files that the player
// plays one after the other as one recording. A local-file play instance reads, decodes and
// draws into the caller's view; the session turns the caller's JSON requests into player
// calls and the player's messages into {"status"} answers. Belongs to no device.
//
// A member of a synchronised playback ("sync play" true) prepares its player without
// starting it; the group that lists it starts, stops and deletes it.
//
// Times are the wall clock's fields taken as UTC, as the record files stamp their frames:
// a seek text is read as UTC and nothing is converted through the machine's time zone.
//
// Threads: start, stop, seek and play mode on the caller's thread; messages and zoom
// notices on the player's threads. `mutex_` makes a delivery and its running test one step;
// it is never held while the player is stopped, which waits for those callbacks.

#include <cstdint>

#include "VNPlay.h"
#include "base_instance.h"
#include "vn_sdk_wrapper.h"

class local_playback : public base_instance {
public:
    local_playback();
    ~local_playback() override;

    // 0 playing (or prepared for a group); -1 no player, an empty list or a failed
    // allocation; -3 not JSON; -8 a path that does not fit the player's path field (it is
    // refused rather than cut, since the cut path may name another file); -10 a password
    // longer than the player's password field; the file open codes -16, -15, -10, -9, -8, -2.
    int start(const local_playback_param* param);
    int stop() override;
    // "yyyy-MM-dd hh:mm:ss" (UTC); -1 for a text that names no time or when the player
    // refused.
    int seek_by_time(const char* time) override;
    // {"operation type"}: 0 set; -1 unknown type or no player; -3 not JSON.
    int set_play_mode(const char* json) override;
    int seek_by_key_frame_index(int index) override;
    bool is_sync_play() override { return sync_play_; }

    // Microseconds since 1970 of the time text "Y-M-D h:m:s" (six decimal numbers, the
    // fields read as UTC); false, `out` unchanged, when a number is missing or out of its
    // range (year 1970-9999, month 1-12, day within its month, hour 0-23, minute and second
    // 0-59).
    static bool convert_utc_to_microsecond(const char* text, uint64_t& out);
    // The status text of a player message.
    static const char* message_text(unsigned int message);

    static void PLAY_FUN_CALLBACK_FUN(unsigned int message, void* user);
    static void VNPLAY_ZOOM_CALLBACK_fun(const VNPlayZoomCallbackInfo* info, void* user);

    // The widths of the player's list entry fields, whose last byte is the terminator.
    static constexpr std::size_t kPathMax = sizeof(VNPlayFileListEntry::path) - 1;
    static constexpr std::size_t kPasswordMax = sizeof(VNPlayFileListEntry::password) - 1;

private:
    void* player_ = nullptr;
    vn_json_callback result_cb_ = nullptr;
    vn_json_callback zoom_cb_ = nullptr;
    void* user_ = nullptr;
    bool sync_play_ = false;
    int32_t cache_decoded_ = 0;  // "cached decoded frame": kept, no further effect
};

#endif
