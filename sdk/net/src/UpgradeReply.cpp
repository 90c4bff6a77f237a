/*
 * Copies words out of an upgrade answer with memcpy, so the body needs no particular alignment,
 * and walks its equal-sized records in place without copying them.
 */
#include "UpgradeReply.h"

#include <cstring>

namespace vnnet {

bool CUpgradeReply::ParseWant(const uint8_t* body, std::size_t size, uint32_t& sectionMask, uint32_t& bytesWanted)
{
    if (body == nullptr || size < kUpgradeWantBytes) return false;
    std::memcpy(&sectionMask, body, sizeof sectionMask);
    std::memcpy(&bytesWanted, body + sizeof sectionMask, sizeof bytesWanted);
    return true;
}

bool CUpgradeReply::ForEachChannelRecord(uint8_t* body, std::size_t size, const std::function<void(uint8_t*)>& each)
{
    if (body == nullptr || size < sizeof(uint32_t)) return false;
    uint32_t recordBytes;
    std::memcpy(&recordBytes, body, sizeof recordBytes);
    if (recordBytes < kChannelProgressMinBytes || recordBytes > size) return false;
    // The division drops an incomplete tail: a 40-byte body with 12-byte records yields three, and
    // the last 4 bytes are ignored.
    const std::size_t count = size / recordBytes;
    for (std::size_t i = 0; i < count; ++i) each(body + i * recordBytes);
    return true;
}

}  // namespace vnnet
