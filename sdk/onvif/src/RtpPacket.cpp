/*
 * Parses one RTP packet in place, moving an offset past each optional header part and an end mark
 * back over the padding. The payload is what lies between them and may be empty. It is not copied,
 * so the packet buffer must outlive its use.
 */
#include "RtpPacket.h"

namespace vnonvif {

namespace {

constexpr std::size_t kFixedHeaderBytes = 12;
constexpr uint8_t kVersion2 = 2;

} // namespace

bool RtpPacket::Read(const uint8_t* data, std::size_t size, RtpPacket& out)
{
    if (data == nullptr || size < kFixedHeaderBytes || (data[0] >> 6) != kVersion2) {
        return false;
    }
    const bool padding = (data[0] & 0x20) != 0;
    const bool extension = (data[0] & 0x10) != 0;
    const std::size_t csrcCount = data[0] & 0x0f;
    // Each CSRC entry takes 4 bytes, so two of them put the offset at 20.
    std::size_t offset = kFixedHeaderBytes + 4 * csrcCount;
    if (offset > size) {
        return false;
    }
    if (extension) {
        if (offset + 4 > size) {
            return false;
        }
        // The extension length counts words after its own 4-byte header: a value of 1 skips 8
        // bytes.
        const std::size_t words = (std::size_t(data[offset + 2]) << 8) | data[offset + 3];
        offset += 4 + 4 * words;
        if (offset > size) {
            return false;
        }
    }
    std::size_t end = size;
    if (padding) {
        // The last byte gives the padding length and counts itself, so 0 is invalid. The padding
        // may not reach back into the headers.
        const std::size_t pad = data[size - 1];
        if (pad == 0 || offset + pad > size) {
            return false;
        }
        end -= pad;
    }
    // The output is touched only after every check has passed, so a rejected packet leaves it as
    // it was.
    out.marker = (data[1] & 0x80) != 0;
    out.payloadType = data[1] & 0x7f;
    out.sequence = uint16_t((data[2] << 8) | data[3]);
    out.timestamp = (uint32_t(data[4]) << 24) | (uint32_t(data[5]) << 16) | (uint32_t(data[6]) << 8) | data[7];
    out.ssrc = (uint32_t(data[8]) << 24) | (uint32_t(data[9]) << 16) | (uint32_t(data[10]) << 8) | data[11];
    out.payload = data + offset;
    out.payloadSize = end - offset;
    return true;
}

} // namespace vnonvif
