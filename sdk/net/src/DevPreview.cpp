/*
 * Runs one shared live stream on a single task-pool thread. Run waits for the login, opens the
 * stream over TCP or UDP and enters ReceiveLoop, which feeds packets to the assembler and hands
 * each completed frame to Deliver one packet later, when the next frame's head may be at hand.
 * Deliver and ReportAll take the subscriber lock themselves, so neither may be called with it
 * held. Other threads steer the loop through the stop event, the atomic flags and a socket
 * shutdown, and the event must be set before the shutdown.
 */
#include "DevPreview.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/time.h>
#include <utility>

#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "PackReader.h"
#include "TaskPool.h"
#include "VNFrameHead.h"

namespace vnnet {

namespace {

constexpr uint8_t kFlagReferenceOnly = 0x01;  // bit 0 of the frame head's flag byte
constexpr std::size_t kFrameFlagsOffset = 7;
constexpr std::size_t kFrameNoOffset = 8;
// Frame numbers 100 and 101 differ by 1 and are plain neighbours; from a difference of 2 on, the
// frame after a key frame counts as lying further on.
constexpr uint32_t kMinReferenceGap = 2;

// Splits milliseconds into the seconds and microseconds setsockopt expects: 2500 ms becomes 2 s
// and 500000 us. A value of 0 would mean no timeout at all, so a blocked call could then wait
// without end.
bool SetTimeout(int fd, int option, uint32_t ms)
{
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) == 0;
}

// Copies the four bytes instead of casting the pointer, because the head may lie at any alignment.
// The number is read in the host's byte order.
uint32_t FrameNoAt(const uint8_t* head)
{
    uint32_t value;
    std::memcpy(&value, head + kFrameNoOffset, sizeof value);
    return value;
}

const char* PreviewStatusName(uint32_t code)
{
    switch (code) {
    case VNNetMsgPreviewWaitLogin: return "VNNetMsgPreviewWaitLogin";
    case VNNetMsgPreviewOpenStream: return "VNNetMsgPreviewOpenStream";
    case VNNetMsgPreviewOpenStreamSuccess: return "VNNetMsgPreviewOpenStreamSuccess";
    case VNNetMsgPreviewOpenStreamFail: return "VNNetMsgPreviewOpenStreamFail";
    case VNNetMsgPreviewStreamClosed: return "VNNetMsgPreviewStreamClosed";
    case VNNetMsgPreviewMaxPrevNumErr: return "VNNetMsgPreviewMaxPrevNumErr";
    case VNNetMsgPreviewNetworkFrameArrive: return "VNNetMsgPreviewNetworkFrameArrive";
    case VNNetMsgRecordPlayDevicePlayback: return "VNNetMsgRecordPlayDevicePlayback";
    case VNNetMsgNoBandWidth: return "VNNetMsgNoBandWidth";
    case VNNetMsgNoPreviewAuth: return "VNNetMsgNoPreviewAuth";
    case VNMetMsgPreviewActivateFaile: return "VNMetMsgPreviewActivateFaile";
    default: return "";
    }
}

}  // namespace

// A 0 only means that no specific status exists: Run still reports VNNetMsgPreviewOpenStreamFail
// afterwards. Acknowledge code 65, for example, gives VNNetMsgPreviewMaxPrevNumErr first and the
// general failure second.
uint32_t PreviewRefusalStatus(uint16_t ack)
{
    switch (ack) {
    case kAckOverMaxPreview: return VNNetMsgPreviewMaxPrevNumErr;
    case kAckDevicePlayback: return VNNetMsgRecordPlayDevicePlayback;
    case kAckNoBandwidth: return VNNetMsgNoBandWidth;
    case kAckNoPreviewRight:
    case kAckNoRight: return VNNetMsgNoPreviewAuth;
    case kAckActivateFailed: return VNMetMsgPreviewActivateFaile;
    default: return 0;
    }
}

DevConnection::DevPreview::DevPreview(DevConnection& connection)
    : m_connection(connection), m_socket(&connection)
{
    ResetBitRate();
}

DevConnection::DevPreview::~DevPreview()
{
    Stop();
}

// Compares auto reconnect with the value as requested, not with m_autoReconnect, which Stop
// clears. Callbacks and user data play no part, so callers with different ones can share a stream.
bool DevConnection::DevPreview::Matches(const VNNetPreviewParam& request) const
{
    return request.channel == m_channel && request.streamType == m_streamType && request.content == m_content &&
           request.timePosition == m_timePosition && request.protocol == m_protocol &&
           request.autoReconnect == m_keyAutoReconnect;
}

VNNetPreviewParam* DevConnection::DevPreview::Open(const VNNetPreviewParam& request)
{
    // No lock: no other thread sees the session yet, and its thread starts only after the
    // list and the stream are set (the task pool's hand-over orders them).
    m_subscribers.emplace_back();
    // The handle given to the caller points into this list node. A std::list keeps its nodes in
    // place when others come and go, so the handle stays valid until its own node is removed.
    Subscriber& subscriber = m_subscribers.back();
    subscriber.param = request;
    m_protocol = request.protocol;
    m_channel = request.channel;
    m_streamType = request.streamType;
    m_content = request.content;
    m_timePosition = request.timePosition;
    m_keyAutoReconnect = request.autoReconnect;
    m_autoReconnect = request.autoReconnect != 0;
    // Set before the task is added and taken back on failure, since Stop waits for the thread's
    // end whenever this is true. Left set without a thread, it would make the destructor wait for
    // an event nobody sets.
    m_started = true;
    if (sl_task_add(&DevPreview::ThreadEntry, this) != 0) {
        m_started = false;
        m_subscribers.clear();
        return nullptr;
    }
    m_handles.push_back(&subscriber.param);
    return &subscriber.param;
}

// Callbacks may reach the new subscriber before its handle is returned, because it is in the
// delivery list as soon as the subscriber lock is released.
VNNetPreviewParam* DevConnection::DevPreview::Join(const VNNetPreviewParam& request)
{
    VNNetPreviewParam* handle;
    {
        std::lock_guard<std::mutex> lock(m_subscriberLock);
        m_subscribers.emplace_back();
        Subscriber& subscriber = m_subscribers.back();
        subscriber.param = request;
        subscriber.lateJoin = true;
        handle = &subscriber.param;
    }
    // The handle is recorded and the reservation dropped under one hold of the lock. Dropping it
    // earlier would let a concurrent leave find no handles and nothing busy, and end the session
    // under the joiner.
    m_connection.WithPreviewSessions([&](std::vector<IPreviewLink*>&) {
        m_handles.push_back(handle);
        --m_busy;
    });
    return handle;
}

// Only compares addresses and never reads through the handle, so a pointer unknown to this session
// simply gives false.
bool DevConnection::DevPreview::HasSubscriber(const VNNetPreviewParam* handle) const
{
    return std::find(m_handles.begin(), m_handles.end(), handle) != m_handles.end();
}

bool DevConnection::DevPreview::Leave(const VNNetPreviewParam* handle)
{
    auto it = std::find(m_handles.begin(), m_handles.end(), handle);
    if (it == m_handles.end()) return false;
    m_handles.erase(it);
    // Keeps Left from seeing an unused session while the leaver is still taking its node out of
    // the delivery list.
    ++m_busy;
    return true;
}

// Waits for a delivery or report in progress, since both hold this lock during their callbacks.
// The node is freed here, so the handle dangles afterwards; an unknown handle removes nothing.
void DevConnection::DevPreview::RemoveSubscriber(const VNNetPreviewParam* handle)
{
    std::lock_guard<std::mutex> lock(m_subscriberLock);
    m_subscribers.remove_if([handle](const Subscriber& s) { return &s.param == handle; });
}

void DevConnection::DevPreview::Stop()
{
    // Auto reconnect is cleared and the stop event set before the socket is shut down, so that a
    // thread woken by the shutdown finds no reason to open the stream again.
    m_autoReconnect = false;
    m_ending = true;
    m_stopEvent.Set();
    ShutDown();
    if (m_started) {
        m_threadEnded.Wait(CSyncEvent::kInfinite);
    }
}

// Only shuts the socket down and leaves closing it to the session's thread, which may still be
// using the descriptor. The lock keeps this from meeting a half-made or closing socket.
void DevConnection::DevPreview::ShutDown()
{
    std::lock_guard<std::mutex> lock(m_socketLock);
    m_socket.Shutdown();
    if (m_protocol == kPreviewProtocolUdp) {
        m_answerEvent.Set();
    }
}

uint64_t DevConnection::DevPreview::BitRate()
{
    std::lock_guard<std::mutex> lock(m_rateLock);
    const int64_t now = int64_t(std::time(nullptr));
    // At least one second is assumed, which prevents a division by zero for two calls in the same
    // second and a negative span when the clock is set back. 250000 bytes over 2 seconds give
    // 1000000 bits per second.
    const int64_t seconds = std::max<int64_t>(1, now - m_rateStart);
    const uint64_t bits = m_rateBytes * 8 / uint64_t(seconds);
    m_rateBytes = 0;
    m_rateStart = now;
    return bits;
}

void DevConnection::DevPreview::ResetBitRate()
{
    std::lock_guard<std::mutex> lock(m_rateLock);
    m_rateBytes = 0;
    m_rateStart = int64_t(std::time(nullptr));
}

long DevConnection::DevPreview::ThreadEntry(void* self)
{
    static_cast<DevPreview*>(self)->Run();
    return 0;
}

void DevConnection::DevPreview::Run()
{
    // Made here, on the session's own thread: the caller that starts a preview is often the
    // GUI thread starting many at once, and clearing the large answer buffer would be a good
    // part of what a start costs it.
    m_answer.reset(new MsgBuf());
    for (;;) {
        // Reported once per wait, outside the polling loop, so that subscribers don't get the
        // status again at every poll.
        if (!m_connection.IsLoggedIn()) {
            ReportAll(VNNetMsgPreviewWaitLogin);
        }
        bool stopped = false;
        while (!m_connection.IsLoggedIn()) {
            // Waiting on the stop event instead of sleeping lets Stop cut the poll interval short.
            if (m_stopEvent.Wait(Tuning().previewLoginPollMs)) {
                stopped = true;
                break;
            }
        }
        if (stopped || Stopping()) break;

        ReportAll(VNNetMsgPreviewOpenStream);
        const bool opened = m_protocol == kPreviewProtocolUdp ? OpenUdp() : OpenTcp();
        if (opened) {
            ReportAll(VNNetMsgPreviewOpenStreamSuccess);
            // Starts the count afresh so that the time spent waiting for the login and opening the
            // stream doesn't lower the first rate.
            ResetBitRate();
            ReceiveLoop();
        } else {
            // Set before the report for the same reason as at the end of the loop: a caller
            // reacting to the failure must not be joined to this session.
            if (!AutoReconnect()) m_ending = true;
            ReportAll(VNNetMsgPreviewOpenStreamFail);
            if (AutoReconnect()) m_stopEvent.Wait(Tuning().previewRetryWaitMs);
        }
        ResetBitRate();
        // The close request travels on the command connection, so it can still be sent although
        // ReceiveLoop has closed the stream's own socket.
        if (m_udpStreamOpen) CloseUdpStream();
        // A caller that sees the last report may ask for the stream again at once: it must
        // get a new session, not this ending one.
        if (!AutoReconnect()) m_ending = true;
        if (opened) ReportAll(VNNetMsgPreviewStreamClosed);
        if (!AutoReconnect()) break;
    }
    if (m_udpStreamOpen) CloseUdpStream();
    // The last touch of this object: Stop() may destroy it as soon as the event is set.
    m_threadEnded.Set();
}

bool DevConnection::DevPreview::PrepareSocket(bool tcp)
{
    // Makes Deliver report the arrival of the first frame once for each opening, not once for the
    // session's life.
    m_frameArrived = false;
    // The name lookup may block: it runs before the socket lock, which the stop and the
    // connection's link cleanup take.
    const std::string address = m_connection.Address();
    const uint16_t port = m_connection.Port();
    VNSyncSocketWrapper::AddressList peer = VNSyncSocketWrapper::Resolve(address.c_str(), port, tcp);
    std::lock_guard<std::mutex> lock(m_socketLock);
    // Checked under the socket lock because Stop sets its event before ShutDown takes this lock.
    // Either the stop is seen here and no socket is made, or ShutDown comes later and finds the
    // new socket to shut down.
    if (!m_connection.IsLoggedIn() || Stopping()) return false;
    return m_socket.CreateSocket(std::move(peer), port, tcp);
}

void DevConnection::DevPreview::CloseSocket()
{
    std::lock_guard<std::mutex> lock(m_socketLock);
    m_socket.Close();
}

bool DevConnection::DevPreview::OpenTcp()
{
    if (!PrepareSocket(true)) return false;
    const MsgHeadWrap head = m_connection.MakeHead(kMsgTypePreviewOpen, 0, kPreviewOpenBodyBytes);
    PreviewOpenBody body{};
    body.Channel = m_channel;
    body.StreamType = m_streamType;
    body.Content = m_content;
    body.TimePosition = m_timePosition;
    body.LoginId = m_connection.LoginId();

    const int fd = m_socket.Descriptor();
    const NetTuning& tuning = Tuning();
    bool answered = false;
    // The receive buffer is sized before connecting, because TCP settles its window scaling during
    // the handshake. The login is checked again after the connect, which may have taken long
    // enough for the command connection to drop.
    if (SetTimeout(fd, SO_SNDTIMEO, tuning.sendTimeoutMs) && SetTimeout(fd, SO_RCVTIMEO, tuning.previewRecvTimeoutMs) &&
        m_socket.SetOption(SOL_SOCKET, SO_RCVBUF, kPreviewRecvBufferBytes) &&
        m_socket.ConnectTimeout(tuning.connectTimeoutMs) && m_connection.IsLoggedIn()) {
        answered = m_socket.SendAndRecvMsg(head, &body, *m_answer, true);
    }
    const MsgHeadWrap& answer = m_answer->Head;
    // The answer must repeat the request's type, subtype and sequence number; an acknowledge code
    // of 0 accepts the opening. On success the socket stays open for ReceiveLoop, on every other
    // path it is closed here.
    if (answered && answer.MsgType == head.MsgType && answer.MsgSubType == head.MsgSubType && answer.Seq == head.Seq &&
        answer.AckFlag == 0) {
        return true;
    }
    if (answered) {
        const uint32_t refusal = PreviewRefusalStatus(answer.AckFlag);
        if (refusal != 0) ReportAll(refusal);
        // Comes on top of the retry wait in Run, so an answered but failed opening is repeated
        // more slowly than one that got no answer. Stop ends both waits early.
        if (AutoReconnect()) m_stopEvent.Wait(tuning.previewRefusalWaitMs);
    }
    CloseSocket();
    return false;
}

// Opens in two steps: the hello on the session's own socket yields a token, and the stream request
// on the command connection carries that token back together with the wanted stream.
bool DevConnection::DevPreview::OpenUdp()
{
    if (!PrepareSocket(false)) return false;
    const MsgHeadWrap hello = m_connection.MakeHead(kMsgTypeUdpHello, 0, 0);
    const int fd = m_socket.Descriptor();
    const NetTuning& tuning = Tuning();
    const bool greeted = SetTimeout(fd, SO_SNDTIMEO, tuning.sendTimeoutMs) &&
                         SetTimeout(fd, SO_RCVTIMEO, tuning.previewRecvTimeoutMs) &&
                         m_socket.SetOption(SOL_SOCKET, SO_RCVBUF, kPreviewRecvBufferBytes) &&
                         m_socket.ConnectTimeout(tuning.connectTimeoutMs) &&
                         m_socket.SendAndRecvMsg(hello, nullptr, *m_answer, true) &&
                         m_answer->Head.MsgType == hello.MsgType && m_answer->Head.MsgSubType == hello.MsgSubType &&
                         m_answer->Head.Seq == hello.Seq;
    if (!greeted) {
        CloseSocket();
        return false;
    }

    // The device's token: the first 64 bytes of its answer; a shorter answer is padded
    // with zeros rather than read past its end.
    UdpStreamOpenBody body{};
    std::memcpy(body.Token, m_answer->Body(), std::min<uint32_t>(kUdpHelloTokenBytes, m_answer->Head.MsgSize));
    body.Channel = m_channel;
    body.StreamType = m_streamType;
    body.Content = m_content;
    body.TimePosition = m_timePosition;
    const MsgHeadWrap request = m_connection.MakeHead(kMsgTypeUdpStreamOpen, 0, kUdpStreamOpenBodyBytes);

    m_answerEvent.Reset();
    bool answered = false;
    // Tested after the reset because a stop just before it would have its wake-up erased. A stop
    // that comes later sets the event again and so ends the wait.
    if (!Stopping()) {
        answered = m_connection.RequestAndWait(request, &body, *m_answer, kUdpStreamOpenWaitMs, m_answerEvent);
    }
    // An accepted answer must carry the stream identifier that the close request names.
    if (answered && m_answer->Head.AckFlag == 0 && m_answer->Head.MsgSize >= sizeof m_streamId) {
        std::memcpy(&m_streamId, m_answer->Body(), sizeof m_streamId);
        m_udpStreamOpen = true;
        return true;
    }
    if (answered && m_answer->Head.AckFlag == kAckOverMaxPreview) {
        ReportAll(VNNetMsgPreviewMaxPrevNumErr);
    }
    if (AutoReconnect()) m_stopEvent.Wait(tuning.previewRefusalWaitMs);
    CloseSocket();
    return false;
}

void DevConnection::DevPreview::CloseUdpStream()
{
    const MsgHeadWrap head = m_connection.MakeHead(kMsgTypeUdpStreamClose, 0, kUdpStreamCloseBodyBytes);
    const uint32_t id = m_streamId;
    m_connection.RequestAndWait(head, &id, *m_answer, 0);
    // Cleared whatever the outcome of the request, so each opened stream is closed once and a
    // later opening starts from a clean state.
    m_udpStreamOpen = false;
}

void DevConnection::DevPreview::ReceiveLoop()
{
    CFrameAssembler assembler;
    std::unique_ptr<PackBuf> pack(new PackBuf());
    CPackReader reader(m_socket);
    bool waiting = false;  // a completed frame lies in the assembler's buffer
    // A new stream has no key frame yet, so 'P' frames before the first one count as lost.
    m_frameLost = true;
    for (;;) {
        if (!reader.RecvPack(*pack)) break;
        {
            // BitRate is called from other threads and takes and clears the count under the same
            // lock.
            std::lock_guard<std::mutex> lock(m_rateLock);
            m_rateBytes += uint64_t(pack->Head.PackSize) + kPackHeadBytes;
        }
        const uint8_t* payload = pack->Payload();
        // A frame completed by one packet is delivered when the next arrives, and always before
        // Feed sees that packet. The full head size is required because Deliver reads the type and
        // number from the next head.
        if (waiting) {
            // The waiting frame goes out before this packet may reuse the buffer. The next
            // frame's head is known only when this packet begins one; a packet that does
            // not (a lost or reordered first packet) sends the frame out without it.
            const bool startsFrame = pack->Head.PackSize >= VN_FRAME_HEAD_SIZE &&
                                     std::memcmp(payload, VN_FRAME_MAGIC, 4) == 0;
            Deliver(assembler.Frame(), assembler.FrameBytes(), startsFrame ? payload : nullptr);
            waiting = false;
        }
        // The frame stays in the assembler's buffer and is not copied; the flag carries it over to
        // the next round.
        if (assembler.Feed(pack->Head, payload, true)) {
            waiting = true;
        }
        if (Stopping() || !m_connection.IsLoggedIn()) break;
    }
    CloseSocket();
}

void DevConnection::DevPreview::Deliver(uint8_t* frame, uint32_t size, const uint8_t* nextHead)
{
    if (!m_frameArrived) {
        m_frameArrived = true;
        // Must come before the subscriber lock is taken below, since ReportAll takes the same
        // non-recursive mutex.
        ReportAll(VNNetMsgPreviewNetworkFrameArrive);
    }
    const uint8_t type = frame[4];
    const uint32_t number = FrameNoAt(frame);
    if (type == VN_FRAME_I) {
        // A key frame followed by a 'V' frame further on serves only as its reference.
        if (nextHead != nullptr && nextHead[4] == VN_FRAME_V && FrameNoAt(nextHead) - number >= kMinReferenceGap) {
            frame[kFrameFlagsOffset] |= kFlagReferenceOnly;
        }
        m_lastFrameNo = number;
        m_frameLost = false;
    } else if (type == VN_FRAME_P) {
        // After key frame 50, number 51 is in order; 53 is logged as lost, and so is 54, because
        // only a key frame clears the flag. The loss affects the log alone: the frame is still
        // delivered below.
        if (!m_frameLost && number == m_lastFrameNo + 1) {
            m_lastFrameNo = number;
        } else {
            const std::string address = m_connection.Address();
            CNetLog::Write(gEnablePreviewStatus, "======lost frame: preview=%p ip:%s port:%d channel:%d FrameNo:%d",
                           static_cast<void*>(this), address.c_str(), int(m_connection.Port()), int(m_channel),
                           int(number));
            m_frameLost = true;
            m_lastFrameNo = number;
        }
    }

    std::lock_guard<std::mutex> lock(m_subscriberLock);
    for (Subscriber& subscriber : m_subscribers) {
        VNNetPreviewParam& p = subscriber.param;
        // A caller that joined a running stream missed its opening reports, so they are replayed
        // just before its first frame, on the session's thread like all other callbacks.
        if (subscriber.lateJoin) {
            if (p.reserved == nullptr && p.statusCallback != nullptr) {
                p.statusCallback(reinterpret_cast<void*>(uintptr_t(VNNetMsgPreviewOpenStreamSuccess)), p.userData);
                p.statusCallback(reinterpret_cast<void*>(uintptr_t(VNNetMsgPreviewNetworkFrameArrive)), p.userData);
            }
            subscriber.lateJoin = false;
        }
        if (p.dataCallback == nullptr) continue;
        // Frames before the first key frame are withheld because they can't be decoded without it.
        // The flag is not set again, so after a reconnect the subscriber gets frames from the
        // first one on.
        if (subscriber.waitForKey && type != VN_FRAME_I) continue;
        subscriber.waitForKey = false;
        // Subscribers get the same buffer one after another, and the assembler reuses it
        // afterwards, so a callback must copy whatever it wants to keep.
        p.dataCallback(frame, size, p.userData);
    }
}

void DevConnection::DevPreview::ReportAll(uint32_t code)
{
    if (gEnablePreviewStatus) {
        const std::string address = m_connection.Address();
        CNetLog::Write(gEnablePreviewStatus,
                       "dev(%s,%u) preview=%p protocol=%u, channel=%u, type=%u, content=%u, timepos:%u, "
                       "autoreconnect=%d %s\n",
                       address.c_str(), unsigned(m_connection.Port()), static_cast<void*>(this), unsigned(m_protocol),
                       unsigned(m_channel), unsigned(m_streamType), unsigned(m_content), unsigned(m_timePosition),
                       int(m_keyAutoReconnect), PreviewStatusName(code));
    }
    std::lock_guard<std::mutex> lock(m_subscriberLock);
    for (Subscriber& subscriber : m_subscribers) {
        // A real report makes the replay in Deliver needless and would otherwise be followed by
        // older states.
        subscriber.lateJoin = false;
        VNNetPreviewParam& p = subscriber.param;
        if (p.reserved != nullptr) continue;
        if (p.statusCallback != nullptr) {
            // The code itself travels in the pointer argument; it is a number, not an address to
            // read from.
            p.statusCallback(reinterpret_cast<void*>(uintptr_t(code)), p.userData);
        } else {
            m_connection.ReportStatusFor(code, p.userData);
        }
    }
}

}  // namespace vnnet
