/*
 * Runs several playback sessions through one group player. A start creates that player, joins
 * members one by one, then registers for messages and plays; teardown clears `running_`, closes
 * the members' network side, stops the player and the members, and destroys the player.
 * `sessions_` decides who is deleted, while `session_set_` tracks who is still in the player, so a
 * session can leave the second and stay in the first. Player messages come back as JSON texts
 * through the callback kept under `mutex_`.
 */
#include "sync_playback.h"

#include <algorithm>

#include <json/json.h>

#include "VNPlay.h"
#include "handle_registry.h"
#include "json_read.h"
#include "remote_playback.h"
#include "wrapper_log.h"

namespace {

// No single channel: the unsigned form of -1.
constexpr uint32_t kNoChannel = 0xFFFFFFFFu;

bool contains(const std::vector<base_instance*>& list, const base_instance* session)
{
    return std::find(list.begin(), list.end(), session) != list.end();
}

}  // namespace

sync_playback::sync_playback() : base_instance(nullptr, kSyncPlayback, "sync_playback", std::string()) {}

sync_playback::~sync_playback()
{
    // Messages carry `this` as their user pointer, so the player goes before the object does.
    stop_group(false);
    delete_members();
}

bool sync_playback::lists(const base_instance* session) const
{
    return contains(sessions_, session);
}

bool sync_playback::join(base_instance* member)
{
    // Refuses a member that has no player yet or belongs to another group; one already in this
    // group passes. A member without a device joins without starting any network side. A refused
    // member is never listed, so the group won't delete it.
    if (member == nullptr || member->play_handle() == nullptr || (member->group() != nullptr && member->group() != this)) {
        return false;
    }
    VNPlayAddSyncPlayInstance(sync_play_handle_, member->play_handle());
    if (member->device() != nullptr && member->start_net() != 0) return false;
    // The check keeps a session passed twice listed once: {a, a} gives one entry, so
    // `delete_members` deletes it once.
    if (!contains(sessions_, member)) sessions_.push_back(member);
    if (!contains(session_set_, member)) session_set_.push_back(member);
    member->set_group(this);
    return true;
}

int sync_playback::start(base_instance* const* members, int count, vn_json_callback callback, void* user)
{
    stop_group(false);
    // Not redundant: `stop_group` returns early when there is no player, yet members kept by
    // `del_session` may still be listed.
    delete_members();
    sync_play_handle_ = VNPlayCreatePlayInstance(VNPLAY_KIND_SYNC);
    play_handle_.store(sync_play_handle_);
    bool ok = sync_play_handle_ != nullptr && members != nullptr && count > 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_cb_ = callback;
        user_ = user;
    }
    // Stops at the first refusal: if the second of three fails, the third is never touched.
    for (int i = 0; ok && i < count; ++i) ok = join(members[i]);
    if (!ok) {
        vnwrap::log_line("[:] call <sync_playback start> result:fail\n");
        // The members that joined go with the group; the others stay their callers'.
        stop_group(false);
        delete_members();
        return -1;
    }
    VNPlaySetCallbackMessageEx(sync_play_handle_, &sync_playback::PLAY_FUN_CALLBACK_FUN, this);
    VNPlayStartPlay(sync_play_handle_);
    running_.store(true);
    vnwrap::log_line("[:] call <sync_playback start> result:success\n");
    return 0;
}

void sync_playback::stop_group(bool keep)
{
    // Either sign is enough. A start that fails while joining has `running_` false but a player to
    // destroy.
    if (!running_.load() && sync_play_handle_ == nullptr) return;
    {
        // Taking the mutex waits for a callback in progress; once it is released, no later message
        // reaches the caller.
        std::lock_guard<std::mutex> lock(mutex_);
        running_.store(false);
    }
    // Goes through `sessions_`, not `session_set_`, so members already taken out of the player are
    // closed too.
    for (base_instance* member : sessions_) {
        if (member->device() != nullptr) member->stop_net();
    }
    if (sync_play_handle_ != nullptr) {
        VNPlayStopPlay(sync_play_handle_);
        for (base_instance* member : sessions_) {
            member->stop();
            member->detach_from_device();
        }
        VNPlayDestroyPlayInstance(sync_play_handle_);
        sync_play_handle_ = nullptr;
        play_handle_.store(nullptr);
    }
    if (!keep) delete_members();
    session_set_.clear();
    vnwrap::log_line("[:] call <sync_playback stop> result:success\n");
}

void sync_playback::delete_members()
{
    // The list is emptied before any member is touched, so nothing done during the loop can find a
    // session here that is about to be deleted.
    std::vector<base_instance*> members;
    members.swap(sessions_);
    session_set_.clear();
    for (base_instance* member : members) {
        // Retired first: calls on it from other threads have ended, later ones are refused.
        if (member->handle() != nullptr) handle_registry::instance().retire_session(member->handle());
        member->set_group(nullptr);
        member->stop();
        member->detach_from_device();
        member->set_handle(nullptr);
        delete member;
    }
}

int sync_playback::stop()
{
    stop_group(false);
    delete_members();
    return 0;
}

int sync_playback::seek_by_time(const char* time)
{
    if (sync_play_handle_ == nullptr) return -1;
    for (base_instance* member : sessions_) member->seek_by_time(time);
    return 0;
}

int sync_playback::set_play_mode(const char* json)
{
    if (sync_play_handle_ == nullptr) return -1;
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const uint32_t code = remote_playback::mode_code(vnwrap::read_string(request, "operation type"));
    // The group plays forwards only.
    if (code == 0 || code >= 50) return -1;
    VNPlaySetPlayMode(sync_play_handle_, int(code), 0);
    return 0;
}

int sync_playback::add_session(base_instance* session)
{
    if (session == nullptr || session->device() == nullptr) return -1;
    if (sync_play_handle_ == nullptr) {
        // A group without a player starts again from this one member.
        base_instance* const members[] = {session};
        return start(members, 1, nullptr, nullptr);
    }
    // A member is listed once.
    if (contains(sessions_, session)) return 0;
    // Not in this group's list but with a group set, the session belongs to another group, and
    // joining would give it two owners.
    if (session->group() != nullptr) return -1;
    VNPlayAddSyncPlayInstance(sync_play_handle_, session->play_handle());
    session->start_net();
    sessions_.push_back(session);
    session_set_.push_back(session);
    session->set_group(this);
    return 0;
}

int sync_playback::del_session(base_instance* session)
{
    if (session == nullptr || session->device() == nullptr) return -1;
    // With one session left in the player, removing it stops the whole group. The listed sessions
    // are kept, and go at the next `stop`, `start` or destruction.
    if (session_set_.size() < 2) {
        stop_group(true);
        return 0;
    }
    VNPlayDelSyncPlayInstance(sync_play_handle_, session->play_handle());
    // Only `session_set_` shrinks. The session stays in `sessions_`, so the group still owns it
    // and the caller must not delete it.
    session_set_.erase(std::remove(session_set_.begin(), session_set_.end(), session), session_set_.end());
    return 0;
}

void sync_playback::PLAY_FUN_CALLBACK_FUN(unsigned int message, void* user)
{
    auto* self = static_cast<sync_playback*>(user);
    if (self == nullptr) return;
    const char* text = "unknown error";
    switch (message) {
    case VNPLAY_MSG_PLAY_END: text = "file play end"; break;
    case VNPLAY_MSG_LACK_RESOURCE: text = "create decoder failed"; break;
    case VNPLAY_MSG_FILE_CREATE_FAILED: text = "file create failed"; break;
    case VNPLAY_MSG_FILE_WRITE_FAILED: text = "file write failed"; break;
    default: break;
    }
    Json::Value answer(Json::objectValue);
    answer["channel"] = kNoChannel;
    answer["status"] = text;
    const std::string json = vnwrap::write_json(answer);
    // Held during the caller's callback, which therefore must not start or stop this group: both
    // take the same mutex.
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (self->running_.load() && self->result_cb_ != nullptr) self->result_cb_(json.c_str(), self->user_);
}
