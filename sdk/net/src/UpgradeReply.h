#ifndef VNNET_UPGRADE_REPLY_H
#define VNNET_UPGRADE_REPLY_H

// What a device answers during a firmware upgrade, read with every size checked against
// the body: the sections and byte count it wants of a packed file, and the lists of
// per-channel progress records of an upgrade passed on to cameras.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vnnet {

constexpr std::size_t kUpgradeWantBytes = 8;
constexpr uint32_t kChannelProgressMinBytes = 9;  // size, channel and the finished flag
constexpr std::size_t kChannelProgressChannelOffset = 4;
constexpr std::size_t kChannelProgressFinishedOffset = 8;

class CUpgradeReply {
public:
    // The section mask and the bytes wanted; false for a body shorter than both words.
    static bool ParseWant(const uint8_t* body, std::size_t size, uint32_t& sectionMask, uint32_t& bytesWanted);

    // Hands each record of a progress list to `each` (its address, writable), in order: the
    // list's first word is the record size L and the body holds size / L records. False,
    // with no record handed out, when L is under 9 bytes or larger than the body.
    static bool ForEachChannelRecord(uint8_t* body, std::size_t size, const std::function<void(uint8_t*)>& each);
};

}  // namespace vnnet

#endif
