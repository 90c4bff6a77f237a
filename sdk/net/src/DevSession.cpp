#include "DevSession.h"

#include "DevConnection.h"
#include "TaskPool.h"

namespace vnnet {

namespace {

constexpr uint32_t kStopPollMs = 20;

}  // namespace

DevSession::DevSession(DevConnection& connection) : m_socket(&connection), m_connection(connection) {}

DevSession::~DevSession()
{
    DevSession::Stop();
}

bool DevSession::Start()
{
    m_stopEvent.Reset();
    m_taskEnded.Reset();
    m_running = true;
    if (AddTask(&DevSession::TaskEntry, this) != 0) {
        m_running = false;
        m_taskEnded.Set();
        return false;
    }
    m_started = true;
    return true;
}

void DevSession::Stop()
{
    if (!m_started) return;
    m_running = false;
    m_stopEvent.Set();
    // The task may be about to create or connect a socket: shut it down until the task has
    // ended, so that no blocking step outlives the stop.
    do {
        ShutdownSocket();
    } while (!m_taskEnded.Wait(kStopPollMs));
    CloseSocket();
    m_started = false;
}

bool DevSession::QueueMessage(std::vector<uint8_t>)
{
    return false;
}

int DevSession::RefusalStatus(uint16_t ack)
{
    switch (ack) {
    case 322: return 306;  // the device is playing back
    case 325: return 307;  // the disk is being formatted
    case 68: return 308;   // no bandwidth left
    case 50:
    case 407: return 310;  // no playback right
    case 360: return 311;  // the disk is being changed
    case 409: return 323;  // the channel is not activated
    default: return -1;
    }
}

void* DevSession::Launch(std::unique_ptr<DevSession> session)
{
    if (!session || !session->Start()) return nullptr;
    return session.release();
}

void DevSession::StopHandle(void** handle)
{
    if (handle == nullptr || *handle == nullptr) return;
    auto* session = static_cast<DevSession*>(*handle);
    session->Stop();
    delete session;
    *handle = nullptr;
}

int DevSession::AddTask(long (*function)(void*), void* argument)
{
    return sl_task_add(function, argument);
}

long DevSession::TaskEntry(void* self)
{
    auto* session = static_cast<DevSession*>(self);
    session->Run();
    // The last touch of the session: Stop() may free it as soon as this is set.
    session->m_taskEnded.Set();
    return 0;
}

bool DevSession::WaitForLogin(uint32_t pollMs)
{
    for (;;) {
        if (!m_running || Stopping()) return false;
        if (m_connection.LoggedInEvent().Wait(pollMs)) return m_running && !Stopping();
    }
}

bool DevSession::Open(const MsgHeadWrap& head, const void* body, MsgBuf& answer, const SocketTimings& timings)
{
    if (!m_running) return false;
    return CDevSocketOpener::Connect(m_connection, m_socket, m_socketLock, timings) &&
           CDevSocketOpener::Exchange(m_connection, m_socket, head, body, answer);
}

void DevSession::ShutdownSocket()
{
    std::lock_guard<std::mutex> lock(m_socketLock);
    m_socket.Shutdown();
}

void DevSession::CloseSocket()
{
    std::lock_guard<std::mutex> lock(m_socketLock);
    m_socket.Close();
}

}  // namespace vnnet
