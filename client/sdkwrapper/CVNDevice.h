#ifndef VN_SDKWRAPPER_CVNDEVICE_H
#define VN_SDKWRAPPER_CVNDEVICE_H

// The wrapper's object for one of the maker's devices; its handle is the id the handle
// registry gave it. It owns the login connection and the device's running sessions, relays
// page answers to the web callbacks and passes a few commands to the network SDK.
//
// `session_mutex_` guards the session map and the logout mark. Sessions are stopped outside
// it: logout takes the whole map under the lock and stops the sessions after releasing it.
// A session is retired from the handle registry before it is stopped, so that calls on it
// from other threads have ended and later ones are refused.
//
// No session outlives a logout: a session start holds a use of the connection's handle
// from before its SDK start until its stop, so the connection is not stopped under it; the
// start is entered only if no logout began since it took that use (a logout marks the
// device under the session lock in the same step in which it takes the map), otherwise the
// start stops its session again and fails. A stop of a session that a logout is stopping
// returns once the logout has stopped it. `login_mutex_` keeps logins and logouts of one
// device one after another.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include <json/json.h>

#include "VNNet.h"
#include "connection.h"
#include "ptz_request.h"
#include "vn_sdk_wrapper.h"

class base_instance;
struct record_entry;
class CParamRemoteTest;

class CVNDevice {
public:
    // Kinds of SendMsgToWeb.
    static constexpr int kRegisterKind = 5;
    static constexpr int kRemoteTestKind = 7;
    static constexpr uint32_t kRegisterMessage = 35;

    CVNDevice();
    ~CVNDevice();
    // The object behind a live device handle, without a lease: for the caller that alone
    // decides when the device goes.
    static CVNDevice* get_device(void* handle);
    CVNDevice(const CVNDevice&) = delete;
    CVNDevice& operator=(const CVNDevice&) = delete;

    // LAN search and network change of devices not logged in to (no device object needed).
    static int search_device(const char* json, vn_json_callback callback, void* user);
    static int modify_device(const char* json);

    int login(const device_login_param* param);
    int logout();

    std::string get_login_rsp() const;
    uint8_t get_device_playback_capability() const;
    void get_channel_status_rpt(int channel, RemoteChnStatusRpt& out) const;
    DevLoginRsp login_reply() const { return connection_.login_reply(); }
    DevAllStatusRpt all_status() const { return connection_.all_status(); }
    connection& link() { return connection_; }
    std::string tag() const { return connection_.tag(); }
    // The device's own handle, set once when it is entered in the handle registry.
    void* handle() const { return handle_; }
    void set_handle(void* handle) { handle_ = handle; }
    const std::string& password() const { return password_; }
    // Whether a whole-device upgrade request goes out as the packed kind (read by
    // CParamRemoteUpgrade); nothing in the wrapper sets it.
    uint8_t upgrade_kind() const { return upgrade_kind_.load(); }
    void set_upgrade_kind(uint8_t kind) { upgrade_kind_.store(kind); }
    // The device's remote tests, for the whole life of the device object.
    CParamRemoteTest& remote_tests() { return *remote_test_; }

    // The new session's handle, or null.
    void* start_preview(const _preview_param_* param);
    int stop_preview(void* handle);
    // Record searches are started and stopped by CVNDeviceRecordSearch.
    // Downloads of a file that a search of this device reported, named by its index, or of
    // a span of that file's channel; the new session's handle, or null.
    void* start_download_by_file(const char* json, vn_json_callback callback, void* user);
    void* start_download_by_time(const char* json, vn_json_callback callback, void* user);
    int stop_download(void* handle);
    // Thumbnails of one day of a channel's recordings; the status callback is required.
    void* start_playback_thumbnails(const char* json, vn_json_callback callback, void* user);
    int stop_playback_thumbnails(void* handle);
    // A synchronised playback of the members the request names; the group's handle, or null.
    static void* start_sync_playback(const sync_playback_param* param);
    // Playback of local record files, without a device; the new session's handle, or null.
    static void* start_local_playback(const _local_playback_param_* param);
    // Stops and deletes a playback without a device (a local playback, or a group with its
    // members); -5 for a handle that is none, or a member of a synchronised playback, which
    // is left untouched: its group stops it.
    static int stop_local_playback(void* handle);
    // Pictures of a local record file at the times the caller gives, without a device; the
    // stop answers -5 for a handle that is no such session.
    static void* start_local_playback_thumbnails(const char* json, vn_thumbnail_callback callback, void* user);
    static int stop_local_playback_thumbnails(void* handle);
    // Conversion of a local record file, without a device: the new session's handle, or
    // null; the stop answers -5 for a handle that is no conversion.
    static void* start_convert_file(const char* json, vn_json_callback callback, void* user);
    static int stop_convert_file(void* handle);
    // Playback of a recording on the device; a member of a synchronised playback ("sync
    // play") opens its stream only when its group starts.
    void* start_remote_playback(const remote_playback_param* param);
    int stop_playback(void* handle);
    void* start_upgrade(const char* json, vn_upgrade_callback callback, void* user);
    int stop_upgrade(void* handle);
    // Talk with the device or one channel; the request tells which.
    void* start_talk(const char* json, vn_json_callback callback, void* user);
    int stop_talk(void* handle);
    // The face report session; null when the device has one already or it did not open.
    void* start_human_face_alarm_report(const human_face_alarm_report_param* param);
    int stop_human_face_alarm_report(void* handle);
    // The face parameter session; null when the device has one already or it did not open.
    void* start_human_face_param(const human_face_param* param);
    int stop_human_face_param(void* handle);

    // 0 taken, -1 the network SDK failed, -3 not JSON, -13 not logged in.
    int capture_picture_from_device(const char* json);
    // One PTZ command (ptz_operation) or lens command (new_ptz_operation), waiting for the
    // device: 0 acknowledged, -1 failed or unanswered, -3 not JSON, -12 refused (bad request
    // or not logged in), -18 the device refused the user's right.
    int ptz_operation(const char* json);
    int new_ptz_operation(const char* json);
    // 0 sent, -1 refused, -3 not JSON. The answer comes later to `callback`, which replaces
    // the callback of any earlier test.
    int remote_test(uint32_t kind, const char* json, vn_web_callback callback, void* user);
    int stop_session(void* handle);
    bool is_session_exist(void* handle);
    int remote_self_from_device_list(base_instance* session);
    static int sync_playback_add_session(base_instance* sync, base_instance* session);
    static int sync_playback_del_session(base_instance* sync, base_instance* session);

    void SendMsgToWeb(uint32_t message, int kind, const Json::Value& value, void* reserved);
    void SendMsgToWeb(uint32_t message, int kind, void* reserved);
    void set_register_callback(const cms_register_callback_param& param);
    void set_remote_test_callback(vn_web_callback callback, void* user);

    void reset_connection();
    int send_simple_command(const simple_command_param* param);
    int start_async_query_json(async_query_json_param* param);
    int start_async_set_json(async_set_json_param* param);
    int stop_async_json(int id);

private:
    // Starts its searches as sessions of this device and reads their files under the
    // session lock.
    friend class CVNDeviceRecordSearch;

    // A use of the connection's handle for a session about to start, and the logout count
    // it was taken at; null while a logout is running.
    int logout_locked();
    std::unique_ptr<connection::handle_use> begin_session_start(uint64_t& logouts);
    // Enters a started session without a device in the handle registry; its handle.
    static void* register_deviceless(base_instance* session);
    // Retires and deletes a session without a device of this kind after its stop; -5 when
    // the handle is no such session.
    static int stop_deviceless(void* handle, int32_t kind);
    bool has_session_of_kind(int32_t kind);
    // Sends a read PTZ request; `call` names the operation in the log lines.
    int send_ptz(const char* call, int readCode, const char* kind, const vnwrap::ptz_command& command);
    // Enters a started session in the handle registry and the map and returns its handle;
    // when a logout began since `logouts`, stops and deletes the session and returns null.
    void* register_session(base_instance* session, uint64_t logouts);
    // Builds a session of this device, starts it with `args` and enters it; null when its
    // start failed (the session is then gone). Without a use of the connection (logged out,
    // or a logout running) the session's SDK start fails as it would on a logged-out device.
    template <typename Session, typename... Args>
    void* start_session(Args&&... args)
    {
        uint64_t logouts = 0;
        auto* session = new Session(this, begin_session_start(logouts));
        if (session->start(std::forward<Args>(args)...) != 0) {
            delete session;
            return nullptr;
        }
        return register_session(session, logouts);
    }

    std::string password_;
    connection connection_;
    void* handle_ = nullptr;
    std::atomic<uint8_t> upgrade_kind_{0};
    std::mutex login_mutex_;
    std::mutex session_mutex_;
    std::map<void*, base_instance*> sessions_;
    // Sessions that a logout took out of the map and has not yet stopped.
    std::set<void*> stopping_;
    std::condition_variable sessions_stopped_;
    bool logging_out_ = false;
    uint64_t logouts_ = 0;
    std::unique_ptr<CParamRemoteTest> remote_test_;
    // Guards the two answer callbacks below, which are set on the caller's thread and called
    // on network SDK threads; they are copied under it and called after.
    std::mutex web_mutex_;
    vn_web_callback remote_test_cb_ = nullptr;
    void* remote_test_user_ = nullptr;
    cms_register_callback_param register_cb_{nullptr, nullptr};
};

#endif
