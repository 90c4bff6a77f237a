#ifndef VN_SDKWRAPPER_LOCAL_PLAYBACK_THUMBNAILS_H
#define VN_SDKWRAPPER_LOCAL_PLAYBACK_THUMBNAILS_H

// Pictures of a local record file: a thumbnail play instance holds the file open, and each
// time the caller gives, the player seeks there and hands the encoded picture of that
// moment to the caller's picture callback. Belongs to no device.
//
// Threads: start, time input and stop on the caller's thread; pictures on the player's
// worker thread. `mutex_` makes a delivery and its running test one step.

#include <cstdint>

#include "base_instance.h"
#include "vn_sdk_wrapper.h"

class local_playback_thumbnails : public base_instance {
public:
    local_playback_thumbnails();
    ~local_playback_thumbnails() override;

    // 0 open; -1 no player, -3 not JSON; the record file's open codes -16, -15, -10, -9,
    // -8 and -2.
    int start(const char* json, vn_thumbnail_callback callback, void* user);
    int stop() override;
    int input_local_playback_time(uint64_t milliseconds) override;

    static void CAPTURE_PICTURE_CALLBACK_FUN(void* picture, int size, unsigned long long time, void* user);
    static void THUMBNAILS_PLAY_FUN_CALLBACK_FUN(unsigned int message, void* user);

private:
    void* player_ = nullptr;
    vn_thumbnail_callback picture_cb_ = nullptr;
    void* user_ = nullptr;
};

#endif
