#ifndef VNNET_DEV_REMOTE_UPGRADE_H
#define VNNET_DEV_REMOTE_UPGRADE_H

// Sends a firmware file to a logged-in device on a socket of its own and reports progress
// and outcome. The file type picks the transfer: packed (the device picks the sections it
// needs of a packed file), channel (a recorder passes the file on to the cameras of the
// selected channels and reports per camera) or raw (the file without message heads).
// The whole file is read into memory first and sent from there in 4,096-byte chunks.
//
// Threads: one task-pool task runs the transfer and makes every callback. Stop silences
// the reports, ends blocked socket calls and waits for the task, so it must not be called
// from the callback.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "DevSession.h"
#include "MsgBuf.h"
#include "VNFile.h"
#include "VNNet.h"

namespace vnnet {

constexpr uint16_t kMsgTypeUpgradePacked = 5139;
constexpr uint16_t kMsgTypeUpgradeChannel = 5140;
constexpr uint16_t kMsgTypeUpgradePackedOld = 729;
constexpr uint16_t kMsgTypeUpgradeRaw = 730;
constexpr uint16_t kUpgradeSubOpen = 0;
constexpr uint16_t kUpgradeSubChunk = 761;
constexpr uint16_t kUpgradeSubCheck = 762;
constexpr uint16_t kUpgradeSubDataEnd = 763;
constexpr uint16_t kUpgradeSubFlashProgress = 764;
constexpr uint16_t kUpgradeSubFlashDone = 765;
constexpr uint32_t kUpgradeChunkBytes = 4096;
constexpr uint32_t kUpgradeNameFieldBytes = 256;
constexpr uint32_t kUpgradeMaskWords = 9;
constexpr uint32_t kUpgradeOpenTimeoutMs = 15000;
constexpr uint32_t kUpgradeRawRecvTimeoutMs = 35000;
constexpr uint32_t kUpgradeDataSendTimeoutMs = 30000;
constexpr uint32_t kUpgradeCheckRecvTimeoutMs = 30000;
constexpr uint32_t kPackedOpenFixedBytes = 536;  // login id, head, name field
constexpr uint32_t kChannelOpenBytes = 304;
constexpr uint32_t kRawOpenBytes = 328;

#pragma pack(push, 1)
// Body of the channel transfer's opening.
struct UpgradeChannelOpenBody {
    uint32_t LoginId;
    uint32_t FileSize;
    uint32_t Mask0;
    uint32_t Reserved;
    char FileName[kUpgradeNameFieldBytes];
    uint32_t MaskExt[kUpgradeMaskWords - 1];
};
// Body of the raw transfer's opening.
struct UpgradeRawOpenBody {
    uint32_t Length;  // 328
    uint32_t LoginId;
    uint8_t Reserved[32];
    char FileName[kUpgradeNameFieldBytes];
    uint32_t FileSize;
    uint8_t Reserved2[28];
};
#pragma pack(pop)
static_assert(sizeof(UpgradeChannelOpenBody) == kChannelOpenBytes, "channel opening is 304 bytes");
static_assert(offsetof(UpgradeChannelOpenBody, FileName) == 16, "file name at 16");
static_assert(offsetof(UpgradeChannelOpenBody, MaskExt) == 272, "mask words 1-8 at 272");
static_assert(sizeof(UpgradeRawOpenBody) == kRawOpenBytes, "raw opening is 328 bytes");
static_assert(offsetof(UpgradeRawOpenBody, FileName) == 40, "file name at 40");
static_assert(offsetof(UpgradeRawOpenBody, FileSize) == 296, "file size at 296");

class DevRemoteUpgrade : public DevSession {
public:
    explicit DevRemoteUpgrade(DevConnection& connection);
    ~DevRemoteUpgrade() override;

    // Copies the request and starts the transfer task; false without a path or when the
    // task could not start.
    bool Start(const VNNetRemoteUpgradeParam& request);

    // The file name field's text: the path after its last '/' (or, without one, its last
    // '\\'), cut to 255 characters.
    static std::string FileNameOf(const std::string& path);

protected:
    void Run() override;

private:
    bool ReadFile();
    void Report(uint32_t code, uintptr_t progress = 0);
    void ReportOpeningRefusal(uint16_t ack);
    // Opens the socket and exchanges the opening request; reports 390 on failure.
    bool OpenTransfer(const void* body, uint32_t size, uint32_t recvTimeoutMs, MsgBuf& answer);
    MsgHeadWrap NextHead(uint16_t subType, uint32_t size);
    // Sends buffer bytes [offset, offset + length) in chunks; reports 390 on a failed send.
    bool SendRange(std::size_t offset, std::size_t length);
    void FinishPercent();
    // Sends the check and reads its answer: true when the device accepted it with AckFlag 0.
    bool Check(MsgBuf& answer);
    void PackedTransfer();
    void ChannelTransfer();
    void RawTransfer();
    void FlashProgress(MsgBuf& message);
    void ChannelProgress(MsgBuf& message);
    void FinalAnswer(uint16_t ack);

    std::string m_path;
    VNNetRemoteUpgradeCallbackFun m_callback = nullptr;
    void* m_userData = nullptr;
    uint32_t m_mask[kUpgradeMaskWords] = {};
    uint32_t m_fileType = 0;
    uint32_t m_pauseMs = 0;

    CVNFile m_file;
    uint16_t m_msgType = 0;
    uint32_t m_seq = 0;
    uint64_t m_toSend = 0;
    uint64_t m_sent = 0;
    uint32_t m_lastPercent = 0;
    std::chrono::steady_clock::time_point m_reportTime;
    uint32_t m_crc = 0;
    std::vector<uint8_t> m_buffer;
};

}  // namespace vnnet

#endif
