#ifndef VNNET_SESSION_REQUEST_CHECKS_H
#define VNNET_SESSION_REQUEST_CHECKS_H

// The checks a session start makes on its request before it creates anything: requests a
// session could not serve (no lists, empty counts, list kinds it cannot copy, records larger
// than their slots, a total that would divide by zero, a folder that cannot be made) are
// refused by the entry point with null.

#include <cstdint>
#include <string>

#include "VNNet.h"

namespace vnnet {

class CSessionRequestChecks {
public:
    // List kinds of the downloads by file: 28-byte and 48-byte record entries.
    static constexpr uint32_t kListKindRecords = 1;
    static constexpr uint32_t kListKindNewRecords = 2;
    static constexpr uint32_t kPlaybackThumbnailSlotBytes = sizeof(NewRecordDetailRsp);  // 48
    static constexpr uint32_t kChannelThumbnailSlotBytes = sizeof(SnapPicForP2PReq);     // 56
    static constexpr std::size_t kThumbnailFolderMaxChars = 240;
    static constexpr int kReverseFirst = 20;
    static constexpr int kReverseLast = 26;

    // Creates every missing level of the folder; true when it exists afterwards.
    static bool MakeFolders(const std::string& path);
    // The folder exists or was made, and the list has records whose first fits a slot.
    static bool PlaybackThumbnails(const VNNetPlaybackThumbnailsParam& param);
    static bool ChannelThumbnails(const VNNetChannelThumbnailsParam& param);
    static bool DownloadByFile(const VNNetDownloadByFileParam& param);
    static bool DownloadByTime(const VNNetDownloadByTimeParam& param);
    static bool ReverseMode(int mode) { return mode >= kReverseFirst && mode <= kReverseLast; }
};

}  // namespace vnnet

#endif
