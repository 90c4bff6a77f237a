#ifndef VN_SDKWRAPPER_CVNDEVICE_H
#define VN_SDKWRAPPER_CVNDEVICE_H

// The wrapper's object for one of the maker's devices; its address is the device handle.
// It owns the login connection and the device's running sessions, relays page answers to
// the web callbacks and passes a few commands to the network SDK.
//
// `session_mutex_` guards the session map only. Sessions are stopped outside it: logout
// takes the whole map under the lock and stops the sessions after releasing it. A session
// is retired from the handle registry before it is stopped, so that calls on it from other
// threads have ended and later ones are refused.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include <json/json.h>

#include "VNNet.h"
#include "connection.h"
#include "vn_sdk_wrapper.h"

class base_instance;

class CVNDevice {
public:
    // Kinds of SendMsgToWeb.
    static constexpr int kRegisterKind = 5;
    static constexpr int kRemoteTestKind = 7;
    static constexpr uint32_t kRegisterMessage = 35;

    CVNDevice();
    ~CVNDevice();
    CVNDevice(const CVNDevice&) = delete;
    CVNDevice& operator=(const CVNDevice&) = delete;

    int login(const device_login_param* param);
    int logout();

    std::string get_login_rsp() const;
    uint8_t get_device_playback_capability() const;
    void get_channel_status_rpt(int channel, RemoteChnStatusRpt& out) const;
    DevLoginRsp login_reply() const { return connection_.login_reply(); }
    DevAllStatusRpt all_status() const { return connection_.all_status(); }
    connection& link() { return connection_; }
    const std::string& tag() const { return connection_.tag(); }
    const std::string& password() const { return password_; }

    base_instance* start_preview(const _preview_param_* param);
    int stop_preview(void* handle);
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
    // Enters a started session in the map (an equal key stays as it is) and in the handle
    // registry.
    void register_session(base_instance* session);

    std::string password_;
    connection connection_;
    std::mutex session_mutex_;
    std::map<void*, base_instance*> sessions_;
    // The remote-test page object joins with the remote-test operation; none until then.
    void* remote_test_ = nullptr;
    vn_web_callback remote_test_cb_ = nullptr;
    void* remote_test_user_ = nullptr;
    cms_register_callback_param register_cb_{nullptr, nullptr};
};

#endif
