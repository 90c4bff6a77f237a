/*
 * Keeps one device's login and the sessions that run on its connection, from start to stop or
 * logout. A started session is entered in the handle registry and in `sessions_` under the same
 * handle; whoever takes it out of that map stops and deletes it. A logout empties the map and
 * stops the sessions before it closes the connection, and a counter turns away starts that overlap
 * it. Sessions without a device, such as file conversion and local playback, live in the registry
 * alone. Answers for the client leave through callbacks guarded by their own mutex.
 */
#include "CVNDevice.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CParamRemoteTest.h"
#include "CVNDeviceRecordSearch.h"
#include "ParamDeviceStore.h"
#include "convert_file_type.h"
#include "download_record.h"
#include "local_playback.h"
#include "local_playback_thumbnails.h"
#include "base_instance.h"
#include "handle_registry.h"
#include "json_read.h"
#include "login_response.h"
#include "preview.h"
#include "remote_playback.h"
#include "remote_playback_thumbnails.h"
#include "search_modify.h"
#include "search_record.h"
#include "sync_playback.h"
#include "human_face_alarm_report.h"
#include "human_face_remote_param.h"
#include "talk.h"
#include "upgrade.h"
#include "wrapper_log.h"

namespace {

// The capture option the device expects from the client.
constexpr uint64_t kCaptureOption = 8;

}  // namespace

CVNDevice::CVNDevice() : remote_test_(std::make_unique<CParamRemoteTest>())
{
    remote_test_->set_device(this);
}

CVNDevice::~CVNDevice()
{
    // Runs first, so that the sessions end while the connection, the maps and the mutexes still
    // exist.
    logout();
    // What the parameter pages held for this device goes with it.
    vnparam::ParamDeviceStore::release(vnparam::ParamDeviceStore::idOf(this));
}

CVNDevice* CVNDevice::get_device(void* handle)
{
    return static_cast<CVNDevice*>(handle_registry::instance().peek(handle_registry::kind::device, handle));
}

int CVNDevice::search_device(const char* json, vn_json_callback callback, void* user)
{
    return search_modify::search(json, callback, user);
}

int CVNDevice::modify_device(const char* json)
{
    return search_modify::modify(json);
}

int CVNDevice::login(const device_login_param* param)
{
    std::lock_guard<std::mutex> serial(login_mutex_);
    // The old login goes before the new request is even looked at, so a null or unreadable request
    // (-3) also leaves the device logged out.
    logout_locked();
    Json::Value request;
    int result = -3;
    if (param == nullptr || !vnwrap::parse_object(param->json, request)) {
        vnwrap::log_line("[%s] call <connection login> error:vn_parse_json_error\n", connection_.tag().c_str());
    } else {
        result = connection_.login(*param, request);
    }
    // The old copy is wiped before the assignment replaces it. The new one is taken from the
    // connection after a failed login too.
    wipe_secret(password_);
    password_ = connection_.password();
    return result;
}

int CVNDevice::logout()
{
    std::lock_guard<std::mutex> serial(login_mutex_);
    // The work is in a separate method because `login` calls it with `login_mutex_` already held,
    // and locking a std::mutex twice on one thread is not allowed.
    return logout_locked();
}

int CVNDevice::logout_locked()
{
    std::map<void*, base_instance*> running;
    {
        // Session starts that began before this step are refused when they try to enter;
        // later ones are refused at once until the connection is down.
        std::lock_guard<std::mutex> lock(session_mutex_);
        logging_out_ = true;
        ++logouts_;
        running.swap(sessions_);
        // Keeps the handles known after the swap has emptied the map, so that `stop_session` can
        // wait for a session that is still ending instead of returning early.
        for (const auto& entry : running) stopping_.insert(entry.first);
    }
    // Stopped outside the session lock: a stop waits for the session's callback threads.
    for (auto& entry : running) {
        if (entry.second != nullptr && entry.second->group() != nullptr) {
            // A group's member: the group deletes it; the device only lets it go.
            entry.second->deactivate();
        } else if (entry.second != nullptr) {
            vnwrap::log_line("[%s] call <logout_clear_instance> name:%s\n", tag().c_str(), entry.second->name().c_str());
            handle_registry::instance().retire_session(entry.first);
            entry.second->stop();
            delete entry.second;
        }
        // Done per session, so a caller waiting for one handle wakes once that session has ended
        // and need not wait for the whole logout.
        std::lock_guard<std::mutex> lock(session_mutex_);
        stopping_.erase(entry.first);
        sessions_stopped_.notify_all();
    }
    wipe_secret(password_);
    // Waits for the uses of the handle in flight, the starts that are being refused among them.
    const int result = connection_.logout();
    // The flag is cleared only after the connection is down; until then a new start gets no use of
    // the handle that is being closed.
    std::lock_guard<std::mutex> lock(session_mutex_);
    logging_out_ = false;
    return result;
}

std::string CVNDevice::get_login_rsp() const
{
    return vnwrap::login_response_json(connection_.login_reply());
}

uint8_t CVNDevice::get_device_playback_capability() const
{
    return connection_.login_reply().PlaybackCapability;
}

void CVNDevice::get_channel_status_rpt(int channel, RemoteChnStatusRpt& out) const
{
    connection_.get_channel_status_rpt(channel, out);
}

// Opens a session start: gives null while a logout runs, otherwise a use of the connection, and
// puts the current logout count in `logouts`. The caller passes that count to `register_session`,
// which compares it.
std::unique_ptr<connection::handle_use> CVNDevice::begin_session_start(uint64_t& logouts)
{
    std::lock_guard<std::mutex> lock(session_mutex_);
    if (logging_out_) return nullptr;
    logouts = logouts_;
    // Made under the lock: a logout that sets its flag afterwards finds this use already taken and
    // waits for it before the connection goes down.
    return std::make_unique<connection::handle_use>(connection_);
}

// Takes over a started session. It either ends up in the map with a handle, or is stopped and
// deleted here with null returned, so the caller must not touch the pointer after a null.
void* CVNDevice::register_session(base_instance* session, uint64_t logouts)
{
    {
        std::lock_guard<std::mutex> lock(session_mutex_);
        // The flag alone would miss a logout that began and finished during the start. With a
        // count of 4 read at the start and 5 now, the session is refused although no logout is
        // running any more.
        if (!logging_out_ && logouts == logouts_) {
            // Entered in the handle registry only now that it is whole and started.
            void* handle = handle_registry::instance().add_session(session);
            session->set_handle(handle);
            sessions_.emplace(handle, session);
            return handle;
        }
    }
    // A logout began while the session started: it must not outlive that logout.
    session->stop();
    delete session;
    return nullptr;
}

void* CVNDevice::start_preview(const _preview_param_* param)
{
    return start_session<preview>(param);
}

int CVNDevice::stop_preview(void* handle)
{
    return stop_session(handle);
}

void* CVNDevice::start_download_by_file(const char* json, vn_json_callback callback, void* user)
{
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return nullptr;
    record_entry entry;
    bool longer = false;
    uint64_t total = 0;
    // The lookup runs on the record index without a time range. A record that is not found ends
    // the call before a session is created.
    if (!CVNDeviceRecordSearch::find_record(*this, vnwrap::read_int(request, "index"), entry, longer, nullptr, nullptr, total)) return nullptr;
    entry.stream_type = vnwrap::read_uint(request, "streamtype");
    return start_session<download_record>(entry, json, callback, user, true, longer, uint64_t(0));
}

void* CVNDevice::start_download_by_time(const char* json, vn_json_callback callback, void* user)
{
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return nullptr;
    DateTime begin{}, end{};
    // Both times are required; if either cannot be read, no record is looked up.
    if (!search_record::read_date_time(request, "begin time", begin) ||
        !search_record::read_date_time(request, "end time", end)) {
        return nullptr;
    }
    record_entry entry;
    bool longer = false;
    uint64_t total = 0;
    if (!CVNDeviceRecordSearch::find_record(*this, vnwrap::read_int(request, "index"), entry, longer, &begin, &end, total)) return nullptr;
    // The stream type and record type asked for replace what the lookup put in the entry, so they
    // must be set after it.
    entry.stream_type = vnwrap::read_uint(request, "streamtype");
    entry.record.recordType = vnwrap::read_uint(request, "type");
    return start_session<download_record>(entry, json, callback, user, false, longer, total);
}

int CVNDevice::stop_download(void* handle)
{
    return stop_session(handle);
}

void* CVNDevice::start_playback_thumbnails(const char* json, vn_json_callback callback, void* user)
{
    return start_session<remote_playback_thumbnails>(json, callback, user);
}

int CVNDevice::stop_playback_thumbnails(void* handle)
{
    return stop_session(handle);
}

void* CVNDevice::register_deviceless(base_instance* session)
{
    // Entered only now that it is whole and started.
    void* handle = handle_registry::instance().add_session(session);
    session->set_handle(handle);
    return handle;
}

// Stops and deletes a session that has no device. -5 means that the handle is unknown, belongs to
// another kind of session, or was taken by another stop in the meantime; otherwise the result is
// the session's own.
int CVNDevice::stop_deviceless(void* handle, int32_t kind)
{
    {
        // The lease ends with this block. It must be gone before the retire below, which waits for
        // calls in progress and would otherwise wait for this one.
        const handle_registry::session_lease session = handle_registry::instance().lease_session(handle);
        if (!session || session->kind() != kind) return -5;
    }
    // Retired before the stop: calls on it from other threads have ended, later ones are refused.
    auto* session = static_cast<base_instance*>(handle_registry::instance().retire(handle_registry::kind::session, handle));
    // Two stops may both pass the kind check, but only one gets the pointer from the registry; the
    // other ends here, so the session is deleted once.
    if (session == nullptr) return -5;
    session->set_handle(nullptr);
    const int result = session->stop();
    delete session;
    return result;
}

void* CVNDevice::start_convert_file(const char* json, vn_json_callback callback, void* user)
{
    auto* session = new convert_file_type();
    // A session whose start fails is deleted before it has a handle, so a client cannot hold a
    // handle to one that never ran.
    if (session->start(json, callback, user) != 0) {
        delete session;
        return nullptr;
    }
    return register_deviceless(session);
}

int CVNDevice::stop_convert_file(void* handle)
{
    return stop_deviceless(handle, base_instance::kConvertFileType);
}

void* CVNDevice::start_sync_playback(const sync_playback_param* param)
{
    if (param == nullptr || param->sessions == nullptr || param->count <= 0) return nullptr;
    std::vector<base_instance*> members;
    for (int32_t i = 0; i < param->count; ++i) {
        // The members stay their callers' until the group takes them: no lease is kept.
        const handle_registry::session_lease member = handle_registry::instance().lease_session(param->sessions[i]);
        members.push_back(member.get());
    }
    auto* group = new sync_playback();
    // The members go in the order of the caller's list. If the group does not start, only the
    // group object is deleted here, not the members.
    if (group->start(members.data(), int(members.size()), param->status_callback, param->user) != 0) {
        delete group;
        return nullptr;
    }
    return register_deviceless(group);
}

void* CVNDevice::start_local_playback(const _local_playback_param_* param)
{
    auto* session = new local_playback();
    if (session->start(param) != 0) {
        delete session;
        return nullptr;
    }
    return register_deviceless(session);
}

// Ends a single local playback or a whole synchronous group, as both are handed out by handle
// without a device. A session with a device, or one that is part of a group, is refused with -5.
int CVNDevice::stop_local_playback(void* handle)
{
    int32_t kind = -1;
    {
        const handle_registry::session_lease session = handle_registry::instance().lease_session(handle);
        if (!session || session->device() != nullptr) return -5;
        // A member belongs to its group until the group's stop lets it go.
        if (session->is_sync_play() || session->group() != nullptr) return -5;
        // Copied out because the lease ends here; `stop_deviceless` takes its own and checks this
        // kind again.
        kind = session->kind();
    }
    // File conversions and thumbnail sessions have no device either and pass the checks above, so
    // the kind has to keep them out.
    if (kind != base_instance::kLocalPlayback && kind != base_instance::kSyncPlayback) return -5;
    return stop_deviceless(handle, kind);
}

void* CVNDevice::start_local_playback_thumbnails(const char* json, vn_thumbnail_callback callback, void* user)
{
    auto* session = new local_playback_thumbnails();
    if (session->start(json, callback, user) != 0) {
        delete session;
        return nullptr;
    }
    return register_deviceless(session);
}

int CVNDevice::stop_local_playback_thumbnails(void* handle)
{
    return stop_deviceless(handle, base_instance::kLocalPlaybackThumbnails);
}

void* CVNDevice::start_remote_playback(const remote_playback_param* param)
{
    return start_session<remote_playback>(param);
}

int CVNDevice::stop_playback(void* handle)
{
    return stop_session(handle);
}

void* CVNDevice::start_upgrade(const char* json, vn_upgrade_callback callback, void* user)
{
    return start_session<upgrade>(json, callback, user);
}

int CVNDevice::stop_upgrade(void* handle)
{
    return stop_session(handle);
}

void* CVNDevice::start_talk(const char* json, vn_json_callback callback, void* user)
{
    return start_session<talk>(json, callback, user);
}

int CVNDevice::stop_talk(void* handle)
{
    return stop_session(handle);
}

void* CVNDevice::start_human_face_alarm_report(const human_face_alarm_report_param* param)
{
    // A report session already in the map makes this start return null instead of adding a second
    // one.
    if (has_session_of_kind(human_face_alarm_report::kKind)) return nullptr;
    return start_session<human_face_alarm_report>(param);
}

int CVNDevice::stop_human_face_alarm_report(void* handle)
{
    // The result is dropped: the caller gets 0 whatever `stop_session` returned.
    stop_session(handle);
    return 0;
}

void* CVNDevice::start_human_face_param(const human_face_param* param)
{
    if (has_session_of_kind(human_face_remote_param::kKind)) return nullptr;
    return start_session<human_face_remote_param>(param);
}

int CVNDevice::stop_human_face_param(void* handle)
{
    stop_session(handle);
    return 0;
}

// Looks only at the sessions in the map; those a logout has taken out no longer count, even while
// they are still stopping.
bool CVNDevice::has_session_of_kind(int32_t kind)
{
    std::lock_guard<std::mutex> lock(session_mutex_);
    for (const auto& s : sessions_) {
        if (s.second != nullptr && s.second->kind() == kind) return true;
    }
    return false;
}

// Asks the device for a picture. -3 stands for unreadable JSON, -13 for no login and -1 for a
// refusal by the SDK.
int CVNDevice::capture_picture_from_device(const char* json)
{
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) {
        vnwrap::log_line("[%s] call <capture_from_device> error:vn_parse_json_error\n", tag().c_str());
        return -3;
    }
    const uint32_t channel = vnwrap::read_uint(request, "channel");
    const std::string path = vnwrap::read_string(request, "picture name");
    const connection::handle_use use(connection_);
    if (use.get() == nullptr) {
        vnwrap::log_line("[%s ch:%d] call <capture_from_device> error:vn_need_login_first\n", tag().c_str(),
                         int(channel));
        return -13;
    }
    VNNetDevCaptureParam capture;
    std::memset(&capture, 0, sizeof capture);
    // A path that is too long is cut to one byte less than the field, and the zero from the memset
    // above stays as its end.
    capture.channel = channel;
    // The path field always keeps a terminating zero byte.
    std::memcpy(capture.path, path.data(), std::min(path.size(), sizeof capture.path - 1));
    capture.option = kCaptureOption;
    return VNNetCapture(use.get(), &capture) != 0 ? 0 : -1;
}

int CVNDevice::ptz_operation(const char* json)
{
    vnwrap::ptz_command command;
    const vnwrap::ptz_read read = vnwrap::read_ptz_request(json, command);
    return send_ptz("ptz_control", read.code, read.kind, command);
}

int CVNDevice::new_ptz_operation(const char* json)
{
    vnwrap::ptz_command command;
    const vnwrap::ptz_read read = vnwrap::read_new_ptz_request(json, command);
    return send_ptz("new_ptz_control", read.code, read.kind, command);
}

// Common end of both PTZ calls. A read code of -3 is returned as it is; any other read error and a
// missing login both give -12. An SDK result of 1 becomes 0, 2 becomes -18, and the rest become
// -1.
int CVNDevice::send_ptz(const char* call, int readCode, const char* kind, const vnwrap::ptz_command& command)
{
    if (readCode == -3) {
        vnwrap::log_line("[%s] call <%s start> error:vn_parse_json_error\n", tag().c_str(), call);
        return -3;
    }
    const connection::handle_use use(connection_);
    if (readCode != 0 || use.get() == nullptr) {
        vnwrap::log_line("[%s] call <%s start> error:vn_parse_ptz_param_error\n", tag().c_str(), call);
        return -12;
    }
    // `command` is const, so the SDK is given a local copy of its request.
    PTZControlReq request = command.request;
    const int32_t result = VNNetPTZControl(use.get(), command.command, &request);
    vnwrap::log_line("[%s] call <%s start %s> result:%s\n", tag().c_str(), call, kind,
                     result != 0 ? "success" : "fail");
    if (result == 1) return 0;
    return result == 2 ? -18 : -1;
}

int CVNDevice::remote_test(uint32_t kind, const char* json, vn_web_callback callback, void* user)
{
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    // Set before the request goes out, because the answer comes on an SDK thread and may arrive
    // before the send returns. It replaces the earlier callback even if the send then fails.
    set_remote_test_callback(callback, user);
    // Folds the three results into two: 1 becomes 0, while 0 (not sent) and -1 (no device) both
    // become -1.
    return remote_test_->ParamRemoteTest(int(kind), request) > 0 ? 0 : -1;
}

// Stops one session of this device. A null or unknown handle counts as already stopped and gives
// 0, so stopping twice does no harm; -5 is kept for a member of a group.
int CVNDevice::stop_session(void* handle)
{
    if (handle == nullptr) return 0;
    base_instance* session = nullptr;
    {
        std::unique_lock<std::mutex> lock(session_mutex_);
        auto it = sessions_.find(handle);
        if (it == sessions_.end()) {
            // A logout is stopping it: the stop returns once the session has ended.
            sessions_stopped_.wait(lock, [&] { return stopping_.count(handle) == 0; });
            return 0;
        }
        session = it->second;
        // A group's member is stopped and deleted only by its group.
        if (session != nullptr && session->group() != nullptr) return -5;
        // Taken out under the lock, so neither a second stop nor a logout can find it, and the
        // delete below is this thread's alone.
        sessions_.erase(it);
    }
    if (session == nullptr) return 0;
    handle_registry::instance().retire_session(handle);
    session->stop();
    delete session;
    return 0;
}

bool CVNDevice::is_session_exist(void* handle)
{
    std::lock_guard<std::mutex> lock(session_mutex_);
    return sessions_.count(handle) != 0;
}

int CVNDevice::remote_self_from_device_list(base_instance* session)
{
    std::lock_guard<std::mutex> lock(session_mutex_);
    // Only forgets the session: it is neither stopped nor deleted, so whoever calls this must see
    // to both. `session` must not be null.
    sessions_.erase(session->handle());
    return 0;
}

int CVNDevice::sync_playback_add_session(base_instance* sync, base_instance* session)
{
    return sync != nullptr && session != nullptr ? sync->add_session(session) : -1;
}

int CVNDevice::sync_playback_del_session(base_instance* sync, base_instance* session)
{
    return sync != nullptr && session != nullptr ? sync->del_session(session) : -1;
}

// Passes a JSON message to the client. The remote-test kind goes to the test callback with any
// message number; the registration callback needs both its message and its kind to match.
// Everything else is dropped.
void CVNDevice::SendMsgToWeb(uint32_t message, int kind, const Json::Value& value, void* /*reserved*/)
{
    vn_web_callback remoteTest = nullptr;
    void* remoteTestUser = nullptr;
    cms_register_callback_param registration{nullptr, nullptr};
    {
        // The callbacks are copied here and called after the lock is released, so a callback may
        // set a new one without blocking on `web_mutex_`.
        std::lock_guard<std::mutex> lock(web_mutex_);
        remoteTest = remote_test_cb_;
        remoteTestUser = remote_test_user_;
        registration = register_cb_;
    }
    if (kind == kRemoteTestKind && remoteTest != nullptr) {
        // The text is a temporary that is gone once the callback returns; a client that needs it
        // longer has to copy it.
        remoteTest(message, vnwrap::write_json(value).c_str(), remoteTestUser);
    } else if (message == kRegisterMessage && kind == kRegisterKind && registration.callback != nullptr) {
        registration.callback(kRegisterMessage, vnwrap::write_json(value).c_str(), registration.user);
    }
}

void CVNDevice::SendMsgToWeb(uint32_t message, int kind, void* /*reserved*/)
{
    vn_web_callback remoteTest = nullptr;
    void* remoteTestUser = nullptr;
    {
        std::lock_guard<std::mutex> lock(web_mutex_);
        remoteTest = remote_test_cb_;
        remoteTestUser = remote_test_user_;
    }
    // The form without a value reaches only the test callback, which must accept null as its text.
    if (kind == kRemoteTestKind && remoteTest != nullptr) remoteTest(message, nullptr, remoteTestUser);
}

void CVNDevice::set_register_callback(const cms_register_callback_param& param)
{
    // Callback and user pointer change together under the lock, so a message cannot pair a new
    // callback with an old user.
    std::lock_guard<std::mutex> lock(web_mutex_);
    register_cb_ = param;
}

void CVNDevice::set_remote_test_callback(vn_web_callback callback, void* user)
{
    std::lock_guard<std::mutex> lock(web_mutex_);
    remote_test_cb_ = callback;
    remote_test_user_ = user;
}

void CVNDevice::reset_connection()
{
    // The use keeps a logout from closing the handle until the reset call has returned.
    const connection::handle_use use(connection_);
    if (use.get() == nullptr) return;
    VNNetResetConnection(use.get());
    vnwrap::log_line("[%s] call <connection reset_connection> result:success\n", tag().c_str());
}

int CVNDevice::send_simple_command(const simple_command_param* param)
{
    if (param == nullptr) return -1;
    const connection::handle_use use(connection_);
    return connection::send_simple_command(use.get(), *param);
}

namespace {

// The JSON requests' records have the SDK's layout up to the flag: the fields are copied one
// by one into a zeroed SDK request. The value is the JSON text's length.
template <typename SdkRequest, typename Param>
SdkRequest sdk_json_request(const Param& param)
{
    SdkRequest request{};
    request.msgType = param.msg_type;
    request.json = param.json;
    request.size = param.value;
    request.callback = param.callback;
    request.userData = param.user;
    request.singleAnswer = param.flag;
    return request;
}

}  // namespace

int CVNDevice::start_async_query_json(async_query_json_param* param)
{
    const connection::handle_use use(connection_);
    // 0 means that nothing was started, for want of a parameter or a login; another value is the
    // identifier that `stop_async_json` takes.
    if (param == nullptr || use.get() == nullptr) return 0;
    const auto request = sdk_json_request<VNNetAsyncQueryParamJsonParam>(*param);
    return int(VNNetAsyncStartQueryParamJson(use.get(), &request));
}

int CVNDevice::start_async_set_json(async_set_json_param* param)
{
    const connection::handle_use use(connection_);
    if (param == nullptr || use.get() == nullptr) return 0;
    const auto request = sdk_json_request<VNNetSetParamJsonParam>(*param);
    return int(VNNetAsyncStartSetParamJson(use.get(), &request));
}

int CVNDevice::stop_async_json(int id)
{
    const connection::handle_use use(connection_);
    if (use.get() == nullptr) return -1;
    // The cast undoes the one made at the start: an identifier of 3000000000 is held by the caller
    // as -1294967296 and goes out as 3000000000 again.
    VNNetAsyncStopQueryParamJson(use.get(), uint32_t(id));
    return 0;
}
