/*
 * Logs in to one ONVIF camera and turns the SDK's status and alarm callbacks into JSON for the
 * caller. Login registers the object in s_onvifDevs, and each callback looks its user pointer up
 * there before using it; logout removes the entry first and stops the SDK connection afterwards.
 * The login reply is filled in here when the success status arrives. The mutex s_conn_mutex guards
 * the registrations and caller callbacks of all connections, while info_mutex_ guards only this
 * object's reply.
 */
#include "onvif_connection.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <json/json.h>

#include "VNOnvif.h"
#include "connection.h"
#include "json_read.h"
#include "login_response.h"
#include "wrapper_log.h"

namespace {

constexpr uintptr_t kLoginSuccess = 101;
constexpr uint16_t kMotionReport = 191;
constexpr int kOnvifChannel = 0;
constexpr const char* kChannelStatusKind = "VNSDKChannelStatus";
constexpr const char* kMotionKind = "MsgMotionAlarm";

// The stand-in login reply: LowType 65792, HighType 1263010817 (device kind 4), every
// right on every channel, one channel.
constexpr unsigned char kTypeBytes[8] = {0x00, 0x01, 0x01, 0x00, 0x01, 0x04, 0x48, 0x4B};
constexpr unsigned char kEveryRight = 0x0F;
constexpr std::size_t kRightsBegin = offsetof(DevLoginRsp, UserSetRight);
// The end is exclusive: UserKey itself is not part of the filled range and stays zero.
constexpr std::size_t kRightsEnd = offsetof(DevLoginRsp, UserKey);
constexpr uint8_t kOneChannel = 1;
// The reply and the alarm record are filled as raw bytes, so a change in their layout has to fail
// here at compile time.
static_assert(sizeof(DevLoginRsp) == 1232, "the login reply is 1232 bytes");
static_assert(kRightsBegin == 120 && kRightsEnd - kRightsBegin == 40, "40 bytes of rights from UserSetRight");
static_assert(offsetof(DevLoginRsp, ChannelNum) == 166, "channel count at 166");
static_assert(sizeof(VnNetAlarmRpt) == 616, "a motion report is read as 616 bytes");
static_assert(offsetof(VnNetAlarmRpt, alarmBits) == 4 && offsetof(VnNetAlarmRpt, time) == 8,
              "status at 4, date and time at 8");

// Looks a callback's user pointer up; only registered connections are touched.
onvif_connection* registered(void* user)
{
    if (user == nullptr) return nullptr;
    auto* conn = static_cast<onvif_connection*>(user);
    return onvif_connection::s_onvifDevs.count(conn) != 0 ? conn : nullptr;
}

}  // namespace

std::mutex onvif_connection::s_conn_mutex;
std::map<onvif_connection*, void*> onvif_connection::s_onvifDevs;
// Login starts the connection through this pointer, but logout calls VNOnvifConnectionStop
// directly, so a replacement must return null or a handle which that function accepts.
void* (*onvif_connection::s_start_connection)(const VNNetConnectionParam*) = &VNOnvifConnectionStart;

onvif_connection::onvif_connection() = default;

onvif_connection::~onvif_connection()
{
    logout();
}

const char* onvif_connection::status_text(uintptr_t code)
{
    // ONVIF cameras report their states with the texts of the maker's devices.
    return connection::status_text(code);
}

int onvif_connection::login(const device_login_param* param)
{
    // Runs before the request is parsed, so even a request that is refused with -3 ends the
    // previous login.
    logout();
    Json::Value request;
    if (param == nullptr || !vnwrap::parse_object(param->json, request)) {
        vnwrap::log_line("[:] call <onvif login> error:vn_parse_json_error\n");
        return -3;
    }
    const std::string address = vnwrap::read_string(request, "ip or id");
    const uint32_t port = vnwrap::read_uint(request, "media port");
    const std::string user = vnwrap::read_string(request, "user");
    // Not const, because the text is wiped once the start has been called.
    std::string password = vnwrap::read_string(request, "password");

    VNNetConnectionParam p = vnwrap::login_connection_param(address, port, user, password, this,
                                                            &onvif_connection::alarm_callback_fun,
                                                            &onvif_connection::connect_callback_fun);

    {
        // Held across the start, which only queues work for the SDK's I/O worker, so that
        // a status the worker delivers before the start returns waits for the registration
        // instead of being dropped.
        std::lock_guard<std::mutex> lock(s_conn_mutex);
        status_cb_ = param->status_callback;
        alarm_json_cb_ = param->alarm_json_callback;
        user_ = param->user;
        {
            // The lock order is s_conn_mutex, then info_mutex_, as in connect_callback_fun.
            // Clearing the reply keeps the previous camera's data from showing until this login
            // succeeds.
            std::lock_guard<std::mutex> info_lock(info_mutex_);
            std::memset(&info_, 0, sizeof info_);
        }
        handle_ = s_start_connection(&p);
        // Registered even when the handle is null; logged_in_ then stays false, so the callbacks
        // send nothing, and the next logout removes the entry.
        s_onvifDevs.emplace(this, handle_);
        logged_in_ = handle_ != nullptr;
    }
    wipe_secret(password);
    return handle_ != nullptr ? 0 : -1;
}

int onvif_connection::logout()
{
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_conn_mutex);
        s_onvifDevs.erase(this);
        logged_in_ = false;
        handle = handle_;
        // Taking the handle out under the mutex means that a second logout finds null and skips
        // the stop.
        handle_ = nullptr;
        status_cb_ = nullptr;
        alarm_json_cb_ = nullptr;
        user_ = nullptr;
    }
    // Outside the mutex: the stop waits for the I/O worker, and a callback running there
    // may be waiting for the mutex. Once unregistered, such a callback sends nothing; once
    // the stop has returned, none follows.
    if (handle != nullptr) VNOnvifConnectionStop(&handle);
    return 0;
}

std::string onvif_connection::get_login_rsp() const
{
    return vnwrap::login_response_json(device_info());
}

DevLoginRsp onvif_connection::device_info() const
{
    std::lock_guard<std::mutex> lock(info_mutex_);
    return info_;
}

int onvif_connection::device_kind() const
{
    std::lock_guard<std::mutex> lock(info_mutex_);
    // Byte 5 is the second byte of HighType, so this reads its bits 8-11: 0x4B480401 gives 4.
    // Before a successful login the cleared reply gives 0.
    return reinterpret_cast<const unsigned char*>(&info_)[5] & 0x0F;
}

void onvif_connection::fill_device_info()
{
    std::lock_guard<std::mutex> lock(info_mutex_);
    auto* bytes = reinterpret_cast<unsigned char*>(&info_);
    std::memset(bytes, 0, sizeof info_);
    std::memcpy(bytes, kTypeBytes, sizeof kTypeBytes);
    std::memset(bytes + kRightsBegin, kEveryRight, kRightsEnd - kRightsBegin);
    info_.ChannelNum = kOneChannel;
}

void onvif_connection::connect_callback_fun(void* status, void* user)
{
    // The pointer argument carries the status number itself and is not dereferenced.
    const uintptr_t code = reinterpret_cast<uintptr_t>(status);
    std::lock_guard<std::mutex> lock(s_conn_mutex);
    onvif_connection* self = registered(user);
    if (self == nullptr || !self->logged_in_ || self->status_cb_ == nullptr) return;
    const char* text = status_text(code);
    // Filled before the status is sent, so a caller that reads the login reply from within its
    // status callback gets the new one; that read takes only info_mutex_, which is free again by
    // then.
    if (code == kLoginSuccess) self->fill_device_info();
    if (text != nullptr) {
        Json::Value message(Json::objectValue);
        message["status"] = text;
        // Called with s_conn_mutex held, so the caller's callback must not log a connection in or
        // out from here: the mutex is not recursive.
        self->status_cb_(vnwrap::write_json(message).c_str(), self->user_);
    }
    // After the status text the caller gets the channel list, [{"online":true}], for the camera's
    // single channel. It is sent even if the code had no text.
    if (code == kLoginSuccess && self->alarm_json_cb_ != nullptr) {
        Json::Value channel(Json::objectValue);
        channel["online"] = true;
        Json::Value channels(Json::arrayValue);
        channels.append(channel);
        self->alarm_json_cb_(kChannelStatusKind, vnwrap::write_json(channels).c_str(), self->user_);
    }
}

void onvif_connection::alarm_callback_fun(uint16_t type, void* data, uint32_t size, void* user)
{
    std::lock_guard<std::mutex> lock(s_conn_mutex);
    onvif_connection* self = registered(user);
    if (self == nullptr || !self->logged_in_ || self->alarm_json_cb_ == nullptr) return;
    // Disk reports (213) and every other kind are not offered for ONVIF cameras.
    if (type != kMotionReport) return;
    if (data == nullptr) {
        vnwrap::log_line("[:] call <onvif alarm> error:no report data\n");
        return;
    }
    // The SDK sends 552 bytes; what a report lacks of the record reads as zero.
    VnNetAlarmRpt report;
    std::memset(&report, 0, sizeof report);
    // Copies no more than the record holds. Of a 552-byte report all bytes are taken and the last
    // 64 of the 616 stay zero; a longer report is cut at 616.
    std::memcpy(&report, data, std::min<std::size_t>(size, sizeof report));

    char when[32];
    // The month comes first: 7 March 2024, 9:05:02 is written as "03-07-2024 09:05:02".
    std::snprintf(when, sizeof when, "%02d-%02d-%04d %02d:%02d:%02d", report.time.month, report.time.day,
                  report.time.year, report.time.hour, report.time.minute, report.time.second);
    Json::Value alarm(Json::objectValue);
    alarm["Channel"] = kOnvifChannel;
    // Written as a signed number, so a status with its top bit set comes out negative: 0x80000000
    // gives -2147483648.
    alarm["Status"] = static_cast<int32_t>(report.alarmBits);
    alarm["AlarmTime"] = when;
    Json::Value alarms(Json::arrayValue);
    alarms.append(alarm);
    self->alarm_json_cb_(kMotionKind, vnwrap::write_json(alarms).c_str(), self->user_);
    vnwrap::log_line("onvif alarm:%s time:%s\n", kMotionKind, when);
}
