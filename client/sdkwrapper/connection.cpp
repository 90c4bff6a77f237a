/*
 * Starts and stops an SDK connection and relays what its thread delivers. A login stores the
 * caller's callbacks before the start, since both static callbacks read them. A status is turned
 * into text and, on success, triggers the fetch of the login reply and the report requests. A
 * report is stored first, then offered as JSON, then passed on raw. Logout goes the other way: it
 * takes the handle out, stops the connection and only then drops the stored channel reports and
 * callbacks.
 */
#include "connection.h"

#include <algorithm>
#include <cstring>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "json_read.h"
#include "wrapper_log.h"

namespace {

constexpr uint16_t kReportRequest = 890;
// The same number is the subtype of the request and the type of the report that answers it; 610
// works alike.
constexpr uint32_t kChannelStatusReport = 611;
constexpr uint32_t kAllStatusReport = 610;
constexpr uint32_t kAnalyticsReportA = 612;
constexpr uint32_t kAnalyticsReportB = 613;
constexpr uint16_t kVideoLossReport = 189;
constexpr uint16_t kCustomReport = 286;
constexpr uintptr_t kLoginSuccess = 101;
constexpr uint32_t kIntelligentAnalysisBit = 1u << 22;
constexpr int kChannelOnlineState = 2;
constexpr int kVideoLost = 1;
// Sixteen digits come from the first 8 of the 16 MD5 bytes.
constexpr std::size_t kTagDigits = 16;
constexpr const char* kChannelStatusKind = "VNSDKChannelStatus";
// The status sent in place of "success" when the login reply could not be read.
constexpr const char* kReplyMissing = "unknown error";

struct NamedCode {
    const char* name;
    uint32_t code;
};

// Exact, case-sensitive names; the edition customers' services and OEM codes have none.
constexpr NamedCode kP2PTypes[] = {{"ip", 0}, {"id", 1}, {"tutk", 2}, {"dravo", 4}, {"vv", 5}, {"vnvv", 7}, {"ddns", 23}};
constexpr NamedCode kOemTypes[] = {{"default", 0}, {"mirvo", 2}};

// A name that is empty, unknown or in another case yields 0, which is also the code of "ip" and
// "default". For example "tutk" gives 2 and "TUTK" gives 0.
template <std::size_t N>
uint32_t code_of(const NamedCode (&table)[N], const std::string& name)
{
    for (const NamedCode& entry : table) {
        if (name == entry.name) return entry.code;
    }
    return 0;
}

// The kind is bits 8 to 11 of HighType: 0x1345 shifted right by 8 is 0x13, and the mask leaves 3.
int device_kind(const DevLoginRsp& reply)
{
    return int((reply.HighType >> 8) & 0xFu);
}

// These kinds are asked for channel states after a login; for other kinds the status callback
// declares every channel online itself.
bool is_recorder(int kind)
{
    return kind == 3 || kind == 6;
}

}  // namespace

// The narrowing loses nothing while the table's codes stay below 256.
uint8_t oem_code_of(const std::string& name)
{
    return uint8_t(code_of(kOemTypes, name));
}

void wipe_secret(std::string& secret)
{
    // A plain memset just before the text is dropped could be optimised away; OPENSSL_cleanse is
    // not. Only this string's current bytes are overwritten, so each copy needs its own wipe.
    if (!secret.empty()) OPENSSL_cleanse(&secret[0], secret.size());
    secret.clear();
}

connection::handle_use::handle_use(connection& link) : link_(link), handle_(link.begin_use()) {}

connection::handle_use::~handle_use()
{
    // A null handle was not counted by begin_use, so ending it would unbalance the count that
    // logout waits on.
    if (handle_ != nullptr) link_.end_use();
}

connection::connection() = default;

connection::~connection()
{
    logout();
    // Logout returns early when no connection was started, yet a failed login has already stored
    // the password, so it is wiped here too.
    wipe_secret(password_);
}

std::string connection::login_tag(const std::string& address)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty tag; the login goes on, as the tag is used for log lines.
    if (EVP_Digest(address.data(), address.size(), digest, &length, EVP_md5(), nullptr) != 1) return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string tag;
    for (unsigned int i = 0; i < length && tag.size() < kTagDigits; ++i) {
        // The high half goes first, so the byte 0x3f becomes "3f".
        tag += kHex[digest[i] >> 4];
        tag += kHex[digest[i] & 0xF];
    }
    return tag;
}

// Null means a code without a text, and the status callback then drops that status. Codes that
// share a text cannot be told apart by the caller.
const char* connection::status_text(uintptr_t code)
{
    switch (code) {
    case 0: return "connecting";
    case 2:
    case 3:
    case 4: return "close";
    case 101: return "success";
    case 102: return "user logined";
    case 103:
    case 104: return "user or password error";
    case 106: return "user no right";
    case 107: return "ip filter";
    case 108: return "max user";
    case 110: return "user disabled";
    case 111: return "force change password";
    case 112: return "force close brower";
    case 113: return "forbidden ip";
    case 121: return "p2p mode";
    case 122: return "relay mode";
    default: return nullptr;
    }
}

int connection::login(const device_login_param& param, const Json::Value& request)
{
    // Read before the start because on_login_success consults it on the connection thread.
    no_auto_requests_ = vnwrap::read_bool(request, "disable auto send msg");
    status_cb_.store(param.status_callback);
    alarm_json_cb_.store(param.alarm_json_callback);
    alarm_cb_.store(param.alarm_callback);
    user_.store(param.user);
    const std::string address = vnwrap::read_string(request, "ip or id");
    // A negative port is a wrong value and reads as missing.
    const uint32_t port = vnwrap::read_uint(request, "media port");
    const std::string tag = login_tag(address);
    {
        std::lock_guard<std::mutex> lock(reports_mutex_);
        // The tag, flags and reply change under one lock, so readers do not meet the new tag
        // together with the previous device's channel count.
        tag_ = tag;
        std::memset(online_, 0, sizeof online_);
        std::memset(&login_reply_, 0, sizeof login_reply_);
    }
    const std::string user = vnwrap::read_string(request, "user");
    std::string password = vnwrap::read_string(request, "password");
    const std::string server = vnwrap::read_string(request, "ddns id server addr");

    VNNetConnectionParam p = vnwrap::login_connection_param(address, port, user, password, this,
                                                            &connection::VNNetAlarmRptCallbackFun,
                                                            &connection::VNNetConnectionCallbackFun);
    p.connectionType = int32_t(code_of(kP2PTypes, vnwrap::read_string(request, "p2p type")));
    // An empty server name is passed as null. The pointer borrows from the local string, which
    // lives until the start has returned.
    p.server = server.empty() ? nullptr : server.c_str();
    p.oemType = oem_code_of(vnwrap::read_string(request, "oem type"));

    // The old password is overwritten before the assignment, which could otherwise release its
    // buffer or leave its tail unwiped.
    wipe_secret(password_);
    password_ = password;
    void* handle = nullptr;
    {
        // Held across the start so that a status of the new connection waits for the handle.
        std::lock_guard<std::mutex> lock(start_mutex_);
        handle = VNNetConnectionStartEx(&p);
        {
            std::lock_guard<std::mutex> use(use_mutex_);
            handle_.store(handle);
        }
        // Set before `start_mutex_` is released: a waiting callback tests this flag as soon as it
        // gets through, and would drop its status if it were still false.
        connected_.store(handle != nullptr);
    }
    // The local copy can go only now, since the connection parameters pointed into it during the
    // start.
    wipe_secret(password);
    vnwrap::log_line("[%s] call <connection login> result:%s\n", tag.c_str(), handle != nullptr ? "success" : "fail");
    return handle != nullptr ? 0 : -1;
}

// Reading the handle and counting the use are one step under the lock. Logout therefore either
// sees the use and waits for it, or has already taken the handle and the use gets null.
void* connection::begin_use()
{
    std::lock_guard<std::mutex> lock(use_mutex_);
    void* handle = handle_.load();
    if (handle != nullptr) ++users_;
    return handle;
}

void connection::end_use()
{
    std::lock_guard<std::mutex> lock(use_mutex_);
    // Notifying under the lock keeps logout from returning, and the object from being destroyed,
    // before notify_all is done.
    if (--users_ == 0) uses_ended_.notify_all();
}

int connection::logout()
{
    void* handle = nullptr;
    {
        std::unique_lock<std::mutex> lock(use_mutex_);
        handle = handle_.exchange(nullptr);
        // Nothing was started, or an earlier logout already finished, so a repeated call is
        // harmless.
        if (!connected_.load() && handle == nullptr) return 0;
        // Callbacks test this flag before they call the caller, so clearing it ahead of the stop
        // ends further deliveries early.
        connected_.store(false);
        // The wait releases the lock; the uses in flight end without waiting for anything.
        uses_ended_.wait(lock, [&] { return users_ == 0; });
    }
    // No lock is held here: the connection thread may be inside a callback that takes one.
    VNNetConnectionStop(&handle);
    {
        // Cleared after the stop, because until then the connection thread may still store a
        // report. The login reply stays readable until the next login.
        std::lock_guard<std::mutex> lock(reports_mutex_);
        channel_reports_.clear();
        channel_reports_.shrink_to_fit();
    }
    status_cb_.store(nullptr);
    alarm_json_cb_.store(nullptr);
    alarm_cb_.store(nullptr);
    user_.store(nullptr);
    wipe_secret(password_);
    vnwrap::log_line("[%s] call <connection logout> result:success\n", tag().c_str());
    return 0;
}

std::string connection::tag() const
{
    std::lock_guard<std::mutex> lock(reports_mutex_);
    return tag_;
}

DevLoginRsp connection::login_reply() const
{
    std::lock_guard<std::mutex> lock(reports_mutex_);
    return login_reply_;
}

DevAllStatusRpt connection::all_status() const
{
    std::lock_guard<std::mutex> lock(reports_mutex_);
    return all_status_;
}

void connection::get_channel_status_rpt(int channel, RemoteChnStatusRpt& out) const
{
    std::memset(&out, 0, sizeof out);
    std::lock_guard<std::mutex> lock(reports_mutex_);
    // Both bounds matter: a new login reply can name fewer channels than the stored reports hold.
    // With 16 stored and a reply of 8, channel 10 reads as zero. The sign is tested before the
    // cast, which would turn -1 into a huge index.
    if (channel >= 0 && std::size_t(channel) < channel_reports_.size() && channel < int(login_reply_.ChannelNum)) {
        out = channel_reports_[std::size_t(channel)];
    }
}

// The first record starts at offset 0, so the size field is also its first four bytes. With 700
// bytes, a stride of 320 and 4 channels, channels 0 and 1 copy 312 bytes each, channel 2 at 640
// copies the remaining 60, and channel 3 at 960 ends the loop and stays zero.
std::vector<RemoteChnStatusRpt> connection::parse_channel_status(const void* data, uint32_t size, std::size_t channels)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    int32_t stride = 0;
    if (bytes != nullptr && size >= sizeof stride) std::memcpy(&stride, bytes, sizeof stride);
    std::vector<RemoteChnStatusRpt> records(channels);
    if (channels != 0) std::memset(records.data(), 0, channels * sizeof(RemoteChnStatusRpt));
    // This also covers a null report or one shorter than four bytes, where the stride kept its
    // initial 0.
    if (stride <= 0) return records;
    for (std::size_t c = 0; c < channels; ++c) {
        // Computed in 64 bits so that a large stride cannot wrap round to an offset inside the
        // report.
        const uint64_t at = uint64_t(c) * uint64_t(stride);
        if (at >= size) break;
        const uint64_t n = std::min<uint64_t>({uint64_t(stride), sizeof(RemoteChnStatusRpt), uint64_t(size) - at});
        std::memcpy(&records[c], bytes + at, std::size_t(n));
    }
    return records;
}

std::vector<bool> connection::store_channel_status(const void* data, uint32_t size)
{
    std::lock_guard<std::mutex> lock(reports_mutex_);
    // Parsed under the lock because the channel count comes from the login reply.
    std::vector<RemoteChnStatusRpt> fresh = parse_channel_status(data, size, login_reply_.ChannelNum);
    std::vector<bool> online(fresh.size(), false);
    for (std::size_t c = 0; c < fresh.size(); ++c) {
        const DevChnInfo& info = fresh[c].info;
        // State 2 without video loss is online; state 2 with loss state 1 is offline, as is any
        // other state.
        online[c] = info.CurChnState == kChannelOnlineState && info.VLossState != kVideoLost;
        // Kept as the base for later video-loss reports, which change only the channels they mark
        // as valid.
        online_[c] = online[c] ? 1 : 0;
    }
    channel_reports_.swap(fresh);
    return online;
}

void connection::store_all_status(const void* data, uint32_t size)
{
    std::lock_guard<std::mutex> lock(reports_mutex_);
    // Zeroed first so that a short report does not leave values of the previous one behind its
    // end.
    std::memset(&all_status_, 0, sizeof all_status_);
    if (data != nullptr) std::memcpy(&all_status_, data, std::min<std::size_t>(size, sizeof all_status_));
}

// The result 0 says only that the command was handed to the SDK, whose own result is not looked
// at; -1 means there was no handle.
int connection::send_simple_command(void* handle, const simple_command_param& param)
{
    if (handle == nullptr) return -1;
    VNNetSimpleCmdParam request{};
    request.msgType = param.msg_type;
    request.subType = param.sub_type;
    request.record = reinterpret_cast<void*>(uintptr_t(param.value));
    VNNetSimpleCmd(handle, &request);
    return 0;
}

// Takes the lock and releases it at once: it blocks only while a login is inside its start
// section.
void connection::wait_for_start()
{
    std::lock_guard<std::mutex> lock(start_mutex_);
}

void connection::send_alarm_json(const char* kind, const Json::Value& value)
{
    // Loaded once, so the pointer tested is the pointer called even if a logout clears the member
    // in between.
    const vn_alarm_json_callback callback = alarm_json_cb_.load();
    if (callback == nullptr || !connected_.load()) return;
    // The JSON text is a temporary that ends with this call, so a callback that needs it longer
    // must copy it.
    callback(kind, vnwrap::write_json(value).c_str(), user_.load());
}

void connection::send_channel_status(const std::vector<bool>& online)
{
    // A video-loss report without any valid bit arrives here as an empty list and sends nothing.
    if (online.empty()) return;
    Json::Value array(Json::arrayValue);
    for (bool on : online) {
        Json::Value entry(Json::objectValue);
        entry["online"] = on;
        // The position in the array is the channel number; an entry carries no number of its own.
        array.append(entry);
    }
    send_alarm_json(kChannelStatusKind, array);
}

// Everything that reads or changes shared state happens under one lock and lands in locals. The
// sends follow after the unlock, so a caller's callback may query this connection without a
// deadlock.
void connection::send_report_json(uint16_t type, const void* data, uint32_t size, const std::vector<bool>& online)
{
    std::string kind;
    Json::Value object;
    bool has_object = false;
    std::vector<bool> loss_online;
    bool table_changed = false;
    Json::Value table;
    {
        std::lock_guard<std::mutex> lock(reports_mutex_);
        const alarm_report_json::device_facts device = alarm_report_json::facts_of(login_reply_);
        has_object = alarm_report_json::report_object(type, data, size, device, channel_reports_, kind, object);
        if (type == kCustomReport) {
            std::memset(custom_report_, 0, sizeof custom_report_);
            if (data != nullptr) std::memcpy(custom_report_, data, std::min<std::size_t>(size, sizeof custom_report_));
        }
        if (type == kVideoLossReport && alarm_report_json::apply_video_loss(data, size, device.channels, online_)) {
            loss_online.assign(online_, online_ + device.channels);
        }
        // For a 610 report the record status is already that report's own, because the alarm
        // callback stores it before calling here.
        table_changed = alarm_table_.apply(type, data, size, device, all_status_.RecordStatus);
        // Without a change or without channels the value stays null, which the empty test at the
        // end takes as nothing to send.
        if (table_changed && device.channels != 0) table = alarm_table_.table(device.channels);
    }
    if (has_object) send_alarm_json(kind.c_str(), object);
    // Every video loss asks for a fresh device status, which brings the record codes.
    if (type == kVideoLossReport) {
        // During a logout the handle is already null, and the command then does nothing.
        send_simple_command(handle_.load(), simple_command_param{kReportRequest, kAllStatusReport, 0, 0});
    }
    if (type == kChannelStatusReport) {
        send_channel_status(online);
    } else if (type == kVideoLossReport) {
        send_channel_status(loss_online);
    }
    if (!table.empty()) send_alarm_json(alarm_report_json::kTableKind, table);
}

bool connection::on_login_success(void* handle)
{
    // The reply is read whole into a local and only then replaces the last one: a reader on
    // another thread sees either the old reply or the new one, never a zeroed or half-filled
    // record. Without automatic requests the reply stays zero.
    DevLoginRsp reply{};
    // A return of 0 from VNNetGetDevInfo is treated as failure. With automatic requests off it is
    // not called at all.
    if (!no_auto_requests_ && VNNetGetDevInfo(handle, &reply, sizeof reply) == 0) {
        vnwrap::log_line("[%s] call <connection login_success> error:no_device_info\n", tag_.c_str());
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(reports_mutex_);
        std::memset(online_, 0, sizeof online_);
        std::memset(&all_status_, 0, sizeof all_status_);
        // The table and flags restart together with the reply, so states of an earlier success are
        // not carried over to the new one.
        alarm_table_.reset();
        login_reply_ = reply;
    }
    // Still a success for the caller, only without a reply and without report requests.
    if (no_auto_requests_) return true;
    const int kind = device_kind(reply);
    auto ask = [&](uint32_t subType) { send_simple_command(handle, simple_command_param{kReportRequest, subType, 0, 0}); };
    if (is_recorder(kind)) {
        ask(kChannelStatusReport);
        ask(kAllStatusReport);
    } else if (kind == 4) {
        // Kind 4 gets only the all-status request; its channels are declared online by the status
        // callback.
        ask(kAllStatusReport);
    }
    if ((reply.AbilityBits & kIntelligentAnalysisBit) != 0) {
        ask(kAnalyticsReportA);
        ask(kAnalyticsReportB);
    }
    return true;
}

void connection::VNNetConnectionCallbackFun(void* status, void* user)
{
    auto* self = static_cast<connection*>(user);
    if (self == nullptr) return;
    self->wait_for_start();
    if (!self->connected_.load() || self->status_cb_.load() == nullptr) return;
    // The SDK passes the code as the pointer's value, so it must not be dereferenced.
    const uintptr_t code = reinterpret_cast<uintptr_t>(status);
    const char* text = status_text(code);
    if (text == nullptr) return;
    // A success whose reply cannot be read is none: the caller would take the device's
    // type and channels from an empty reply.
    const bool succeeded = code == kLoginSuccess && self->on_login_success(self->handle_.load());
    // The caller still hears about the login, but with a text other than "success".
    if (code == kLoginSuccess && !succeeded) text = kReplyMissing;
    Json::Value object(Json::objectValue);
    object["status"] = text;
    // Read again because fetching the reply takes time, during which a logout may have cleared it.
    const vn_json_callback callback = self->status_cb_.load();
    if (callback != nullptr && self->connected_.load()) callback(vnwrap::write_json(object).c_str(), self->user_.load());
    if (!succeeded || self->alarm_json_cb_.load() == nullptr) return;
    const DevLoginRsp reply = self->login_reply();
    if (is_recorder(device_kind(reply))) return;
    // Devices that are not recorders count as online on every channel until a video-loss report
    // says otherwise. With automatic requests off the reply is zero, so the list is empty and
    // nothing is sent.
    std::vector<bool> online(reply.ChannelNum, true);
    {
        std::lock_guard<std::mutex> lock(self->reports_mutex_);
        for (std::size_t c = 0; c < online.size(); ++c) self->online_[c] = 1;
    }
    self->send_channel_status(online);
}

void connection::VNNetAlarmRptCallbackFun(uint16_t type, void* data, uint32_t size, void* user)
{
    auto* self = static_cast<connection*>(user);
    if (self == nullptr) return;
    self->wait_for_start();
    if (!self->connected_.load()) return;
    // The ability questions read the stored reports whichever callbacks the login asked
    // for; only their JSON forms need the JSON alarm callback.
    std::vector<bool> online;
    if (type == kChannelStatusReport) {
        // Stored before the JSON step, which builds the 611 object from the stored records.
        online = self->store_channel_status(data, size);
    } else if (type == kAllStatusReport) {
        self->store_all_status(data, size);
    }
    if (self->alarm_json_cb_.load() != nullptr) self->send_report_json(type, data, size, online);
    const vn_alarm_raw_callback raw = self->alarm_cb_.load();
    // The raw callback comes last and tests the connection again, since a logout may have begun
    // during the JSON callbacks.
    if (raw != nullptr && self->connected_.load()) raw(type, data, size, self->user_.load());
}

namespace vnwrap {

VNNetConnectionParam login_connection_param(const std::string& address, uint32_t port, const std::string& user,
                                            const std::string& password, void* userData,
                                            VNNetAlarmRptCallbackFun report, VNNetConnectionCallbackFun status)
{
    // Fields not set below, such as connectionType, server and oemType, stay zero unless the
    // caller fills them, as login does before the start.
    VNNetConnectionParam p{};
    p.address = address.c_str();
    p.port = port;
    p.user = user.c_str();
    p.password = password.c_str();
    p.userData = userData;
    p.autoReconnect = 1;
    p.reportCallback = report;
    p.alarmSubscribe = 1;
    p.statusCallback = status;
    return p;
}

}  // namespace vnwrap
