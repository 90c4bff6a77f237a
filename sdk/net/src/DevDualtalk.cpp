/*
 * Runs a talk with a device on two threads. The session thread opens the talk in Run and passes
 * received audio to the data callback in Receive, while the sender thread in SendFun sends queued
 * frames and, in half duplex, keep-alives. They share the socket, m_running, and the queue with
 * m_talkOpen under m_queueLock; QueueMessage takes frames only between the device's acceptance and
 * the end of the talk. Stop ends the sender first and the session thread after it.
 */
#include "DevDualtalk.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "DevConnection.h"
#include "FrameAssembler.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "PackBuf.h"

namespace vnnet {

namespace {

// A steady clock keeps the keep-alive timing unaffected by changes to the system time.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const char* TalkStatusName(int32_t code)
{
    if (uint32_t(code) == VNNetEDualtalkBusy) return "VNNetEDualtalkBusy";
    if (code == VNNetMsgDualtalkClosed) return "VNNetMsgDualtalkClosed";
    return "";
}

}  // namespace

DevDualtalk::DevDualtalk(DevConnection& connection) : DevSession(connection) {}

DevDualtalk::~DevDualtalk()
{
    Stop();
}

// The order of the tests sets the priority: analogue audio wins over channelTalk, and fullDuplex
// counts only for a channel talk. With all three at 0 the result is a device talk.
uint16_t DevDualtalk::OpeningType(const VNNetDualtalkParam& request)
{
    if (request.analogAudio != 0) return kMsgTypeTalkAnalogue;
    if (request.channelTalk == 0) return kMsgTypeTalkDevice;
    return request.fullDuplex != 0 ? kMsgTypeTalkChannelFull : kMsgTypeTalkChannelHalf;
}

bool DevDualtalk::Start(const VNNetDualtalkParam& request)
{
    m_request = request;
    // The event and m_running are set before the task is added, since the sender may run at once
    // and would leave its loop if m_running were still false.
    m_sendEnded.Reset();
    m_running = true;
    m_stopEvent.Reset();
    if (AddTask(&DevDualtalk::SendEntry, this) != 0) {
        m_running = false;
        m_sendEnded.Set();
        return false;
    }
    m_sendStarted = true;
    if (!DevSession::Start()) {
        // The sender runs alone: end it before the session is freed.
        Stop();
        return false;
    }
    return true;
}

// May be called again: m_sendStarted is cleared after the first wait, so a later call does not
// wait for a sender that has gone.
void DevDualtalk::Stop()
{
    CloseQueue();
    m_running = false;
    m_stopEvent.Set();
    ShutdownSocket();
    if (m_sendStarted) {
        // The sender may be asleep for a whole keep-alive period; the posts wake it so that it
        // sees m_running is false.
        m_sendSemaphore.Post(kTalkStopWakeUps);
        m_sendEnded.Wait(CSyncEvent::kInfinite);
        m_sendStarted = false;
    }
    DevSession::Stop();
    // Run may have read m_running as true just after the first CloseQueue and opened the queue
    // again; with the session ended, this second close is final.
    CloseQueue();
}

bool DevDualtalk::QueueMessage(std::vector<uint8_t> frame)
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (!m_talkOpen) return false;
        m_queue.push_back(std::move(frame));
    }
    // Posted after the lock is released, so the woken sender does not run straight into it.
    m_sendSemaphore.Post();
    return true;
}

void DevDualtalk::CloseQueue()
{
    // Declared before the lock and so destroyed after it: the frames are freed once the lock is
    // released.
    std::deque<std::vector<uint8_t>> dropped;
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_talkOpen = false;
    dropped.swap(m_queue);
}

void DevDualtalk::Report(int32_t code)
{
    if (gEnableDualtalkStatus) {
        const std::string address = Connection().Address();
        CNetLog::Write(gEnableDualtalkStatus, "dev(%s,%u) dualtalk=%p %s\n", address.c_str(),
                       unsigned(Connection().Port()), static_cast<void*>(this), TalkStatusName(code));
    }
    if (m_request.statusCallback != nullptr) {
        m_request.statusCallback(code, m_request.userData);
    } else if (m_request.reserved == nullptr && m_running) {
        Connection().ReportStatusFor(uint32_t(code), m_request.userData);
    }
}

void DevDualtalk::Run()
{
    const uint16_t type = OpeningType(m_request);
    const uint32_t loginId = Connection().LoginId();
    const TalkChannelBody channelBody{kTalkChannelBodyBytes, loginId, m_request.channel, 0};
    const bool deviceTalk = type == kMsgTypeTalkDevice;
    const MsgHeadWrap head =
        Connection().MakeHead(type, 0, deviceTalk ? uint32_t(sizeof loginId) : kTalkChannelBodyBytes);
    const void* body = deviceTalk ? static_cast<const void*>(&loginId) : static_cast<const void*>(&channelBody);
    const SocketTimings timings{kTalkOpenSendTimeoutMs, kTalkOpenRecvTimeoutMs, 0, kTalkConnectTimeoutMs};

    auto answer = std::make_unique<MsgBuf>();
    if (Open(head, body, *answer, timings)) {
        if (answer->Head.AckFlag == 0) {
            if (CDevSocketOpener::SetTimeouts(m_socket, kTalkSendTimeoutMs, Tuning().talkRecvTimeoutMs)) {
                {
                    std::lock_guard<std::mutex> lock(m_queueLock);
                    // Takes m_running instead of plain true, so a talk stopped during the opening
                    // does not start accepting frames.
                    m_talkOpen = m_running;
                }
                Receive();
            }
        } else if (answer->Head.AckFlag == kAckTalkBusy) {
            Report(int32_t(VNNetEDualtalkBusy));
        }
    }
    // Reached on each path, so a busy refusal is reported as busy first and then as closed.
    Report(VNNetMsgDualtalkClosed);
}

void DevDualtalk::Receive()
{
    CFrameAssembler assembler;
    auto pack = std::make_unique<PackBuf>();
    const bool halfDuplex = HalfDuplex();
    for (;;) {
        if (!m_socket.RecvPack(*pack)) break;
        // In half duplex nothing received reaches the data callback; packets are read only to keep
        // the stream moving and to notice its end.
        if (halfDuplex) {
            if (pack->Head.PackType == kPackTypeTalkKeepAlive) {
                std::printf("======recv TalkPassthroughHeart\n");
                std::fflush(stdout);
            }
        } else if (assembler.Feed(pack->Head, pack->Payload(), true) && m_request.dataCallback != nullptr) {
            m_request.dataCallback(assembler.Frame(), assembler.FrameBytes(), m_request.userData);
        }
        if (!m_running || Stopping() || !Connection().IsLoggedIn()) break;
    }
}

long DevDualtalk::SendEntry(void* self)
{
    auto* talk = static_cast<DevDualtalk*>(self);
    talk->SendFun();
    // The last touch of the session: Stop() may free it as soon as this is set.
    talk->m_sendEnded.Set();
    return 0;
}

bool DevDualtalk::SendKeepAlive()
{
    PackHead head{};
    head.PackType = kPackTypeTalkKeepAlive;
    return m_socket.SendRaw(&head, sizeof head, nullptr, 0);
}

// Sends at most one frame per pass. With a period of 1000 ms, a frame that wakes it after 400 ms
// is sent without a keep-alive; the first pass at 1000 ms or later is due and restarts the count,
// so steady audio does not hold keep-alives back.
void DevDualtalk::SendFun()
{
    int64_t mark = NowMs();
    const bool halfDuplex = HalfDuplex();
    bool failed = false;
    while (m_running && !failed) {
        const uint32_t period = Tuning().talkKeepAliveMs;
        m_sendSemaphore.Wait(period);
        const int64_t now = NowMs();
        const bool due = now - mark >= int64_t(period);

        std::vector<uint8_t> frame;
        bool open;
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            open = m_talkOpen;
            if (!m_queue.empty()) {
                // Moved out under the lock but sent after it is released, so a slow send does not
                // block QueueMessage.
                frame = std::move(m_queue.front());
                m_queue.pop_front();
            }
        }
        if (!frame.empty() && m_running) {
            failed = !m_socket.SendFrame(reinterpret_cast<const VNFrameHead*>(frame.data()));
        }
        // Keep-alives go out only on an opened talk: before that the socket may not exist.
        if (!failed && halfDuplex && due && open && m_running) {
            failed = !SendKeepAlive();
        }
        if (due) mark = now;
    }
    // Nothing sends the frames of a talk whose sender has ended.
    if (failed) CloseQueue();
}

}  // namespace vnnet
