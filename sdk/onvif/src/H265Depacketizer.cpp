/*
 * Sorts each payload by the six type bits of its two-byte header and hands complete units to Emit
 * and pieces to Fragment. When m_don is set, each layout carries extra order number bytes, which
 * are skipped by moving offsets or by copying around them. Payloads too short for their layout are
 * refused.
 */
#include "H265Depacketizer.h"

namespace vnonvif {

namespace {

constexpr uint8_t kAggregation = 48;
constexpr uint8_t kFragmentation = 49;
constexpr uint8_t kPaci = 50;
constexpr std::size_t kPayloadHeaderBytes = 2;
constexpr std::size_t kDonlBytes = 2;
constexpr std::size_t kDondBytes = 1;

} // namespace

void H265Depacketizer::Read(const uint8_t* payload, std::size_t size)
{
    if (size < kPayloadHeaderBytes + 1) {
        Refuse();
        return;
    }
    const uint8_t type = (payload[0] >> 1) & 0x3f;
    if (type == kAggregation) {
        // First unit: [DONL] size unit; later ones: [DOND] size unit.
        std::size_t offset = kPayloadHeaderBytes;
        // The first unit has a two-byte order number and later ones a single byte, so the first is
        // emitted here, its size read at offset 4, and EmitAggregated starts at the second.
        if (m_don) {
            offset += kDonlBytes;
            if (offset + 2 > size) {
                Refuse();
                return;
            }
            const std::size_t length = (std::size_t(payload[offset]) << 8) | payload[offset + 1];
            offset += 2;
            if (length == 0 || offset + length > size) {
                Refuse();
                return;
            }
            Emit(payload + offset, length);
            offset += length;
        }
        if (!EmitAggregated(payload, size, offset, m_don ? kDondBytes : 0)) {
            Refuse();
        }
        return;
    }
    if (type == kFragmentation) {
        const std::size_t dataOffset = kPayloadHeaderBytes + 1 + (m_don ? kDonlBytes : 0);
        if (size < dataOffset) {
            Refuse();
            return;
        }
        const uint8_t fu = payload[2];
        // Keeps the F bit and the top layer bit and puts the fragment's type in between: 0x62 with
        // FU byte 0x93 gives 0x26, type 19, start bit set.
        const uint8_t header[2] = {uint8_t((payload[0] & 0x81) | ((fu & 0x3f) << 1)), payload[1]};
        Fragment(header, 2, (fu & 0x80) != 0, (fu & 0x40) != 0, payload + dataOffset, size - dataOffset);
        return;
    }
    if (type == kPaci) {
        Refuse();
        return;
    }
    if (m_don) {
        // Single unit with DONL: header, DONL, rest of the unit.
        if (size < kPayloadHeaderBytes + kDonlBytes + 1) {
            Refuse();
            return;
        }
        // The order number splits the unit, so its two parts are joined in a copy that lives only
        // until Emit returns.
        std::vector<uint8_t> unit(payload, payload + kPayloadHeaderBytes);
        unit.insert(unit.end(), payload + kPayloadHeaderBytes + kDonlBytes, payload + size);
        Emit(unit.data(), unit.size());
        return;
    }
    Emit(payload, size);
}

} // namespace vnonvif
