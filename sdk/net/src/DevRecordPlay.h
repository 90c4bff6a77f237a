#ifndef VNNET_DEV_RECORD_PLAY_H
#define VNNET_DEV_RECORD_PLAY_H

// Remote playback of a device's recording (and the I-frame capture, which is the same
// session without flow control). The session opens a socket of its own (121, or 404
// without flow control), receives the recording as packets, rebuilds the frames and hands
// each one, frame head first, to the caller's data callback. Control messages (data
// request and stop, reposition, control codes, heartbeats) go through a queue to a sender
// task of each opened stream. After a loss the session opens again at once, from the time
// of the last key frame it delivered.
//
// Threads: the main task (RecordPlayFun: opening and receiving; the callbacks come on
// it) and, per opened stream, the sender task (SendFun). ReposRecordData blocks its
// caller until the device confirmed or the stream closed; Stop blocks until both tasks
// have ended. Neither may be called from a callback of the same session.
//
// Locks, outermost first: the data lock (held while the data callback runs and while
// the request's times change), the queue lock (queue and stream-open flag), the repos
// lock; the socket lock only around the socket's creation, shut-down and close.

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "CountingSemaphore.h"
#include "DevRecordPlayBase.h"
#include "SyncEvent.h"
#include "VNFrameHead.h"
#include "VNNet.h"

namespace vnnet {

constexpr uint16_t kMsgTypeRecordPlayOpen = 121;
constexpr uint16_t kMsgTypeRecordDataControl = 122;
constexpr uint16_t kMsgTypeRecordRepos = 123;
constexpr uint16_t kMsgTypeRecordPlayControl = 124;
constexpr uint16_t kMsgTypeIFrameOpen = 404;
constexpr uint16_t kMsgTypeIFrameRepos = 405;
constexpr uint16_t kRecordDataRequest = 121;  // sub types of 122
constexpr uint16_t kRecordDataStop = 122;
constexpr uint32_t kRecordPlayOpenBodyBytes = 68;
constexpr uint32_t kRecordSpanBytes = 16;
constexpr int kRecordPlayRecvBufferBytes = 65536;

// Packet types with a meaning in a playback stream.
constexpr uint8_t kPackReposDone = 1;
constexpr uint8_t kPackNoMoreData = 2;
constexpr uint8_t kPackIFrameEnd = 4;
constexpr uint8_t kPackReposDoneAlt = 7;
constexpr uint8_t kPackNoBandwidth = 68;

// Refusal of an opening that leaves the session trying again.
constexpr uint16_t kAckOverMaxPlayback = 69;

#pragma pack(push, 1)
struct RecordPlayOpenBody {
    uint32_t LoginId;
    uint32_t Channel;
    uint32_t RecordType;
    DateTime Begin;
    DateTime End;
    uint8_t StreamType;
    uint8_t Zero[35];
    uint32_t Extra;
};
#pragma pack(pop)
static_assert(sizeof(RecordPlayOpenBody) == kRecordPlayOpenBodyBytes, "playback opening is 68 bytes");

class DevRecordPlay : public DevRecordPlayBase {
public:
    explicit DevRecordPlay(DevConnection& connection);
    ~DevRecordPlay() override;

    // The older request: its fields up to and including startMark1; the rest count as zero.
    virtual bool StartRecordPlay(const VNNetRecordPlayParam& older, bool flowControl);
    // False, with nothing running, when the task pool refuses the main task.
    virtual bool StartRecordPlayEx(const VNNetRecordPlayParam& request, bool flowControl);
    virtual void StopRecordPlay();
    void ReqRecordData() override;
    void ReposRecordData(const DateTime* span, int code) override;
    void ReqRecordPlayCtrol(uint16_t control) override;
    void ReplayRecordData() override;

    void Stop() override { StopRecordPlay(); }
    // Queues a complete message (head and body) for the sender; false (dropped) while no
    // stream is open.
    bool QueueMessage(std::vector<uint8_t> message) override;

    static bool IsReverse(uint32_t code) { return code >= 20 && code <= 26; }
    static bool IsForwardKeys(uint32_t code) { return code >= 1 && code <= 9; }
    static const char* StatusName(uint32_t code);

protected:
    void Run() override;

private:
    bool OpenStream();
    void ReceiveLoop(bool initial);
    void OnFrame(uint8_t* frame, uint32_t size, bool& afterRepos, int& printCount);
    static long SendEntry(void* self);
    void SendFun();
    bool Queue(uint16_t type, uint16_t subType, const void* body, uint32_t size);
    void Report(uint32_t code);
    void FreeQueue();
    // Calls the data callback under the data lock; the callback's answer.
    bool CallData(void* frame, uint32_t size);
    bool HoldsDataLock() const { return m_dataOwner.load() == std::this_thread::get_id(); }
    void PrintControl(uint32_t code, bool queued) const;
    // Under the data lock: the next opening starts at `span` instead of the last key frame.
    void KeepReposForOpening(const DateTime* span);

    VNNetRecordPlayParam m_request{};
    uint16_t m_control = 0;  // current control code; guarded by the data lock
    std::atomic<bool> m_streamOpen{false};
    std::atomic<uint64_t> m_lastKeyTime{0};
    uint8_t m_lastHead[VN_FRAME_HEAD_SIZE]{};  // guarded by the data lock
    // Repositions that found the stream closed, and their count when the last opening took
    // its begin time; guarded by the data lock. A difference means that the opening went to
    // an older place than the caller asked for.
    uint32_t m_closedRepos = 0;
    uint32_t m_closedReposAtOpen = 0;
    std::mutex m_dataLock;
    std::atomic<std::thread::id> m_dataOwner{};
    std::atomic<bool> m_reqOutstanding{false};
    std::atomic<bool> m_noData{false};
    std::mutex m_queueLock;
    std::list<std::vector<uint8_t>> m_queue;
    CCountingSemaphore m_sendSemaphore;
    CSyncEvent m_sendEnded{true, true};
    std::mutex m_reposLock;
    std::atomic<bool> m_reposPending{false};
    CSyncEvent m_reposDone{true, false};
    CSyncEvent m_replay{true, false};
    std::atomic<bool> m_flowControl{true};
    uint32_t m_channel = 0;
    bool m_firstFrame = false;
};

}  // namespace vnnet

#endif
