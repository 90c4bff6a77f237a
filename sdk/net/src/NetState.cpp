/*
 * Defines the library's process-wide variables. Every log switch starts off, so no area logs until
 * VNNetInitLog turns it on, and the path stores start as empty strings.
 */
#include "NetState.h"

namespace vnnet {

std::atomic<bool> gEnableNetErr{false};
std::atomic<bool> gEnableBroadcastStatus{false};
std::atomic<bool> gEnableConnStatus{false};
std::atomic<bool> gEnableLoginStatus{false};
std::atomic<bool> gEnableMsgStatus{false};
std::atomic<bool> gEnablePreviewStatus{false};
std::atomic<bool> gEnableFrameData{false};
std::atomic<bool> gEnableRecordPlayStatus{false};
std::atomic<bool> gEnableDualtalkStatus{false};
std::atomic<bool> gEnableDownloadRecordStatus{false};
std::atomic<bool> gEnableRemoteUpgradeStatus{false};
std::atomic<bool> gEnableRemoteParamImportStatus{false};
std::atomic<bool> gEnableP2PStatus{false};

char g_vnnet_log_file_directory[kPathStoreBytes];
char gDravoP2PPath[kPathStoreBytes];
VNNetP2PServerInfo gP2PServerInfo;

std::atomic<uint8_t> gEncryptionSwitch{1};

namespace {
std::atomic<uint32_t> gSeqCounter{0};
}

uint32_t NextSeq()
{
    // fetch_add returns the old value, hence the 1 added. Concurrent callers get different
    // numbers; after 0xFFFFFFFF the next is 0.
    return gSeqCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace vnnet
