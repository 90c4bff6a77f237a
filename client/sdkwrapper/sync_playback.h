#ifndef VN_SDKWRAPPER_SYNC_PLAYBACK_H
#define VN_SDKWRAPPER_SYNC_PLAYBACK_H

// Several playbacks on one time line: a group play instance drives the players of its
// members, remote playbacks started as "sync play". Seeks go to every member, play modes to
// the group's player. The group owns its members: it lists each once, and only it stops and
// deletes them (retiring their handles then); their devices only let them go.
//
// Threads: every operation on the caller's thread; the group player's messages on its time
// line, which reads `running_` and the callback under `mutex_`.

#include <vector>

#include "base_instance.h"
#include "vn_sdk_wrapper.h"

class sync_playback : public base_instance {
public:
    sync_playback();
    ~sync_playback() override;

    // `members` are the members' sessions. 0 started; -1 refused or failed.
    int start(base_instance* const* members, int count, vn_json_callback callback, void* user);
    int stop() override;
    int seek_by_time(const char* time) override;
    int set_play_mode(const char* json) override;
    int add_session(base_instance* session) override;
    int del_session(base_instance* session) override;
    // Whether the session is one of this group's members.
    bool lists(const base_instance* session) const;

    static void PLAY_FUN_CALLBACK_FUN(unsigned int message, void* user);

private:
    // Stops the group; without `keep` the listed members are deleted too.
    void stop_group(bool keep);
    // Deletes every listed member once and forgets them.
    void delete_members();
    bool join(base_instance* member);

    void* sync_play_handle_ = nullptr;
    std::vector<base_instance*> sessions_;  // listed members, each once, in joining order
    std::vector<base_instance*> session_set_;  // members currently in the group player
    vn_json_callback result_cb_ = nullptr;
    void* user_ = nullptr;
};

#endif
