#ifndef VN_ONVIF_CONVIFDEVICE_H
#define VN_ONVIF_CONVIFDEVICE_H

// The ONVIF wrapper's object for one camera; its device handle is the id that the handle
// registry gave it, shared with the maker's wrapper. It owns the camera's login connection
// and its running sessions, which the registry knows by their own handles.
//
// `session_mutex_` guards the session map: every insertion and removal happens under it;
// logout takes the whole map under it and stops the sessions after releasing it, each
// retired from the registry first so that calls on it have ended. Session callbacks never
// take it. The connection's own mutex is taken only after this one has been released, so
// the two are never held together.

#include <map>
#include <mutex>
#include <string>

#include "onvif_connection.h"
#include "vn_sdk_wrapper.h"

class onvif_base_instance;

class CONVIFDevice {
public:
    CONVIFDevice();
    ~CONVIFDevice();
    CONVIFDevice(const CONVIFDevice&) = delete;
    CONVIFDevice& operator=(const CONVIFDevice&) = delete;

    // Logs out (so no session outlives the old login), then logs the connection in.
    int login(const device_login_param* param);
    int logout();
    std::string get_login_rsp() const;
    int get_device_type() const;
    onvif_connection& link() { return connection_; }

    // The new session's handle, or null.
    void* start_preview(const _preview_param_* param);
    int stop_preview(void* handle);
    int stop_session(void* handle);
    // Enters a started session in the handle registry and the map; returns its handle.
    void* insert_session(onvif_base_instance* session);

    int ptz_operation(const char* json);
    int capture_picture_from_device(const char* json);
    static int search_device_start(const char* json, vn_json_callback callback, void* user);
    static int search_device_stop();

    // Enters a new device in the handle registry; returns its handle.
    static void* add_device(CONVIFDevice* device);
    // The object behind a live device handle, without a lease: for the caller that alone
    // decides when the device goes. The flag is not read.
    static CONVIFDevice* get_device(void* handle, bool flag);
    void* handle() const { return handle_; }

private:
    void* handle_ = nullptr;
    std::mutex session_mutex_;
    std::map<void*, onvif_base_instance*> sessions_;
    onvif_connection connection_;
};

#endif
