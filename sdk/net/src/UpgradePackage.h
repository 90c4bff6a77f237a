#ifndef VNNET_UPGRADE_PACKAGE_H
#define VNNET_UPGRADE_PACKAGE_H

// The head of a packed upgrade file, read before anything is sent: the file's CRC, the
// section count and the section descriptors that tell where each section's data lies.
// The bytes of the head and of the descriptors beyond these fields are the device's and go
// to it unread. Also the CRC every upgrade transfer keeps of the bytes it sends.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vnnet {

constexpr std::size_t kUpgradeHeadBytes = 276;
constexpr std::size_t kUpgradeDescriptorBytes = 92;
constexpr std::size_t kUpgradeCrcOffset = 4;
constexpr std::size_t kUpgradeCrcSkipEnd = 8;  // the CRC covers bytes 0-3 and 8 to the end
constexpr std::size_t kUpgradeSectionCountOffset = 12;
constexpr std::size_t kDescriptorOffsetField = 8;
constexpr std::size_t kDescriptorLengthField = 12;
constexpr std::size_t kDescriptorBitField = 16;

// One section of a packed file: where its data lies and which bit of the device's section
// mask selects it.
struct UpgradeSection {
    uint32_t offset = 0;
    uint32_t length = 0;
    uint32_t bit = 0;
};

class CUpgradePackage {
public:
    enum class Result { Ok, BadCrc, BadLayout };

    // CRC-32 of the reflected polynomial 0xEDB88320, continued from `crc`, with neither an
    // initial nor a final inversion (a fresh CRC starts at 0).
    static uint32_t Crc(uint32_t crc, const uint8_t* data, std::size_t length);

    // Checks a whole packed file and lists its sections in file order. A file too short for
    // its head, a section count that is negative or whose descriptors run past the end, or a
    // descriptor whose data lies outside the file is refused as BadLayout; a stored CRC that
    // does not match as BadCrc.
    static Result Parse(const uint8_t* file, std::size_t size, std::vector<UpgradeSection>& sections);
    // Bytes of the head and descriptors the device is given (valid after Parse succeeded).
    static std::size_t DescribedBytes(std::size_t sectionCount)
    {
        return kUpgradeHeadBytes + sectionCount * kUpgradeDescriptorBytes;
    }
};

}  // namespace vnnet

#endif
