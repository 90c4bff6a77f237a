/*
 * Runs one playback session as a loop of streams: wait for the login, open, receive until the
 * stream fails or a stop comes, clean up, open again. Run drives this on the main task,
 * ReceiveLoop turns packets into frames for the data callback, and SendFun sends the queued
 * messages. Calls from other threads change the request or m_control and put messages into the
 * queue, which takes them only while m_streamOpen is set. The end of a stream keeps a fixed order:
 * clear m_streamOpen, release a waiting reposition, wake the sender, wait for m_sendEnded, then
 * close the socket and empty the queue.
 */
#include "DevRecordPlay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "DevConnection.h"
#include "DeviceTime.h"
#include "FrameAssembler.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "PackBuf.h"
#include "PackReader.h"

namespace vnnet {

namespace {

constexpr uint32_t kStopPosts = 5;
// A stream has a single sender to wake, so most of these posts are surplus; Run drops them with
// Reset once the sender has ended.
constexpr uint32_t kStreamEndPosts = 100;
// Frame time stamps count microseconds; dividing by this gives the seconds that UtcDateTime takes.
constexpr uint64_t kUsPerSecond = 1000000;

// Picks the frames whose time goes into m_lastKeyTime, the place from which a lost stream is
// opened again.
bool IsKeyType(uint8_t type)
{
    return type == VN_FRAME_I || type == VN_FRAME_V;
}

}  // namespace

// An unknown code gives an empty string, never null, so the result can go straight into a %s.
const char* DevRecordPlay::StatusName(uint32_t code)
{
    switch (code) {
    case VNNetMsgRecordPlayClosed: return "VNNetMsgRecordPlayClosed";
    case VNNetMsgRecordPlayNoData: return "VNNetMsgRecordPlayNoData";
    case VNNetMsgRecordPlayWaitLogin: return "VNNetMsgRecordPlayWaitLogin";
    case VNNetMsgRecordPlayOpenStream: return "VNNetMsgRecordPlayOpenStream";
    case VNNetMsgRecordPlayOpenStreamSuccess: return "VNNetMsgRecordPlayOpenStreamSuccess";
    case VNNetMsgRecordPlayOpenStreamFail: return "VNNetMsgRecordPlayOpenStreamFail";
    case VNNetMsgRecordPlayDevicePlayback: return "VNNetMsgRecordPlayDevicePlayback";
    case VNNetMsgRecordPlayHDDFormat: return "VNNetMsgRecordPlayHDDFormat";
    case VNNetMsgNoBandWidth: return "VNNetMsgNoBandWidth";
    case VNNetMsgRecordPlayIFrameEnd: return "VNNetMsgRecordPlayIFrameEnd";
    case VNNetMsgNoPlaybackAuth: return "VNNetMsgNoPlaybackAuth";
    case VNNetMsgIsModifyHdd: return "VNNetMsgIsModifyHdd";
    case VNMetMsgPreviewActivateFaile: return "VNMetMsgPreviewActivateFaile";
    case VNNetMsgRecordPlayNetworkFrameArrive: return "VNNetMsgRecordPlayNetworkFrameArrive";
    case VNNetMsgOverMaxPlaybackNum: return "VNNetMsgOverMaxPlaybackNum";
    default: return "";
    }
}

DevRecordPlay::DevRecordPlay(DevConnection& connection) : DevRecordPlayBase(connection) {}

// The tasks use members of this class, so they must have ended before those members are destroyed;
// leaving it to the base destructor would be too late.
DevRecordPlay::~DevRecordPlay()
{
    StopRecordPlay();
}

bool DevRecordPlay::StartRecordPlay(const VNNetRecordPlayParam& older, bool flowControl)
{
    VNNetRecordPlayParam full{};
    // The copy ends where extra begins, because an older caller's object may end there; a plain
    // assignment would read past it.
    std::memcpy(&full, &older, offsetof(VNNetRecordPlayParam, extra));
    return StartRecordPlayEx(full, flowControl);
}

// Sets all the state before Start, since the main task may read it as soon as it runs.
bool DevRecordPlay::StartRecordPlayEx(const VNNetRecordPlayParam& request, bool flowControl)
{
    m_flowControl = flowControl;
    m_request = request;
    m_control = request.control;
    // Counts as a request not yet answered, so the first ReceiveLoop asks for data before it waits
    // for any.
    m_reqOutstanding = true;
    m_streamOpen = false;
    m_lastKeyTime = 0;
    std::memset(m_lastHead, 0, sizeof m_lastHead);
    m_reposPending = false;
    m_noData = false;
    m_channel = request.channel;
    // A refused task start fails the start: nothing runs that a stop would wait for.
    return Start();
}

// Clears m_running first, so that whatever wakes up next sees the stop, then releases each place
// where a task can block: the login and retry waits, a receive or send on the socket, the pause
// after a reposition and the sender's semaphore. Only then does it wait for the tasks; the queue
// is emptied last.
void DevRecordPlay::StopRecordPlay()
{
    m_running = false;
    m_stopEvent.Set();
    ShutdownSocket();
    // A receive loop paused after a reposition waits without a time limit and would otherwise hold
    // up the stop.
    m_replay.Set();
    m_sendSemaphore.Post(kStopPosts);
    DevSession::Stop();
    FreeQueue();
}

void DevRecordPlay::FreeQueue()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.clear();
}

// Tests the flag and appends under the one lock that Run also takes to clear the flag, so nothing
// can enter the queue once a stream has been marked closed. Each message adds one post, which lets
// the sender take one message per wake-up.
bool DevRecordPlay::QueueMessage(std::vector<uint8_t> message)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    if (!m_streamOpen) return false;
    m_queue.push_back(std::move(message));
    m_sendSemaphore.Post();
    return true;
}

// Builds head and body as one block; SendFun splits it again at the size of the head. The body is
// copied, so the caller's memory is free on return.
bool DevRecordPlay::Queue(uint16_t type, uint16_t subType, const void* body, uint32_t size)
{
    const MsgHeadWrap head = Connection().MakeHead(type, subType, size);
    std::vector<uint8_t> message(sizeof head + size);
    std::memcpy(message.data(), &head, sizeof head);
    if (size != 0) std::memcpy(message.data() + sizeof head, body, size);
    return QueueMessage(std::move(message));
}

void DevRecordPlay::Report(uint32_t code)
{
    DevConnection& link = Connection();
    if (gEnableRecordPlayStatus) {
        const std::string address = link.Address();
        CNetLog::Write(gEnableRecordPlayStatus, "dev(%s,%u,ch%d) recordplay=%p %s\n", address.c_str(),
                       unsigned(link.Port()), int(m_channel), static_cast<void*>(this), StatusName(code));
    }
    if (m_request.reserved != nullptr && !Stopping()) return;
    if (m_request.statusCallback != nullptr) {
        m_request.statusCallback(code, m_request.userData);
    } else if (!Stopping()) {
        // Without a callback of its own the session reports through the connection, but no longer
        // once it is stopping.
        link.ReportStatusFor(code, m_request.userData);
    }
}

// Expects the data lock to be held. The owner id lets the session's methods recognise a call made
// from inside the callback, where taking the non-recursive data lock again would deadlock.
bool DevRecordPlay::CallData(void* frame, uint32_t size)
{
    m_dataOwner = std::this_thread::get_id();
    const bool taken = m_request.dataCallback(frame, size, m_request.userData) != 0;
    m_dataOwner = std::thread::id();
    return taken;
}

void DevRecordPlay::PrintControl(uint32_t code, bool queued) const
{
    std::printf("===brixo control remote playback channel:%d, msg:%s, ret:%d\n", int(m_channel),
                get_playback_control_msg(code), int(queued));
}

// Asks the device for more data. It never blocks: while another thread holds the data lock, for
// example during a data callback, or after the device reported the end of the data, no request
// goes out.
void DevRecordPlay::ReqRecordData()
{
    if (!m_flowControl || HoldsDataLock()) return;
    std::unique_lock<std::mutex> lock(m_dataLock, std::try_to_lock);
    if (!lock.owns_lock() || m_noData) return;
    m_reqOutstanding = true;
    Queue(kMsgTypeRecordDataControl, kRecordDataRequest, nullptr, 0);
}

// Moves the stream and waits for the device. With the stream closed it only stores the span for
// the next opening and returns at once. A call from inside the data callback is ignored, because
// the wait would block the very task that has to receive the confirmation.
void DevRecordPlay::ReposRecordData(const DateTime* span, int code)
{
    if (span == nullptr || HoldsDataLock()) return;
    uint16_t type;
    uint16_t subType = 0;
    {
        std::lock_guard<std::mutex> data(m_dataLock);
        if (!m_streamOpen) {
            KeepReposForOpening(span);
            return;
        }
        // Stored before anything is sent: if the stream is lost before the confirmation, the next
        // opening starts from this span.
        m_request.begin = span[0];
        m_request.end = span[1];
        // Must come before the message is queued; a reset after that could wipe out a confirmation
        // that has already arrived and leave the caller waiting.
        m_reposDone.Reset();
        // Three ways to ask: without flow control type 405; with it, type 123 for forward play, or
        // type 124 with the code as sub type, so code 20 goes out as 124/20 and is also kept in
        // m_control for later openings.
        if (!m_flowControl) {
            type = kMsgTypeIFrameRepos;
        } else if (code == kReposForward) {
            type = kMsgTypeRecordRepos;
        } else {
            type = kMsgTypeRecordPlayControl;
            subType = uint16_t(code);
            m_control = subType;
        }
    }
    // Pending before the message can go out, so that a confirmation that comes at once
    // finds it.
    {
        std::lock_guard<std::mutex> lock(m_reposLock);
        m_reposPending = true;
    }
    const bool queued = Queue(type, subType, span, kRecordSpanBytes);
    const DateTime& b = span[0];
    const DateTime& e = span[1];
    std::printf("===brixo repos remote playback channel:%d, begin:%04d-%02d-%02d %02d:%02d:%02d, "
                "end:%04d-%02d-%02d %02d:%02d:%02d, result:%d\n",
                int(m_channel), b.year, b.month, b.day, b.hour, b.minute, b.second, e.year, e.month, e.day, e.hour,
                e.minute, e.second, int(queued));
    if (queued) {
        CNetLog::Write(gEnableRecordPlayStatus, "repos record %u:%u:%u\n", unsigned(b.hour), unsigned(b.minute),
                       unsigned(b.second));
    }
    {
        std::lock_guard<std::mutex> lock(m_reposLock);
        if (!queued) m_reposPending = false;
    }
    if (queued) {
        // Ends in every case in which the message was queued: either the confirmation sets the
        // event, or Run sets it after closing the stream.
        m_reposDone.Wait(CSyncEvent::kInfinite);
        return;
    }
    // The stream closed between the check and the queueing: the reopen, which may already
    // have taken the last key frame's time, must still end up at the new place.
    std::lock_guard<std::mutex> data(m_dataLock);
    KeepReposForOpening(span);
}

// Clearing the key frame time makes OpenStream use the begin time stored here. The counter covers
// an opening that has already copied the older time: Run sees the difference and sends the new
// span itself.
void DevRecordPlay::KeepReposForOpening(const DateTime* span)
{
    m_request.begin = span[0];
    m_request.end = span[1];
    m_lastKeyTime = 0;
    std::memset(m_lastHead, 0, sizeof m_lastHead);
    ++m_closedRepos;
}

void DevRecordPlay::ReqRecordPlayCtrol(uint16_t control)
{
    // Sent without a span. The code is remembered only if the message was queued; with no stream
    // open the call changes nothing but the printed line.
    const bool queued = Queue(kMsgTypeRecordPlayControl, control, nullptr, 0);
    if (queued) {
        // A call from the data callback already runs under the data lock, so it must not lock
        // again.
        if (!HoldsDataLock()) {
            std::lock_guard<std::mutex> data(m_dataLock);
            m_control = control;
        } else {
            m_control = control;
        }
        std::lock_guard<std::mutex> lock(m_reposLock);
        // From now on silence counts as missing data, so a receive timeout leads to a new request
        // instead of a heartbeat.
        m_reqOutstanding = true;
    }
    PrintControl(control, queued);
}

// Takes effect only while the receive loop is paused; a call made earlier is wiped out by the
// reset that precedes each pause.
void DevRecordPlay::ReplayRecordData()
{
    m_replay.Set();
}

void DevRecordPlay::Run()
{
    const NetTuning& tuning = Tuning();
    DevConnection& link = Connection();
    while (m_running) {
        if (!link.IsLoggedIn()) {
            Report(VNNetMsgRecordPlayWaitLogin);
            bool stopped = false;
            while (!link.IsLoggedIn()) {
                // Doubles as the poll interval and the stop check: a set stop event ends the wait
                // early.
                if (m_stopEvent.Wait(tuning.recordPlayLoginPollMs)) {
                    stopped = true;
                    break;
                }
            }
            if (stopped) break;
        }
        Report(VNNetMsgRecordPlayOpenStream);
        if (!OpenStream()) {
            Report(VNNetMsgRecordPlayOpenStreamFail);
            // No wait once a refusal or a stop has cleared m_running; the loop then ends right
            // away.
            if (m_running) m_stopEvent.Wait(tuning.recordPlayRetryWaitMs);
            continue;
        }
        Report(VNNetMsgRecordPlayOpenStreamSuccess);
        // Reset before the task is added: a sender that ended quickly could otherwise set the
        // event first, and the wait at the end of the stream would never return.
        m_sendEnded.Reset();
        const bool sending = AddTask(&DevRecordPlay::SendEntry, this) == 0;
        if (sending) {
            {
                std::lock_guard<std::mutex> lock(m_queueLock);
                m_streamOpen = true;
            }
            bool initial = false;
            uint16_t control;
            DateTime span[2];
            bool reposSinceOpening;
            {
                std::lock_guard<std::mutex> data(m_dataLock);
                control = m_control;
                span[0] = m_request.begin;
                span[1] = m_request.end;
                // Example: the opening noted a count of 3, and a reposition then found the stream
                // still closed and made it 4. The two differ, so the device was opened at the
                // older time.
                reposSinceOpening = m_closedRepos != m_closedReposAtOpen;
                m_closedReposAtOpen = m_closedRepos;
            }
            // Only the reverse opening's control message, which carries a span, is confirmed
            // by the device; a forward key-frame code is not, so it must not make the loop
            // take a later reposition's confirmation for its own (that caller would wait
            // until the stream closed).
            if (IsReverse(control)) {
                // OpenStream asked for the start of the day; this message carries the exact span
                // for reverse play.
                initial = Queue(kMsgTypeRecordPlayControl, control, span, kRecordSpanBytes);
                PrintControl(control, initial);
            } else if (IsForwardKeys(control)) {
                PrintControl(control, Queue(kMsgTypeRecordPlayControl, control, nullptr, 0));
            }
            // A reposition made while this opening was under way went to a closed stream:
            // the opening may have gone back to the last key frame, so the new place is
            // asked for now, confirmed like the opening's own control message (no pause).
            // A reverse opening already carries the current span.
            if (reposSinceOpening && !IsReverse(control)) {
                initial = Queue(m_flowControl ? kMsgTypeRecordRepos : kMsgTypeIFrameRepos, 0, span, kRecordSpanBytes);
            }
            ReceiveLoop(initial);
        } else {
            // Without its sender the stream cannot be steered: close it and try again later.
            m_sendEnded.Set();
            ShutdownSocket();
        }
        Report(VNNetMsgRecordPlayClosed);
        {
            // Cleared before m_reposDone is set and the sender is woken: later repositions are
            // then refused by the queue instead of waiting on a dead stream, and the sender sees
            // that it has to end.
            std::lock_guard<std::mutex> lock(m_queueLock);
            m_streamOpen = false;
        }
        {
            std::lock_guard<std::mutex> lock(m_reposLock);
            // The reposition was not confirmed, but its span is already in m_request; dropping the
            // key frame time makes the next opening start there.
            if (m_reposPending) {
                std::lock_guard<std::mutex> data(m_dataLock);
                m_lastKeyTime = 0;
                std::memset(m_lastHead, 0, sizeof m_lastHead);
                m_reqOutstanding = true;
                m_reposPending = false;
            }
            m_reposDone.Set();
        }
        // Wakes a sender that waits on an empty queue; it finds m_streamOpen cleared and ends.
        m_sendSemaphore.Post(kStreamEndPosts);
        m_sendEnded.Wait(CSyncEvent::kInfinite);
        // The sender has ended: only now may the socket it sent on be closed.
        CloseSocket();
        FreeQueue();
        // A leftover post would wake the next stream's sender before m_streamOpen is set again,
        // and it would end at once.
        m_sendSemaphore.Reset();
        // Only a stream that had no sender waits before the retry; after an ordinary loss the next
        // opening follows immediately.
        if (!sending && m_running) m_stopEvent.Wait(tuning.recordPlayRetryWaitMs);
    }
}

// Fills the opening message from the request and sends it over a new socket. Returns true only if
// the device answered with acknowledgement 0; otherwise the socket is closed again, which needs no
// care for a sender because none runs yet.
bool DevRecordPlay::OpenStream()
{
    m_firstFrame = false;
    DevConnection& link = Connection();
    if (!link.IsLoggedIn() || Stopping()) return false;

    RecordPlayOpenBody body{};
    {
        std::lock_guard<std::mutex> data(m_dataLock);
        std::lock_guard<std::mutex> queue(m_queueLock);
        // Taken once and cleared. The time moves into m_request.begin, so it is not lost if this
        // opening fails and another has to follow.
        const uint64_t lastKey = m_lastKeyTime.exchange(0);
        // The division drops the fraction: a key frame at 12.6 seconds resumes at 12, so the frame
        // itself is not skipped.
        if (lastKey != 0) m_request.begin = UtcDateTime(lastKey / kUsPerSecond);
        m_closedReposAtOpen = m_closedRepos;
        body.LoginId = link.LoginId();
        body.Channel = m_request.channel;
        body.RecordType = m_request.recordType;
        body.Begin = m_request.begin;
        body.End = m_request.end;
        body.StreamType = m_request.streamType;
        body.Extra = m_request.extra;
        // Only the message goes back to midnight. m_request.begin keeps its time, which Run sends
        // with the reverse control code after the opening.
        if (IsReverse(m_control)) {
            body.Begin.hour = 0;
            body.Begin.minute = 0;
            body.Begin.second = 0;
        }
    }
    const MsgHeadWrap head =
        link.MakeHead(m_flowControl ? kMsgTypeRecordPlayOpen : kMsgTypeIFrameOpen, 0, kRecordPlayOpenBodyBytes);
    CNetLog::Write(gEnableRecordPlayStatus, "open record %u:%u:%u\n", unsigned(body.Begin.hour),
                   unsigned(body.Begin.minute), unsigned(body.Begin.second));

    const NetTuning& tuning = Tuning();
    const SocketTimings timings{tuning.sendTimeoutMs, tuning.recordPlayRecvTimeoutMs, kRecordPlayRecvBufferBytes,
                                tuning.connectTimeoutMs};
    std::unique_ptr<MsgBuf> answer(new MsgBuf());
    const bool answered = Open(head, &body, *answer, timings);
    const uint16_t ack = answer->Head.AckFlag;
    if (answered && ack == 0) {
        const DateTime& b = body.Begin;
        const DateTime& e = body.End;
        std::printf("===brixo start remote playback channel:%d, begin:%04d-%02d-%02d %02d:%02d:%02d, "
                    "end:%04d-%02d-%02d %02d:%02d:%02d\n",
                    int(m_channel), b.year, b.month, b.day, b.hour, b.minute, b.second, e.year, e.month, e.day,
                    e.hour, e.minute, e.second);
        return true;
    }
    if (answered) {
        // Too many playbacks is reported and tried again; any other refusal that has a status code
        // ends the session. A refusal without one is treated like a failed opening and retried.
        const int refusal = ack == kAckOverMaxPlayback ? int(VNNetMsgOverMaxPlaybackNum) : RefusalStatus(ack);
        if (refusal > 0) {
            Report(uint32_t(refusal));
            if (ack != kAckOverMaxPlayback) m_running = false;
        }
    }
    CloseSocket();
    return false;
}

// Reads packets until an error, too many timeouts, a stop or a lost login. `initial` means that
// the first confirmation answers a message Run queued itself, so no caller waits for it and the
// stream must not pause.
void DevRecordPlay::ReceiveLoop(bool initial)
{
    CFrameAssembler assembler;
    std::unique_ptr<PackBuf> pack(new PackBuf());
    CPackReader reader(m_socket);
    DevConnection& link = Connection();
    int timeouts = 0;
    int printCount = 1;
    bool afterRepos = false;
    // Starting at 1 shortens the patience at the beginning: the first timeout repeats the request,
    // the second closes the stream. After a received packet the count starts at 0, which allows
    // one repetition more.
    if (m_reqOutstanding) {
        ReqRecordData();
        timeouts = 1;
    }
    for (;;) {
        // A receive that fails without setting errno must not be mistaken for a timeout because of
        // an old value.
        errno = 0;
        if (!reader.RecvPack(*pack)) {
            const int error = errno;
            if (error != EAGAIN && error != EWOULDBLOCK && error != ETIMEDOUT) break;
            {
                std::lock_guard<std::mutex> lock(m_reposLock);
                // A reposition gets a single receive timeout. Setting 2 forces the exit below, so
                // that Run can release the waiting caller and open again at the new place.
                if (m_reposPending) {
                    m_reqOutstanding = true;
                    timeouts = 2;
                }
            }
            if (timeouts > 1) break;
            if (m_reqOutstanding) {
                ReqRecordData();
                ++timeouts;
            } else {
                // Nothing has been asked for, so silence is normal, for example while the consumer
                // holds the flow; the heartbeat does not count as a timeout.
                Queue(kMsgTypeHeartbeat, 0, nullptr, 0);
            }
        } else {
            switch (pack->Head.PackType) {
            case kPackReposDone:
            case kPackReposDoneAlt: {
                bool pending = false;
                {
                    std::lock_guard<std::mutex> lock(m_reposLock);
                    pending = m_reposPending;
                }
                // Only the opening's own confirmation or that of a reposition under way is
                // acted on; another would pause a stream that nobody will replay.
                if (!initial && !pending) {
                    CNetLog::Write(gEnableRecordPlayStatus, "recordplay=%p unexpected reposition confirmation %u ignored\n",
                                   static_cast<void*>(this), unsigned(pack->Head.PackType));
                    break;
                }
                if (gEnableRecordPlayStatus) {
                    const std::string address = link.Address();
                    CNetLog::Write(gEnableRecordPlayStatus, "dev(%s,%u) recordplay=%p Repos OK\n", address.c_str(),
                                   unsigned(link.Port()), static_cast<void*>(this));
                }
                // Reset before m_reposDone releases the caller, who may call ReplayRecordData at
                // once; in the other order that call would be lost.
                if (!initial) m_replay.Reset();
                {
                    // Forgets everything from the old position, so that a loss right after this
                    // does not resume at a key frame from before the reposition.
                    std::lock_guard<std::mutex> data(m_dataLock);
                    std::memset(m_lastHead, 0, sizeof m_lastHead);
                    m_lastKeyTime = 0;
                    m_reqOutstanding = true;
                    m_noData = false;
                    m_reposPending = false;
                }
                printCount = 1;
                afterRepos = true;
                if (!initial) {
                    m_reposDone.Set();
                    // Nothing is read from the socket until ReplayRecordData or a stop sets the
                    // event.
                    m_replay.Wait(CSyncEvent::kInfinite);
                }
                initial = false;
                break;
            }
            case kPackNoMoreData:
            case kPackIFrameEnd: {
                Report(pack->Head.PackType == kPackNoMoreData ? VNNetMsgRecordPlayNoData
                                                               : VNNetMsgRecordPlayIFrameEnd);
                std::lock_guard<std::mutex> data(m_dataLock);
                // A null frame of size 0 tells the consumer that the data has ended.
                if (m_request.dataCallback != nullptr && !CallData(nullptr, 0) && m_flowControl) {
                    Queue(kMsgTypeRecordDataControl, kRecordDataStop, nullptr, 0);
                    m_reqOutstanding = false;
                }
                // Blocks further data requests until a frame arrives or a reposition is confirmed.
                m_noData = true;
                m_reqOutstanding = false;
                break;
            }
            case kPackNoBandwidth: Report(VNNetMsgNoBandWidth); break;
            default: break;
            }
            // Every received packet passes through here, also those handled in the switch; the
            // consumer is called when the assembler has a frame ready.
            if (assembler.Feed(pack->Head, pack->Payload(), true) && m_request.dataCallback != nullptr) {
                OnFrame(assembler.Frame(), assembler.FrameBytes(), afterRepos, printCount);
            }
            timeouts = 0;
        }
        if (Stopping() || !link.IsLoggedIn()) break;
    }
    // Shut down, not closed: the sender may still be sending on it.
    ShutdownSocket();
}

// Handles one frame: the arrival report and start mark for the first frame of a stream, one
// printed line per opening or reposition, then the delivery and the flow control that follows from
// the answer.
void DevRecordPlay::OnFrame(uint8_t* frame, uint32_t size, bool& afterRepos, int& printCount)
{
    if (!m_firstFrame) {
        m_firstFrame = true;
        Report(VNNetMsgRecordPlayNetworkFrameArrive);
        // Each start mark is used up once, one per opened stream. With both set, the first stream
        // begins with a head whose bytes 8 to 11 are zero, the second with one that holds 1 there,
        // and later ones get none. The mark is passed with size 0 but not as null, which tells it
        // from the end of the data.
        if (m_request.startMark0 != 0 || m_request.startMark1 != 0) {
            uint8_t mark[VN_FRAME_HEAD_SIZE]{};
            std::memcpy(mark, frame, 8);  // magic, type, codec and the word at 6-7
            if (m_request.startMark0 == 0) {
                const uint32_t one = 1;
                std::memcpy(mark + 8, &one, sizeof one);
            }
            {
                std::lock_guard<std::mutex> data(m_dataLock);
                CallData(mark, 0);
            }
            if (m_request.startMark0 != 0) {
                m_request.startMark0 = 0;
            } else {
                m_request.startMark1 = 0;
            }
        }
    }
    VNFrameHead head;
    std::memcpy(&head, frame, sizeof head);
    m_noData = false;
    // Frames of type VN_FRAME_A do not use up the count, so the line shows the first other frame.
    if (printCount > 0 && head.FrameType != VN_FRAME_A) {
        // Rounds to the nearest second for the printout: 12.6 seconds is shown as 13.
        const DateTime t = UtcDateTime((head.TimeStamp + kUsPerSecond / 2) / kUsPerSecond);
        char when[32];
        std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
        std::printf("===brixo receive remote playback channel:%d, %s, is_repos:%d, type:%c, no:%d, time:%lld\n",
                    int(m_channel), when, int(afterRepos), char(head.FrameType), int(head.FrameNo),
                    (long long)head.TimeStamp);
        --printCount;
        afterRepos = false;
    }
    // Held from the bookkeeping through the callback, so a reposition cannot change the request or
    // clear the key frame time halfway through a delivery.
    std::lock_guard<std::mutex> data(m_dataLock);
    std::memcpy(m_lastHead, frame, VN_FRAME_HEAD_SIZE);
    if (IsKeyType(head.FrameType)) m_lastKeyTime = head.TimeStamp;
    const bool taken = CallData(frame, size);
    // Without flow control the first frame settles the request, and later timeouts only send
    // heartbeats.
    if (!m_flowControl) {
        m_reqOutstanding = false;
    } else if (!taken && m_reqOutstanding) {
        Queue(kMsgTypeRecordDataControl, kRecordDataStop, nullptr, 0);
        m_reqOutstanding = false;
    }
}

long DevRecordPlay::SendEntry(void* self)
{
    static_cast<DevRecordPlay*>(self)->SendFun();
    return 0;
}

// Sends the queued messages in order, one per post. Ends when the stream is marked closed, a send
// fails or the session stops.
void DevRecordPlay::SendFun()
{
    DevConnection& link = Connection();
    do {
        m_sendSemaphore.Wait(CCountingSemaphore::kForever);
        std::vector<uint8_t> message;
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            if (!m_streamOpen) break;
            if (!m_queue.empty()) {
                // Moved out under the lock and sent after it, so a slow send does not block those
                // who queue.
                message = std::move(m_queue.front());
                m_queue.pop_front();
            }
        }
        // A post without a message, as from StopRecordPlay; in this loop continue goes on to the
        // Stopping check.
        if (message.empty()) continue;
        MsgHeadWrap head;
        std::memcpy(&head, message.data(), sizeof head);
        if (gEnableRecordPlayStatus) {
            const std::string address = link.Address();
            CNetLog::Write(gEnableRecordPlayStatus, "dev(%s,%u,ch%d) recordplay=%p SendMsg type=%u, subtype=%u\n",
                           address.c_str(), unsigned(link.Port()), int(m_channel), static_cast<void*>(this),
                           unsigned(head.MsgType), unsigned(head.MsgSubType));
        }
        if (!m_socket.SendMsg(head, head.MsgSize > 0 ? message.data() + sizeof head : nullptr)) {
            // Makes the receive loop's read fail as well, so that the main task ends the stream
            // and opens a new one.
            ShutdownSocket();
            break;
        }
    } while (!Stopping());
    // The last touch of the sender: the main task may close the socket once this is set.
    m_sendEnded.Set();
}

}  // namespace vnnet
