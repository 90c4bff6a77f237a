/*
 * Works through a LAN search on pool threads. Start hands a task to the pool, where Entry counts
 * it, runs it and deletes it, so the caller must not touch the task after Start. Run takes blocks
 * from the shared wrapper, SearchBlock walks their addresses, and SearchAddress sends one request
 * per address and filters the replies through TakeAnswer. Records gather in a local list and reach
 * the wrapper once per block, which keeps locking rare.
 */
#include "VNNetSearchTask.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <unordered_set>

#include "MsgCodec.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "TaskPool.h"
#include "VNNetSearchDevParamWrapper.h"
#include "VNSyncSocketWrapper.h"

namespace vnnet {

namespace {

// Both counters span all searches in the process and are changed from pool threads, hence atomic.
std::atomic<uint32_t> gRunning{0};
std::atomic<uint32_t> gPeak{0};

void SetTimeout(int fd, int option, uint32_t ms)
{
    // 800 ms becomes 0 s and 800000 us. A value of 0 ms would mean no time-out at all, leaving a
    // receive blocked until something arrives.
    timeval tv{};
    tv.tv_sec = time_t(ms / 1000);
    tv.tv_usec = suseconds_t((ms % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

void AddressText(uint32_t hostOrder, char (&out)[kSearchTextBytes])
{
    in_addr address{};
    address.s_addr = htonl(hostOrder);
    if (inet_ntop(AF_INET, &address, out, sizeof out) == nullptr) {
        out[0] = '\0';
    }
}

}  // namespace

VNNetSearchTask::VNNetSearchTask(VNNetSearchDevParamWrapper* wrapper)
    : m_wrapper(wrapper), m_broadcast(wrapper->Broadcast())
{
    std::snprintf(m_bindAddress, sizeof m_bindAddress, "%s", "0.0.0.0");
    std::snprintf(m_secondAddress, sizeof m_secondAddress, "%s", "255.255.255.255");
}

VNNetSearchTask::~VNNetSearchTask()
{
    // Comes at the very end of the task because Run works through m_wrapper until then. If this is
    // the last reference, the user's callback runs inside this destructor.
    m_wrapper->Release();
}

bool VNNetSearchTask::Start(VNNetSearchTask* task)
{
    if (sl_task_add(&VNNetSearchTask::Entry, task) != 0) {
        // The pool did not take the task, so it is still owned here. Should it hold the last
        // reference, delivery happens on the calling thread.
        delete task;
        return false;
    }
    return true;
}

uint16_t VNNetSearchTask::SearchMsgType(int8_t oemType)
{
    static const uint16_t kTypes[] = {631, 11, 618, 11, 620, 623, 11, 625, 628, 630};
    if (oemType < -1 || oemType > 8) {
        return 11;
    }
    // The table starts at OEM type -1: type -1 reads entry 0 (631), type 1 reads entry 2 (618) and
    // type 8 reads the last entry (630).
    return kTypes[oemType + 1];
}

uint32_t VNNetSearchTask::Running() { return gRunning.load(); }
uint32_t VNNetSearchTask::PeakRunning() { return gPeak.load(); }
// Restarts from the tasks running now rather than from zero, so those already under way stay
// counted.
void VNNetSearchTask::ResetPeak() { gPeak = gRunning.load(); }

long VNNetSearchTask::Entry(void* task)
{
    auto* self = static_cast<VNNetSearchTask*>(task);
    const uint32_t now = gRunning.fetch_add(1) + 1;
    uint32_t peak = gPeak.load();
    // A failed exchange reloads `peak`, so the loop ends once this value is stored or another task
    // has recorded one at least as high.
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
    self->Run();
    // Lowered before the delete, so a task that is delivering results no longer counts as running.
    gRunning.fetch_sub(1);
    delete self;  // drops the search's reference; the last one delivers the records
    return 0;
}

void VNNetSearchTask::Run()
{
    // Both buffers are allocated once per task and reused for each address.
    m_datagram.resize(kMsgHeadBytes + kInlineBodyBytes);
    m_buf = std::make_unique<MsgBuf>();
    uint32_t block = 0;
    uint32_t first = 0;
    uint32_t count = 0;
    while (m_wrapper->TakeBlock(block, first, count)) {
        AddressText(first, m_firstTarget);
        if (!m_broadcast) {
            AddressText(first + count - 1, m_secondAddress);
        }
        m_count = int32_t(count);
        std::vector<SearchDevRsp> found;
        SearchBlock(first, count, found);
        CNetLog::Write(gEnableBroadcastStatus, "%u dev searched\n", unsigned(found.size()));
        m_wrapper->AddResults(block, std::move(found));
    }
}

void VNNetSearchTask::SearchBlock(uint32_t first, uint32_t count, std::vector<SearchDevRsp>& found)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t address = first + i;
        const uint32_t lastByte = address & 0xFFu;
        // In a range search, addresses ending in .0, .1 or .255 are passed over. A broadcast
        // search is exempt because its single address ends in 255.
        if (!m_broadcast && (lastByte == 0 || lastByte == 1 || lastByte == 255)) {
            continue;
        }
        char text[kSearchTextBytes];
        AddressText(address, text);
        SearchAddress(text, found);
    }
}

void VNNetSearchTask::SearchAddress(const char* address, std::vector<SearchDevRsp>& found)
{
    const NetTuning& tuning = Tuning();
    const uint16_t port = tuning.lanSearchPort;
    CNetLog::Write(gEnableBroadcastStatus, "search dev begin ip=%s, port=%u\n", address, unsigned(port));

    VNSyncSocketWrapper socket;
    // Each address gets its own socket on a port the kernel picks. A failure gives up this address
    // alone; the block goes on with the next.
    if (!socket.CreateSocket(address, port, false) || !socket.Bind(m_bindAddress, 0)) {
        return;
    }
    if (m_broadcast && !socket.SetOption(SOL_SOCKET, SO_BROADCAST, 1)) {
        return;
    }
    SetTimeout(socket.Descriptor(), SO_SNDTIMEO, tuning.lanSearchSendTimeoutMs);
    SetTimeout(socket.Descriptor(), SO_RCVTIMEO, tuning.lanSearchRecvTimeoutMs);

    MsgHeadWrap request{};
    request.MsgType = SearchMsgType(m_wrapper->OemType());
    request.Seq = NextSeq();
    if (!socket.SendMsg(request, nullptr)) {
        return;
    }
    // A device may answer more than once; its copies count once against the search's cap.
    std::unordered_set<std::string> macs;
    const auto sent = std::chrono::steady_clock::now();
    const auto window = std::chrono::milliseconds(tuning.lanSearchAnswerWindowMs.load());
    for (;;) {
        const long n = socket.RecvDatagram(m_datagram.data(), m_datagram.size());
        // The receive time-out is the usual way out: the address has gone quiet.
        if (n <= 0) {
            break;
        }
        // The receive time-out starts afresh with each datagram, so without this fixed window a
        // steady stream could hold the task at one address.
        if (std::chrono::steady_clock::now() - sent > window) {
            break;  // too late: dropped, and the address is done
        }
        SearchDevRsp record;
        if (!TakeAnswer(m_datagram.data(), std::size_t(n), request, *m_buf, record)) {
            CNetLog::Write(gEnableBroadcastStatus, "search dev ignore invalid msg\n");
            continue;
        }
        if (!macs.insert(VNNetSearchDevParamWrapper::MacKey(record)).second) {
            continue;
        }
        found.push_back(record);
        // `found` covers the whole block and is not yet in the wrapper's count, so both limits are
        // tested.
        if (found.size() >= kMaxSearchAnswers || m_wrapper->Full()) {
            CNetLog::Write(gEnableBroadcastStatus, "search dev answer limit reached\n");
            break;  // a flood: the rest of this address's answers are not read
        }
    }
}

bool VNNetSearchTask::TakeAnswer(const uint8_t* data, std::size_t length, const MsgHeadWrap& request, MsgBuf& buf,
                                 SearchDevRsp& out)
{
    // The parser refuses a datagram whose extension and body sizes do not fit in it.
    if (data == nullptr || !CMsgCodec::ParseMsgDatagram(data, length, buf, nullptr)) {
        return false;
    }
    // Seq ties the answer to this one request, so replies meant for another exchange are turned
    // away.
    if (buf.Head.MsgType != request.MsgType || buf.Head.MsgSubType != request.MsgSubType ||
        buf.Head.Seq != request.Seq) {
        return false;
    }
    const uint32_t size = buf.Head.MsgSize;
    if (uint64_t(kMsgHeadBytes) + buf.Head.ExtLen() + size > length) {
        return false;
    }
    // Clearing first keeps old bytes out of a short answer: a 100-byte body leaves the other 348
    // of the 448 bytes zero.
    std::memset(&out, 0, sizeof out);
    std::memcpy(&out, buf.Body(), size < sizeof out ? size : sizeof out);
    return true;
}

}  // namespace vnnet
