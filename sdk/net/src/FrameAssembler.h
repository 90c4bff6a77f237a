#ifndef VNNET_FRAME_ASSEMBLER_H
#define VNNET_FRAME_ASSEMBLER_H

#include <cstdint>
#include <vector>

#include "WireFormat.h"

namespace vnnet {

// Puts the packets of one media frame back together; every packet-receiving session owns
// one. Each packet's payload goes to its slot (PackNo x slot size) of a buffer that grows in
// 64 KiB steps and is reused from frame to frame; a completed frame is handed out in place.
// In whole-frame mode a frame is handed out only when it holds its whole header and payload,
// and after a damaged or lost frame nothing is handed out until the next key frame.
//
// A frame is complete when every one of its slots has been written, not when PackNum packets
// arrived: a repeated datagram is ignored, never counted for a slot left empty. Every packet
// but the last fills its slot, so that the frame handed out is written from its first byte
// to its last. A head that asks for more than kMaxFrameBytes drops its frame unallocated.
class CFrameAssembler {
public:
    static constexpr uint32_t kSmallSlotBytes = 1400;
    static constexpr uint32_t kLargeSlotBytes = 8192;
    static constexpr uint32_t kGrowStepBytes = 65536;
    static constexpr uint64_t kMaxFrameBytes = 16u * 1024 * 1024;

    CFrameAssembler() = default;
    ~CFrameAssembler();
    CFrameAssembler(const CFrameAssembler&) = delete;
    CFrameAssembler& operator=(const CFrameAssembler&) = delete;

    // Feeds one packet whose payload holds head.PackSize bytes. True when it completed a
    // frame, which then lies at Frame() with FrameBytes() bytes until the next Feed.
    bool Feed(const PackHead& head, const uint8_t* payload, bool wholeFrameMode);

    uint8_t* Frame() const { return m_buffer; }
    uint32_t FrameBytes() const { return m_collected; }
    bool KeyFrameNeeded() const { return m_keyNeeded; }
    uint32_t LastKeyFrameNo() const { return m_lastKeyFrameNo; }
    int32_t Capacity() const { return m_capacity; }

private:
    // Drops the frame in progress; the stream goes on from the next key frame.
    void Abandon();
    bool IsRepeatOfDoneFrame(const PackHead& head, const uint8_t* payload, uint32_t slot) const;

    uint8_t* m_buffer = nullptr;
    int32_t m_capacity = 0;
    bool m_frameDone = true;
    uint32_t m_frameNo = 0;
    uint32_t m_lastKeyFrameNo = 0;
    uint16_t m_packNum = 0;
    uint16_t m_missing = 0;
    uint32_t m_collected = 0;
    bool m_keyNeeded = false;
    std::vector<bool> m_written;  // per slot of the current frame
    // The frame last handed out in whole-frame mode: a repeat of one of its packets is not a
    // new frame.
    bool m_doneValid = false;
};

}  // namespace vnnet

#endif
