#include "FrameAssembler.h"

#include <cstdlib>
#include <cstring>

#include "VNFrameHead.h"

namespace vnnet {

CFrameAssembler::~CFrameAssembler()
{
    std::free(m_buffer);
}

void CFrameAssembler::Abandon()
{
    m_frameDone = true;
    m_keyNeeded = true;
}

// A late repeat of a packet of the frame already handed out carries that frame's number and
// the very bytes still in its slot. A packet that only shares the number is a new frame:
// devices number audio frames apart from video, so the two series meet all the time.
bool CFrameAssembler::IsRepeatOfDoneFrame(const PackHead& head, const uint8_t* payload, uint32_t slot) const
{
    if (head.FrameNo != m_frameNo || head.PackNum != m_packNum || head.PackNo >= m_packNum || payload == nullptr ||
        m_buffer == nullptr) {
        return false;
    }
    const uint64_t offset = uint64_t(head.PackNo) * slot;
    return head.PackSize <= slot && offset + head.PackSize <= m_collected &&
           std::memcmp(m_buffer + offset, payload, head.PackSize) == 0;
}

bool CFrameAssembler::Feed(const PackHead& head, const uint8_t* payload, bool wholeFrameMode)
{
    if (head.PackType != 0) {
        m_doneValid = false;
        Abandon();
        return false;
    }
    const uint32_t slot = (head.Ext & kModeBitsMask) != 0 ? kLargeSlotBytes : kSmallSlotBytes;

    if (m_frameDone && m_doneValid && IsRepeatOfDoneFrame(head, payload, slot)) {
        return false;
    }
    if (head.FrameNo != m_frameNo || m_frameDone) {
        m_doneValid = false;
        if (m_missing != 0 && m_buffer != nullptr && !m_written.empty() && m_written[0] &&
            m_collected >= VN_FRAME_HEAD_SIZE) {
            const uint8_t type = m_buffer[4];
            if (type == VN_FRAME_V || type == VN_FRAME_I) {
                m_keyNeeded = true;
            }
        }
        m_frameNo = head.FrameNo;
        if (head.PackNum == 0 || uint64_t(head.PackNum) * slot > kMaxFrameBytes) {
            m_packNum = 0;
            m_missing = 0;
            Abandon();
            return false;
        }
        const uint64_t needed = (uint64_t(head.PackNum) * slot + kGrowStepBytes - 1) / kGrowStepBytes * kGrowStepBytes;
        if (needed > uint64_t(m_capacity)) {
            std::free(m_buffer);
            m_buffer = static_cast<uint8_t*>(std::malloc(needed));
            m_capacity = m_buffer != nullptr ? int32_t(needed) : 0;
        }
        m_frameDone = false;
        m_packNum = head.PackNum;
        m_missing = head.PackNum;
        m_collected = 0;
        m_written.assign(head.PackNum, false);
    }
    if (m_buffer == nullptr) {
        return false;
    }

    // A packet that does not belong in this frame's slots would write past its slot or the
    // buffer, and one that leaves a gap before the next slot would hand out bytes never
    // written: the frame cannot be trusted any more.
    const uint64_t offset = uint64_t(head.PackNo) * slot;
    const bool last = head.PackNo + 1u == m_packNum;
    if (payload == nullptr || head.PackNo >= m_packNum || head.PackNum != m_packNum || head.PackSize > slot ||
        (!last && head.PackSize != slot) || offset + head.PackSize > uint64_t(m_capacity)) {
        Abandon();
        return false;
    }
    if (m_written[head.PackNo]) {
        // The same packet again (a repeated datagram): nothing new.
        return false;
    }
    std::memcpy(m_buffer + offset, payload, head.PackSize);
    m_written[head.PackNo] = true;
    m_collected += head.PackSize;
    --m_missing;
    if (m_missing != 0) {
        return false;
    }
    if (!wholeFrameMode) {
        return true;
    }

    m_frameDone = true;
    uint32_t frameSize = 0;
    if (m_collected > VN_FRAME_HEAD_SIZE) {
        std::memcpy(&frameSize, m_buffer + 12, sizeof frameSize);
    }
    if (m_collected <= VN_FRAME_HEAD_SIZE || uint64_t(frameSize) + VN_FRAME_HEAD_SIZE > m_collected) {
        m_keyNeeded = true;
        return false;
    }
    if (!m_keyNeeded) {
        m_doneValid = true;
        return true;
    }
    const uint8_t type = m_buffer[4];
    if (type == VN_FRAME_V || type == VN_FRAME_I) {
        m_keyNeeded = false;
        m_lastKeyFrameNo = m_frameNo;
        m_doneValid = true;
        return true;
    }
    return false;
}

}  // namespace vnnet
