#ifndef VNNET_DOWNLOAD_RECORD_H
#define VNNET_DOWNLOAD_RECORD_H

// The download session behind VNNetStartDownloadByFile (each record file of a list into
// its own target) and VNNetStartDownloadByTime (a channel's span into one target). Its
// thread asks the device for the list from the current file on, writes the frames through
// the record file the target's extension selects, starts a new part (named after the
// frame's time) at the first key frame past the maximum size, and after a lost socket asks
// again for the same file from a second before the last key frame it wrote. Statuses come
// through the request's callback on the session thread: 295 progress (1 when a target
// opens), 291 per finished file, 290 at the end, 294 when the target cannot be written,
// 306-311 for refusals. The handle is the session; VNNetStopDownloadFile frees it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DownloadSessionBase.h"
#include "VNNet.h"

namespace vnnet {

class DownloadRecord : public DownloadSessionBase {
public:
    static constexpr int32_t kAttempts = 6;
    static constexpr std::size_t kPathSlotBytes = 512;
    static constexpr std::size_t kTimePathBytes = 256;
    static constexpr uint64_t kBytesPerMiB = 1048576;

    // Sessions for requests that passed the start checks; null when a copy cannot be made.
    static std::unique_ptr<DownloadRecord> ByFile(DevConnection& connection, const VNNetDownloadByFileParam& param);
    static std::unique_ptr<DownloadRecord> ByTime(DevConnection& connection, const VNNetDownloadByTimeParam& param);

    explicit DownloadRecord(DevConnection& connection) : DownloadSessionBase(connection) {}
    ~DownloadRecord() override;

    // The request body: the 24-byte head and the entries from the current file on.
    std::vector<uint8_t> RequestBody();
    // Handles one packet of the device's stream after an accepted request; false when the
    // session ends (the list or span is complete, or the target failed).
    bool TakePacket(const PackBuf& pack);

protected:
    void Run() override { DownloadRecordRecvFiles(); }

private:
    enum class Pass { Again, AgainAfterPause, End };

    void DownloadRecordRecvFiles();
    Pass RunPass();
    // Handles the end of one file (by file) or of one recording of the span (by time);
    // false when the session ends.
    bool EndOfFile();
    // Opens a part when one is due and writes the frame; false when the session ends.
    bool HandleFrame();
    bool OpenTarget(bool split);
    void SetResumeStart();
    uint32_t ListedSize(std::size_t index) const;
    std::string Path(std::size_t index) const;
    void Report(uint32_t status, uint32_t param, uint32_t index);
    // Reports 294 for the current file and ends the session.
    bool StoreFailed();
    void CopyCommon(uint32_t channel, uint8_t kind, uint32_t passOn, VNNetDownloadRecordStatusCallbackExFun callback,
                    void* user, int32_t splitMiB, const void* backup);

    int32_t m_attempts = kAttempts;
    bool m_byTime = false;
    uint32_t m_channel = 0;
    int32_t m_kind = 0;
    uint32_t m_passOn = 0;
    uint32_t m_listKind = 0;
    std::size_t m_entryBytes = 0;
    std::vector<uint8_t> m_entries;
    std::vector<std::string> m_paths;
    VNNetDownloadRecordStatusCallbackExFun m_callback = nullptr;
    void* m_user = nullptr;
    uint32_t m_endPackets = 0;
    uint64_t m_totalSize = 0;
    uint64_t m_maxFileBytes = UINT64_MAX;
    std::unique_ptr<backupspecialinfo_t> m_backup;

    // The session thread's own state.
    std::size_t m_index = 0;
    uint64_t m_listedSize = 0;
    uint64_t m_fileBytes = 0;
    uint64_t m_partBytes = 0;
};

}  // namespace vnnet

#endif
