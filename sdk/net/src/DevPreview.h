#ifndef VNNET_DEV_PREVIEW_H
#define VNNET_DEV_PREVIEW_H

// The live stream of one channel of a logged-in device, shared by every caller that asked
// for the same stream on the same connection. The session opens a socket of its own to the
// device (TCP with message 71, or UDP with the hello 81 on the session socket and the
// stream request 82 on the command connection), receives the stream's packets, rebuilds
// the frames and hands each one, frame head first, to every subscriber's data callback.
// It reports its progress as preview status codes, reconnects when asked to, and counts
// the received bytes for the bit rate.
//
// Threads: one task-pool thread runs the session; data and status callbacks come on it,
// under the subscriber lock, so a callback must not add or remove subscribers of the same
// session. A subscriber removed from the list gets no callback afterwards. Stopping the
// last subscriber waits for the thread, so it must not happen from a callback.
//
// Membership (which handles belong to the session, and whether a join or a leave is under
// way) is kept apart from the delivery list and guarded by the connection's session-list
// lock, so that finding a handle's session never waits for a callback: a callback may ask
// for its own bit rate or stop a subscriber of another session. The subscriber lock is
// never taken while the session-list lock is held.

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "DevConnection.h"
#include "FrameAssembler.h"
#include "MsgBuf.h"
#include "PackBuf.h"
#include "PreviewLink.h"
#include "SyncEvent.h"
#include "VNNet.h"
#include "VNSyncSocketWrapper.h"

namespace vnnet {

constexpr uint16_t kMsgTypePreviewOpen = 71;
constexpr uint16_t kMsgTypeUdpHello = 81;
constexpr uint16_t kMsgTypeUdpStreamOpen = 82;
constexpr uint16_t kMsgTypeUdpStreamClose = 83;
constexpr uint16_t kMsgTypeKeyFrameRequest = 87;
constexpr uint32_t kPreviewOpenBodyBytes = 12;
constexpr uint32_t kUdpHelloTokenBytes = 64;
constexpr uint32_t kUdpStreamOpenBodyBytes = 72;
constexpr uint32_t kUdpStreamCloseBodyBytes = 4;
constexpr uint32_t kKeyFrameRequestBodyBytes = 8;
constexpr uint32_t kPreviewProtocolUdp = 1;
constexpr int kPreviewRecvBufferBytes = 262144;
constexpr uint32_t kUdpStreamOpenWaitMs = 5000;

// Device refusals of an opening and the status each one is reported as.
constexpr uint16_t kAckOverMaxPreview = 65;
constexpr uint16_t kAckNoBandwidth = 68;
constexpr uint16_t kAckDevicePlayback = 322;
constexpr uint16_t kAckNoPreviewRight = 408;
constexpr uint16_t kAckActivateFailed = 409;

#pragma pack(push, 1)
// Body of the TCP opening 71.
struct PreviewOpenBody {
    uint32_t Channel;
    uint8_t StreamType;
    uint8_t Content;
    uint8_t TimePosition;
    uint8_t Reserved;
    uint32_t LoginId;
};
// Body of the UDP stream request 82: the device's hello token, then the stream.
struct UdpStreamOpenBody {
    uint8_t Token[kUdpHelloTokenBytes];
    uint32_t Channel;
    uint8_t StreamType;
    uint8_t Content;
    uint8_t TimePosition;
    uint8_t Reserved;
};
// Body of the key-frame request 87: the first 8 bytes of the preview request.
struct KeyFrameRequestBody {
    uint32_t Channel;
    uint8_t StreamType;
    uint8_t Content;
    uint8_t TimePosition;
    uint8_t Reserved;
};
#pragma pack(pop)
static_assert(sizeof(PreviewOpenBody) == kPreviewOpenBodyBytes, "opening body is 12 bytes");
static_assert(offsetof(PreviewOpenBody, LoginId) == 8, "login id at 8");
static_assert(sizeof(UdpStreamOpenBody) == kUdpStreamOpenBodyBytes, "UDP stream request is 72 bytes");
static_assert(offsetof(UdpStreamOpenBody, Channel) == 64, "channel at 64");
static_assert(sizeof(KeyFrameRequestBody) == kKeyFrameRequestBodyBytes, "key-frame request is 8 bytes");

// The status a refused TCP opening is reported with (0: none).
uint32_t PreviewRefusalStatus(uint16_t ack);

class DevConnection::DevPreview : public IPreviewLink {
public:
    explicit DevPreview(DevConnection& connection);
    ~DevPreview() override;
    DevPreview(const DevPreview&) = delete;
    DevPreview& operator=(const DevPreview&) = delete;

    // Whether a request asks for this session's stream (channel, stream type, content,
    // time position, protocol and auto reconnect all equal).
    bool Matches(const VNNetPreviewParam& request) const;
    // Whether the session's thread still runs (a session without auto reconnect ends after
    // its first stream and only waits for its subscribers to leave).
    bool Running() { return m_started && !m_ending && !m_threadEnded.Wait(0); }
    // The first subscriber of a session no other thread can see yet: fixes the stream and
    // starts the thread. Under the session-list lock. Returns the subscription handle, or
    // null when the thread could not start.
    VNNetPreviewParam* Open(const VNNetPreviewParam& request);

    // Joining a running session, in two steps. Under the session-list lock: ReserveJoin()
    // keeps the session alive for the joiner. Then, without that lock: Join() appends the
    // subscriber (under the subscriber lock) and records its handle.
    void ReserveJoin() { ++m_busy; }
    VNNetPreviewParam* Join(const VNNetPreviewParam& request);

    // Leaving, in three steps. Under the session-list lock: Leave() forgets the handle (false
    // when it is not this session's) and keeps the session alive for the leaver. Without that
    // lock: RemoveSubscriber() takes it out of the delivery list; no callback reaches it once
    // this returns. Under the session-list lock again: Left() ends the leave and says whether
    // the session is now unused, so that the caller takes it out of the list and calls Stop()
    // without holding any lock.
    bool Leave(const VNNetPreviewParam* handle);
    void RemoveSubscriber(const VNNetPreviewParam* handle);
    bool Left()
    {
        --m_busy;
        return m_handles.empty() && m_busy == 0;
    }

    // Whether the handle is one of this session's subscriptions. Under the session-list lock.
    bool HasSubscriber(const VNNetPreviewParam* handle) const;
    // Ends the thread and waits for it.
    void Stop();
    // Ends a blocked receive or a waiting UDP stream request.
    void ShutDown();
    // Bits per second since the previous call (or the stream's opening); restarts the count.
    uint64_t BitRate();

    void OnCommandLinkLost() override { ShutDown(); }

private:
    struct Subscriber {
        VNNetPreviewParam param{};
        bool waitForKey = true;
        bool lateJoin = false;
    };

    static long ThreadEntry(void* self);
    void Run();
    bool OpenTcp();
    bool OpenUdp();
    bool PrepareSocket(bool tcp);
    void CloseSocket();
    void CloseUdpStream();
    void ReceiveLoop();
    void Deliver(uint8_t* frame, uint32_t size, const uint8_t* nextHead);
    void ReportAll(uint32_t code);
    void ResetBitRate();
    bool Stopping() { return m_stopEvent.Wait(0); }
    bool AutoReconnect() const { return m_autoReconnect.load(); }

    DevConnection& m_connection;
    // The stream, fixed by the first subscriber.
    uint32_t m_protocol = 0;
    uint32_t m_channel = 0;
    uint8_t m_streamType = 0;
    uint8_t m_content = 0;
    uint8_t m_timePosition = 0;
    uint8_t m_keyAutoReconnect = 0;
    std::atomic<bool> m_autoReconnect{false};
    bool m_frameArrived = false;

    std::mutex m_subscriberLock;  // guards m_subscribers; held while callbacks run
    std::list<Subscriber> m_subscribers;

    // Guarded by the connection's session-list lock: the handles callers hold, and the joins
    // and leaves under way (the session is unused only when both are none).
    std::vector<const VNNetPreviewParam*> m_handles;
    int m_busy = 0;

    CSyncEvent m_answerEvent{false, false};
    CSyncEvent m_stopEvent{true, false};
    CSyncEvent m_threadEnded{true, false};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_ending{false};  // the thread leaves its loop after the current report

    std::mutex m_socketLock;  // guards creating, shutting down and closing m_socket
    VNSyncSocketWrapper m_socket;
    std::unique_ptr<MsgBuf> m_answer;  // made by the session's thread when it starts; used only there
    bool m_udpStreamOpen = false;
    uint32_t m_streamId = 0;

    // Frame numbering, for the lost-frame log and the reference mark of key frames.
    uint32_t m_lastFrameNo = 0;
    bool m_frameLost = true;

    std::mutex m_rateLock;  // guards the two counters below
    uint64_t m_rateBytes = 0;
    int64_t m_rateStart = 0;
};

}  // namespace vnnet

#endif
