/*
 * Tracks RTP sequence numbers and rebuilds NAL units for the codec classes, which parse each
 * payload in Read and call back into EmitAggregated or Fragment. A fragment lives in m_fragment
 * from its start piece to its end piece, across several Push calls.
 */
#include "NalDepacketizer.h"

namespace vnonvif {

void NalDepacketizer::Push(const uint8_t* payload, std::size_t size, uint16_t sequence)
{
    // The cast makes 65535 followed by 0 count as consecutive. A gap matters only while a fragment
    // is open.
    if (m_haveSequence && uint16_t(m_lastSequence + 1) != sequence && m_inFragment) {
        // A lost packet inside a fragmented unit: the unit cannot be rebuilt.
        m_inFragment = false;
        Refuse();
    }
    m_haveSequence = true;
    m_lastSequence = sequence;
    if (payload == nullptr || size == 0) {
        Refuse();
        return;
    }
    Read(payload, size);
}

void NalDepacketizer::Reset()
{
    m_inFragment = false;
    m_haveSequence = false;
    m_fragment.clear();
    m_fragmentSize = 0;
}

bool NalDepacketizer::EmitAggregated(const uint8_t* payload, std::size_t size, std::size_t offset,
                                     std::size_t skipPerUnit)
{
    while (offset < size) {
        offset += skipPerUnit;
        if (offset + 2 > size) {
            return false;
        }
        const std::size_t length = (std::size_t(payload[offset]) << 8) | payload[offset + 1];
        offset += 2;
        // Units before a bad size have already been emitted when this returns false.
        if (length == 0 || offset + length > size) {
            return false;
        }
        Emit(payload + offset, length);
        offset += length;
    }
    return true;
}

void NalDepacketizer::Fragment(const uint8_t* header, std::size_t headerSize, bool start, bool end,
                               const uint8_t* data, std::size_t size)
{
    if (start) {
        if (end) {
            // Start and end in one fragment is not allowed; the unit is whole all the same.
            m_inFragment = false;
            m_fragment.assign(header, header + headerSize);
            m_fragment.insert(m_fragment.end(), data, data + size);
            Emit(m_fragment.data(), m_fragment.size());
            return;
        }
        m_inFragment = true;
        // A new start piece discards any unfinished fragment.
        m_fragment.assign(header, header + headerSize);
        m_fragmentSize = headerSize;
    } else if (!m_inFragment) {
        // A middle or end piece whose start was never seen.
        Refuse();
        return;
    }
    m_fragmentSize += size;
    // Past the limit, pieces are counted but not stored: 4194000 bytes plus a piece of 1000 leaves
    // the buffer alone and reports 4195000.
    if (m_fragmentSize <= kMaxUnitBytes) {
        m_fragment.insert(m_fragment.end(), data, data + size);
    }
    if (end) {
        m_inFragment = false;
        if (m_fragmentSize <= kMaxUnitBytes) {
            Emit(m_fragment.data(), m_fragment.size());
        } else {
            Emit(nullptr, m_fragmentSize);
        }
        m_fragment.clear();
    }
}

} // namespace vnonvif
