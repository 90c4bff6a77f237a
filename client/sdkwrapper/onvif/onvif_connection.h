#ifndef VN_ONVIF_CONNECTION_H
#define VN_ONVIF_CONNECTION_H

// The login connection of one ONVIF device, held by its CONVIFDevice: logs the camera in
// through the ONVIF SDK, turns the SDK's connection codes into the {"status": text}
// messages the maker's devices send, keeps a device-information record that stands in for
// the login reply of a maker's device (a one-channel camera on which the user has every
// right), and turns motion reports into "MsgMotionAlarm" messages.
//
// Threads: login, logout and the readers run on the caller's (GUI) thread; the two static
// callbacks on the SDK's I/O worker.
//
// `s_conn_mutex` guards `s_onvifDevs` and, of every connection, the logged-in flag, the
// callbacks and the user pointer. The SDK callbacks hold it for their whole run, calls
// into the page side included, so that a connection cannot be unregistered while one of
// its messages is being delivered; the page side therefore must not log an ONVIF device in
// or out from a callback. The device facade's lock comes after it. It is never held while
// the SDK stops a connection: that stop waits for the I/O worker, where a callback may be
// waiting for this mutex. `info_mutex_` guards the device-information record only and is
// never held while anything else is called.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "VNNet.h"
#include "vn_sdk_wrapper.h"

class onvif_connection {
public:
    onvif_connection();
    ~onvif_connection();
    onvif_connection(const onvif_connection&) = delete;
    onvif_connection& operator=(const onvif_connection&) = delete;

    // 0 when the SDK started the connection, -1 when it did not, -3 when the request text
    // does not parse (nothing else changes then).
    int login(const device_login_param* param);
    int logout();

    // The login-response JSON built from the device-information record.
    std::string get_login_rsp() const;
    DevLoginRsp device_info() const;
    // The device kind: the low four bits of byte 5 of the record.
    int device_kind() const;
    // The ONVIF SDK handle while logged in, null otherwise.
    void* handle() const { return handle_; }

    static void connect_callback_fun(void* status, void* user);
    static void alarm_callback_fun(uint16_t type, void* data, uint32_t size, void* user);
    // The status text of a connection code, or null for a code without one.
    static const char* status_text(uintptr_t code);

    static std::mutex s_conn_mutex;
    // The connections that may receive SDK callbacks, with their SDK handles.
    static std::map<onvif_connection*, void*> s_onvifDevs;
    // The SDK's connection start; tests put a stand-in here to script when statuses come.
    static void* (*s_start_connection)(const VNNetConnectionParam* param);

private:
    // Makes the record describe a one-channel camera on which the user has every right.
    void fill_device_info();

    void* handle_ = nullptr;
    DevLoginRsp info_{};
    bool logged_in_ = false;
    vn_json_callback status_cb_ = nullptr;
    vn_alarm_json_callback alarm_json_cb_ = nullptr;
    void* user_ = nullptr;
    mutable std::mutex info_mutex_;
};

#endif
