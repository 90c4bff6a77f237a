/*
 * Starts the companion daemon and keeps a loopback link to it. Requests wait in a map keyed by
 * number; the send thread forwards new ones, while the receive thread accepts the daemon, reads
 * its answers and matches them by number to call the requester back. Start and Stop steer both
 * threads through m_running and the sync events. Code that needs both locks takes the request lock
 * before the daemon lock, and that order must be kept.
 */
#include "P2PServer.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "TaskPool.h"

extern char** environ;

namespace vnnet {

namespace {

std::mutex gInstanceLock;  // guards gInstance
// Made on first use and destroyed only by the library release: a process that never
// releases the library must not join the link's threads from its exit handlers.
CP2PServer* gInstance = nullptr;

// Success is reported when a daemon connects, fail only when its link ends with requests still in
// the map.
constexpr const char* kStatusSuccess = "{\"status\":\"success\"}";
constexpr const char* kStatusFail = "{\"status\":\"fail\"}";

void SetTimeouts(int fd, uint32_t ms)
{
    // Split into seconds and microseconds: 2500 ms becomes 2 s and 500000 us. A value of 0 would
    // mean no time-out at all.
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

std::string ExecutableDirectory()
{
    char path[PATH_MAX];
    // readlink writes no terminator, so one byte of the buffer is kept free for it.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = '\0';
    std::string text(path);
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string(".") : text.substr(0, slash);
}

void CallBack(const P2PTunnelEntry& entry, uint16_t port, uint8_t netType)
{
    auto callback = reinterpret_cast<P2PTunnelCallback>(entry.request.callback);
    if (callback == nullptr) return;
    // The record lives on this stack frame, so the callback may use the pointer only during the
    // call. The user value comes from the stored request, not from the daemon's answer.
    _P2P_INFO_ info{};
    info.user = entry.request.user;
    info.netType = netType;
    callback(port, &info);
}

}  // namespace

CP2PServer& CP2PServer::Instance()
{
    std::lock_guard<std::mutex> lock(gInstanceLock);
    if (gInstance == nullptr) {
        gInstance = new CP2PServer();
        // Start runs under the instance lock, so a second caller gets the instance only after its
        // set-up has finished.
        gInstance->Start();
    }
    return *gInstance;
}

CP2PServer* CP2PServer::Existing()
{
    std::lock_guard<std::mutex> lock(gInstanceLock);
    return gInstance;
}

void CP2PServer::Destroy()
{
    CP2PServer* instance;
    {
        // The pointer is cleared under the lock but deleted outside it, so Existing returns null
        // instead of blocking while the destructor waits for the threads.
        std::lock_guard<std::mutex> lock(gInstanceLock);
        instance = gInstance;
        gInstance = nullptr;
    }
    delete instance;
}

CP2PServer::CP2PServer() = default;

CP2PServer::~CP2PServer()
{
    Stop();
}

void CP2PServer::Start()
{
    StartDaemonProcess();
    // Must be set before the tasks are added, or their loops would end at once.
    m_running = true;
    // Listen before the threads start, so that the port is known and a daemon that
    // connects at once is not refused.
    const uint16_t port = Tuning().p2pLocalPort;
    if (m_listen.CreateSocket(kP2PLocalIp, port, true)) {
        // Takes effect only when set before Bind.
        m_listen.SetOption(SOL_SOCKET, SO_REUSEADDR, 1);
        if (m_listen.Bind(kP2PLocalIp, port) && listen(m_listen.Descriptor(), 2) == 0) {
            sockaddr_in address{};
            socklen_t length = sizeof address;
            // Reads the bound port back, because a configured port of 0 lets the system choose
            // one. m_localPort stays 0 if listening failed.
            if (getsockname(m_listen.Descriptor(), reinterpret_cast<sockaddr*>(&address), &length) == 0) {
                m_localPort = ntohs(address.sin_port);
            }
        } else {
            CNetLog::Write(gEnableP2PStatus, "p2p server cannot listen on %s:%u\n", kP2PLocalIp, unsigned(port));
        }
    }
    // A task that could not be added never sets its ended event, so it is set here; otherwise Stop
    // would wait for it forever.
    if (sl_task_add(&CP2PServer::ReceiveEntry, this) != 0) {
        m_receiveEnded.Set();
    }
    if (sl_task_add(&CP2PServer::SendEntry, this) != 0) {
        m_sendEnded.Set();
    }
}

void CP2PServer::StartDaemonProcess()
{
    StopDaemonProcess();
    // The daemon runs in the background and is tracked by its process id.
    const std::string program = ExecutableDirectory() + "/" + kP2PDaemonName;
    // argv needs writable strings, so the path is copied and terminated.
    std::vector<char> arg0(program.begin(), program.end());
    arg0.push_back('\0');
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn can return 0 even though the exec then fails in the child, so a missing or
    // non-executable program is ruled out first.
    if (access(program.c_str(), X_OK) == 0 &&
        posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0) {
        m_daemonPid = pid;
    } else {
        CNetLog::Write(gEnableP2PStatus, "p2p daemon %s not started\n", kP2PDaemonName);
    }
}

void CP2PServer::StopDaemonProcess()
{
    if (m_daemonPid > 0) {
        kill(m_daemonPid, SIGKILL);
        int status = 0;
        // Reaps the child so that it does not stay a zombie; a wait broken by a signal is
        // repeated.
        while (waitpid(m_daemonPid, &status, 0) < 0 && errno == EINTR) {
        }
        m_daemonPid = -1;
    }
}

void CP2PServer::Stop()
{
    StopDaemonProcess();
    // Cleared before the sockets are shut down and the send event is set, so that a thread woken
    // by them sees the stop and leaves its loop.
    m_running = false;
    if (m_daemonConnected.Wait(0)) {
        SendLocal(kP2PKindQuit, nullptr, 0);
    }
    {
        std::lock_guard<std::mutex> lock(m_daemonLock);
        m_daemon.Shutdown();
    }
    m_sendPending.Set();
    m_listen.Shutdown();
    // Both threads must have ended before the descriptors are closed, since they use them without
    // holding a lock across accept or a receive.
    m_sendEnded.Wait(CSyncEvent::kInfinite);
    m_receiveEnded.Wait(CSyncEvent::kInfinite);
    {
        std::lock_guard<std::mutex> lock(m_daemonLock);
        m_daemon.Close();
    }
    m_listen.Close();
}

void CP2PServer::SetStatusCallback(StatusCallback callback, void* user)
{
    std::lock_guard<std::mutex> lock(m_callbackLock);
    m_statusCallback = callback;
    m_statusUser = user;
}

void CP2PServer::ReportStatus(const char* json)
{
    std::lock_guard<std::mutex> lock(m_callbackLock);
    // Runs under the callback lock, so the status callback must not call SetStatusCallback, which
    // would deadlock.
    if (m_statusCallback != nullptr) m_statusCallback(json, m_statusUser);
}

std::size_t CP2PServer::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    return m_requests.size();
}

int64_t CP2PServer::StartGetIPAndPort(const P2PTunnelRequest& request)
{
    // Numbers start at 1, which leaves 0 free to mean that no daemon is connected.
    const int64_t number = ++m_counter;
    std::unique_lock<std::mutex> lock(m_requestLock);
    P2PTunnelEntry entry{};
    entry.request = request;
    entry.number = number;
    entry.flags = kP2PFlagNew;
    m_requests.emplace(number, entry);
    if (m_daemonConnected.Wait(0)) {
        // Released first, so that the woken send thread does not run straight into a held lock.
        lock.unlock();
        m_sendPending.Set();
        return number;
    }
    // With no daemon, every entry in the map is called back with port 0 on this thread, the new
    // one included, before the map is emptied.
    for (const auto& pending : m_requests) {
        CallBack(pending.second, 0, 0);
    }
    m_requests.clear();
    return 0;
}

// An unanswered request is erased at once, and a late answer then finds no entry and is closed by
// HandleTunnelAnswer. An answered one has an open tunnel, so it is only marked, and the send
// thread tells the daemon and erases it. Unknown numbers also return 1.
int CP2PServer::StopGetIPAndPort(int64_t number)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        auto it = m_requests.find(number);
        if (it != m_requests.end()) {
            if (it->second.flags & kP2PFlagAnswered) {
                it->second.flags |= kP2PFlagWithdrawn;
                wake = true;
            } else {
                m_requests.erase(it);
            }
        }
    }
    if (wake) m_sendPending.Set();
    return 1;
}

bool CP2PServer::SendLocal(uint16_t kind, const void* body, uint32_t length)
{
    P2PLocalHead head{};
    head.kind = kind;
    head.length = length;
    // Held over head and body together, so that messages from different threads cannot interleave
    // on the stream.
    std::lock_guard<std::mutex> lock(m_daemonLock);
    if (m_daemon.Descriptor() < 0) return false;
    return m_daemon.SendRaw(&head, sizeof head, body, length);
}

long CP2PServer::ReceiveEntry(void* self)
{
    auto* server = static_cast<CP2PServer*>(self);
    server->ReceiveLoop();
    server->m_receiveEnded.Set();
    return 0;
}

long CP2PServer::SendEntry(void* self)
{
    auto* server = static_cast<CP2PServer*>(self);
    server->SendLoop();
    server->m_sendEnded.Set();
    return 0;
}

// Serves one daemon at a time: the next connection is accepted only after ServeDaemon has returned
// and the old link is cleaned up.
void CP2PServer::ReceiveLoop()
{
    while (m_running) {
        const int fd = accept(m_listen.Descriptor(), nullptr, nullptr);
        if (fd < 0) {
            if (errno == EINTR && m_running) continue;
            CNetLog::Write(gEnableP2PStatus, "p2p server accept ended, err = %d\n", errno);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_daemonLock);
            // Stop clears m_running before it takes this lock. Either the stop is seen here and
            // the new descriptor is closed, or the socket is attached first and Stop's shutdown
            // reaches it.
            if (!m_running) {
                close(fd);
                return;
            }
            SetTimeouts(fd, kP2PDaemonSocketTimeoutMs);
            m_daemon.Attach(fd, true);
        }
        ReportStatus(kStatusSuccess);
        m_daemonConnected.Set();
        ServeDaemon();
        // A stop owns the daemon socket from here: it still sends the quit message on it.
        if (!m_running) return;

        // Reset before the map is flushed: a request that still saw the event set was added under
        // the request lock, so the flush below finds it.
        m_daemonConnected.Reset();
        {
            std::lock_guard<std::mutex> lock(m_daemonLock);
            m_daemon.Close();
        }
        bool hadRequests;
        {
            std::lock_guard<std::mutex> lock(m_requestLock);
            hadRequests = !m_requests.empty();
            for (const auto& pending : m_requests) {
                const uint32_t flags = pending.second.flags;
                // Answered requests have had their callback. Flags 2 (sent) give 2 & 12 = 0 and
                // are called back with port 0; flags 4 are skipped.
                if ((flags & (kP2PFlagAnswered | kP2PFlagWithdrawn)) == 0) {
                    CallBack(pending.second, 0, 0);
                }
            }
            m_requests.clear();
        }
        if (hadRequests) ReportStatus(kStatusFail);
    }
}

void CP2PServer::ServeDaemon()
{
    std::vector<uint8_t> body;
    while (m_running) {
        if (m_daemon.Wait(true, Tuning().p2pDaemonSilenceMs) != VNSyncSocketWrapper::WaitResult::Ready) {
            CNetLog::Write(gEnableP2PStatus, "p2p daemon silent or failed, link dropped\n");
            return;
        }
        P2PLocalHead head{};
        if (!m_daemon.RecvExactly(&head, sizeof head)) return;
        // Checked before the body is allocated. The link is dropped because the unread body would
        // otherwise be taken for the next head.
        if (head.length > kP2PMaxBodyBytes) {
            CNetLog::Write(gEnableP2PStatus, "p2p daemon message of %u bytes refused\n", head.length);
            return;
        }
        body.assign(head.length, 0);
        if (head.length != 0 && !m_daemon.RecvExactly(body.data(), head.length)) return;
        if (head.kind == kP2PKindTunnel) {
            // The short body has been read in full, so the stream is still aligned and the link
            // can go on. Bytes beyond the 144 of an entry are ignored.
            if (body.size() < sizeof(P2PTunnelEntry)) {
                CNetLog::Write(gEnableP2PStatus, "p2p tunnel answer of %u bytes ignored\n", head.length);
                continue;
            }
            P2PTunnelEntry answer;
            std::memcpy(&answer, body.data(), sizeof answer);
            HandleTunnelAnswer(answer);
        } else if (head.kind == kP2PKindKeepAlive) {
            // Sent back as received, head included: its reserved words are the daemon's.
            std::lock_guard<std::mutex> lock(m_daemonLock);
            if (m_daemon.Descriptor() >= 0) m_daemon.SendRaw(&head, sizeof head, body.data(), head.length);
        }
    }
}

void CP2PServer::HandleTunnelAnswer(const P2PTunnelEntry& answer)
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    auto it = m_requests.find(answer.number);
    // The request was withdrawn before its answer came, so the daemon is told to close the tunnel
    // nobody will use.
    if (it == m_requests.end()) {
        SendLocal(kP2PKindTunnelClosed, &answer, sizeof answer);
        return;
    }
    P2PTunnelEntry& entry = it->second;
    if (entry.flags & kP2PFlagWithdrawn) {
        SendLocal(kP2PKindTunnelClosed, &answer, sizeof answer);
        m_requests.erase(it);
        return;
    }
    // Assigned rather than added, which drops the new and sent bits. The entry stays in the map so
    // that StopGetIPAndPort can later close the tunnel.
    entry.flags = kP2PFlagAnswered;
    entry.tunnelPort = answer.tunnelPort;
    entry.netType = answer.netType;
    std::memcpy(entry.further, answer.further, sizeof entry.further);
    CallBack(entry, entry.tunnelPort, entry.netType);
}

// One wake handles the whole map, so several signals may merge into one without losing a request.
void CP2PServer::SendLoop()
{
    while (m_running) {
        m_sendPending.Wait(CSyncEvent::kInfinite);
        if (!m_running) break;
        std::lock_guard<std::mutex> lock(m_requestLock);
        for (auto it = m_requests.begin(); it != m_requests.end();) {
            P2PTunnelEntry& entry = it->second;
            if (entry.flags & kP2PFlagWithdrawn) {
                if (entry.flags & kP2PFlagAnswered) {
                    SendLocal(kP2PKindTunnelClosed, &entry, sizeof entry);
                }
                it = m_requests.erase(it);
                continue;
            }
            if (entry.flags & kP2PFlagNew) {
                // Cleared before the send, so the entry travels with flags 1 & ~5 = 0. A failed
                // send is not repeated; the request stays unanswered until it is withdrawn or
                // flushed.
                entry.flags &= ~(kP2PFlagNew | kP2PFlagAnswered);
                if (SendLocal(kP2PKindTunnel, &entry, sizeof entry)) {
                    entry.flags |= kP2PFlagSent;
                }
            }
            ++it;
        }
    }
}

}  // namespace vnnet
