#ifndef VN_SDKWRAPPER_CONNECTION_H
#define VN_SDKWRAPPER_CONNECTION_H

// A device's login through the network SDK: turns the login text into connection
// parameters, forwards the SDK's connection states as {"status": text}, fetches the login
// reply and asks for the status reports when the login succeeds, and keeps the latest
// channel status (611) and all-status (610) reports that the ability questions read.
// With a JSON alarm callback, every report is also offered as JSON: its kind and object,
// the channels' online states and the alarm-state table (alarm_report_json).
//
// Threads: login and logout run on the caller's thread; both static callbacks on the
// connection thread. A callback first waits until the login that started the connection
// has published the handle (`start_mutex_`), so no early status is lost. `reports_mutex_`
// guards the login reply, the stored reports, the online flags and the alarm-state table;
// it is never held while
// a caller's callback runs or while the connection is stopped.
//
// Calls from any thread that hand the SDK handle to the network SDK hold a `handle_use`
// for the length of the SDK call. Logout takes the handle out under `use_mutex_` (new uses
// find none and do nothing), waits until the uses in flight have ended, and only then stops
// the connection, with no lock held. A use never blocks, so a caller's callback may send
// commands at any time; the connection thread's own callbacks take no use at all: they run
// on the connection, which the stop ends before it frees the handle.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <json/json.h>

#include "VNNet.h"
#include "alarm_report_json.h"
#include "vn_sdk_wrapper.h"

class connection {
public:
    static constexpr std::size_t kMaxChannels = 256;

    // The connection's SDK handle, kept from being stopped while the use lasts; null when
    // the device is not logged in or is logging out.
    class handle_use {
    public:
        explicit handle_use(connection& link);
        ~handle_use();
        handle_use(const handle_use&) = delete;
        handle_use& operator=(const handle_use&) = delete;

        void* get() const { return handle_; }

    private:
        connection& link_;
        void* handle_;
    };

    connection();
    ~connection();
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    // Steps of a login after the request parsed: 0 started, -1 refused by the SDK.
    int login(const device_login_param& param, const Json::Value& request);
    // Returns once the connection is stopped; waits for the handle uses in flight first.
    // Not to be called while this thread holds a use of the same connection.
    int logout();

    // The current SDK handle without a use: for work that ends before the logout (the
    // device's sessions are stopped before its connection).
    void* handle() const { return handle_.load(); }
    // Read under the reports lock: a login on another thread may be writing it.
    std::string tag() const;
    std::string password() const { return password_; }

    DevLoginRsp login_reply() const;
    // A zeroed record, or the stored report of that channel.
    void get_channel_status_rpt(int channel, RemoteChnStatusRpt& out) const;
    DevAllStatusRpt all_status() const;

    // Replaces the stored channel status reports from one 611 report; returns the online
    // state of every channel (channel count entries).
    std::vector<bool> store_channel_status(const void* data, uint32_t size);
    // The records of `channels` channels in a 611 report: its first i32 is the size of one
    // record, the records follow every that many bytes; each keeps at most its first 312
    // bytes, and what the report does not hold reads as zero. Reads never leave the report.
    static std::vector<RemoteChnStatusRpt> parse_channel_status(const void* data, uint32_t size, std::size_t channels);
    void store_all_status(const void* data, uint32_t size);

    // One plain command on a connection handle: the record pointer carries the u64 value.
    static int send_simple_command(void* handle, const simple_command_param& param);

    static void VNNetConnectionCallbackFun(void* status, void* user);
    static void VNNetAlarmRptCallbackFun(uint16_t type, void* data, uint32_t size, void* user);

    // The login tag of an address or identifier: 16 hexadecimal digits of its MD5.
    static std::string login_tag(const std::string& address);
    static const char* status_text(uintptr_t code);

private:
    void* begin_use();
    void end_use();
    void wait_for_start();
    // Takes the new login reply and asks for the reports; false, with the last reply kept,
    // when the reply cannot be read.
    bool on_login_success(void* handle);
    void send_channel_status(const std::vector<bool>& online);
    // The three JSON forms of one report, in order: its kind and object, the channels'
    // online states, the alarm-state table. `online` holds a 611 report's online states.
    void send_report_json(uint16_t type, const void* data, uint32_t size, const std::vector<bool>& online);
    void send_alarm_json(const char* kind, const Json::Value& value);

    std::atomic<void*> handle_{nullptr};
    // Guards the taking out of the handle and the count of uses in flight.
    std::mutex use_mutex_;
    std::condition_variable uses_ended_;
    int users_ = 0;
    std::string tag_;
    std::string password_;
    bool no_auto_requests_ = false;

    // Also guards the login tag.
    mutable std::mutex reports_mutex_;
    DevLoginRsp login_reply_{};
    std::vector<RemoteChnStatusRpt> channel_reports_;
    DevAllStatusRpt all_status_{};
    uint8_t online_[kMaxChannels] = {};
    alarm_report_json alarm_table_;
    // The first 768 bytes of the latest custom report (286).
    uint8_t custom_report_[768] = {};

    std::mutex start_mutex_;
    std::atomic<bool> connected_{false};
    std::atomic<vn_json_callback> status_cb_{nullptr};
    std::atomic<vn_alarm_json_callback> alarm_json_cb_{nullptr};
    std::atomic<vn_alarm_raw_callback> alarm_cb_{nullptr};
    std::atomic<void*> user_{nullptr};
};

// Overwrites a secret's bytes before the text is emptied.
void wipe_secret(std::string& secret);
// The OEM code of an "oem type" name; 0 for a name not known.
uint8_t oem_code_of(const std::string& name);

namespace vnwrap {

// The connection record a login starts with, for the maker's devices and ONVIF cameras
// alike: the four texts (pointers into the caller's strings, which must outlive the start),
// the user pointer, the report and status callbacks, the subscription switches, every other
// field zero.
VNNetConnectionParam login_connection_param(const std::string& address, uint32_t port, const std::string& user,
                                            const std::string& password, void* userData,
                                            VNNetAlarmRptCallbackFun report, VNNetConnectionCallbackFun status);

}  // namespace vnwrap

#endif
