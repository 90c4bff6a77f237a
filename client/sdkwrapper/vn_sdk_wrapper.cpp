// The flat interface: library set-up, devices and sessions. Each function looks its handle
// up among the live objects and forwards to the device object or the session.

#include "vn_sdk_wrapper.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <json/json.h>

#include "CVNDevice.h"
#include "CVNDeviceRecordSearch.h"
#include "VNNet.h"
#include "base_instance.h"
#include "handle_registry.h"
#include "json_read.h"
#include "param_registry.h"
#include "param_request.h"
#include "rights.h"
#include "wrapper_log.h"

namespace {

// Turns calls made with opaque handles and JSON texts into calls on CVNDevice and its sessions,
// and turns their outcome into integer codes, handles or copied text. A handle is exchanged for a
// lease in the shared handle_registry, and the lease keeps the object alive until the forwarded
// call has returned. Stops run the other way round: they let go of the session first and hold its
// device, because a stop waits for the session's leases. Work that needs no device, such as local
// playback, file conversion and device search, goes to static methods of CVNDevice. Parameter
// calls also share the parameter pages and a refused key kept per thread.
constexpr std::size_t kServerAddressMax = 127;
// One less than the 64 bytes of p2p_status_request::id, so that a zero byte always remains after
// the longest identifier.
constexpr std::size_t kP2PIdMax = 63;
constexpr std::size_t kP2PDirectoryMax = 259;
// The limit covers the directory and kLogFileName together; a longer path is cut to this length,
// not refused.
constexpr std::size_t kLogPathMax = 255;
constexpr const char* kLogFileName = "/VNNetLog.txt";

// The P2P status request as the network SDK's online check reads it.
struct p2p_status_request {
    // Filled by memcpy without a terminator; the NUL comes from the memset that clears the block
    // beforehand.
    char id[64];
    uint32_t time_out;
    uint32_t type;
    // Brings the block to 128 bytes: 64 + 4 + 4 + 56. The SDK gets a bare pointer with no size, so
    // order, widths and total must stay as they are.
    uint8_t reserved[56];
};

struct NamedCode {
    const char* name;
    uint32_t code;
};

// The codes have gaps, so a position in the table is not a code: "dravo" is the fourth entry but
// stands for 4, and "ddns" is the seventh but stands for 23. Names are compared exactly, including
// case.
constexpr NamedCode kP2PServices[] = {{"ip", 0}, {"id", 1}, {"tutk", 2}, {"dravo", 4}, {"vv", 5}, {"vnvv", 7}, {"ddns", 23}};

// The device stays alive until the lease goes out of scope at the end of the call.
handle_registry::device_lease device_of(void* handle)
{
    // An unknown handle gives a lease that tests false, so callers must test it before they use
    // the device.
    return handle_registry::instance().lease_device(handle);
}

// The session stays alive until the lease goes out of scope at the end of the call.
handle_registry::session_lease session_of(void* handle)
{
    return handle_registry::instance().lease_session(handle);
}

// Stops a session through its device; device-less sessions are not stopped here. The stop
// waits for the leases on the session, so the call holds a lease on the device instead.
int stop_device_session(void* handle)
{
    handle_registry::device_lease device;
    {
        // This lease ends with the inner block, before stop_session runs. Held any longer, it
        // would make the stop wait for its own caller.
        const handle_registry::session_lease session = session_of(handle);
        // A session without a device gets the same -5 as an unknown handle, so a local playback
        // handle passed to vn_stop_preview is refused and the session keeps running.
        if (!session || session->device() == nullptr) return -5;
        // The device is looked up again by its handle instead of being used through the session's
        // pointer. Only a lease keeps it alive once the session is let go, and the lookup can come
        // back empty when the device is already being retired.
        device = device_of(session->device()->handle());
    }
    // A device being destroyed stops its sessions itself.
    return device ? device->stop_session(handle) : 0;
}

}  // namespace

extern "C" {

// Every setting is optional: one that is missing or does not fit is skipped silently and the
// answer is still 0. Only a text that is not a JSON object is refused.
int vn_sdk_wrapper_init(const char* json)
{
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const std::string directory = vnwrap::read_string(request, "dravo p2p directory");
    // A directory of 259 characters is passed on; one of 260 is skipped as if it had not been
    // given.
    if (!directory.empty() && directory.size() <= kP2PDirectoryMax) VNNetInitDR2PPath(directory.c_str());
    int32_t limit = 0;
    // The limit is handed to the player only when the request holds it, so leaving it out keeps
    // the player's own setting.
    if (vnwrap::find_int(request, "max hardware decode num", limit)) VNPlaySetMaxHardwareDecodeNumber(limit);
    const std::string mainAddress = vnwrap::read_string(request, "vv main server addr");
    const uint32_t mainPort = vnwrap::read_uint(request, "vv main server port");
    // The port and the address are needed together. Without a usable main server the whole block
    // is skipped, and a sub server given alone has no effect.
    if (mainPort != 0 && !mainAddress.empty() && mainAddress.size() <= kServerAddressMax) {
        VNNetP2PServerInfo info;
        // Clearing the structure terminates the addresses copied without their NUL, and leaves the
        // sub server empty with port 0 when the request names none.
        std::memset(&info, 0, sizeof info);
        std::memcpy(info.mainAddress, mainAddress.data(), mainAddress.size());
        info.mainPort = mainPort;
        const std::string subAddress = vnwrap::read_string(request, "vv sub server addr");
        const uint32_t subPort = vnwrap::read_uint(request, "vv sub server port");
        if (subPort != 0 && !subAddress.empty() && subAddress.size() <= kServerAddressMax) {
            std::memcpy(info.subAddress, subAddress.data(), subAddress.size());
            info.subPort = subPort;
        }
        VNNetInitP2PServerInfo(&info);
    }
    return 0;
}

// Ignores its argument and frees just the parameter pages. The release of the network and player
// SDKs is not done here; it is guarded by s_global_init_lib.
int vn_sdk_wrapper_uninit(const char* /*json*/)
{
    vnwrap::release_param_pages();
    return 0;
}

// Builds the log path from the directory, removes an oversized old log and then starts the SDK's
// log. The removal has to come first, while the SDK has not yet been given the file.
int vn_init_log(const char* json)
{
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const std::string directory = vnwrap::read_string(request, "directory");
    const uint32_t maxSize = vnwrap::read_uint(request, "max size");
    const bool p2pLog = vnwrap::read_bool(request, "enable p2p log");
    VNNetInitLogParam param;
    std::memset(&param, 0, sizeof param);
    // The appended name is 13 characters long, so a directory of up to 242 characters leaves the
    // path whole.
    const std::string path = (directory + kLogFileName).substr(0, kLogPathMax);
    std::memcpy(param.logPath, path.data(), path.size());
    param.directory = directory.c_str();
    // A limit of 0, which is also what the code takes as no limit given, keeps the old log
    // whatever its size.
    if (maxSize != 0) {
        struct stat info {};
        // Only a regular file strictly above the limit is removed: with a limit of 1000, a file of
        // 1000 bytes stays and one of 1001 goes. A failing stat, as on the first run when no log
        // exists, removes nothing.
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && uint64_t(info.st_size) > maxSize) {
            std::remove(path.c_str());
        }
    }
    param.enableP2PStatus = p2pLog ? 1 : 0;
    VNNetInitLog(&param);
    return 0;
}

// The sink is set before the text is looked at, so it takes effect even when the text is null and
// the call answers -1, or when it is not a JSON object and the call answers -3. A null sink is
// passed on as well.
int vn_init_log_ex(const init_log_ex_param* param)
{
    if (param == nullptr) return -1;
    vnwrap::set_log_sink(param->sink);
    if (param->json == nullptr) return -1;
    return vn_init_log(param->json);
}

int vn_check_p2p_status(const char* json, vn_json_callback callback, void* user)
{
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return -3;
    const std::string id = vnwrap::read_string(request, "p2p id");
    const std::string type = vnwrap::read_string(request, "p2p type");
    const uint32_t timeOut = vnwrap::read_uint(request, "time out");
    // A zero time-out counts as missing, so a request cannot ask for a check without waiting time
    // this way.
    if (id.empty() || callback == nullptr || timeOut == 0 || type.empty()) return -14;
    // An identifier that does not fit its field makes the request incomplete too.
    if (id.size() > kP2PIdMax) return -14;
    p2p_status_request block;
    std::memset(&block, 0, sizeof block);
    std::memcpy(block.id, id.data(), id.size());
    block.time_out = timeOut;
    // A name found in the table sets its code, for example "tutk" gives 2. A name that is not
    // there is not refused: the type keeps the 0 from the memset, which is also the code of "ip".
    for (const NamedCode& service : kP2PServices) {
        if (type == service.name) {
            block.type = service.code;
            break;
        }
    }
    int32_t status = -1;
    if (VNNetCheckP2POnlineStatus(&block) != 0) return -1;
    Json::Value answer(Json::objectValue);
    answer["status"] = status;
    // The text belongs to a temporary string that ends with this statement, so a callback that
    // needs it later must copy it.
    callback(vnwrap::write_json(answer).c_str(), user);
    return 0;
}

// The callback and its user pointer go straight to the network SDK, and any non-zero result of the
// SDK becomes -1.
int vn_register_p2p_process_callback(vn_json_callback callback, void* user)
{
    return VNNetRegisterP2PProcessCallback(callback, user) == 0 ? 0 : -1;
}

int vn_destroy_p2p_resource_enter_background(void)
{
    VNNetP2PEnterBackgroundDestroy();
    return 0;
}

int vn_search_device(const char* json, vn_json_callback callback, void* user)
{
    return CVNDevice::search_device(json, callback, user);
}

int vn_modify_device(const char* json)
{
    return CVNDevice::modify_device(json);
}

// The device is registered first because its handle exists only after that. It must then be told
// the handle, since stop_device_session finds the way from a session back to its device through
// handle().
void* vn_create_device(void)
{
    auto* device = new CVNDevice;
    void* handle = handle_registry::instance().add_device(device);
    device->set_handle(handle);
    return handle;
}

// Works in two steps, logout and then retirement. An unknown or already destroyed handle answers
// 0, not -4, so a repeated destroy counts as success.
int vn_destroy_device(void* handle)
{
    {
        // Logged out here, on the caller's thread, so that the connection and the sessions
        // end now and never on a thread that calls back from them.
        const handle_registry::device_lease device = device_of(handle);
        if (!device) return 0;
        device->logout();
    }
    // New calls refuse the handle from here on. Calls that already hold it (a parameter
    // request on the worker thread) are not waited for: the last of them deletes the device.
    handle_registry::instance().retire_later(handle_registry::kind::device, handle,
                                             [](void* device) { delete static_cast<CVNDevice*>(device); });
    return 0;
}

// Packs its arguments into the record that vn_device_login_ex takes, so both logins end in the
// same CVNDevice::login.
int vn_device_login(void* handle, const char* json, vn_json_callback status_callback,
                    vn_alarm_json_callback alarm_callback, void* user)
{
    const handle_registry::device_lease device = device_of(handle);
    if (!device) return -4;
    device_login_param param;
    // Clearing the record leaves alarm_callback, the raw alarm callback, null. A caller who wants
    // raw alarms has to use vn_device_login_ex.
    std::memset(&param, 0, sizeof param);
    param.device = handle;
    param.json = json;
    param.status_callback = status_callback;
    param.alarm_json_callback = alarm_callback;
    param.user = user;
    return device->login(&param);
}

// The device handle travels inside the record, so a null record is answered like an unknown
// device, with -4.
int vn_device_login_ex(const device_login_param* param)
{
    if (param == nullptr) return -4;
    const handle_registry::device_lease device = device_of(param->device);
    if (!device) return -4;
    return device->login(param);
}

int vn_device_logout(void* handle)
{
    const handle_registry::device_lease device = device_of(handle);
    if (!device) return -4;
    return device->logout();
}

int vn_get_login_rsp(void* handle, char* buffer, int size)
{
    const handle_registry::device_lease device = device_of(handle);
    if (!device) return -4;
    return vnwrap::copy_answer(device->get_login_rsp(), buffer, size);
}

// Takes bits 8 to 11 of HighType, a value from 0 to 15: 0x0312 shifted right by 8 is 0x03, and the
// mask leaves 3. An unknown handle answers -1 here, not -4, as it does for the two channel counts
// below.
int vn_get_device_type(void* handle)
{
    const handle_registry::device_lease device = device_of(handle);
    if (!device) return -1;
    return int((device->login_reply().HighType >> 8) & 0xFu);
}

int vn_get_channel_number(void* handle)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? -1 : int(device->login_reply().ChannelNum);
}

int vn_get_analogy_channel_number(void* handle)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? -1 : int(device->login_reply().AnalogChNum);
}

// Answers 0 for an unknown handle and for a text that is not a JSON object too, so 0 does not by
// itself mean that the right was denied.
int vn_has_authority(void* handle, const char* json)
{
    const handle_registry::device_lease device = device_of(handle);
    Json::Value request;
    if (!device || !vnwrap::parse_object(json, request)) return 0;
    return vnwrap::has_authority(device->login_reply(), vnwrap::read_string(request, "term"),
                                 vnwrap::read_uint(request, "channel"));
}

// Judges the term from three sources together: the login reply, the status report of the requested
// channel and the status of the whole device.
int vn_has_ability(void* handle, const char* json)
{
    const handle_registry::device_lease device = device_of(handle);
    Json::Value request;
    if (!device || !vnwrap::parse_object(json, request)) return 0;
    const uint32_t channel = vnwrap::read_uint(request, "channel");
    RemoteChnStatusRpt report;
    // A channel too large for int is passed as -1 instead of being converted: 2147483647 goes
    // through unchanged, while 2147483648 becomes -1.
    device->get_channel_status_rpt(channel > uint32_t(INT32_MAX) ? -1 : int(channel), report);
    return vnwrap::has_ability(device->login_reply(), report, device->all_status(), vnwrap::read_string(request, "term"));
}

int vn_query_param(void* handle, const char* json, char* buffer, int size)
{
    // Both the query and the set call this before they look up the handle, so callers need no
    // set-up step of their own for the parameter pages.
    init_global_param_page();
    const handle_registry::device_lease device = device_of(handle);
    if (!device) return -4;
    return vnwrap::query_param_page(device.get(), json, buffer, size);
}

int vn_set_param(void* handle, const char* json, const char* data)
{
    init_global_param_page();
    const handle_registry::device_lease device = device_of(handle);
    if (!device) {
        // Without this, a set refused for its handle would leave the key of an earlier set on this
        // thread in place, and vn_param_refused_key would report it as if it belonged to this
        // call.
        vnwrap::forget_refused_param_key();
        return -4;
    }
    return vnwrap::set_param_page(device.get(), json, data);
}

// Takes no device handle because the key belongs to the calling thread; ask on the thread that
// made the set, before its next one.
int vn_param_refused_key(char* buffer, int size)
{
    return vnwrap::copy_answer(vnwrap::refused_param_key(), buffer, size);
}

int vn_ptz_control(void* handle, const char* json)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? -4 : device->ptz_operation(json);
}

int vn_new_ptz_control(void* handle, const char* json)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? -4 : device->new_ptz_operation(json);
}

int vn_capture_picture_from_device(void* handle, const char* json)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? -4 : device->capture_picture_from_device(json);
}

int vn_remote_test(void* handle, uint32_t kind, const char* json, vn_web_callback callback, void* user)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? -4 : device->remote_test(kind, json, callback, user);
}

// The device's method reports nothing back, so 0 means only that the handle was known, not that
// the connection is up again. vn_send_simple_command answers in the same way.
int vn_reset_connection(void* handle)
{
    const handle_registry::device_lease device = device_of(handle);
    if (!device) return -4;
    device->reset_connection();
    return 0;
}

int vn_send_simple_command(void* handle, const simple_command_param* param)
{
    const handle_registry::device_lease device = device_of(handle);
    if (!device) return -4;
    device->send_simple_command(param);
    return 0;
}

// An unknown handle answers 0 rather than a negative code, and vn_stop_async_json treats 0 as no
// request. Callers should therefore test for 0 here and in vn_start_async_set_json.
int vn_start_async_query_json(void* handle, async_query_json_param* param)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? 0 : device->start_async_query_json(param);
}

int vn_start_async_set_json(void* handle, async_set_json_param* param)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? 0 : device->start_async_set_json(param);
}

int vn_stop_async_json(void* handle, int id)
{
    const handle_registry::device_lease device = device_of(handle);
    // The id 0 is what a refused start returned, so it is turned away before it reaches the
    // device. An unknown device gives -5 here, not the usual -4.
    if (!device || id == 0) return -5;
    return device->stop_async_json(id);
}

int vn_cms_register_callback(void* handle, const cms_register_callback_param* param)
{
    const handle_registry::device_lease device = device_of(handle);
    if (!device) return -5;
    // A null record changes nothing and still answers 0. To replace the callback, pass a record;
    // its contents are handed over as they are, null callback included.
    if (param != nullptr) device->set_register_callback(*param);
    return 0;
}

// A null record and an unknown device both end in a null session, so the caller cannot tell them
// apart. The same holds for the other starts whose record carries the device.
void* vn_start_preview(const _preview_param_* param)
{
    if (param == nullptr) return nullptr;
    const handle_registry::device_lease device = device_of(param->device);
    if (!device) return nullptr;
    return device->start_preview(param);
}

void* vn_search_record_by_month(void* handle, const char* json, vn_json_callback callback, void* user)
{
    const handle_registry::device_lease device = device_of(handle);
    // The search takes the device by reference, so the test for an empty lease has to come before
    // the dereference; the day searches below depend on it too.
    return !device ? nullptr : CVNDeviceRecordSearch::by_month(*device.get(), json, callback, user);
}

void* vn_search_record_by_day(void* handle, const char* json, vn_json_callback callback, void* user)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? nullptr : CVNDeviceRecordSearch::by_day(*device.get(), json, callback, user);
}

void* vn_search_record_by_day_batch(void* handle, const char* json, vn_json_batch_callback callback, void* user)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? nullptr : CVNDeviceRecordSearch::by_day_batch(*device.get(), json, callback, user);
}

void* vn_start_download_by_file(void* handle, const char* json, vn_json_callback callback, void* user)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? nullptr : device->start_download_by_file(json, callback, user);
}

void* vn_start_download_by_time(void* handle, const char* json, vn_json_callback callback, void* user)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? nullptr : device->start_download_by_time(json, callback, user);
}

void* vn_start_remote_playback(const remote_playback_param* param)
{
    if (param == nullptr) return nullptr;
    const handle_registry::device_lease device = device_of(param->device);
    return !device ? nullptr : device->start_remote_playback(param);
}

// No device handle is involved, so there is no lease to take and a null record is passed on to
// CVNDevice unchecked.
void* vn_start_local_playback(const local_playback_param* param)
{
    return CVNDevice::start_local_playback(param);
}

void* vn_start_sync_playback(const sync_playback_param* param)
{
    return CVNDevice::start_sync_playback(param);
}

void* vn_start_convert_file(const char* json, vn_json_callback callback, void* user)
{
    return CVNDevice::start_convert_file(json, callback, user);
}

void* vn_start_playback_thumbnails(void* handle, const char* json, vn_json_callback callback, void* user)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? nullptr : device->start_playback_thumbnails(json, callback, user);
}

void* vn_start_local_playback_thumbnails(const char* json, vn_thumbnail_callback callback, void* user)
{
    return CVNDevice::start_local_playback_thumbnails(json, callback, user);
}

void* vn_start_human_face_alarm_report(const human_face_alarm_report_param* param)
{
    if (param == nullptr) return nullptr;
    const handle_registry::device_lease device = device_of(param->device);
    return !device ? nullptr : device->start_human_face_alarm_report(param);
}
void* vn_start_human_face_param(const human_face_param* param)
{
    if (param == nullptr) return nullptr;
    const handle_registry::device_lease device = device_of(param->device);
    return !device ? nullptr : device->start_human_face_param(param);
}

void* vn_start_upgrade(void* handle, const char* json, vn_upgrade_callback callback, void* user)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? nullptr : device->start_upgrade(json, callback, user);
}

// Device and channel talk differ only in their request text.
void* vn_start_talk_to_device(void* handle, const char* json, vn_json_callback callback, void* user)
{
    const handle_registry::device_lease device = device_of(handle);
    return !device ? nullptr : device->start_talk(json, callback, user);
}

void* vn_start_talk_to_channel(void* handle, const char* json, vn_json_callback callback, void* user)
{
    return vn_start_talk_to_device(handle, json, callback, user);
}

// The eight stops from here to vn_stop_upgrade share one path, which passes on the handle but not
// the kind of session. Changing stop_device_session therefore changes all of them.
int vn_stop_preview(void* session) { return stop_device_session(session); }
int vn_stop_search_record(void* session) { return stop_device_session(session); }
int vn_stop_download(void* session) { return stop_device_session(session); }
int vn_stop_talk(void* session) { return stop_device_session(session); }
int vn_stop_playback_thumbnails(void* session) { return stop_device_session(session); }
int vn_stop_human_face_alarm_report(void* session) { return stop_device_session(session); }
int vn_stop_human_face_param(void* session) { return stop_device_session(session); }
int vn_stop_upgrade(void* session) { return stop_device_session(session); }

// Serves device playback and local playback alike. Whether the session has a device decides the
// route, since stop_device_session would refuse a local one with -5.
int vn_stop_playback(void* session)
{
    bool ofDevice = false;
    {
        // Let go before the stop, which waits for the leases on the session.
        const handle_registry::session_lease s = session_of(session);
        if (!s) return -5;
        ofDevice = s->device() != nullptr;
    }
    // The session may be stopped by another thread after the lease above is gone. That is why the
    // handle, not a pointer, is passed on: stop_device_session looks it up afresh and answers -5
    // if it has ended.
    return ofDevice ? stop_device_session(session) : CVNDevice::stop_local_playback(session);
}

// The bare handle is forwarded without taking a lease here, because a stop waits for the leases on
// its session. vn_stop_local_playback_thumbnails does the same.
int vn_stop_convert_file(void* session)
{
    return CVNDevice::stop_convert_file(session);
}

int vn_input_local_playback_time(void* session, uint64_t time)
{
    const handle_registry::session_lease s = session_of(session);
    return !s ? -5 : s->input_local_playback_time(time);
}

int vn_stop_local_playback_thumbnails(void* session)
{
    return CVNDevice::stop_local_playback_thumbnails(session);
}

int vn_sync_playback_add_session(void* sync, void* session)
{
    const handle_registry::session_lease s = session_of(sync);
    const handle_registry::session_lease added = session_of(session);
    // Both leases last through the call, so neither session can go away halfway. They are not
    // tested here: an unknown handle arrives as a null pointer, and CVNDevice chooses the answer.
    return CVNDevice::sync_playback_add_session(s.get(), added.get());
}

int vn_sync_playback_del_session(void* sync, void* session)
{
    const handle_registry::session_lease s = session_of(sync);
    const handle_registry::session_lease removed = session_of(session);
    return CVNDevice::sync_playback_del_session(s.get(), removed.get());
}

// Null can mean two things, which the flag separates: with false the session is not usable, with
// true the session itself returned null.
void* vn_get_decoded_frame(void* session, bool* valid)
{
    bool dummy = false;
    // Lets the rest of the function write the flag unconditionally, even when the caller passed no
    // pointer for it.
    bool& ok = valid != nullptr ? *valid : dummy;
    ok = true;
    const handle_registry::session_lease s = session_of(session);
    // For a session of a device the registry's word is not enough; the device must still list it
    // as well. Sessions without a device skip that second test.
    if (!s || (s->device() != nullptr && !s->device()->is_session_exist(session))) {
        ok = false;
        return nullptr;
    }
    return s->get_decoded_frame();
}

int vn_seek_by_time(void* session, const char* time)
{
    const handle_registry::session_lease s = session_of(session);
    return !s ? -5 : s->seek_by_time(time);
}

int vn_seek_by_key_frame_index(void* session, int index)
{
    const handle_registry::session_lease s = session_of(session);
    return !s ? -5 : s->seek_by_key_frame_index(index);
}

int vn_switch_stream_type(void* session, const char* json)
{
    const handle_registry::session_lease s = session_of(session);
    return !s ? -5 : s->switch_stream_type(json);
}

int vn_set_play_mode(void* session, const char* json)
{
    const handle_registry::session_lease s = session_of(session);
    return !s ? -5 : s->set_play_mode(json);
}

int vn_send_human_face_param(void* session, const char* json, int length)
{
    const handle_registry::session_lease s = session_of(session);
    return !s ? -5 : s->send_human_face_param(json, length);
}

}  // extern "C"
