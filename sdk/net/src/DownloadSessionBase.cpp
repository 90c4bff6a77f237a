/*
 * Carries one request and its packet stream over the session socket for the downloads built on it.
 * Request must succeed before ReceivePack can deliver, because it creates the reader for the new
 * socket. Packets then pass through FeedPack, and the frame accessors read the assembled frame at
 * fixed offsets, so they may be called only after FeedPack returned true.
 */
#include "DownloadSessionBase.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "NetTuning.h"
#include "VNFrameHead.h"

namespace vnnet {

namespace {

constexpr uint16_t kAckChannelNotActivated = 409;

}  // namespace

DownloadSessionBase::DownloadSessionBase(DevConnection& connection)
    : DevSession(connection), m_answer(new MsgBuf()), m_pack(new PackBuf())
{
}

DownloadSessionBase::~DownloadSessionBase() = default;

int DownloadSessionBase::Refusal(uint16_t ack)
{
    // A channel that is not activated concerns playback only; a download asks again.
    return ack == kAckChannelNotActivated ? -1 : RefusalStatus(ack);
}

bool DownloadSessionBase::Request(const MsgHeadWrap& head, const void* body)
{
    const SocketTimings timings{kSendTimeoutMs, kRecvTimeoutMs, kRecvBufferBytes, kConnectTimeoutMs};
    // The old reader belongs to the previous socket and must not outlive it into the new exchange.
    m_reader.reset();
    if (!Open(head, body, *m_answer, timings)) return false;
    m_reader.reset(new (std::nothrow) CPackReader(m_socket));
    return m_reader != nullptr;
}

DownloadSessionBase::Receive DownloadSessionBase::ReceivePack()
{
    // An orderly close sets no errno, so a value left by an earlier call would make it look like
    // Failed, and the caller counts only Closed against its attempts.
    errno = 0;
    if (m_reader && m_reader->RecvPack(*m_pack)) return Receive::Packet;
    return errno == 0 ? Receive::Closed : Receive::Failed;
}

bool DownloadSessionBase::FeedPack(const PackBuf& pack, bool wholeFrames)
{
    return m_assembler.Feed(pack.Head, pack.Data + pack.Head.ExtLen(), wholeFrames);
}

void DownloadSessionBase::ResetAssembler()
{
    // Any packet that is not media makes the reassembly drop its frame and wait for a key.
    PackHead reset{};
    reset.PackType = kDownloadPackEndOfFile;
    m_assembler.Feed(reset, nullptr, true);
}

bool DownloadSessionBase::PercentDue(uint64_t bytes, uint64_t total, uint32_t& percent)
{
    if (total == 0) return false;
    percent = uint32_t(std::min<uint64_t>(100, bytes * 100 / total));
    const uint32_t now = NowMs();
    // Unsigned subtraction survives the wrap of the millisecond counter: now 5 and last 4294967290
    // give 11.
    if (percent == m_lastPercent || uint32_t(now - m_lastReportMs) < Tuning().downloadReportIntervalMs) return false;
    m_lastPercent = percent;
    m_lastReportMs = now;
    return true;
}

void DownloadSessionBase::RestartProgress(bool clearPercent)
{
    if (clearPercent) m_lastPercent = 0;
    m_lastReportMs = NowMs();
}

uint32_t DownloadSessionBase::NowMs()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint8_t DownloadSessionBase::FrameType() const
{
    return m_assembler.Frame()[4];
}

uint32_t DownloadSessionBase::FramePayloadSize() const
{
    uint32_t size;
    std::memcpy(&size, m_assembler.Frame() + 12, sizeof size);
    return size;
}

uint64_t DownloadSessionBase::FrameTimeUs() const
{
    uint64_t time;
    std::memcpy(&time, m_assembler.Frame() + 16, sizeof time);
    return time;
}

}  // namespace vnnet
