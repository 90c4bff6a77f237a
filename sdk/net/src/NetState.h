#ifndef VNNET_NET_STATE_H
#define VNNET_NET_STATE_H

// Library-wide state of the device network SDK: the log switches, the stores written by
// the set-up functions, the encryption switch and the message sequence counter.
// The switches are written by VNNetInitLog under the log lock and read without it.

#include <atomic>
#include <cstdint>

#include "VNNet.h"

namespace vnnet {

constexpr uint32_t kPathStoreBytes = 260;

extern std::atomic<bool> gEnableNetErr;
extern std::atomic<bool> gEnableBroadcastStatus;
extern std::atomic<bool> gEnableConnStatus;
extern std::atomic<bool> gEnableLoginStatus;
extern std::atomic<bool> gEnableMsgStatus;
extern std::atomic<bool> gEnablePreviewStatus;
extern std::atomic<bool> gEnableFrameData;
extern std::atomic<bool> gEnableRecordPlayStatus;
extern std::atomic<bool> gEnableDualtalkStatus;
extern std::atomic<bool> gEnableDownloadRecordStatus;
extern std::atomic<bool> gEnableRemoteUpgradeStatus;
extern std::atomic<bool> gEnableRemoteParamImportStatus;
extern std::atomic<bool> gEnableP2PStatus;

extern char g_vnnet_log_file_directory[kPathStoreBytes];
extern char gDravoP2PPath[kPathStoreBytes];
extern VNNetP2PServerInfo gP2PServerInfo;

// Initially 1: logins start in the scrambled wire mode.
extern std::atomic<uint8_t> gEncryptionSwitch;

// Next value of the process-wide message sequence counter (increment, then use; first 1).
uint32_t NextSeq();

}  // namespace vnnet

#endif
