#ifndef VNNET_P2P_SERVER_H
#define VNNET_P2P_SERVER_H

// The link to the P2P companion daemon: starts the daemon program, accepts its connection
// on a local port, forwards tunnel requests of device connections to it and hands the
// answers (a local port and a net type) back through each request's callback. One
// process-wide instance, made on first use and destroyed by the library release.
//
// Threads: a receive thread and a send thread from the task pool. Tunnel callbacks run
// under the request lock, on the receive thread or inside StartGetIPAndPort, and must
// only record their result.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <sys/types.h>

#include "P2PRecords.h"
#include "SyncEvent.h"
#include "VNSyncSocketWrapper.h"

namespace vnnet {

constexpr const char* kP2PDaemonName = "VID2AZezudi";
constexpr const char* kP2PLocalIp = "127.0.0.1";
constexpr uint32_t kP2PMaxBodyBytes = 65536;

class CP2PServer {
public:
    using StatusCallback = void (*)(const char* json, void* user);

    // The instance, made (and started) on first use.
    static CP2PServer& Instance();
    // The instance when it exists, else null.
    static CP2PServer* Existing();
    // Stops and destroys the instance (library release).
    static void Destroy();

    void SetStatusCallback(StatusCallback callback, void* user);
    // A request number, or 0 when no daemon is connected (the callbacks then have port 0).
    int64_t StartGetIPAndPort(const P2PTunnelRequest& request);
    int StopGetIPAndPort(int64_t number);

    // The port the daemon connects to (the configured one, or the one the system chose).
    uint16_t LocalPort() const { return m_localPort; }
    bool DaemonConnected() { return m_daemonConnected.Wait(0); }
    std::size_t PendingCount() const;

    ~CP2PServer();

private:
    CP2PServer();
    void Start();
    void Stop();
    void StartDaemonProcess();
    void StopDaemonProcess();

    static long ReceiveEntry(void* self);
    static long SendEntry(void* self);
    void ReceiveLoop();
    void ServeDaemon();
    void SendLoop();
    bool SendLocal(uint16_t kind, const void* body, uint32_t length);
    void HandleTunnelAnswer(const P2PTunnelEntry& answer);
    void ReportStatus(const char* json);

    std::atomic<int64_t> m_counter{0};
    VNSyncSocketWrapper m_listen;
    VNSyncSocketWrapper m_daemon;
    std::mutex m_daemonLock;  // guards the daemon socket's descriptor and every send on it
    CSyncEvent m_daemonConnected{true, false};
    std::atomic<bool> m_running{false};
    mutable std::mutex m_requestLock;  // guards m_requests; held while tunnel callbacks run
    std::map<int64_t, P2PTunnelEntry> m_requests;
    CSyncEvent m_sendPending{false, false};
    std::mutex m_callbackLock;  // guards the status callback and its user data
    StatusCallback m_statusCallback = nullptr;
    void* m_statusUser = nullptr;
    CSyncEvent m_sendEnded{true, false};
    CSyncEvent m_receiveEnded{true, false};
    uint16_t m_localPort = 0;
    pid_t m_daemonPid = -1;
};

}  // namespace vnnet

#endif
