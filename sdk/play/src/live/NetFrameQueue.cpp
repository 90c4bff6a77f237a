/*
 * Keeps copied stream frames in arrival order between the thread that feeds them and the decode
 * step that takes them out. A frame passes Admit, which filters by time and by frame number, is
 * copied by Copy and appended by Push, and leaves through Pop, which hands the memory to the
 * caller. The byte total moves with each append and removal, and both the dropping and the
 * slow-down signal depend on it. A null entry stands for the end of the stream and weighs nothing.
 */
#include "live/NetFrameQueue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FrameHeadRules.h"

namespace {

__VN_FRAME_S__* AsFrame(uint8_t* copy) { return reinterpret_cast<__VN_FRAME_S__*>(copy); }

// The size is widened to 64 bits before the head is added, so a FrameSize near the 32-bit limit
// cannot wrap to a small total.
uint64_t QueuedBytes(const uint8_t* copy)
{
    return copy == nullptr ? 0 : uint64_t(reinterpret_cast<const __VN_FRAME_S__*>(copy)->FrameSize) + VN_FRAME_HEAD_SIZE;
}

} // namespace

CNetFrameQueue::CNetFrameQueue(int maxQueued) : m_maxQueued(maxQueued) {}

CNetFrameQueue::~CNetFrameQueue()
{
    Clear();
}

bool CNetFrameQueue::Admit(const __VN_FRAME_S__& frame, bool countReceived, uint64_t nowMs, bool reverse,
                           const std::function<uint64_t()>& shownTime)
{
    if (countReceived) {
        m_received.Count(nowMs, frame.FrameSize + VN_FRAME_HEAD_SIZE);
    }
    // The marker clears itself on the first frame that is not before the shown time; from then on
    // shownTime is not called again until the next jump.
    if (m_skipUntilShown) {
        const uint64_t currentTime = shownTime();
        const bool before = reverse ? frame.TimeStamp > currentTime : frame.TimeStamp < currentTime;
        if (before) {
            return false;
        }
        m_skipUntilShown = false;
    }
    if (vn::IsVideoFrameType(frame.FrameType)) {
        // The last number is left alone on a refusal, so the P frames that follow fail too: after
        // 7, with 8 lost, 9 is not 8 and 10 is not 8 either. A video frame of another type is
        // taken with whatever number it has and restarts the chain.
        if (frame.FrameType == VN_FRAME_P && frame.FrameNo != m_lastFrameNo + 1) {
            return false; // a lost frame breaks the chain until the next key frame
        }
        m_lastFrameNo = frame.FrameNo;
        m_channel = frame.Channel;
    }
    return true;
}

bool CNetFrameQueue::CanHold(const __VN_FRAME_S__& frame) const
{
    const bool known = vn::IsVideoFrameType(frame.FrameType) || vn::IsAudioFrameType(frame.FrameType);
    return known && uint64_t(frame.FrameSize) + VN_FRAME_HEAD_SIZE <= m_capBytes;
}

uint8_t* CNetFrameQueue::Copy(const __VN_FRAME_S__* frame, int size)
{
    auto* copy = static_cast<uint8_t*>(std::malloc(std::size_t(size) + kCopyTailBytes));
    if (copy != nullptr) {
        std::memcpy(copy, frame, std::size_t(size));
        std::memset(copy + size, 0, kCopyTailBytes);
    }
    return copy;
}

bool CNetFrameQueue::Push(uint8_t* copy)
{
    // The byte test runs before the new copy is added, so the total may pass the cap by that one
    // frame.
    if (Count() >= m_maxQueued || m_bytes > m_capBytes) {
        Drop();
    }
    // Measured after a possible drop and before the append: with 201 frames waiting, the 202nd
    // push is the first to return true.
    const bool above = AboveHighWater();
    m_queue.push_back(copy);
    m_bytes += QueuedBytes(copy);
    if (above) {
        m_aboveHighWater = true;
    }
    return above;
}

uint8_t* CNetFrameQueue::Pop(bool* empty)
{
    *empty = m_queue.empty();
    if (*empty) {
        return nullptr;
    }
    uint8_t* copy = m_queue.front();
    m_queue.pop_front();
    m_bytes -= QueuedBytes(copy);
    return copy;
}

bool CNetFrameQueue::AboveHighWater() const
{
    return Count() > kQueueHighWater || (m_flowOnBytes && m_bytes > m_capBytes / 4);
}

bool CNetFrameQueue::TakeResume()
{
    // The gap between the two levels (above 200, then down to 99) keeps the feeder from being
    // switched at every frame. Clearing the flag makes the signal come once per crossing.
    if (m_aboveHighWater && Count() <= kQueueResumeLevel && (!m_flowOnBytes || m_bytes <= m_capBytes / 8)) {
        m_aboveHighWater = false;
        return true;
    }
    return false;
}

bool CNetFrameQueue::NewestPts(uint64_t* pts) const
{
    for (auto it = m_queue.rbegin(); it != m_queue.rend(); ++it) {
        if (*it != nullptr) {
            *pts = reinterpret_cast<const __VN_FRAME_S__*>(*it)->Pts;
            return true;
        }
    }
    return false;
}

void CNetFrameQueue::SetMaxQueued(int count)
{
    if (count > kMaxQueuedLive) {
        m_maxQueued = count;
    }
}

void CNetFrameQueue::Clear()
{
    for (uint8_t* copy : m_queue) {
        std::free(copy);
    }
    m_queue.clear();
    m_bytes = 0;
}

void CNetFrameQueue::Reset()
{
    Clear();
    m_received.Clear();
    m_aboveHighWater = false;
    m_skipUntilShown = false;
    m_lastFrameNo = 0;
    m_channel = -1;
}

void CNetFrameQueue::Drop()
{
    const int countBefore = Count();
    const uint64_t bytesBefore = m_bytes;
    uint8_t* keptKey = nullptr;

    // Remove the older half, keeping the newest key frame among them aside.
    const int removeCount = countBefore - countBefore / 2;
    // The count rounds up, so 5 queued frames lose 3 and a single one is removed too.
    for (int i = 0; i < removeCount && !m_queue.empty(); ++i) {
        uint8_t* copy = m_queue.front();
        m_queue.pop_front();
        m_bytes -= QueuedBytes(copy);
        if (copy != nullptr && AsFrame(copy)->FrameType == VN_FRAME_I) {
            // A newer key frame replaces the one held aside; freeing null the first time does
            // nothing.
            std::free(keptKey);
            keptKey = copy;
        } else {
            std::free(copy);
        }
    }
    // Then up to the next key or 'V' frame.
    while (!m_queue.empty()) {
        uint8_t* copy = m_queue.front();
        if (copy != nullptr && (AsFrame(copy)->FrameType == VN_FRAME_I || AsFrame(copy)->FrameType == VN_FRAME_V)) {
            break;
        }
        m_queue.pop_front();
        m_bytes -= QueuedBytes(copy);
        std::free(copy);
    }
    // A 'V' frame at the head needs its key frame as a reference that is not shown.
    if (keptKey != nullptr && !m_queue.empty() && m_queue.front() != nullptr
        && AsFrame(m_queue.front())->FrameType == VN_FRAME_V) {
        AsFrame(keptKey)->DecodeOnly = 1;
        m_queue.push_front(keptKey);
        m_bytes += QueuedBytes(keptKey);
    } else {
        std::free(keptKey);
    }
    std::printf("===brixo drop frame channel:%d, frame_size(before, current):(%d, %d), max:%d, "
                "cache_bytes(before, current):(%d, %d), max_cache_size:%d\n",
                m_channel.load(), countBefore, Count(), m_maxQueued, int(bytesBefore), int(m_bytes),
                int(m_capBytes));
}
