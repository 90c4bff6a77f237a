/*
 * Fetches recorded video from a device, either a list of files or one span of time, and writes it
 * to local targets. The two factories copy entries and paths out of the request, so the session
 * thread does not depend on those buffers. That thread works in passes: a pass sends the entries
 * from m_index on, then turns packets into frames and writes them until the stream ends or the
 * socket is lost. m_index selects the entry, the path and the reported index alike, and moves on
 * only after its target was closed successfully. Completion and a failed target both set
 * m_attempts to zero.
 */
#include "DownloadRecord.h"

#include <cstring>
#include <new>

#include "DevConnection.h"
#include "DeviceTime.h"
#include "NetTuning.h"
#include "VNFrameHead.h"

namespace vnnet {

namespace {

// Entries of both forms are read and patched at these two offsets, so begin and size must lie at
// the same place in NewRecordDetailRsp.
constexpr std::size_t kEntryBeginOffset = offsetof(RecordDetailRsp, begin);
constexpr std::size_t kEntrySizeOffset = offsetof(RecordDetailRsp, size);
constexpr std::size_t kTimeEntryMarkBytes = 8;  // bytes 28 to 35 of the built entry are 0xFF
constexpr uint32_t kFirstPercent = 1;

// Stops at the first zero byte and never looks at the last byte of the slot, so an unterminated
// slot of 512 bytes gives 511 characters instead of running into the next path.
std::string SlotText(const char* slot, std::size_t bytes)
{
    return std::string(slot, strnlen(slot, bytes - 1));
}

}  // namespace

std::unique_ptr<DownloadRecord> DownloadRecord::ByFile(DevConnection& connection, const VNNetDownloadByFileParam& param)
{
    std::unique_ptr<DownloadRecord> session(new (std::nothrow) DownloadRecord(connection));
    if (!session) return nullptr;
    try {
        const std::size_t count = std::size_t(param.count);
        session->m_listKind = param.listKind;
        session->m_entryBytes = param.listKind == 2 ? sizeof(NewRecordDetailRsp) : sizeof(RecordDetailRsp);
        const auto* list = static_cast<const uint8_t*>(param.list);
        // Entries and paths are parallel: entry i starts at i * m_entryBytes and its path at i *
        // 512, so the third path starts at byte 1024.
        session->m_entries.assign(list, list + count * session->m_entryBytes);
        for (std::size_t i = 0; i < count; ++i) {
            session->m_paths.push_back(SlotText(param.paths + i * kPathSlotBytes, kPathSlotBytes));
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    session->CopyCommon(param.channel, param.kind, param.passOn, param.statusCallback, param.userData, param.splitMiB,
                        param.specialBackup);
    return session;
}

std::unique_ptr<DownloadRecord> DownloadRecord::ByTime(DevConnection& connection, const VNNetDownloadByTimeParam& param)
{
    std::unique_ptr<DownloadRecord> session(new (std::nothrow) DownloadRecord(connection));
    if (!session) return nullptr;
    NewRecordDetailRsp entry{};
    entry.StructSize = sizeof entry;
    entry.begin = param.begin;
    entry.end = param.end;
    entry.recordType = param.recordType;
    std::memset(entry.extra, 0xFF, kTimeEntryMarkBytes);
    try {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
        session->m_entries.assign(bytes, bytes + sizeof entry);
        session->m_paths.push_back(SlotText(param.path, kTimePathBytes));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    session->m_byTime = true;
    session->m_listKind = 2;
    session->m_entryBytes = sizeof entry;
    // How many end-of-file packets the span will bring; EndOfFile counts them down.
    session->m_endPackets = param.endPackets;
    session->m_totalSize = param.totalSize;
    session->CopyCommon(param.channel, param.kind, param.passOn, param.statusCallback, param.userData, param.splitMiB,
                        param.specialBackup);
    return session;
}

void DownloadRecord::CopyCommon(uint32_t channel, uint8_t kind, uint32_t passOn,
                                VNNetDownloadRecordStatusCallbackExFun callback, void* user, int32_t splitMiB,
                                const void* backup)
{
    m_channel = channel;
    m_kind = kind;
    m_passOn = passOn;
    m_callback = callback;
    m_user = user;
    // Zero or a negative value means no splitting, as no part can grow past UINT64_MAX. A value of
    // 2 gives 2097152 bytes.
    m_maxFileBytes = splitMiB > 0 ? uint64_t(splitMiB) * kBytesPerMiB : UINT64_MAX;
    if (backup != nullptr) {
        // Without memory for the block the download runs without it.
        m_backup.reset(new (std::nothrow) backupspecialinfo_t);
        if (m_backup) std::memcpy(m_backup.get(), backup, sizeof(backupspecialinfo_t));
    }
}

DownloadRecord::~DownloadRecord()
{
    // Stopped here rather than left to the base class, whose destructor runs when the members used
    // by Run are already gone.
    Stop();
}

std::vector<uint8_t> DownloadRecord::RequestBody()
{
    DownloadRequestHead head{};
    head.length = sizeof head;
    head.loginId = Connection().LoginId();
    head.channel = m_channel;
    head.option0 = uint8_t(m_kind);
    // A session by time leaves this 0 although its single entry has the newer form too.
    head.option1 = !m_byTime && m_listKind == 2 ? 1 : 0;
    head.passOn = m_passOn;
    // Finished files are left out of a repeated request. With five 48-byte entries and m_index 2,
    // from is 96 and the body has 24 + 240 - 96 = 168 bytes.
    const std::size_t from = m_index * m_entryBytes;
    std::vector<uint8_t> body(sizeof head + m_entries.size() - from);
    std::memcpy(body.data(), &head, sizeof head);
    std::memcpy(body.data() + sizeof head, m_entries.data() + from, m_entries.size() - from);
    return body;
}

void DownloadRecord::DownloadRecordRecvFiles()
{
    RestartProgress(true);
    // Only a socket closed by the device uses up one of the six attempts. A failed request, a
    // time-out or a lost login leads to another round without counting.
    while (m_running && m_attempts > 0) {
        CloseSocket();
        if (!WaitForLogin(kLoginPollMs)) break;
        const Pass pass = RunPass();
        if (pass == Pass::End) break;
        // Completion and store failure also leave m_attempts at 0, but they return Pass::End and
        // have left the loop above. Testing m_running keeps a stop from being reported as a
        // failure.
        if (m_attempts == 0 && m_running) {
            // The device kept dropping the transfer: reported once, as a failure.
            Report(VNNetMsgDownloadRecordFail, 0, uint32_t(m_index));
            break;
        }
        if (pass == Pass::AgainAfterPause && m_running) m_stopEvent.Wait(Tuning().downloadRetryWaitMs);
    }
    // Only a finished file is put under the target's name (at its end of file); a stop or a
    // failure leaves what was written under the temporary name.
    m_target.Abandon();
}

DownloadRecord::Pass DownloadRecord::RunPass()
{
    // Must come before RequestBody, which copies the entries: the new begin time has to be in the
    // entry by then. BeginSkip makes HandleFrame drop the frames that come twice.
    if (m_resume.Written()) {
        SetResumeStart();
        m_resume.BeginSkip();
    }
    const std::vector<uint8_t> body = RequestBody();
    MsgHeadWrap head = Connection().MakeHead(kMsgTypeDownloadRecord, 0, uint32_t(body.size()));
    head.Flag = m_byTime ? 1 : 0;
    if (!Request(head, body.data())) return Pass::AgainAfterPause;
    const uint16_t ack = m_answer->Head.AckFlag;
    if (ack != 0) {
        // A negative status stands for a refusal worth repeating, so nothing is reported and the
        // loop pauses before the next request.
        const int status = Refusal(ack);
        if (status < 0) return Pass::AgainAfterPause;
        Report(uint32_t(status), 0, uint32_t(m_index));
        m_running = false;
        return Pass::End;
    }
    m_listedSize = ListedSize(m_index);
    // A frame cut by the lost socket is never completed by the new one.
    ResetAssembler();
    while (m_running && Connection().IsLoggedIn()) {
        const Receive received = ReceivePack();
        if (received != Receive::Packet) {
            if (received == Receive::Closed) --m_attempts;
            return Pass::Again;
        }
        if (!TakePacket(*m_pack)) return Pass::End;
    }
    return Pass::Again;
}

bool DownloadRecord::TakePacket(const PackBuf& pack)
{
    if (m_index >= m_paths.size()) return false;
    if (pack.Head.PackType == kDownloadPackEndOfFile) return EndOfFile();
    // A packet that completes no frame keeps the session going; HandleFrame runs only once a whole
    // frame is there.
    return !FeedPack(pack, true) || HandleFrame();
}

bool DownloadRecord::EndOfFile()
{
    if (m_byTime) {
        RestartProgress(true);
        // With m_endPackets at 3, the first two end packets only reset the reassembly and the
        // target stays open, so the recordings join in one file. The third finds expected at 1 and
        // closes it. A count of 0 closes at the first end packet.
        const uint32_t expected = m_endPackets;
        if (m_endPackets > 0) --m_endPackets;
        if (expected > 1) {
            ResetAssembler();
            return true;
        }
        if (!m_target.Close()) return StoreFailed();
        Report(VNNetMsgDownloadRecordClosed, 0, 0);
        m_attempts = 0;
        return false;
    }
    RestartProgress(false);
    // Closed before the report, so that the file already has its final name when the callback
    // hears of it.
    if (!m_target.Close()) return StoreFailed();
    Report(VNNetMsgDownloadRecordOK, 0, uint32_t(m_index));
    ++m_index;
    ResetAssembler();
    if (m_index >= m_paths.size()) {
        Report(VNNetMsgDownloadRecordClosed, 0, 0);
        m_attempts = 0;
        return false;
    }
    m_listedSize = ListedSize(m_index);
    m_fileBytes = 0;
    m_partBytes = 0;
    RestartProgress(true);
    // Otherwise a socket lost before the new file's first frame would put the previous file's time
    // into the new entry.
    m_resume.Clear();
    return true;
}

bool DownloadRecord::HandleFrame()
{
    const uint64_t time = FrameTimeUs();
    // Frames written before the socket was lost come again: they are neither written nor
    // allowed to start a part.
    if (m_resume.Skip(time)) return true;
    const uint8_t type = FrameType();
    if (m_target.IsOpen() && type == VN_FRAME_I && m_partBytes > m_maxFileBytes) {
        if (!m_target.Close() || !OpenTarget(true)) return StoreFailed();
    } else if (!m_target.IsOpen() && !OpenTarget(false)) {
        return StoreFailed();
    }
    int size = int(FramePayloadSize() + VN_FRAME_HEAD_SIZE);
    if (m_target.Write(m_assembler.Frame(), size) < 0) return StoreFailed();
    // Noted only after the write succeeded, since noted frames are skipped when they come again. A
    // V frame counts as a resume point here although it cannot start a part.
    m_resume.NoteWritten(time, type == VN_FRAME_I || type == VN_FRAME_V);
    // m_fileBytes runs on across parts because progress is measured against the whole file;
    // m_partBytes starts again with each split.
    m_fileBytes += m_assembler.FrameBytes();
    m_partBytes += m_assembler.FrameBytes();
    uint32_t percent = 0;
    if (PercentDue(m_fileBytes, m_byTime ? m_totalSize : m_listedSize, percent)) {
        Report(VNNetMsgDownloadRecordPercent, percent, uint32_t(m_index));
    }
    return true;
}

bool DownloadRecord::OpenTarget(bool split)
{
    const std::string path = Path(m_index);
    std::string name = path;
    if (!CDownloadTarget::HasExtension(path)) return false;
    // A path too long for its split name fails here rather than writing a wrong name.
    if (split && !CDownloadTarget::SplitName(path, FrameTimeUs(), name)) return false;
    if (!m_target.Open(name, CDownloadTarget::Kind::ByExtension, nullptr, m_backup.get())) return false;
    if (split) {
        m_partBytes = 0;
    } else {
        Report(VNNetMsgDownloadRecordPercent, kFirstPercent, uint32_t(m_index));
    }
    return true;
}

bool DownloadRecord::StoreFailed()
{
    Report(VNNetMsgDownloadRecordStoreFail, 0, uint32_t(m_index));
    // Zero attempts together with the false result make the pass return End, so a target that
    // cannot be written is not tried again.
    m_attempts = 0;
    return false;
}

void DownloadRecord::SetResumeStart()
{
    const DateTime start = UtcDateTime(m_resume.ResumeSeconds());
    // Changes the stored entry itself, so the original begin time is gone and later requests start
    // from the new one.
    uint8_t* field = m_entries.data() + m_index * m_entryBytes + kEntryBeginOffset;
    // The calendar fields only: the entry's spare byte stays as the device gave it.
    std::memcpy(field, &start, offsetof(DateTime, reserved));
}

uint32_t DownloadRecord::ListedSize(std::size_t index) const
{
    uint32_t size;
    // Copied bytewise because an entry inside the byte vector has no guaranteed alignment for a
    // uint32_t.
    std::memcpy(&size, m_entries.data() + index * m_entryBytes + kEntrySizeOffset, sizeof size);
    return size;
}

std::string DownloadRecord::Path(std::size_t index) const
{
    return m_paths[index];
}

void DownloadRecord::Report(uint32_t status, uint32_t param, uint32_t index)
{
    if (m_callback != nullptr) m_callback(status, param, index, m_user);
}

}  // namespace vnnet
