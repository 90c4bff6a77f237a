#ifndef VN_NET_FRAME_QUEUE_H
#define VN_NET_FRAME_QUEUE_H

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>

#include "VNPlay.h"
#include "live/StreamStatistics.h"

// The input side of a live instance: copies of the frames the feeder hands over, their byte
// total, the drop policy of a full queue, the chain of P frames, the skip marker that control
// frames set and the statistics of the received stream.
//
// It holds no lock of its own and calls no callback: the owning instance holds its queue
// mutex around every call (Channel excepted), so that the queue, the decoded pictures and the
// step flags change together.
class CNetFrameQueue {
public:
    static constexpr int kMaxQueuedLive = 250;
    static constexpr int kMaxQueuedFile = 10000;
    static constexpr uint64_t kQueueCapBytes = 209715200;
    static constexpr int kQueueHighWater = 200;  // above: the feeder is told to slow down
    static constexpr int kQueueResumeLevel = 99; // at or below: it may send again
    static constexpr std::size_t kCopyTailBytes = 64;

    explicit CNetFrameQueue(int maxQueued);
    ~CNetFrameQueue();
    CNetFrameQueue(const CNetFrameQueue&) = delete;
    CNetFrameQueue& operator=(const CNetFrameQueue&) = delete;

    // Whether a frame with a payload is queued: it is counted as received when `countReceived`,
    // dropped while the skip marker holds and it lies before `shownTime()` (after it when
    // playing in reverse), and a P frame that does not follow the last video frame is dropped
    // until the next key frame.
    bool Admit(const __VN_FRAME_S__& frame, bool countReceived, uint64_t nowMs, bool reverse,
               const std::function<uint64_t()>& shownTime);
    // Whether the frame could ever be queued: not with a type no frame has, nor when it alone
    // is bigger than the byte cap.
    bool CanHold(const __VN_FRAME_S__& frame) const;
    // A control frame that marks a jump: frames before the picture on screen are dropped.
    void MarkJump() { m_skipUntilShown = true; }

    // A heap copy of `size` bytes of the frame with a zeroed tail, for Push; null without memory.
    static uint8_t* Copy(const __VN_FRAME_S__* frame, int size);
    // Appends a copy (null is the end marker), halving a full queue first. True when more
    // than the high-water mark was queued before it (frames, or bytes with SetFlowOnBytes).
    bool Push(uint8_t* copy);
    // The oldest copy; the caller frees it. `empty` tells an empty queue from the end marker.
    uint8_t* Pop(bool* empty);
    // True once when the queue, after being above the high-water mark, drained to the resume
    // level.
    bool TakeResume();

    int Count() const { return int(m_queue.size()); }
    // The queued copies, oldest first (null is the end marker).
    const std::deque<uint8_t*>& Entries() const { return m_queue; }
    bool Empty() const { return m_queue.empty(); }
    uint64_t Bytes() const { return m_bytes; }
    // The Pts of the newest queued frame; false when none is queued.
    bool NewestPts(uint64_t* pts) const;
    int MaxQueued() const { return m_maxQueued; }
    // Only a limit above the live cap is taken.
    void SetMaxQueued(int count);
    // Test seam: the byte total above which a full queue is halved (kQueueCapBytes).
    void SetCapBytes(uint64_t bytes) { m_capBytes = bytes; }
    // Whether the feeder is also told to slow down while more than a quarter of the byte cap
    // is queued, and may send again once no more than an eighth is: for a feeder that can
    // wait (a file reader), so that big frames never reach the cap and get dropped.
    void SetFlowOnBytes(bool on) { m_flowOnBytes = on; }
    // The channel of the last video frame taken, -1 before one; readable without the lock.
    int Channel() const { return m_channel.load(); }
    void FillReceived(VNPlayFrameInfo* info) const { m_received.Fill(info, true); }

    // Frees every copy.
    void Clear();
    // Clears and forgets the stream: statistics, chain, marker and high-water state.
    void Reset();

private:
    void Drop();
    bool AboveHighWater() const;

    std::deque<uint8_t*> m_queue;
    uint64_t m_bytes = 0;
    int m_maxQueued;
    uint64_t m_capBytes = kQueueCapBytes;
    bool m_flowOnBytes = false;
    bool m_aboveHighWater = false;
    bool m_skipUntilShown = false;
    uint32_t m_lastFrameNo = 0;
    std::atomic<int> m_channel{-1};
    CStreamStatistics m_received;
};

#endif
