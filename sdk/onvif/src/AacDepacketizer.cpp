/*
 * Turns one RTP payload of MPEG-4 audio into access units for the sink. Push reads the 16-bit
 * length of the header section, lets BitReader collect every unit's size, and only then walks the
 * data behind the headers. SetHeaderSizes has to run before the first Push if the stream's field
 * widths differ from the defaults. Refused payloads are counted, not reported.
 */
#include "AacDepacketizer.h"

#include <vector>

namespace vnonvif {

namespace {

constexpr int kMaxFieldBits = 32;

// MSB-first reader over the AU header section; reads past the end fail.
class BitReader {
public:
    BitReader(const uint8_t* data, std::size_t bits) : m_data(data), m_bits(bits) {}
    bool Read(int count, uint32_t& value)
    {
        if (count < 0 || count > kMaxFieldBits || m_pos + std::size_t(count) > m_bits) {
            return false;
        }
        value = 0;
        for (int i = 0; i < count; ++i, ++m_pos) {
            value = (value << 1) | ((m_data[m_pos / 8] >> (7 - m_pos % 8)) & 1u);
        }
        return true;
    }
    bool AtEnd() const { return m_pos >= m_bits; }

private:
    const uint8_t* m_data;
    std::size_t m_bits;
    std::size_t m_pos = 0;
};

} // namespace

void AacDepacketizer::SetHeaderSizes(int sizeLength, int indexLength, int indexDeltaLength)
{
    // A width outside its range leaves the earlier one in force. The size field needs at least one
    // bit, while both index fields may be absent.
    if (sizeLength > 0 && sizeLength <= kMaxFieldBits) {
        m_sizeLength = sizeLength;
    }
    if (indexLength >= 0 && indexLength <= kMaxFieldBits) {
        m_indexLength = indexLength;
    }
    if (indexDeltaLength >= 0 && indexDeltaLength <= kMaxFieldBits) {
        m_indexDeltaLength = indexDeltaLength;
    }
}

void AacDepacketizer::Push(const uint8_t* payload, std::size_t size)
{
    if (payload == nullptr || size < 2) {
        ++m_refused;
        return;
    }
    // The length counts bits, so it is rounded up to bytes: with the default widths one unit gives
    // 16 bits, and its data starts at offset 4.
    const std::size_t headerBits = (std::size_t(payload[0]) << 8) | payload[1];
    const std::size_t headerBytes = (headerBits + 7) / 8;
    if (2 + headerBytes > size) {
        ++m_refused;
        return;
    }
    std::vector<uint32_t> sizes;
    BitReader reader(payload + 2, headerBits);
    bool first = true;
    while (!reader.AtEnd()) {
        uint32_t auSize = 0;
        uint32_t index = 0;
        // The index is read only to move past it. A header cut short refuses the payload before
        // any unit is delivered.
        if (!reader.Read(m_sizeLength, auSize) || !reader.Read(first ? m_indexLength : m_indexDeltaLength, index)) {
            ++m_refused;
            return;
        }
        first = false;
        sizes.push_back(auSize);
    }
    std::size_t offset = 2 + headerBytes;
    for (uint32_t auSize : sizes) {
        // Units handed out before a bad size stay delivered; the rest of the payload is dropped.
        if (auSize == 0 || offset + auSize > size) {
            ++m_refused;
            return;
        }
        m_sink(payload + offset, auSize);
        offset += auSize;
    }
}

} // namespace vnonvif
