#ifndef VNNET_DOWNLOAD_WIRE_H
#define VNNET_DOWNLOAD_WIRE_H

// The request head of the record downloads (message 131, pictures 406): the newer sessions
// always send all 24 bytes; the older one sends either the first 12 or all 24.

#include <cstddef>
#include <cstdint>

namespace vnnet {

constexpr uint16_t kMsgTypeDownloadRecord = 131;
constexpr uint16_t kMsgTypeDownloadPicture = 406;
constexpr uint8_t kDownloadPackEndOfFile = 3;
constexpr uint32_t kDownloadShortHeadBytes = 12;

#pragma pack(push, 1)
struct DownloadRequestHead {
    uint32_t length;  // 24, or 12 for the short head
    uint32_t loginId;
    uint32_t channel;
    uint8_t option0;  // newer: the kind byte; older: the long-head flag
    uint8_t option1;  // newer: 1 for 48-byte entries of a download by file
    uint8_t reserved[6];
    uint32_t passOn;
};
#pragma pack(pop)

static_assert(sizeof(DownloadRequestHead) == 24, "download request head is 24 bytes");
static_assert(offsetof(DownloadRequestHead, channel) == 8, "channel at 8");
static_assert(offsetof(DownloadRequestHead, option0) == 12, "kind byte at 12");
static_assert(offsetof(DownloadRequestHead, option1) == 13, "entry form at 13");
static_assert(offsetof(DownloadRequestHead, passOn) == 20, "pass-on value at 20");

}  // namespace vnnet

#endif
