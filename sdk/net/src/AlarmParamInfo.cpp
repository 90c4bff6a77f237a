/*
 * Runs one alarm parameter channel with two tasks on one socket: the receive task opens it, reads
 * messages and reopens it after a loss, while the send task drains a queue filled by callers and
 * by its own heartbeat timer. They meet in m_connected, which gates queuing and sending, and in
 * the missed-heartbeat count, which the send task raises and a received message clears. The
 * semaphore wakes the send task for each queued message, and its time-out paces the heartbeats.
 * Stop() ends the receive side first, then the send task, and clears the queue last.
 */
#include "AlarmParamInfo.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "AlarmRequestInfo.h"
#include "DevConnection.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"

namespace vnnet {

namespace {

// Taken from the steady clock, so a change of the system time neither delays heartbeats nor
// bunches them.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CAlarmParamInfo::CAlarmParamInfo(DevConnection& connection, const VNNetAlarmParamInfoParam& param)
    : DevSession(connection),
      m_dataCallback(param.dataCallback),
      m_statusCallback(param.statusCallback),
      m_user(param.userData),
      m_attempts(kAlarmSessionAttempts)
{
}

CAlarmParamInfo::~CAlarmParamInfo()
{
    // Both tasks use the members of this class, so they have to end before those members are
    // destroyed.
    CAlarmParamInfo::Stop();
}

bool CAlarmParamInfo::Start()
{
    // Reset before the task is added: done later, it could wipe out the end mark of a task that
    // had already finished, and Stop() would wait for ever.
    m_sendEnded.Reset();
    if (!DevSession::Start()) {
        m_sendEnded.Set();
        return false;
    }
    // The base session is already running here, so a failure has to stop it again. m_sendStarted
    // is still false then, and a later Stop() does not wait for a send task that never existed.
    if (AddTask(&CAlarmParamInfo::AlarmRequestInfoSendFun, this) != 0) {
        m_sendEnded.Set();
        DevSession::Stop();
        return false;
    }
    m_sendStarted = true;
    return true;
}

void CAlarmParamInfo::Stop()
{
    m_connected = false;
    // SendLoop() leaves only when m_running is false, so the base is stopped before the posts
    // below wake the send task. Without the posts it could sleep out a whole heartbeat period
    // first.
    DevSession::Stop();
    if (m_sendStarted) {
        m_semaphore.Post(kAlarmParamStopPosts);
        m_sendEnded.Wait(CSyncEvent::kInfinite);
        // Lets Stop() be called again, as the destructor does after an explicit stop, without a
        // second wait.
        m_sendStarted = false;
    }
    ClearQueue();
}

void CAlarmParamInfo::ClearQueue()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.clear();
}

bool CAlarmParamInfo::QueueMessage(std::vector<uint8_t> message)
{
    // Send() copies a full head out of the message without looking at its size, so anything
    // shorter is refused here.
    if (!m_connected || message.size() < sizeof(MsgHeadWrap)) return false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.push_back(std::move(message));
    }
    m_semaphore.Post();
    return true;
}

void CAlarmParamInfo::Report(uint32_t status)
{
    // The status travels as the pointer value itself: the callback must convert the pointer to a
    // number and not dereference it.
    if (m_statusCallback != nullptr) m_statusCallback(reinterpret_cast<void*>(uintptr_t(status)), m_user);
}

void CAlarmParamInfo::Run()
{
    AlarmRequestInfoRecvFun();
}

void CAlarmParamInfo::AlarmRequestInfoRecvFun()
{
    const NetTuning& tuning = Tuning();
    std::unique_ptr<MsgBuf> answer(new MsgBuf());
    for (;;) {
        // Each round starts without a socket and with an empty queue, so messages meant for a lost
        // channel are not sent on the next one.
        CloseSocket();
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            m_missedHeartbeats = 0;
            m_queue.clear();
        }
        if (!WaitForLogin(tuning.sessionLoginPollMs)) break;
        AlarmParamOpenBody body{};
        body.Size = kAlarmParamOpenBodyBytes;
        body.LoginId = Connection().LoginId();
        const MsgHeadWrap head = Connection().MakeHead(kMsgTypeAlarmParamOpen, 0, sizeof body);
        const SocketTimings timings{kAlarmSessionSendTimeoutMs, tuning.alarmParamRecvTimeoutMs,
                                    kAlarmSessionRecvBufferBytes, tuning.connectTimeoutMs};
        if (!Open(head, &body, *answer, timings) || answer->Head.AckFlag != 0) {
            CNetLog::Write(gEnableMsgStatus, "parameter channel refused (AckFlag %u)", answer->Head.AckFlag);
            if (!m_running) break;
            // Waiting on the stop event instead of sleeping lets a stop cut the pause short. A
            // refused opening does not use up an attempt.
            m_stopEvent.Wait(tuning.alarmRetryWaitMs);
            continue;
        }
        // Set before the report, so a status callback that leads to a message at once finds the
        // channel open.
        m_connected = true;
        Report(kAlarmParamOpened);
        ReceiveMessages();
        m_connected = false;
        // The send task may be writing: the socket is closed only once it is done.
        ShutdownSocket();
        {
            std::lock_guard<std::mutex> lock(m_sendLock);
            CloseSocket();
        }
        Report(kAlarmParamClosed);
        bool attemptsLeft;
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            attemptsLeft = m_attempts > 0;
        }
        if (!m_running || !attemptsLeft) break;
    }
    m_connected = false;
    std::lock_guard<std::mutex> lock(m_sendLock);
    CloseSocket();
}

void CAlarmParamInfo::ReceiveMessages()
{
    std::unique_ptr<MsgBuf> message(new MsgBuf());
    while (m_running && Connection().IsLoggedIn()) {
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            // Each heartbeat the send task queues adds one and each received message sets the
            // count back to 0, so after four heartbeats in a row with nothing received the channel
            // is given up. This way out leaves m_attempts as it is.
            if (m_missedHeartbeats >= kAlarmParamMaxMissed) return;
        }
        // Cleared so that a value left by an earlier call is not taken for a time-out below. An
        // orderly close by the device sets no errno and so reaches the attempt count.
        errno = 0;
        if (m_socket.RecvMsg(*message)) {
            {
                std::lock_guard<std::mutex> lock(m_queueLock);
                m_missedHeartbeats = 0;
            }
            const MsgHeadWrap& head = message->Head;
            if (head.MsgType == kMsgTypeHeartbeat) continue;
            if (head.MsgType == kMsgTypeAlarmParamData) {
                // The bytes lie in the buffer that the next receive overwrites, so they are valid
                // only during the callback. No lock is held here.
                m_dataCallback(reinterpret_cast<const char*>(message->Body()), int32_t(head.MsgSize), m_user);
            } else {
                CNetLog::Write(gEnableMsgStatus, "************CAlarmParamInfo recv unknown msg:%d\n", int(head.MsgType));
            }
            continue;
        }
        // A time-out only gives the heartbeat count a look.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ETIMEDOUT) continue;
        std::lock_guard<std::mutex> lock(m_queueLock);
        // The count starts at 2147483647, so in practice a stop ends the session and not this
        // limit.
        --m_attempts;
        return;
    }
}

long CAlarmParamInfo::AlarmRequestInfoSendFun(void* self)
{
    auto* session = static_cast<CAlarmParamInfo*>(self);
    session->SendLoop();
    // The last touch of the session: Stop() may free it as soon as this is set.
    session->m_sendEnded.Set();
    return 0;
}

void CAlarmParamInfo::SendLoop()
{
    const NetTuning& tuning = Tuning();
    int64_t last = NowMs();
    while (m_running) {
        // A post ends the wait early, so the elapsed time decides about the heartbeat. With a
        // period of 1000 ms and a post at 400 ms, the loop sends the message, waits afresh and
        // queues the heartbeat at about 1400 ms.
        m_semaphore.Wait(tuning.alarmParamHeartbeatMs);
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            const int64_t now = NowMs();
            if (now - last >= int64_t(tuning.alarmParamHeartbeatMs)) {
                const MsgHeadWrap heartbeat = Connection().MakeHead(kMsgTypeHeartbeat, 0, 0);
                const auto* bytes = reinterpret_cast<const uint8_t*>(&heartbeat);
                m_queue.emplace_back(bytes, bytes + sizeof heartbeat);
                ++m_missedHeartbeats;
                last = now;
            }
        }
        // One wake drains the whole queue, so later wakes may find it empty. The lock is given up
        // before each send, which keeps QueueMessage() from waiting on the socket.
        for (;;) {
            std::vector<uint8_t> message;
            {
                std::lock_guard<std::mutex> lock(m_queueLock);
                if (m_queue.empty()) break;
                message = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // A message taken while the channel is closed is dropped.
            if (m_running && m_connected) Send(message);
        }
    }
}

void CAlarmParamInfo::Send(std::vector<uint8_t>& message)
{
    MsgHeadWrap head;
    std::memcpy(&head, message.data(), sizeof head);
    // The mode is filled in at sending time, so it follows the connection's present encoding and
    // not the one at queuing.
    head.Mode = uint8_t(Connection().EncodingBits() & kModeBitsMask);
    const uint8_t* body = message.size() > sizeof head ? message.data() + sizeof head : nullptr;
    // The size includes the head. On such a link 102400 bytes still go out whole, while 102401
    // bytes go out in pieces of 1024 with pauses of 5 ms.
    const bool pieces = Connection().ThroughP2PCompanion() && message.size() > kP2PPieceThresholdBytes;
    std::lock_guard<std::mutex> lock(m_sendLock);
    // Checked again under the lock, because the receive task may have closed the socket since
    // SendLoop() looked.
    if (!m_connected) return;
    if (!m_socket.SendMsg(head, body, false, pieces ? kP2PPieceBytes : 0, pieces ? kP2PPiecePauseMs : 0)) {
        CNetLog::Write(gEnableMsgStatus, "parameter channel message %u not sent", head.MsgType);
    }
}

}  // namespace vnnet
