/*
 * Runs one command link to a device on a pool task: Run() resolves the address, connects and logs
 * in, then HeartbeatLoop() receives messages until the link ends, and the cycle repeats while
 * auto-reconnect is on. Other threads send through SendCommand() once the logged-in event is set,
 * and Route() hands what arrives to waiters, the request table or the report callback. A one-shot
 * connection uses the same thread to send a single body instead of logging in. Address,
 * credentials, login answer, sending and descriptor have separate locks; m_sendLock is taken
 * before m_fdLock where both are needed.
 */
#include "DevConnection.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <utility>

#include "AddressResolver.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "P2PServer.h"
#include "ParamRecords.h"
#include "Sha256.h"
#include "TaskPool.h"

namespace vnnet {

namespace {

// Pause between two attempts of Stop() to break the thread out of a blocking socket call.
constexpr uint32_t kStopPollMs = 20;
constexpr uint16_t kAckExchangeFailed = 0xFFFF;  // no answer to map

// A steady clock keeps the heartbeat spacing right when the system time is changed.
uint64_t SteadyNowMs()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// Splits the milliseconds because tv_usec must stay below one million: 2500 ms becomes 2 s and
// 500000 us.
void SetSocketTimeout(int fd, int option, uint32_t ms)
{
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

// Serves the log text only; a code that is not listed gives an empty name, while the status
// callback still gets the number.
const char* StatusName(uint32_t code)
{
    switch (code) {
    case VNNetMsgLoginUserLogined: return "VNNetMsgLoginUserLogined";
    case VNNetMsgLoginNoUserName: return "VNNetMsgLoginNoUserName";
    case VNNetMsgLoginPasswordError: return "VNNetMsgLoginPasswordError";
    case VNNetMsgLoginFail: return "VNNetMsgLoginFail";
    case VNNetMsgLoginNoRight: return "VNNetMsgLoginNoRight";
    case VNNetMsgIpFilter: return "VNNetMsgIpFilter";
    case VNNetMsgOverMaxUser: return "VNNetMsgOverMaxUser";
    case VNNetMsgLoginUserDisable: return "VNNetMsgLoginUserDisable";
    case VNNetMsgLoginForceChangePWD: return "VNNetMsgLoginForceChangePWD";
    case VNNetMsgLoginForceCloseBrowser: return "VNNetMsgLoginForceCloseBrowser";
    case VNNetMsgAdminIsLogin: return "VNNetMsgAdminIsLogin";
    default: return "";
    }
}

// Routes of received messages that go to the request table only.
bool TableOnly(uint16_t type)
{
    switch (type) {
    case 301: case 302: case 303: case 309: case 312: case 321: case 323: case 327: case 329: case 330:
    case 331: case 333: case 334: case 336: case 337: case 338: case 339: case 365: case 366: case 367:
    case 369: case 374: case 403: case 412: case 413: case 419: case 420: case 421: case 422: case 425:
    case 426: case 427: case 436: case 438: case 626: case 710:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The receive buffer is allocated once and reused for the login answer and for each later message,
// so a body in it is valid only until the next receive.
DevConnection::DevConnection() : m_socket(this), m_recvBuf(new MsgBuf())
{
    std::memset(m_loginAnswer, 0, sizeof m_loginAnswer);
}

// The thread uses the members, so it has to end before they are destroyed.
DevConnection::~DevConnection()
{
    Stop();
}

// The port is checked before anything is written, so a refused call leaves the connection
// unchanged. Several fields are written without a lock, so the thread must not be running: the
// callers configure before Start() or after Stop().
bool DevConnection::Configure(const VNNetConnectionParam& param, bool firstStart)
{
    if (param.port > kMaxPort) return false;
    auto text = [](const char* p) { return p == nullptr ? std::string() : std::string(p); };
    if (firstStart) {
        // This copy still holds the caller's text pointers, which may be gone later. The strings
        // below keep the text itself, and Reset() puts their pointers in place of the old ones.
        m_saved = param;
        m_savedAddress = text(param.address);
        m_savedUser = text(param.user);
        m_savedPassword = text(param.password);
        m_savedServer = text(param.server);
    }
    const std::string address = firstStart ? m_savedAddress : text(param.address);
    m_connectionType = uint32_t(param.connectionType);
    {
        std::lock_guard<std::mutex> lock(m_addressLock);
        // Type 0 connects straight to the given address. For any other type the address field
        // carries the device id, and m_address holds the local address until Resolve() changes it;
        // P2P types keep it and change only the port.
        if (m_connectionType == 0) {
            m_address = address;
            m_deviceId.clear();
            m_server.clear();
        } else {
            m_deviceId = address;
            m_address = kLocalAddress;
            // Every lookup type names its lookup server: types 1, 10 and 11 in the server
            // field, type 23 in the address itself.
            switch (m_connectionType) {
            case 1: case 10: case 11: m_server = text(param.server); break;
            case 23: m_server = address; break;
            default: m_server.clear(); break;
            }
        }
        m_port = uint16_t(param.port);
    }
    m_configuredPort = uint16_t(param.port);
    m_oemType = param.oemType;
    {
        std::lock_guard<std::mutex> lock(m_credentialLock);
        m_user = text(param.user);
        m_password = text(param.password);
        // Hashed once here, so that each login attempt just copies the results.
        m_userHash = sha256(m_user);
        m_passwordHash = sha256(m_password);
    }
    m_userData = param.userData;
    m_autoReconnect = param.autoReconnect != 0;
    m_reportCallback = param.reportCallback;
    m_statusCallback = param.statusCallback;
    m_alarmSubscribe = param.alarmSubscribe != 0;
    m_loginOption = param.loginOption;
    if (firstStart) m_previewCount = 0;
    m_loggedIn = false;
    std::lock_guard<std::mutex> lock(m_infoLock);
    // With a zeroed answer LoginId() gives 0 until a login succeeds. A plain reconnect does not
    // come through here and so keeps the id of the last login.
    std::memset(m_loginAnswer, 0, sizeof m_loginAnswer);
    m_loginAnswerLength = kLoginAnswerBaseBytes;
    return true;
}

// Must be called before Start(), which derives the probe setting from the kind. The body is
// copied, and Stop() clears it, so another start needs it set again.
void DevConnection::SetOneShot(ConnectionKind kind, const void* body, uint32_t size)
{
    m_kind = kind;
    const uint8_t* p = static_cast<const uint8_t*>(body);
    // A null body gives an empty range whatever the size says.
    m_paramBody.assign(p, p == nullptr ? p : p + size);
}

bool DevConnection::Start()
{
    m_probe = m_kind == kKindLogin;
    // What an earlier stop left set is cleared before the task is queued, since the new thread may
    // run at once and would otherwise end immediately.
    m_stopFlag = false;
    m_stopEvent.Reset();
    m_threadEnded.Reset();
    m_resolver.Rearm();
    if (sl_task_add(&DevConnection::ThreadEntry, this) != 0) {
        // No thread exists that could set this event. m_started stays unset too, so a later Stop()
        // has nothing to wait for.
        m_threadEnded.Set();
        return false;
    }
    m_started = true;
    return true;
}

void DevConnection::Stop()
{
    // Makes a repeated call harmless, such as the one from the destructor after an explicit stop.
    if (!m_started) return;
    m_loggedIn = false;
    m_autoReconnect = false;
    // The flag goes up before the events are set, so that a step woken by one of them finds it
    // raised.
    m_stopFlag = true;
    m_stopEvent.Set();
    m_p2pAnswer.Set();
    m_resolver.Abort();
    // Wake every blocking step of the thread until it has ended.
    do {
        // One shutdown may come too early, for instance before the connect has begun, so it is
        // repeated every 20 ms. The lock is released before each wait, because the thread needs it
        // to close the socket on its way out.
        std::lock_guard<std::mutex> lock(m_fdLock);
        m_socket.Shutdown();
    } while (!m_threadEnded.Wait(kStopPollMs));
    // The pending tunnel request is withdrawn after the thread ended, so that no tunnel
    // callback can reach this connection afterwards.
    const int64_t handle = m_p2pHandle.exchange(0);
    // The exchange takes the handle out of the member, so a request is withdrawn once only.
    if (handle != 0) {
        if (CP2PServer* server = CP2PServer::Existing()) server->StopGetIPAndPort(handle);
    }
    m_paramBody.clear();
    CNetLog::Write(gEnableConnStatus, "dev(%s,%u) autoreconnect=%d %s\n", DeviceText().c_str(), unsigned(Port()),
                   int(m_autoReconnect.load()), "VNNetMsgConnectStop");
    m_started = false;
}

bool DevConnection::Reset()
{
    // The thread reads the fields that Configure() rewrites, so it has to be gone first.
    Stop();
    m_loggedInEvent.Reset();
    m_threadEnded.Reset();
    m_stopEvent.Reset();
    m_p2pAnswer.Reset();
    VNNetConnectionParam param = m_saved;
    // These pointers refer to member strings that Configure() leaves untouched when firstStart is
    // false, so they hold for the whole call.
    param.address = m_savedAddress.c_str();
    param.user = m_savedUser.c_str();
    param.password = m_savedPassword.c_str();
    param.server = m_savedServer.c_str();
    if (!Configure(param, false)) return false;
    return Start();
}

std::string DevConnection::UserName() const
{
    std::lock_guard<std::mutex> lock(m_credentialLock);
    return m_user;
}

std::string DevConnection::Password() const
{
    std::lock_guard<std::mutex> lock(m_credentialLock);
    return m_password;
}

// Returns a copy made under the lock, so the caller's text survives a later SetAddress() from
// another thread.
std::string DevConnection::Address() const
{
    std::lock_guard<std::mutex> lock(m_addressLock);
    return m_address;
}

uint16_t DevConnection::Port() const
{
    std::lock_guard<std::mutex> lock(m_addressLock);
    return m_port;
}

// Leaves m_configuredPort alone, so that a later resolve can start from the configured port again.
void DevConnection::SetAddress(const std::string& address, uint16_t port)
{
    std::lock_guard<std::mutex> lock(m_addressLock);
    m_address = address;
    m_port = port;
}

uint32_t DevConnection::LoginId() const
{
    std::lock_guard<std::mutex> lock(m_infoLock);
    uint32_t id;
    // Copied bytewise, since the offset need not be aligned for a 32-bit read.
    std::memcpy(&id, m_loginAnswer + kLoginIdOffset, 4);
    return id;
}

// True for the lookup types to which Configure() gives no server, provided that a device id was
// set.
bool DevConnection::ThroughP2PCompanion() const
{
    std::lock_guard<std::mutex> lock(m_addressLock);
    return !m_deviceId.empty() && m_server.empty();
}

std::string DevConnection::DeviceText() const
{
    std::lock_guard<std::mutex> lock(m_addressLock);
    // The device id is preferred because m_address then holds only the local address or the latest
    // lookup result.
    return m_deviceId.empty() ? m_address : m_deviceId;
}

void DevConnection::LogStatus(const std::atomic<bool>& area, const char* name)
{
    CNetLog::Write(area, "dev(%s,%u) autoreconnect=%d %s\n", DeviceText().c_str(), unsigned(Port()),
                   int(m_autoReconnect.load()), name);
}

// The code itself travels as the pointer value, so the callback must convert it back and not
// dereference it. The callback runs on the calling thread, and none is begun once stopping is
// seen.
void DevConnection::ReportStatus(uint32_t code)
{
    if (Stopping() || m_statusCallback == nullptr) return;
    m_statusCallback(reinterpret_cast<void*>(uintptr_t(code)), m_userData);
}

// Like ReportStatus(), but with the caller's own user value; the result tells whether the callback
// was called.
bool DevConnection::ReportStatusFor(uint32_t code, void* user)
{
    if (Stopping() || m_statusCallback == nullptr) return false;
    m_statusCallback(reinterpret_cast<void*>(uintptr_t(code)), user);
    return true;
}

// For received messages the data points into the reused receive buffer, so a callback that needs
// it later has to copy it.
void DevConnection::Report(uint16_t type, void* data, uint32_t size)
{
    if (Stopping() || m_reportCallback == nullptr) return;
    m_reportCallback(type, data, size, m_userData);
}

// The list does not own its sessions: each must be removed before it is destroyed, because
// CleanupLink() calls all that are listed.
void DevConnection::AddPreviewSession(IPreviewLink* session)
{
    std::lock_guard<std::mutex> lock(m_sessionLock);
    m_previewSessions.push_back(session);
}

void DevConnection::RemovePreviewSession(IPreviewLink* session)
{
    // CleanupLink() holds this lock while it calls the sessions, so after the removal no such call
    // is still running.
    std::lock_guard<std::mutex> lock(m_sessionLock);
    m_previewSessions.erase(std::remove(m_previewSessions.begin(), m_previewSessions.end(), session),
                            m_previewSessions.end());
}

// Uses the mode bits agreed at the last login and a fresh Seq, the value by which Route() looks up
// requests in the table.
MsgHeadWrap DevConnection::MakeHead(uint16_t type, uint16_t subType, uint32_t size) const
{
    MsgHeadWrap head{};
    head.Mode = uint8_t(m_encodingBits & kModeBitsMask);
    head.MsgType = type;
    head.MsgSubType = subType;
    head.MsgSize = size;
    head.Seq = NextSeq();
    return head;
}

bool DevConnection::SendCommand(const MsgHeadWrap& head, const void* body)
{
    // Held from the login check to the end of the send, so messages do not interleave.
    // CleanupLink() resets the event before it closes the socket under this lock, so a send either
    // finishes first or is refused here.
    std::lock_guard<std::mutex> lock(m_sendLock);
    // A wait of 0 only tests the event: before login the call fails at once instead of blocking.
    if (!m_loggedInEvent.Wait(0)) return false;
    return m_socket.SendMsg(head, body, false);
}

bool DevConnection::RequestAndWait(const MsgHeadWrap& head, const void* body, MsgBuf& answer, uint32_t timeoutMs)
{
    // The event can live on the stack, because the waiter that points to it is removed before the
    // call returns.
    CSyncEvent event(false, false);
    return RequestAndWait(head, body, answer, timeoutMs, event);
}

bool DevConnection::RequestAndWait(const MsgHeadWrap& head, const void* body, MsgBuf& answer, uint32_t timeoutMs,
                                   CSyncEvent& event)
{
    Waiter waiter;
    waiter.request = &head;
    waiter.event = &event;
    waiter.answer = &answer;
    // Registered before sending, since the answer may arrive on the connection's thread before
    // SendCommand() returns.
    m_waiters.Add(&waiter);
    bool result = false;
    if (SendCommand(head, body)) {
        // A timeout of 0 means that no answer is awaited: true then says only that the message was
        // sent.
        if (timeoutMs == 0) {
            result = true;
        } else {
            // The result of the wait is not used. Answered() decides, so a wake-up without an
            // answer counts as a failure.
            event.Wait(timeoutMs);
            result = m_waiters.Answered(&waiter);
        }
    }
    m_waiters.Remove(&waiter);
    return result;
}

// Runs on the connection's thread for each received message, so a slow callback or handler delays
// the heartbeats too.
void DevConnection::Route(MsgBuf& message)
{
    const MsgHeadWrap& h = message.Head;
    const uint16_t type = h.MsgType;
    // Nothing is left to do for these: HeartbeatLoop() clears its missed count for any message
    // that arrives.
    if (type == kMsgTypeHeartbeat || type == kMsgTypeKeepAliveAnswer) return;
    if (type == kMsgTypeAlarmReport || type == kMsgTypeAlarmReportEx) {
        // The callback gets the subtype as its report type, not the alarm message type.
        Report(h.MsgSubType, message.Body(), h.MsgSize);
        CNetLog::Write(gEnableMsgStatus, "dev(%s,%u), AlarmReport:msgsize=%d,msgsubtype = %d,msgextsize=%d",
                       DeviceText().c_str(), unsigned(Port()), int(h.MsgSize), int(h.MsgSubType),
                       int(h.ExtLen() / 4));
        return;
    }
    bool taken;
    if (TableOnly(type)) {
        taken = m_requests.Dispatch(h.Seq, message.Body(), h.MsgSize, h.AckFlag);
    } else if (type == 111 || type == 112 || type == 429) {
        // A waiter has first claim; the table is asked only when none takes the message.
        taken = m_waiters.Offer(message) || m_requests.Dispatch(h.Seq, message.Body(), h.MsgSize, h.AckFlag);
    } else if (type == 211) {
        // Only subtype 723 may fall back to the table. Any other 211 message that no waiter takes
        // is logged as dropped.
        taken = m_waiters.Offer(message) ||
                (h.MsgSubType == 723 && m_requests.Dispatch(h.Seq, message.Body(), h.MsgSize, h.AckFlag));
    } else {
        taken = m_waiters.Offer(message);
    }
    if (!taken) {
        CNetLog::Write(gEnableMsgStatus, "dev(%s,%u) dropped MsgType=%u, MsgSubType=%u, Seq=%u\n",
                       DeviceText().c_str(), unsigned(Port()), unsigned(type), unsigned(h.MsgSubType),
                       unsigned(h.Seq));
    }
}

// Gives the login answer without its trailing extension and zeroes the rest of the buffer. With an
// answer of 200 bytes, an extension of 40 and a buffer of 300, 160 bytes are copied and 140 stay
// zero.
bool DevConnection::GetDevInfo(void* buffer, uint32_t length)
{
    if (buffer == nullptr || !m_loggedIn) return false;
    std::lock_guard<std::mutex> lock(m_infoLock);
    uint16_t ext;
    std::memcpy(&ext, m_loginAnswer + kLoginExtLengthOffset, 2);
    // An extension longer than the answer is the device's error; nothing of it is copied.
    const uint32_t extLength = std::min<uint32_t>(ext, m_loginAnswerLength);
    std::memset(buffer, 0, length);
    std::memcpy(buffer, m_loginAnswer, std::min(m_loginAnswerLength - extLength, length));
    return true;
}

// Gives the extension at the end of the login answer: with 200 bytes, an extension of 40 and a
// buffer of 64, it copies 40 bytes from offset 160. It does not ask for a live login, so after a
// lost link it still returns data of the last one.
bool DevConnection::GetDevInfoEx(void* buffer, uint32_t length)
{
    if (buffer == nullptr) return false;
    std::lock_guard<std::mutex> lock(m_infoLock);
    uint16_t ext;
    std::memcpy(&ext, m_loginAnswer + kLoginExtLengthOffset, 2);
    std::memset(buffer, 0, std::min(length, m_loginAnswerLength));
    const uint32_t take = std::min({length, m_loginAnswerLength, uint32_t(ext)});
    std::memcpy(buffer, m_loginAnswer + m_loginAnswerLength - take, take);
    return true;
}

// The user field carries the connection pointer that ResolveP2P() put into its request. Port and
// network type are stored before the event is set, so the woken thread finds both.
void DevConnection::P2PTunnelCallbackFunc(uint16_t port, _P2P_INFO_* info)
{
    if (info == nullptr || info->user == 0) return;
    auto* connection = reinterpret_cast<DevConnection*>(uintptr_t(info->user));
    connection->m_p2pPort = port;
    connection->m_p2pNetType = info->netType;
    // An answer that comes after the wait has ended updates the values but wakes nobody.
    if (connection->m_awaitingP2P) connection->m_p2pAnswer.Set();
}

long DevConnection::ThreadEntry(void* self)
{
    auto* connection = static_cast<DevConnection*>(self);
    connection->Run();
    // The last touch of the connection: Stop() may free it as soon as this is set.
    connection->m_threadEnded.Set();
    return 0;
}

void DevConnection::Run()
{
    // A login that starts with a probe begins at 0, so even without auto-reconnect it has a second
    // pass for the plain attempt: the count goes to 1, which is below 2, and then to 2, which ends
    // the loop. A one-shot begins at 1 and gets a single pass.
    uint32_t pass = m_probe ? 0 : 1;
    bool resolveNeeded = true;
    uint32_t failures = 0;
    uint32_t resolveFailures = 0;
    for (;;) {
        m_waitBeforeRetry = true;
        bool connectStep = true;
        if (resolveNeeded) {
            if (!Resolve()) {
                LogStatus(gEnableLoginStatus, "VNNetMsgConnectFail");
                ReportStatus(VNNetMsgConnectFail);
                // Tested before the count is raised: with a limit of 3, the fourth failed resolve
                // makes a one-shot give up.
                if (resolveFailures >= kResolveFailuresBeforeGiveUp && m_kind != kKindLogin) {
                    m_autoReconnect = false;
                    LogStatus(gEnableLoginStatus, "msg");
                    ReportStatus(m_kind == kKindPushParam ? VNNET_STATUS_PUSH_PARAM_FAIL
                                                          : VNNET_STATUS_SAVE_PASSWORD_FAIL);
                }
                ++resolveFailures;
                if (m_autoReconnect) {
                    // Waiting on the stop event instead of sleeping lets Stop() cut the pause
                    // short.
                    m_stopEvent.Wait(Tuning().retryWaitMs);
                } else if (m_stopFlag) {
                    break;
                }
                // Without an address there is nothing to connect to. resolveNeeded is still true,
                // so the next pass resolves again.
                connectStep = false;
            } else {
                failures = 0;
                if (CAddressResolver::IsP2PType(m_connectionType)) {
                    static const char* const kNames[] = {"VNNetTypeP2P", "VNNetTypeP2PRelay", "VNNetTypeP2PLAN"};
                    static const uint32_t kCodes[] = {VNNetTypeP2P, VNNetTypeP2PRelay, VNNetTypeP2PLAN};
                    const uint8_t netType = m_p2pNetType;
                    // Only 0 to 2 index the tables; other values are not reported.
                    if (netType < 3) {
                        LogStatus(gEnableLoginStatus, kNames[netType]);
                        ReportStatus(kCodes[netType]);
                    }
                }
            }
        }
        if (connectStep) {
            // Without a user name no login is tried and the thread ends, even with auto-reconnect
            // on; the report tells the application.
            if (m_kind == kKindLogin && UserName().empty()) {
                uint8_t report[kNoUserReportBytes] = {};
                const uint32_t length = kNoUserReportBytes;
                const uint32_t port = m_configuredPort;
                // The report starts with its own length, then the configured port at offset 4; the
                // remaining bytes stay zero.
                std::memcpy(report, &length, 4);
                std::memcpy(report + 4, &port, 4);
                Report(uint16_t(VNNET_REPORT_NO_USER_NAME), report, kNoUserReportBytes);
                break;
            }
            const bool connected = Connect();
            LoginOutcome outcome = LoginOutcome::Failed;
            if (connected) {
                outcome = m_kind == kKindLogin ? Login() : SendParamToDevice();
            }
            if (outcome == LoginOutcome::LoggedIn) {
                m_loggedIn = true;
                // Set before the success is reported, so the callback can already send commands.
                // It should not wait for an answer, because this same thread has to return and
                // receive it.
                m_loggedInEvent.Set();
                LogStatus(gEnableLoginStatus, "VNNetMsgLoginSuccess");
                ReportStatus(VNNetMsgLoginSuccess);
                HeartbeatLoop();
                m_loggedIn = false;
                CleanupLink();
                LogStatus(gEnableConnStatus, "VNNetMsgConnectClosed");
                ReportStatus(VNNetMsgConnectClosed);
                // The address has just worked, so the next pass tries it again without a new
                // lookup.
                resolveNeeded = false;
            } else {
                // A one-shot gets here after a success too, because SendParamToDevice() returns
                // Failed either way and reports the real result itself.
                if (m_kind != kKindLogin) {
                    m_autoReconnect = false;
                    break;
                }
                if (m_autoReconnect && m_waitBeforeRetry) {
                    m_stopEvent.Wait(Tuning().retryWaitMs);
                }
                // After several failures in a row the address may be out of date: with a limit of
                // 3, the third failed attempt makes the next pass resolve again.
                if (++failures >= kFailuresBeforeResolve) {
                    resolveNeeded = true;
                    failures = 0;
                } else {
                    resolveNeeded = false;
                }
            }
        }
        ++pass;
        // A stopped connection makes no further pass.
        if (m_stopFlag || !(pass < 2 || m_autoReconnect)) break;
    }
}

bool DevConnection::Resolve()
{
    const ResolveKind kind = CAddressResolver::KindOf(m_connectionType);
    std::string ip;
    uint16_t port = 0;
    std::string server, id;
    {
        // Copies are taken so that the lock is not held during the lookups, which may block.
        std::lock_guard<std::mutex> lock(m_addressLock);
        server = m_server;
        id = m_deviceId;
    }
    switch (kind) {
    case ResolveKind::None:
        return true;
    case ResolveKind::IdLookup:
    case ResolveKind::IdLookupV2:
        if (!m_resolver.LookupId(kind, server, id, ip, port)) return false;
        SetAddress(ip, port);
        return true;
    case ResolveKind::Ddns: {
        // The lookup is handed the current address in ip, and may replace it.
        ip = Address();
        if (!m_resolver.LookupDdns(server, id, ip, port)) return false;
        SetAddress(ip, port);
        return true;
    }
    case ResolveKind::Redirect:
        if (!m_resolver.LookupRedirect(server, ip)) return false;
        // This lookup yields only an address, so the port goes back to the configured one.
        SetAddress(ip, m_configuredPort);
        return true;
    case ResolveKind::P2P:
        return ResolveP2P();
    case ResolveKind::Unknown:
        break;
    }
    return false;
}

bool DevConnection::ResolveP2P()
{
    // An earlier pass may have left a tunnel port here.
    SetAddress(Address(), m_configuredPort);
    P2PTunnelRequest request{};
    {
        std::lock_guard<std::mutex> lock(m_addressLock);
        // The request is zeroed and one byte is kept back, so the id is always terminated; a
        // longer id is cut.
        std::strncpy(request.deviceId, m_deviceId.c_str(), sizeof request.deviceId - 1);
    }
    request.port = m_configuredPort;
    request.connectionType = uint8_t(m_connectionType);
    request.user = uint64_t(uintptr_t(this));
    request.callback = uint64_t(uintptr_t(&DevConnection::P2PTunnelCallbackFunc));
    // Cleared before the request goes out, because the answer may come before StartGetIPAndPort()
    // returns.
    m_p2pPort = 0;
    m_p2pAnswer.Reset();
    m_awaitingP2P = true;
    CP2PServer& server = CP2PServer::Instance();
    // One request at most is held, so the one from an earlier resolve is withdrawn before a new
    // one starts.
    const int64_t earlier = m_p2pHandle.exchange(0);
    if (earlier != 0) server.StopGetIPAndPort(earlier);
    if (Stopping()) {
        m_awaitingP2P = false;
        return false;
    }
    const int64_t handle = server.StartGetIPAndPort(request);
    if (handle == 0) {
        m_awaitingP2P = false;
        return false;
    }
    m_p2pHandle = handle;
    // The result of the wait is ignored, as the port tells the outcome: it is still 0 after a
    // timeout or when Stop() set the event.
    m_p2pAnswer.Wait(Tuning().p2pAnswerWaitMs);
    m_awaitingP2P = false;
    uint16_t port = m_p2pPort;
    // A tunnel must have a port of its own: with 9000 configured, an answer of 9000 counts as a
    // failure and 40001 is accepted.
    if (port == m_configuredPort) port = 0;
    if (port == 0) {
        server.StopGetIPAndPort(m_p2pHandle.exchange(0));
        return false;
    }
    // On success the handle stays in m_p2pHandle, which keeps the request until the next resolve
    // or Stop() withdraws it.
    SetAddress(Address(), port);
    return true;
}

bool DevConnection::Connect()
{
    LogStatus(gEnableConnStatus, "VNNetMsgConnectStart");
    ReportStatus(VNNetMsgConnectStart);
    const std::string address = Address();
    const uint16_t port = Port();
    CNetLog::Write(gEnableMsgStatus, "dev(%s,%u) name=%s psd=%s\n", address.c_str(), unsigned(port),
                   UserName().c_str(), CNetLog::Mask(Password().c_str()));
    // The name lookup may block: it runs before the locks that Stop() and senders wait on.
    VNSyncSocketWrapper::AddressList peer = VNSyncSocketWrapper::Resolve(address.c_str(), port, true);
    bool created;
    {
        std::lock_guard<std::mutex> sendLock(m_sendLock);
        std::lock_guard<std::mutex> lock(m_fdLock);
        // Stop() raises its flag before it takes m_fdLock, so either this check sees the flag or
        // the shutdown there finds the new socket.
        created = !Stopping() && m_socket.CreateSocket(std::move(peer), port, true);
        if (created) {
            SetSocketTimeout(m_socket.Descriptor(), SO_SNDTIMEO, Tuning().sendTimeoutMs);
            SetSocketTimeout(m_socket.Descriptor(), SO_RCVTIMEO, Tuning().recvTimeoutMs);
        }
    }
    // Runs without the locks, so that Stop() can shut the socket down during the connect. A stop
    // noticed afterwards turns even a finished connect into a failure.
    if (created && m_socket.ConnectTimeout(Tuning().connectTimeoutMs) && !Stopping()) {
        LogStatus(gEnableConnStatus, "VNNetMsgConnectSuccess");
        ReportStatus(VNNetMsgConnectSuccess);
        return true;
    }
    LogStatus(gEnableConnStatus, "VNNetMsgConnectFail");
    ReportStatus(VNNetMsgConnectFail);
    CloseCommandSocket();
    return false;
}

// Taking m_sendLock first lets a running send finish before the descriptor goes away. A send that
// may be stuck has to be broken by a shutdown beforehand, as CleanupLink() does.
void DevConnection::CloseCommandSocket()
{
    std::lock_guard<std::mutex> sendLock(m_sendLock);
    std::lock_guard<std::mutex> lock(m_fdLock);
    m_socket.Close();
}

DevConnection::LoginOutcome DevConnection::Login()
{
    // A first choice for the request only; after an accepted login the bits of the device's answer
    // replace it.
    m_encodingBits = gEncryptionSwitch.load() != 0 ? kModeBitsScrambled : 0;
    LoginCredentials credentials;
    {
        std::lock_guard<std::mutex> lock(m_credentialLock);
        credentials.user = m_user;
        credentials.password = m_password;
        credentials.userHash = m_userHash;
        credentials.passwordHash = m_passwordHash;
    }
    // 0 at the first login; on a reconnect it is the id that the device gave last time.
    credentials.loginId = LoginId();
    credentials.alarmSubscribe = m_alarmSubscribe;
    credentials.loginOption = m_loginOption;
    std::vector<uint8_t> body;
    MsgHeadWrap head{};
    CLoginRequest::Build(m_oemType, credentials, head, body);
    head.Mode = m_encodingBits;
    head.Seq = NextSeq();
    LogStatus(gEnableLoginStatus, "VNNetMsgLoginRequest");
    ReportStatus(VNNetMsgLoginRequest);

    MsgBuf& answer = *m_recvBuf;
    answer.Clear();
    const bool probe = m_probe;
    const bool exchanged = m_socket.SendAndRecvMsg(head, body.data(), answer, probe);
    std::fill(body.begin(), body.end(), 0);
    m_commandMode = m_socket.Mode();
    const uint16_t ack = answer.Head.AckFlag;
    // The copy below takes MsgSize bytes without a check of its own, so it depends on
    // AnswerValid() refusing a size that does not fit.
    if (exchanged && ack == 0 && CLoginRequest::AnswerValid(answer.Body(), answer.Head.MsgSize)) {
        m_encodingBits = answer.Head.ModeBits();
        std::lock_guard<std::mutex> lock(m_infoLock);
        std::memset(m_loginAnswer, 0, sizeof m_loginAnswer);
        std::memcpy(m_loginAnswer, answer.Body(), answer.Head.MsgSize);
        m_loginAnswerLength = answer.Head.MsgSize;
        return LoginOutcome::LoggedIn;
    }
    // A rejected server proof leaves 10002 in an exchange that failed; any other failed
    // exchange is a plain failure.
    // An accepted answer that could not be kept maps like any other failure.
    const uint16_t code = exchanged || ack == kAckSrpProofRejected ? ack : kAckExchangeFailed;
    const LoginRefusal refusal = CLoginRequest::MapRefusal(code, probe);
    // Run() then starts the next pass without a pause and logs in without the probe.
    if (refusal.retryPlainAtOnce) {
        m_probe = false;
        m_waitBeforeRetry = false;
    }
    if (refusal.setProbe) m_probe = true;
    if (refusal.reportAnswer) {
        Report(kReportTypeLoginAnswer, answer.Body(), answer.Head.MsgSize);
    }
    // A negative status means that this refusal has nothing to report.
    if (refusal.status >= 0) {
        LogStatus(gEnableLoginStatus, StatusName(uint32_t(refusal.status)));
        ReportStatus(uint32_t(refusal.status));
    }
    // The next attempt starts on a new connection.
    CloseCommandSocket();
    return LoginOutcome::Failed;
}

DevConnection::LoginOutcome DevConnection::SendParamToDevice()
{
    const bool push = m_kind == kKindPushParam;
    MsgHeadWrap head{};
    head.MsgType = push ? kMsgTypePushParam : kMsgTypeSavePassword;
    head.MsgSize = uint32_t(m_paramBody.size());
    head.Seq = NextSeq();
    MsgBuf& answer = *m_recvBuf;
    answer.Clear();
    // Each step runs only if the one before succeeded. The first message received is taken as the
    // answer, with no comparison of Seq, since nothing else is requested on this link.
    const bool ok = m_socket.SendMsg(head, m_paramBody.empty() ? nullptr : m_paramBody.data(), false) &&
                    m_socket.RecvMsg(answer) && answer.Head.AckFlag == 0;
    ReportStatus(push ? (ok ? VNNET_STATUS_PUSH_PARAM_OK : VNNET_STATUS_PUSH_PARAM_FAIL)
                      : (ok ? VNNET_STATUS_SAVE_PASSWORD_OK : VNNET_STATUS_SAVE_PASSWORD_FAIL));
    LogStatus(gEnableLoginStatus, "MsgInfo");
    CloseCommandSocket();
    return LoginOutcome::Failed;
}

// Returns when the link fails, falls silent or is being stopped, and leaves the cleanup to Run().
void DevConnection::HeartbeatLoop()
{
    MsgBuf& message = *m_recvBuf;
    uint64_t last = SteadyNowMs();
    const uint64_t start = last;
    uint32_t missed = 0;
    const bool withId = !m_deviceId.empty();
    for (;;) {
        const uint32_t interval = Tuning().heartbeatIntervalMs;
        if (SteadyNowMs() - last >= interval) {
            // Counts heartbeats since the last message of any kind. With a limit of 3 and an
            // interval of 10 s, a silent device gets heartbeats at about 10, 20 and 30 s, and the
            // link is given up at about 40 s.
            if (++missed > kHeartbeatMaxMissed) {
                if (withId) {
                    CNetLog::Write(gEnableP2PStatus, "id:%s, devconnection recv heartbeat %d times failed\n",
                                   m_deviceId.c_str(), int(missed));
                }
                break;
            }
            const MsgHeadWrap head = MakeHead(kMsgTypeHeartbeat, 0, 0);
            bool sent;
            {
                // Other threads send on the same socket through SendCommand().
                std::lock_guard<std::mutex> lock(m_sendLock);
                sent = m_socket.SendMsg(head, nullptr, false);
            }
            if (!sent) break;
            CNetLog::Write(gEnableMsgStatus, "dev(%s,%u) Send heatbeat, Time=%u\n", DeviceText().c_str(),
                           unsigned(Port()), unsigned(SteadyNowMs() - start));
            last = SteadyNowMs();
        }
        // Waits a full interval from now, so a heartbeat can be late: after a message at 9 s of a
        // 10 s interval, the next check may come only at 19 s.
        const auto ready = m_socket.Wait(true, interval);
        if (ready == VNSyncSocketWrapper::WaitResult::Ready) {
            if (!m_socket.RecvMsg(message)) {
                if (withId) {
                    CNetLog::Write(gEnableP2PStatus, "ip:%s, devconnection recv error\n", m_deviceId.c_str());
                }
                break;
            }
            const MsgHeadWrap& h = message.Head;
            CNetLog::Write(gEnableMsgStatus,
                           "dev(%s,%u) autoreconnect=%d recv MsgType=%u, MsgSubType=%u, MsgSize=%u, AckFlag=%u, "
                           "Seq=%u\n",
                           DeviceText().c_str(), unsigned(Port()), int(m_autoReconnect.load()), unsigned(h.MsgType),
                           unsigned(h.MsgSubType), unsigned(h.MsgSize), unsigned(h.AckFlag), unsigned(h.Seq));
            Route(message);
            missed = 0;
        } else if (ready == VNSyncSocketWrapper::WaitResult::Error) {
            if (withId) {
                CNetLog::Write(gEnableP2PStatus, "ip:%s, devconnection select error\n", m_deviceId.c_str());
            }
            break;
        }
        if (Stopping()) break;
    }
}

void DevConnection::CleanupLink()
{
    // New sends are refused first. The shutdown then frees a sender blocked in the socket, which
    // holds m_sendLock; closing before that would have to wait for it.
    m_loggedInEvent.Reset();
    {
        std::lock_guard<std::mutex> lock(m_fdLock);
        m_socket.Shutdown();
    }
    // No answer can arrive any more, so callers in RequestAndWait() need not sit out their
    // timeouts.
    m_waiters.ReleaseAll();
    {
        std::lock_guard<std::mutex> lock(m_sessionLock);
        // m_sessionLock is held during these calls, so a session must not add or remove itself
        // from inside one.
        for (IPreviewLink* session : m_previewSessions) {
            session->OnCommandLinkLost();
        }
    }
    CloseCommandSocket();
    // Comes after the close, when no command of this link can still be on its way out.
    m_requests.Drain();
}

// The record must hold at least recordSize bytes. If called again, it overwrites the earlier
// record, so the last one stays.
void DevConnection::ParamCallbackEx(void* record, void* user)
{
    auto* buffers = static_cast<CParamRecords::ExBuffers*>(user);
    std::memcpy(buffers->record, record, buffers->recordSize);
}

void DevConnection::ListParamCallbackEx(void* record, void* user)
{
    auto* buffers = static_cast<CParamRecords::ExBuffers*>(user);
    // Elements beyond the buffer's capacity are dropped.
    if (buffers->stored >= buffers->capacity) return;
    // Elements are packed one after another: with 64-byte elements, the third goes to offset 128.
    // The count must start at 0 for a new list.
    std::memcpy(buffers->elements + std::size_t(buffers->stored) * buffers->elementSize, record,
                buffers->elementSize);
    ++buffers->stored;
}

}  // namespace vnnet
