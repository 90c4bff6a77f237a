#ifndef VNNET_DEV_DOWNLOAD_RECORD_H
#define VNNET_DEV_DOWNLOAD_RECORD_H

// The older download session behind VNNetStartDownloadRecord, VNNetStartDownloadRecordEx
// and VNNetStartNewDownloadRecordEx (record files into record files of the target's
// format) and VNNetStartDownloadPictureEx (pictures, their bytes as they come). It asks
// with a 12- or 24-byte head, writes each entry into its target, and reconnects (at most
// three times the device closes the socket) only until the first entry is complete.
// Statuses go to the three-argument callback, else the four-argument one, else the
// connection's status callback, all on the session thread, and never after a stop began:
// 295 progress, 291/292 per entry with or without data, 293 when receiving stopped early,
// 294 when the target cannot be written, 306-311 for refusals, 290 when the session closes.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "DownloadSessionBase.h"
#include "VNNet.h"

namespace vnnet {

class DevDownloadRecord : public DownloadSessionBase {
public:
    static constexpr uint32_t kMaxReconnects = 3;
    static constexpr uint32_t kReceiveTimeoutMs = 5000;

    // What the start functions hand over, every form widened to the long one.
    struct Params {
        VNNetNewDownloadRecordParamEx form{};  // list, count, flags, pass-on value and callback
        std::vector<VNNetDownloadTargetEx> targets;
        VNNetDownloadRecordStatusCallbackFun oldestCallback = nullptr;
        bool pictures = false;
    };

    // A session for a request with a list, targets and at least one entry; else null.
    static std::unique_ptr<DevDownloadRecord> Create(DevConnection& connection, Params request);

    explicit DevDownloadRecord(DevConnection& connection) : DownloadSessionBase(connection) {}
    ~DevDownloadRecord() override;

    // Silences the session before ending it as every session ends.
    void Stop() override;

    std::vector<uint8_t> RequestBody();
    // Handles one packet of the device's stream after an accepted request, opening the
    // current entry's target first; false when receiving must end.
    bool TakePacket(const PackBuf& pack);

protected:
    void Run() override { RecvFun(); }

private:
    enum class Received { Done, Reconnect, Failed };

    void RecvFun();
    // Receives the entries from the current one on.
    void ReceiveEntries();
    bool OpenTarget();
    bool WriteFrame();
    void EndOfEntry();
    // Reports a failed store and stops the reconnects.
    void StoreFailed();
    void SetResumeStart();
    void CloseSession();
    void Report(uint32_t status, uint32_t param = 0);
    bool SetReceiveTimeouts();

    Params m_request;
    std::vector<RecordDetailRsp> m_entries;
    uint32_t m_index = 0;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_reconnect{true};
    uint32_t m_reconnects = 0;
    uint64_t m_fileBytes = 0;
};

}  // namespace vnnet

#endif
