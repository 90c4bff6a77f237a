/*
 * Sorts each payload by the low five bits of its first byte: whole units go straight to Emit,
 * aggregates and fragments to the base class helpers, other types to Refuse.
 */
#include "H264Depacketizer.h"

namespace vnonvif {

namespace {

constexpr uint8_t kStapA = 24;
constexpr uint8_t kFuA = 28;
constexpr uint8_t kLastSingleType = 23;

} // namespace

void H264Depacketizer::Read(const uint8_t* payload, std::size_t size)
{
    const uint8_t type = payload[0] & 0x1f;
    if (type >= 1 && type <= kLastSingleType) {
        Emit(payload, size);
        return;
    }
    if (type == kStapA) {
        if (!EmitAggregated(payload, size, 1, 0)) {
            Refuse();
        }
        return;
    }
    if (type == kFuA) {
        if (size < 2) {
            Refuse();
            return;
        }
        // F and NRI come from the first byte, the type from the second: 0x7C and 0x85 give the
        // unit header 0x65.
        const uint8_t header = uint8_t((payload[0] & 0xe0) | (payload[1] & 0x1f));
        Fragment(&header, 1, (payload[1] & 0x80) != 0, (payload[1] & 0x40) != 0, payload + 2, size - 2);
        return;
    }
    Refuse();
}

} // namespace vnonvif
