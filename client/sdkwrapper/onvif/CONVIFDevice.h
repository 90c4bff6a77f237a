#ifndef VN_ONVIF_CONVIFDEVICE_H
#define VN_ONVIF_CONVIFDEVICE_H

// The ONVIF wrapper's object for one camera; its address is the device handle of the
// onvif_* functions (there is no device list). It owns the camera's login connection and
// its running sessions.
//
// `session_mutex_` guards the session map: every insertion and removal, and the stop-all
// of logout, happen under it. Session callbacks never take it. The connection's own mutex
// is taken only after this one has been released, so the two are never held together.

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

    onvif_base_instance* start_preview(const _preview_param_* param);
    int stop_preview(void* handle);
    int stop_session(void* handle);
    // Enters a started session in the map under its own address (an equal key stays).
    void insert_session(onvif_base_instance* session);

    int ptz_operation(const char* json);
    int capture_picture_from_device(const char* json);
    static int search_device_start(const char* json, vn_json_callback callback, void* user);
    static int search_device_stop();

    static void* add_device(void* device) { return device; }
    static CONVIFDevice* get_device(void* handle, bool flag);

private:
    std::mutex session_mutex_;
    std::map<void*, onvif_base_instance*> sessions_;
    onvif_connection connection_;
};

#endif
