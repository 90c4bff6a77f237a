#ifndef VNNET_ALARM_PARAM_INFO_H
#define VNNET_ALARM_PARAM_INFO_H

// The alarm parameter session: a channel (opened with message 282) on which the caller
// sends JSON requests (283) and receives the device's JSON answers, kept alive with
// heartbeats of its own. The receive task opens the channel, reports 1 while it is open
// and 2 once it has closed, and reopens it; the send task sends the queued messages and a
// heartbeat every period. Owned by the caller through its handle.
//
// Threads: the data and status callbacks come on the receive task. QueueMessage runs on
// the caller's thread. The queue lock guards the queue and the two counters; it is never
// held while sending or calling back. The send lock is held by the send task while it
// writes to the socket, and by the receive task while it closes the socket, so no message
// is written to a closed or reused descriptor.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "CountingSemaphore.h"
#include "DevSession.h"
#include "VNNet.h"

namespace vnnet {

constexpr uint16_t kMsgTypeAlarmParamOpen = 282;
constexpr uint16_t kMsgTypeAlarmParamData = 283;
constexpr uint32_t kAlarmParamOpenBodyBytes = 264;
constexpr uint32_t kAlarmParamMaxMissed = 4;
constexpr uint32_t kAlarmParamStopPosts = 5;
constexpr uint32_t kP2PPieceThresholdBytes = 102400;  // larger messages go out in pieces on P2P links
constexpr uint32_t kP2PPieceBytes = 1024;
constexpr uint32_t kP2PPiecePauseMs = 5;
constexpr uint32_t kAlarmParamOpened = 1;
constexpr uint32_t kAlarmParamClosed = 2;

#pragma pack(push, 1)
struct AlarmParamOpenBody {
    uint32_t Size;  // 264
    uint32_t LoginId;
    uint8_t Zero[256];
};
#pragma pack(pop)
static_assert(sizeof(AlarmParamOpenBody) == kAlarmParamOpenBodyBytes, "parameter channel opening is 264 bytes");

class CAlarmParamInfo : public DevSession {
public:
    CAlarmParamInfo(DevConnection& connection, const VNNetAlarmParamInfoParam& param);
    ~CAlarmParamInfo() override;

    bool Start() override;
    void Stop() override;
    // Queues a complete message (head and body) while the channel is open; dropped otherwise.
    bool QueueMessage(std::vector<uint8_t> message) override;
    bool Connected() const { return m_connected; }

protected:
    // The receive task.
    void Run() override;

private:
    static long AlarmRequestInfoSendFun(void* self);
    void AlarmRequestInfoRecvFun();
    void ReceiveMessages();
    void SendLoop();
    void Send(std::vector<uint8_t>& message);
    void Report(uint32_t status);
    void ClearQueue();

    VNNetAlarmParamInfoDataCallbackFun m_dataCallback;
    VNNetAlarmRequestStatusCallbackFun m_statusCallback;
    void* m_user;
    std::atomic<bool> m_connected{false};

    std::mutex m_queueLock;  // guards the three below
    std::deque<std::vector<uint8_t>> m_queue;
    uint32_t m_missedHeartbeats = 0;
    int32_t m_attempts;

    std::mutex m_sendLock;
    CCountingSemaphore m_semaphore;
    CSyncEvent m_sendEnded{true, true};
    bool m_sendStarted = false;
};

}  // namespace vnnet

#endif
