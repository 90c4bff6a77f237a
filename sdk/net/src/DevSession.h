#ifndef VNNET_DEV_SESSION_H
#define VNNET_DEV_SESSION_H

// What every media or transfer session on a device connection shares: the connection it
// was started on, a session socket of its own with the lock that guards creating, shutting
// down and closing it, the running flag, the stop event and the end event of its main task.
// A session's handle is its address; the exported stop functions free it.
//
// Threads: the main task runs Run() on the task pool; callbacks of the session come on it.
// Stop() blocks until the task has ended, whatever the connection's state, so it must never
// be called from a callback of the same session; once it returns no callback of the
// session runs or can start.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "DevSocketOpener.h"
#include "MsgBuf.h"
#include "SyncEvent.h"
#include "VNSyncSocketWrapper.h"
#include "WireFormat.h"

namespace vnnet {

class DevConnection;

class DevSession {
public:
    explicit DevSession(DevConnection& connection);
    virtual ~DevSession();
    DevSession(const DevSession&) = delete;
    DevSession& operator=(const DevSession&) = delete;

    // Starts the main task; false, with nothing running, when the task pool refuses it.
    virtual bool Start();
    // Clears the running flag, sets the stop event, shuts the session socket down until
    // the main task has ended, then closes it. Sessions with further tasks extend it.
    virtual void Stop();
    // Takes a complete message or frame for the session's sender; false (dropped) when the
    // session sends nothing or is not open for it.
    virtual bool QueueMessage(std::vector<uint8_t> message);

    DevConnection& Connection() { return m_connection; }
    bool Running() const { return m_running; }

    // The status code of a device's refusal of a session opening, or -1 for none.
    static int RefusalStatus(uint16_t ack);
    // Starts the session and hands out its handle, or frees it and gives null.
    static void* Launch(std::unique_ptr<DevSession> session);
    // Stops and frees the session behind *handle and clears the handle; a null address or
    // handle is ignored.
    static void StopHandle(void** handle);

protected:
    // The main task's work; returns when the session ends or stops.
    virtual void Run() = 0;
    // Hands a task to the pool (0 on success, as sl_task_add).
    virtual int AddTask(long (*function)(void*), void* argument);

    // Waits until the connection is logged in, looking every `pollMs`; false once the
    // session is stopping.
    bool WaitForLogin(uint32_t pollMs);
    // Connects the session socket to the connection's device with these timings and
    // exchanges the opening request (see CDevSocketOpener); true for a matching answer,
    // whatever its AckFlag.
    bool Open(const MsgHeadWrap& head, const void* body, MsgBuf& answer, const SocketTimings& timings);
    void ShutdownSocket();
    void CloseSocket();
    bool Stopping() { return m_stopEvent.Wait(0); }

    VNSyncSocketWrapper m_socket;
    std::mutex m_socketLock;
    std::atomic<bool> m_running{false};
    CSyncEvent m_stopEvent{true, false};
    CSyncEvent m_taskEnded{true, true};

private:
    static long TaskEntry(void* self);

    DevConnection& m_connection;
    bool m_started = false;
};

}  // namespace vnnet

#endif
