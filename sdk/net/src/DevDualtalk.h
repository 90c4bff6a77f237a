#ifndef VNNET_DEV_DUALTALK_H
#define VNNET_DEV_DUALTALK_H

// A two-way talk with a logged-in device or one of its channels, on a socket of its own.
// The receiving task opens the talk in the mode the request's flags choose, then hands the
// device's audio frames to the data callback (or, in half-duplex channel talk, only looks
// for the device's keep-alives). The sending task sends the frames the caller queues and,
// in half duplex, a keep-alive packet every period.
//
// Threads: the receiving task (the session's main task) makes the data and status
// callbacks; the sending task makes none. Frames may be queued from any thread. Stop waits
// for both tasks, so it must not be called from a callback of the same talk.

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "CountingSemaphore.h"
#include "DevSession.h"
#include "VNNet.h"

namespace vnnet {

constexpr uint16_t kMsgTypeTalkDevice = 141;
constexpr uint16_t kMsgTypeTalkChannelHalf = 142;
constexpr uint16_t kMsgTypeTalkChannelFull = 143;
constexpr uint16_t kMsgTypeTalkAnalogue = 145;
constexpr uint16_t kAckTalkBusy = 20;
constexpr uint8_t kPackTypeTalkKeepAlive = 6;
constexpr uint32_t kTalkChannelBodyBytes = 16;
constexpr uint32_t kTalkOpenSendTimeoutMs = 3000;
constexpr uint32_t kTalkOpenRecvTimeoutMs = 5000;
constexpr uint32_t kTalkConnectTimeoutMs = 5000;
constexpr uint32_t kTalkSendTimeoutMs = 5000;
constexpr uint32_t kTalkStopWakeUps = 5;

#pragma pack(push, 1)
// Body of the channel openings 142, 143 and 145.
struct TalkChannelBody {
    uint32_t Length;  // the body's own length, 16
    uint32_t LoginId;
    uint32_t Channel;
    uint32_t Reserved;
};
#pragma pack(pop)
static_assert(sizeof(TalkChannelBody) == kTalkChannelBodyBytes, "channel talk body is 16 bytes");
static_assert(offsetof(TalkChannelBody, Channel) == 8, "channel at 8");

class DevDualtalk : public DevSession {
public:
    explicit DevDualtalk(DevConnection& connection);
    ~DevDualtalk() override;

    // Copies the request and starts the sending and the receiving task; false, with nothing
    // running, when either could not start.
    bool Start(const VNNetDualtalkParam& request);
    void Stop() override;
    // Queues one frame (head and payload) while the device has the talk open; else drops it.
    bool QueueMessage(std::vector<uint8_t> frame) override;

    // The opening message type of a request's flags.
    static uint16_t OpeningType(const VNNetDualtalkParam& request);

protected:
    void Run() override;

private:
    static long SendEntry(void* self);
    void SendFun();
    bool HalfDuplex() const { return m_request.channelTalk != 0 && m_request.fullDuplex == 0; }
    bool DeliversAudio() const { return !HalfDuplex(); }
    void Receive();
    bool SendKeepAlive();
    // Ends the talk for new frames and frees the queued ones.
    void CloseQueue();
    void Report(int32_t code);

    VNNetDualtalkParam m_request{};

    std::mutex m_queueLock;  // guards m_queue and m_talkOpen
    std::deque<std::vector<uint8_t>> m_queue;
    bool m_talkOpen = false;
    CCountingSemaphore m_sendSemaphore;
    CSyncEvent m_sendEnded{true, true};
    bool m_sendStarted = false;
};

}  // namespace vnnet

#endif
