/*
 * Checks a packed upgrade file held in memory and reads out its section list. Parse() goes from
 * the outside in: the size first, so that the fixed offsets can be read, then the CRC, then the
 * count and each descriptor. On every failure the list is left empty.
 */
#include "UpgradePackage.h"

#include <cstring>
#include <zlib.h>

namespace vnnet {

namespace {

// memcpy reads the value at any alignment, in the byte order of the host.
uint32_t U32At(const uint8_t* data, std::size_t offset)
{
    uint32_t value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

}  // namespace

uint32_t CUpgradePackage::Crc(uint32_t crc, const uint8_t* data, std::size_t length)
{
    // zlib inverts on entry and on exit; inverting around it gives the plain register.
    uLong value = ~crc & 0xFFFFFFFFu;
    while (length > 0) {
        // zlib takes the length as uInt, so longer data goes in pieces of at most 1 GiB; 2.5 GiB
        // takes three calls.
        const uInt piece = length > 0x40000000u ? 0x40000000u : uInt(length);
        value = crc32(value, data, piece);
        data += piece;
        length -= piece;
    }
    return uint32_t(~value);
}

CUpgradePackage::Result CUpgradePackage::Parse(const uint8_t* file, std::size_t size,
                                               std::vector<UpgradeSection>& sections)
{
    sections.clear();
    if (file == nullptr || size < kUpgradeHeadBytes) return Result::BadLayout;
    uint32_t crc = Crc(0, file, kUpgradeCrcOffset);
    // Continuing from the first result gives the CRC of both ranges as if they were joined; the
    // gap is the stored CRC itself.
    crc = Crc(crc, file + kUpgradeCrcSkipEnd, size - kUpgradeCrcSkipEnd);
    if (crc != U32At(file, kUpgradeCrcOffset)) return Result::BadCrc;

    int32_t count;
    std::memcpy(&count, file + kUpgradeSectionCountOffset, sizeof count);
    // Dividing avoids an overflowing product: a 500-byte file has room for (500 - 276) / 92 = 2
    // descriptors.
    if (count < 0 || uint64_t(count) > (size - kUpgradeHeadBytes) / kUpgradeDescriptorBytes) return Result::BadLayout;
    sections.reserve(std::size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* descriptor = file + kUpgradeHeadBytes + std::size_t(i) * kUpgradeDescriptorBytes;
        UpgradeSection section;
        section.offset = U32At(descriptor, kDescriptorOffsetField);
        section.length = U32At(descriptor, kDescriptorLengthField);
        section.bit = U32At(descriptor, kDescriptorBitField);
        // The sum is made in 64 bits; offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32
        // bits and pass.
        if (uint64_t(section.offset) + section.length > size) {
            sections.clear();
            return Result::BadLayout;
        }
        sections.push_back(section);
    }
    return Result::Ok;
}

}  // namespace vnnet
