#ifndef VNNET_DEV_CONNECTION_H
#define VNNET_DEV_CONNECTION_H

// The SDK's link to one device: resolves the address, opens the command socket, logs in
// (plain, or SRP then enveloped), keeps the link alive with heartbeats while it routes
// answers and alarm reports, reconnects when allowed, and reports every step through the
// status callback. Its handle is its address; the exported connection functions own it.
//
// Threads: one connection thread from the task pool runs Run(); status, report and
// request callbacks come on it. Any thread may send requests (under the send lock).
// Stop() blocks until the thread has ended, so it must never be called from a callback
// of this connection. After the stop event is set no status is reported.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AddressResolver.h"
#include "LoginRequest.h"
#include "MsgBuf.h"
#include "P2PRecords.h"
#include "PreviewLink.h"
#include "RequestTable.h"
#include "SocketOwner.h"
#include "SyncEvent.h"
#include "VNNet.h"
#include "VNSyncSocketWrapper.h"
#include "WaiterList.h"

namespace vnnet {

constexpr const char* kLocalAddress = "127.0.0.1";
constexpr uint16_t kMsgTypeKeepAliveAnswer = 83;
constexpr uint16_t kMsgTypeAlarmReport = 890;
constexpr uint16_t kMsgTypeAlarmReportEx = 891;
constexpr uint16_t kMsgTypePushParam = 335;
constexpr uint16_t kMsgTypeSavePassword = 416;
constexpr uint16_t kReportTypeLoginAnswer = 113;
constexpr uint16_t kAckLoginAnswerReport = 18;
constexpr uint32_t kNoUserReportBytes = 136;
constexpr uint32_t kMaxPort = 65535;

// Connection kinds: a device login, or a one-shot delivery of one parameter message.
enum ConnectionKind : uint32_t { kKindLogin = 0, kKindPushParam = 1, kKindSavePassword = 2 };

class DevConnection : public ISocketOwner {
public:
    // A live preview session on this connection (DevPreview.h).
    class DevPreview;

    DevConnection();
    ~DevConnection() override;
    DevConnection(const DevConnection&) = delete;
    DevConnection& operator=(const DevConnection&) = delete;

    // Takes the request (copying it on a first start, for later resets). False when the
    // port is above 65535.
    bool Configure(const VNNetConnectionParam& param, bool firstStart);
    // One-shot kinds: the parameter body delivered instead of a login. Before Start().
    void SetOneShot(ConnectionKind kind, const void* body, uint32_t size);
    // Starts the connection thread; false when the task pool refuses it.
    bool Start();
    // Stops the thread and waits for its end; the link is closed and every waiter released.
    void Stop();
    // Stop, then start again from the kept copy of the request.
    bool Reset();

    // ISocketOwner: the credentials and the command socket's mode for session sockets.
    std::string UserName() const override;
    std::string Password() const override;
    int CommandSocketMode() const override { return m_commandMode; }

    // Requests on the command connection.
    // A head with the next Seq and the connection's encoding bits.
    MsgHeadWrap MakeHead(uint16_t type, uint16_t subType, uint32_t size) const;
    // Sends under the send lock, only while logged in.
    bool SendCommand(const MsgHeadWrap& head, const void* body);
    // Sends and waits up to timeoutMs for the answer with the same type, sub type and Seq;
    // a time-out of 0 returns true once sent. False on time-out or link loss.
    bool RequestAndWait(const MsgHeadWrap& head, const void* body, MsgBuf& answer, uint32_t timeoutMs);
    // The same with the caller's automatic-reset event, which another thread may set to end
    // the wait early (the result is then false unless the answer had arrived).
    bool RequestAndWait(const MsgHeadWrap& head, const void* body, MsgBuf& answer, uint32_t timeoutMs,
                        CSyncEvent& event);
    bool RegisterRequest(const RequestRecord& record) { return m_requests.Register(record); }
    void RemoveRequest(uint32_t seq) { m_requests.Remove(seq); }
    // Routes one received message to the alarm callback, a waiter or a registered request.
    void Route(MsgBuf& message);

    // State for sessions and request functions.
    bool IsLoggedIn() { return m_loggedInEvent.Wait(0); }
    CSyncEvent& LoggedInEvent() { return m_loggedInEvent; }
    CSyncEvent& StopEvent() { return m_stopEvent; }
    std::string Address() const;
    uint16_t Port() const;
    uint8_t EncodingBits() const { return m_encodingBits; }
    uint32_t LoginId() const;
    // Reports through the status callback unless the stop event is set.
    void ReportStatus(uint32_t code);
    // The same with another user data (sessions report for their subscribers); false when
    // the connection has no status callback or is stopping.
    bool ReportStatusFor(uint32_t code, void* user);
    // Sessions that share this connection's link (preview sessions).
    void AddPreviewSession(IPreviewLink* session);
    void RemovePreviewSession(IPreviewLink* session);
    std::atomic<int32_t>& PreviewCount() { return m_previewCount; }
    // Runs fn(list of preview sessions) under the session-list lock, so that finding,
    // adding and removing a session is one step for the preview entry points. The sessions'
    // membership of handles is guarded by the same lock; fn never takes a session's
    // subscriber lock, which a callback may hold while it waits for this one.
    template <class Fn>
    auto WithPreviewSessions(Fn&& fn)
    {
        std::lock_guard<std::mutex> lock(m_sessionLock);
        return fn(m_previewSessions);
    }

    // The exported setters and readers.
    void SetAddress(const std::string& address, uint16_t port);
    void SetAutoReconnect(bool on) { m_autoReconnect = on; }
    void SetAlarmSubscribe(bool on) { m_alarmSubscribe = on; }
    bool GetDevInfo(void* buffer, uint32_t length);
    bool GetDevInfoEx(void* buffer, uint32_t length);
    uint32_t ConnectionType() const { return m_connectionType; }
    // Whether the device is reached through the P2P companion's tunnel: a device ID and no
    // lookup server (such links take large messages only in small pieces).
    bool ThroughP2PCompanion() const;

    // Called by the P2P companion link with the tunnel's local port (0: none).
    static void P2PTunnelCallbackFunc(uint16_t port, _P2P_INFO_* info);
    // Record callbacks of the parameter queries into fixed buffers (user data: the
    // CParamRecords::ExBuffers): the main record, and each element while there is room.
    static void ParamCallbackEx(void* record, void* user);
    static void ListParamCallbackEx(void* record, void* user);

private:
    enum class LoginOutcome { LoggedIn, Failed };

    static long ThreadEntry(void* self);
    void Run();
    bool Resolve();
    bool ResolveP2P();
    bool Connect();
    LoginOutcome Login();
    LoginOutcome SendParamToDevice();
    void HeartbeatLoop();
    void CleanupLink();
    void CloseCommandSocket();
    void Report(uint16_t type, void* data, uint32_t size);
    std::string DeviceText() const;
    void LogStatus(const std::atomic<bool>& area, const char* name);
    bool Stopping() { return m_stopEvent.Wait(0); }

    // Encoding bits written into byte 0 of every head on this connection and its sessions.
    std::atomic<uint8_t> m_encodingBits{0};
    std::atomic<bool> m_probe{false};
    mutable std::mutex m_addressLock;  // guards m_address and m_port
    std::string m_address;
    uint16_t m_port = 0;
    std::atomic<uint8_t> m_p2pNetType{0};
    std::atomic<bool> m_awaitingP2P{false};
    std::atomic<uint16_t> m_p2pPort{0};
    mutable std::mutex m_credentialLock;  // guards the four credential texts
    std::string m_user;
    std::string m_password;
    std::string m_userHash;
    std::string m_passwordHash;
    std::atomic<bool> m_loggedIn{false};
    uint8_t m_loginOption = 0;
    void* m_userData = nullptr;
    std::atomic<bool> m_autoReconnect{false};
    VNNetConnectionCallbackFun m_statusCallback = nullptr;
    VNNetAlarmRptCallbackFun m_reportCallback = nullptr;
    std::atomic<bool> m_alarmSubscribe{false};

    mutable std::mutex m_infoLock;  // guards the login answer copy and its length
    uint8_t m_loginAnswer[kLoginAnswerMaxBytes];
    uint32_t m_loginAnswerLength = kLoginAnswerBaseBytes;

    VNSyncSocketWrapper m_socket;
    std::atomic<int> m_commandMode{kSocketModeScrambled};
    // Every send on the command socket holds it; the socket is closed under it.
    std::mutex m_sendLock;
    // Guards the command socket's descriptor against a shutdown from Stop() while the
    // connection thread replaces or closes it. Never held across a blocking call.
    std::mutex m_fdLock;
    CSyncEvent m_loggedInEvent{true, false};
    CWaiterList m_waiters;
    CRequestTable m_requests;
    CSyncEvent m_threadEnded{true, true};
    CSyncEvent m_stopEvent{true, false};
    std::string m_deviceId;
    std::string m_server;
    uint32_t m_connectionType = 0;
    uint16_t m_configuredPort = 0;
    std::atomic<int64_t> m_p2pHandle{0};
    CSyncEvent m_p2pAnswer{false, false};
    std::atomic<bool> m_stopFlag{false};
    uint32_t m_oemType = 0;
    bool m_waitBeforeRetry = true;
    std::atomic<int32_t> m_previewCount{0};
    std::vector<uint8_t> m_paramBody;
    ConnectionKind m_kind = kKindLogin;

    // The request as first given, with its four texts, for Reset().
    VNNetConnectionParam m_saved{};
    std::string m_savedAddress, m_savedUser, m_savedPassword, m_savedServer;

    std::mutex m_sessionLock;  // guards m_previewSessions
    std::vector<IPreviewLink*> m_previewSessions;

    CAddressResolver m_resolver;
    std::unique_ptr<MsgBuf> m_recvBuf;  // the connection thread's receive buffer
    bool m_started = false;
};

}  // namespace vnnet

#endif
