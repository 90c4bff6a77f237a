/*
 * Keeps one record at a time: TakeRecord stores it and marks it as held if it announces a picture,
 * and the next TakeFrame uses up that mark whether or not the frame fits.
 */
#include "ThumbnailPairing.h"

#include <algorithm>
#include <cstring>

#include "VNFrameHead.h"

namespace vnnet {

// recordBytes must be at least lengthOffset + 4, since the length field is accessed without a
// further check.
CThumbnailPairing::CThumbnailPairing(uint32_t recordBytes, uint32_t lengthOffset)
    : m_lengthOffset(lengthOffset), m_record(recordBytes, 0)
{
}

uint32_t CThumbnailPairing::PictureLength() const
{
    uint32_t length = 0;
    std::memcpy(&length, m_record.data() + m_lengthOffset, sizeof length);
    return length;
}

CThumbnailPairing::Outcome CThumbnailPairing::TakeRecord(const uint8_t* payload, uint32_t size)
{
    if (payload == nullptr || size < m_lengthOffset + sizeof(uint32_t)) return Outcome::Ignored;
    uint32_t own = 0;
    std::memcpy(&own, payload, sizeof own);
    // The record's own size decides how much of it is kept, within what arrived.
    const uint32_t take = std::min({own, size, RecordBytes()});
    std::fill(m_record.begin(), m_record.end(), 0);
    // The length field is copied even if the record claims less: with offset 12 and an own size of
    // 8, 16 bytes are kept.
    std::memcpy(m_record.data(), payload, std::max<uint32_t>(take, m_lengthOffset + sizeof(uint32_t)));
    m_holding = PictureLength() != 0;
    return m_holding ? Outcome::Ignored : Outcome::NoPicture;
}

CThumbnailPairing::Outcome CThumbnailPairing::TakeFrame(const uint8_t* frame, uint32_t size)
{
    m_usedRecord = m_holding;
    if (!m_holding) std::fill(m_record.begin(), m_record.end(), 0);
    m_holding = false;
    if (frame == nullptr || size < VN_FRAME_HEAD_SIZE || !m_usedRecord) return Outcome::Unpaired;
    uint32_t frameSize = 0;
    std::memcpy(&frameSize, frame + offsetof(VNFrameHead, FrameSize), sizeof frameSize);
    // Added in 64 bits so that a huge FrameSize cannot wrap to a small total.
    const uint64_t whole = uint64_t(frameSize) + VN_FRAME_HEAD_SIZE;
    if (whole != PictureLength() || whole > size) return Outcome::Unpaired;
    return Outcome::Picture;
}

}  // namespace vnnet
